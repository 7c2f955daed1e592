#pragma once

#include "utilities/Export.h"

#include <QSettings>
#include <QString>

#include <memory>

// The application title; it also names the program's per-user settings store.
inline constexpr char ApplicationTitle[] = "Solvenar 3.0";

// The per-user settings store of a program or library, named by its title: an INI file in the
// user's configuration folder (QSettings::setPath moves it, for tests).
QUESSLY_EXPORT std::unique_ptr<QSettings> openSettingsStore(const QString& title);
