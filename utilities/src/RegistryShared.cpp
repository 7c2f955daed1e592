/*
 * Reads and writes single values of a settings store under registry-style key paths, and builds on
 * that an on/off switch held in one value. The switch methods all go through ReadValue and
 * WriteValue, each of which opens the store anew, so no state is kept between calls. On reading,
 * toInteger16 makes a number of the value and 1 means enabled; writing works only under a key that
 * already holds something.
 */
#include "utilities/RegistryShared.h"

#include "utilities/NumberedError.h"
#include "utilities/SettingsStore.h"

#include <QMetaType>
#include <QStringList>

#include <cmath>
#include <cstdint>

namespace {

const QString kKeyPath = QStringLiteral("Software\\Microsoft\\Windows Script\\Settings");
const QString kValueName = QStringLiteral("JITDebug");
const QString kRegistrySource = QStringLiteral("RegistryShared");

bool isWholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

NumberedError unsupportedType()
{
    return NumberedError(1001, kRegistrySource, QStringLiteral("Unsupported value type"));
}

// The value as a 16-bit integer: whole numbers as they are, texts read as numbers and rounded
// half to even; 13 "Type mismatch" for anything else, 6 "Overflow" outside the 16-bit range.
int16_t toInteger16(const QVariant& value)
{
    double number = 0;
    bool ok = false;
    if (isWholeNumber(value)) {
        number = static_cast<double>(value.toLongLong(&ok));
    } else if (value.typeId() == QMetaType::QString) {
        // Halves go to the even neighbour in the default rounding mode: "2.5" gives 2 and "3.5"
        // gives 4.
        number = std::nearbyint(value.toString().trimmed().toDouble(&ok));
    }
    if (!ok)
        throw NumberedError(13, kRegistrySource, QStringLiteral("Type mismatch"));
    // The check follows the rounding, so "32767.4" passes as 32767 while "32767.5" becomes 32768
    // and overflows.
    if (number < INT16_MIN || number > INT16_MAX)
        throw NumberedError(6, kRegistrySource, QStringLiteral("Overflow"));
    return static_cast<int16_t>(number);
}

// A key path with "\" between its parts as a group of the settings store.
QString groupOf(const QString& keyPath)
{
    QString group = keyPath;
    return group.replace(u'\\', u'/');
}

bool keyExists(QSettings& store, const QString& keyPath)
{
    store.beginGroup(groupOf(keyPath));
    const bool exists = !store.childKeys().isEmpty() || !store.childGroups().isEmpty();
    // Without this the later setValue would land inside the group, as keys are relative to the
    // open one.
    store.endGroup();
    return exists;
}

}  // namespace

bool RegistryShared::ToggleJITDebugging() const
{
    const int16_t value = toInteger16(ReadValue(kKeyPath, kValueName, -1));
    // -1 is the default for a missing value, so there is nothing to toggle; otherwise 1 becomes 0
    // and any other number becomes 1.
    if (value == -1)
        return false;
    return WriteValue(kKeyPath, kValueName, value == 1 ? 0 : 1);
}

bool RegistryShared::IsJITDebugEnabled() const
{
    return toInteger16(ReadValue(kKeyPath, kValueName, -1)) == 1;
}

bool RegistryShared::EnableJITDebugging() const
{
    return WriteValue(kKeyPath, kValueName, 1);
}

bool RegistryShared::DisableJITDebugging() const
{
    return WriteValue(kKeyPath, kValueName, 0);
}

QVariant RegistryShared::ReadValue(const QString& pKeyPath, const QString& pValueName, const QVariant& pDefault) const
{
    const auto store = openSettingsStore(QString::fromLatin1(ApplicationTitle));
    const QVariant value = store->value(groupOf(pKeyPath) + u'/' + pValueName);
    if (!value.isValid())
        return pDefault;
    if (isWholeNumber(value) || value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        return value;
    // An ini value with unquoted commas comes back as a list; its parts are joined with a NUL
    // character between them.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QChar(0));
    throw unsupportedType();
}

bool RegistryShared::WriteValue(const QString& pKeyPath, const QString& pValueName, const QVariant& pValue) const
{
    const auto store = openSettingsStore(QString::fromLatin1(ApplicationTitle));
    // Checked before the type, so an unsupported value for an absent key gives false, not error
    // 1001.
    if (!keyExists(*store, pKeyPath))
        return false;
    if (!isWholeNumber(pValue) && pValue.typeId() != QMetaType::QString && pValue.typeId() != QMetaType::QByteArray)
        throw unsupportedType();
    store->setValue(groupOf(pKeyPath) + u'/' + pValueName, pValue);
    // Flushes now, so that the status below covers the write to the file as well.
    store->sync();
    return store->status() == QSettings::NoError;
}
