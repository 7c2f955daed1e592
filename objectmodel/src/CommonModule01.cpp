/*
 * Encrypts and decrypts text under a password, each call handing both to a fresh ItemsCipher that
 * is discarded afterwards.
 */
#include "objectmodel/CommonModule01.h"

#include "ItemsCipher.h"

namespace CommonModule01 {

QString Encrypt(const QString& pText, const QString& pPassword)
{
    return objectmodel::ItemsCipher().encrypt(pText, pPassword);
}

QString Decrypt(const QString& pText, const QString& pPassword)
{
    return objectmodel::ItemsCipher().decrypt(pText, pPassword);
}

}  // namespace CommonModule01
