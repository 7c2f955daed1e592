#pragma once

#include <QString>

#include <optional>

namespace Brevant {

// Whether a run name reads as a number: the trimmed name converts in the user's locale or in the
// C locale ("12", "12.5", "1e3").
bool IsNumericName(const QString& pName);

// The first rule of a run name that pName breaks, as the wizard says it; nullopt for a good name.
// In order: empty, a number, a character that file names cannot hold.
std::optional<QString> RunNameError(const QString& pName);

}  // namespace Brevant
