/*
 * Opens the user's ini settings with title as the organization name.
 */
#include "utilities/SettingsStore.h"

std::unique_ptr<QSettings> openSettingsStore(const QString& title)
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, title);
}
