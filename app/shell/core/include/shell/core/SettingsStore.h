#pragma once

#include "shell/core/SettingsKeys.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace shell {

class IErrorHandler;

// The per-user settings store under an application title ("Solvenar 3.0" for the program): text
// values by section and key, with a default given at each read. Every write reaches the disk at
// once; a file the user may not write is kept as it is. A write that does not reach the file is
// reported to the error handler, naming the file and the cause, and the caller goes on (the value
// is kept for this store's reads); the same failure is reported once, until a write reaches the
// file again. Tests move the store with QSettings::setPath before they make one.
class SettingsStore {
public:
    // The program's own store.
    SettingsStore();
    explicit SettingsStore(const QString& title);
    ~SettingsStore();
    SettingsStore(SettingsStore&&) noexcept;
    SettingsStore& operator=(SettingsStore&&) noexcept;

    // The stored text, or pDefault when the key is absent.
    QString read(const QString& pSection, const QString& pKey, const QString& pDefault) const;
    // The stored text, or the key's own default.
    QString read(const SettingKey& pKey) const;
    // The stored text read as a number (the key's default when absent); nullopt when it is not one.
    std::optional<double> readNumber(const SettingKey& pKey) const;
    // The stored text read as a Boolean ("True"/"False" in any case, or a number, 0 being False);
    // nullopt when it is neither.
    std::optional<bool> readBool(const SettingKey& pKey) const;

    void write(const QString& pSection, const QString& pKey, const QString& pValue);
    void write(const SettingKey& pKey, const QString& pValue);
    // Decimal text of the number in the general format, a point as the decimal separator.
    void writeNumber(const SettingKey& pKey, double pValue);
    // "True" or "False".
    void writeBool(const SettingKey& pKey, bool pValue);

    // The handler a failed write is reported to; none reports nothing.
    void setErrorHandler(IErrorHandler* pErrObj) { errObj_ = pErrObj; }

    // Whether the store holds the key.
    bool contains(const SettingKey& pKey) const;

    static QString boolText(bool pValue);
    static std::optional<bool> parseBool(const QString& pText);
    static std::optional<double> parseNumber(const QString& pText);

private:
    void reportFailedWrite(int pErrno);

    QString title_;
    std::unique_ptr<QSettings> store_;
    // The values written since a write last reached the file, by their paths. A QSettings keeps
    // its first failure for good, so the next write opens the file afresh with these values.
    QMap<QString, QString> unstored_;
    IErrorHandler* errObj_ = nullptr;
    // The description of the failure last reported; empty once a write reaches the file.
    QString reported_;
};

}  // namespace shell
