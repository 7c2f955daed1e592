/*
 * Stores settings as text under "section/key", with number and Boolean forms converted on top of
 * the text ones. Each write is synced at once so that a failure is noticed. Values that could not
 * be written wait in unstored_ and are sent again with the next write, while reported_ keeps the
 * same failure from being reported over and over; one successful write clears both.
 */
#include "shell/core/SettingsStore.h"

#include "shell/core/IErrorHandler.h"

#include "utilities/FileErrors.h"
#include "utilities/SettingsStore.h"

#include <QFileInfo>
#include <QSettings>

#include <cerrno>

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

// Why a write did not reach the file at pPath: a file the user may not change; else a folder the
// new file may not be made in; else pErrno, the errno after the write (QSettings' own look-ups
// leave a stale ENOENT there, which a folder that is there does not bear out).
NumberedError writeFailure(const QString& pSource, const QString& pPath, int pErrno)
{
    if (!mayReplaceFile(pPath))
        return readOnlyFileError(pSource, pPath);
    if (const int refusal = folderRefusal(QFileInfo(pPath).absolutePath()); refusal != 0)
        return fileError(refusal, pSource, pPath);
    // A leftover ENOENT is passed on as 0, so it is not given as the cause when the folder is
    // there.
    return fileError(pErrno == ENOENT ? 0 : pErrno, pSource, pPath);
}

}  // namespace

SettingsStore::SettingsStore() : SettingsStore(QString::fromLatin1(ApplicationTitle)) {}

SettingsStore::SettingsStore(const QString& title) : title_(title), store_(openSettingsStore(title)) {}

SettingsStore::~SettingsStore() = default;
SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;
SettingsStore& SettingsStore::operator=(SettingsStore&&) noexcept = default;

QString SettingsStore::read(const QString& pSection, const QString& pKey, const QString& pDefault) const
{
    // The default covers only a missing entry; a stored empty text is returned as empty.
    const QVariant value = store_->value(pathOf(pSection, pKey));
    return value.isValid() ? value.toString() : pDefault;
}

QString SettingsStore::read(const SettingKey& pKey) const
{
    return read(QString::fromLatin1(pKey.section), QString::fromLatin1(pKey.key),
                QString::fromLatin1(pKey.defaultValue));
}

// The default applies to a missing entry only, so stored text that is not a number gives nullopt.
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
    const QString path = pathOf(pSection, pKey);
    // After a failure the store is opened afresh, so that the status checked below reflects this
    // attempt and not the earlier error. The waiting values are set before the new one, so for the
    // same path the newer value wins.
    if (!unstored_.isEmpty()) {
        store_.reset();
        store_ = openSettingsStore(title_);
        for (auto it = unstored_.cbegin(); it != unstored_.cend(); ++it)
            store_->setValue(it.key(), it.value());
    }
    store_->setValue(path, pValue);
    // errno is cleared before the sync and saved right after it, because later calls may overwrite
    // it.
    errno = 0;
    store_->sync();
    const int failure = errno;
    if (store_->status() == QSettings::NoError) {
        unstored_.clear();
        reported_.clear();
        return;
    }
    unstored_.insert(path, pValue);
    reportFailedWrite(failure);
}

void SettingsStore::reportFailedWrite(int pErrno)
{
    const QString source = QStringLiteral("DOVRegressionTool_SettingsStore_write");
    const NumberedError error = writeFailure(source, store_->fileName(), pErrno);
    // Without an error handler nothing is noted as reported, so the failure can still be reported
    // once there is one. A failure with a different description is reported again.
    if (errObj_ == nullptr || error.description() == reported_)
        return;
    reported_ = error.description();
    errObj_->ReportError(error, source, 0);
}

void SettingsStore::write(const SettingKey& pKey, const QString& pValue)
{
    write(QString::fromLatin1(pKey.section), QString::fromLatin1(pKey.key), pValue);
}

void SettingsStore::writeNumber(const SettingKey& pKey, double pValue)
{
    // Fifteen significant digits keep 0.1 as "0.1" instead of exposing its binary rounding.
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

// Accepts True and False in any case, then any number, with 0 as false: "-1" gives true, "yes"
// gives nullopt.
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
