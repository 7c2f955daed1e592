#pragma once

#include <QString>

// The program's version, shown by the splash window and the About box.
namespace shell {

inline constexpr int VersionMajor = 3;
inline constexpr int VersionMinor = 0;
inline constexpr int VersionRevision = 2054;

// "3.0.2054".
inline QString VersionText()
{
    return QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
}

}  // namespace shell
