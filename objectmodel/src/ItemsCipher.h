#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Password-based authenticated encryption of item lists: the text as UTF-8 sealed with AES-256-GCM
// under a key stretched from the password with PBKDF2-HMAC-SHA256 and a random salt. The text form
// is "v1:" followed by the Base64 of salt, nonce, ciphertext and tag.
//
// Derived keys are kept per password: texts encrypted under one password share the salt of the
// first key made for it (each still gets its own nonce), and a text whose salt is the cached one
// decrypts without stretching the password again. One object serves one load or save of a history.
namespace objectmodel {

class ItemsCipher {
public:
    ItemsCipher() = default;
    ItemsCipher(const ItemsCipher&) = delete;
    ItemsCipher& operator=(const ItemsCipher&) = delete;
    ~ItemsCipher();

    // Empty text for an empty pText.
    QString encrypt(const QString& pText, const QString& pPassword);
    // Empty text for an empty pText; pText itself when it begins with "<itm ="; raises 42003 when
    // the text is no encrypted form or the password does not open it.
    QString decrypt(const QString& pText, const QString& pPassword);

private:
    struct DerivedKey {
        QByteArray salt;
        QByteArray key;
    };

    // The cached key of the password, made with a new salt when there is none.
    const DerivedKey& keyFor(const QString& pPassword);
    // The key of the password for that salt, cached in place of any other salt.
    const DerivedKey& keyFor(const QString& pPassword, const QByteArray& pSalt);

    QHash<QString, DerivedKey> keys_;
};

}  // namespace objectmodel
