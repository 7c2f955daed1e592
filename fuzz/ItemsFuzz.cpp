// Item lists of stored models as the object model decrypts them from a run file.
#include "FuzzFiles.h"

#include "ItemsCipher.h"
#include "utilities/NumberedError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static objectmodel::ItemsCipher cipher;
    const QString text = QString::fromUtf8(fuzzing::Bytes(data, size));
    try {
        cipher.decrypt(text, QStringLiteral("item-list password"));
    } catch (const NumberedError&) {
    }
    return 0;
}
