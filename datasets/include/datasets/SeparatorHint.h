#pragma once

#include "datasets/DataSetEnums.h"
#include "datasets/Export.h"

#include <QString>

#include <cstdint>
#include <optional>

// A data file whose rows do not split into their values at the separator chosen for it, but would
// at another: a scoring output written with semicolons under a decimal comma and read back as CSV.
namespace datafile {

// The first of semicolon, Tab, comma and space, other than pChosen, at which the file passes the
// data-file check (DataFileChecker) and, when pTerminalCount is given, gives that many independent
// variables; nullopt when none does.
TABBREN_EXPORT std::optional<SeparatorEnum> FittingSeparator(const QString& pPath, bool pHasLabels,
                                                             SeparatorEnum pChosen,
                                                             std::optional<std::int32_t> pTerminalCount = {});

// The message of a file refused at pChosen, followed, when another separator fits, by a sentence
// that names it: "The rows do split into their values at semicolons (;): choose that separator.";
// when one fits only with the first line read as labels, the sentence says to tick "Use Labels".
TABBREN_EXPORT QString WithSeparatorHint(const QString& pMessage, const QString& pPath, bool pHasLabels,
                                         SeparatorEnum pChosen, std::optional<std::int32_t> pTerminalCount = {});

}  // namespace datafile
