#pragma once

#include "datasets/DataSetEnums.h"
#include "datasets/Export.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// A data file whose rows do not split into their values at the separator chosen for it, but would
// at another: a scoring output written with semicolons under a decimal comma and read back as CSV.
namespace datafile {

// The message of a file refused at pChosen, followed, when another separator fits, by a sentence
// that names it: "The rows do split into their values at semicolons (;): choose that separator.";
// when one fits only with the first line read as labels, the sentence says to tick "Use Labels".
// A separator fits where the file passes the data-file check (DataFileChecker) and, when
// pTerminalCount is given, gives that many independent variables. A file whose rows split into the
// same number of values at another separator, where the check refuses it for another reason, hears
// that separator and the refusal there, which may name the set as "<DATASET>" for the caller to
// fill in; not where pMessage (the refusal at pChosen) closes with what that refusal asks: the
// file is refused there for the same cause, and the cause is said once. A table drawn in a border
// (a database shell's table output) hears instead that its border and bars must go, unless
// pMessage says so already. The file is read once, and at most one check of the whole file runs
// for the common files: each separator is first tried on the file's first lines. pStop, when
// given, is asked between lines: true ends the search, and the message comes back alone.
TABBREN_EXPORT QString WithSeparatorHint(const QString& pMessage, const QString& pPath, bool pHasLabels,
                                         SeparatorEnum pChosen, std::optional<std::int32_t> pTerminalCount = {},
                                         const std::function<bool()>& pStop = {});

// For a file whose lines hold another number of values than a reader takes at pChosen (a scoring
// source): "The rows do split into their values at commas (,): choose that separator." (as
// WithSeparatorHint says it, after a paragraph break) where the first lines of data (after a labels
// line with pHasLabels) split at another separator into one of pCounts values, numbers all (but the
// first line without pHasLabels, which may hold names); empty otherwise.
TABBREN_EXPORT QString ValueCountSeparatorHint(const QString& pPath, bool pHasLabels, SeparatorEnum pChosen,
                                               const QList<qsizetype>& pCounts);

}  // namespace datafile
