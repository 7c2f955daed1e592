#pragma once

#include "datasets/Export.h"

#include <QString>

// The refusal of more samples than a data set takes (DataFileChecker::kMaxRows).
namespace datafile {

// "The number of rows must be less than or equal to 5000.": every such refusal starts so.
TABBREN_EXPORT QString rowLimitSentence();

// The refusal of a data file of `rows` data rows: the limit, the file's count, and a sample of the
// rows as the way out.
TABBREN_EXPORT QString fileRowLimitRefusal(qsizetype rows);

}  // namespace datafile
