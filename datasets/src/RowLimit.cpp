/*
 * Words the refusal of a file with too many rows, taking the limit from DataFileChecker::kMaxRows.
 */
#include "datasets/RowLimit.h"

#include "datasets/DataFileChecker.h"

namespace datafile {

QString rowLimitSentence()
{
    return QStringLiteral("The number of rows must be less than or equal to %1.").arg(DataFileChecker::kMaxRows);
}

QString fileRowLimitRefusal(qsizetype rows)
{
    // The shared sentence must stay in front: the separator hint recognises this refusal by its
    // start.
    return rowLimitSentence() + QStringLiteral(" The file holds %1 data rows.").arg(rows) +
           QStringLiteral("\r\n\r\nA data set holds at most %1 samples: write a sample of the rows to the file (R: "
                          "data[sample(nrow(data), %1), ]; pandas: data.sample(%1)).")
               .arg(DataFileChecker::kMaxRows);
}

}  // namespace datafile
