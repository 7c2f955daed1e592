#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Read-only access to "app.xml" in the program folder: root `appsettings`, `setting name=...`
// elements, each with one or more `item` children holding one text value.
class AppXml {
public:
    // Loads the file; a missing or malformed file gives an empty document (every lookup empty).
    static AppXml load(const QString& path);
    static AppXml fromProgramFolder();

    bool isLoaded() const { return loaded_; }
    QStringList items(const QString& settingName) const;
    // The first item of a setting, or `fallback` when the setting is absent.
    QString value(const QString& settingName, const QString& fallback = {}) const;

private:
    bool loaded_ = false;
    std::vector<std::pair<QString, QStringList>> settings_;
};

// The database password that every run file is keyed with (setting "RunFilePassword").
QString runFilePassword();

}  // namespace platform
