#pragma once

#include "objectmodel/Export.h"

#include <QString>

// Password encryption of the item lists that the model history stores.
namespace CommonModule01 {

// The encrypted form of pText as text; empty text for an empty pText.
MARROWIN_EXPORT QString Encrypt(const QString& pText, const QString& pPassword);
// The plain form of an encrypted pText; empty text for an empty pText, and pText itself when it
// begins with "<itm =". Raises 42003 when pText is no encrypted form or the password is another.
MARROWIN_EXPORT QString Decrypt(const QString& pText, const QString& pPassword);

}  // namespace CommonModule01
