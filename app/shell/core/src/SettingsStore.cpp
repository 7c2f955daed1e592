#include "shell/core/SettingsStore.h"

#include "utilities/SettingsStore.h"

#include <QSettings>

namespace shell {

namespace {

QString pathOf(const QString& section, const QString& key)
{
    return section + u'/' + key;
}

QString pathOf(const SettingKey& key)
{
    return pathOf(QString::fromLatin1(key.section), QString::fromLatin1(key.key));
}

}  // namespace

SettingsStore::SettingsStore() : SettingsStore(QString::fromLatin1(ApplicationTitle)) {}

SettingsStore::SettingsStore(const QString& title) : store_(openSettingsStore(title)) {}

SettingsStore::~SettingsStore() = default;
SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;
SettingsStore& SettingsStore::operator=(SettingsStore&&) noexcept = default;

QString SettingsStore::read(const QString& pSection, const QString& pKey, const QString& pDefault) const
{
    const QVariant value = store_->value(pathOf(pSection, pKey));
    return value.isValid() ? value.toString() : pDefault;
}

QString SettingsStore::read(const SettingKey& pKey) const
{
    return read(QString::fromLatin1(pKey.section), QString::fromLatin1(pKey.key),
                QString::fromLatin1(pKey.defaultValue));
}

std::optional<double> SettingsStore::readNumber(const SettingKey& pKey) const
{
    return parseNumber(read(pKey));
}

std::optional<bool> SettingsStore::readBool(const SettingKey& pKey) const
{
    return parseBool(read(pKey));
}

void SettingsStore::write(const QString& pSection, const QString& pKey, const QString& pValue)
{
    store_->setValue(pathOf(pSection, pKey), pValue);
    store_->sync();
}

void SettingsStore::write(const SettingKey& pKey, const QString& pValue)
{
    write(QString::fromLatin1(pKey.section), QString::fromLatin1(pKey.key), pValue);
}

void SettingsStore::writeNumber(const SettingKey& pKey, double pValue)
{
    write(pKey, QString::number(pValue, 'g', 15));
}

void SettingsStore::writeBool(const SettingKey& pKey, bool pValue)
{
    write(pKey, boolText(pValue));
}

bool SettingsStore::contains(const SettingKey& pKey) const
{
    return store_->contains(pathOf(pKey));
}

QString SettingsStore::boolText(bool pValue)
{
    return pValue ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<bool> SettingsStore::parseBool(const QString& pText)
{
    const QString text = pText.trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const std::optional<double> number = parseNumber(text))
        return *number != 0;
    return std::nullopt;
}

std::optional<double> SettingsStore::parseNumber(const QString& pText)
{
    bool ok = false;
    const double value = pText.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

}  // namespace shell
