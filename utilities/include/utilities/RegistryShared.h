#pragma once

#include "utilities/Export.h"

#include <QString>
#include <QVariant>

// The script debugging switch: the value "JITDebug" (1 on, 0 off) of the key
// "Software\Microsoft\Windows Script\Settings" in the program's settings store. The key belongs
// to the script host; it is read when present and never created. Keeps no state between calls.
class QUESSLY_EXPORT RegistryShared {
public:
    // Reads the value (-1 when absent): -1 gives False and writes nothing, 1 writes 0, any other
    // value writes 1; then the result of the write.
    bool ToggleJITDebugging() const;
    // True when the value, taken as a 16-bit integer, is 1.
    bool IsJITDebugEnabled() const;
    // Write 1 or 0; True when the write succeeded (False when the key is absent).
    bool EnableJITDebugging() const;
    bool DisableJITDebugging() const;

private:
    // The value, or pDefault when the key or the value is absent. A value of a type other than
    // text, bytes, a whole number or a list of texts raises 1001 "Unsupported value type".
    QVariant ReadValue(const QString& pKeyPath, const QString& pValueName, const QVariant& pDefault = {}) const;
    // Writes a whole number, a text or bytes into an existing key; False when the key is absent
    // or the store refused the write. Other types raise 1001 "Unsupported value type".
    bool WriteValue(const QString& pKeyPath, const QString& pValueName, const QVariant& pValue) const;
};
