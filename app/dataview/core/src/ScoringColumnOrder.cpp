#include "dataview/ScoringColumnOrder.h"

#include "datasets/ColumnOrder.h"
#include "datasets/IDataSet3.h"
#include "datasets/SetLabels.h"

#include <algorithm>

namespace dataview {

std::optional<QString> ScoringColumnOrderRefusal(IDataSet3& pTraining, const QStringList& pNames,
                                                 const QString& pSubject, const QString& pWayOut)
{
    const QStringList columns = SetLabels(pTraining);
    if (columns.isEmpty())
        return std::nullopt;
    const qsizetype inputs = std::clamp<qsizetype>(pTraining.TerminalCount(), 0, columns.size());
    // The inputs alone, as a file to score holds them, are named as the model's; all the columns,
    // the modelled one included, as the run's.
    if (auto refusal = datafile::columnOrderRefusal(
            pNames, columns.first(inputs), inputs,
            {pSubject, QStringLiteral("the model's inputs"), QStringLiteral("the model"), pWayOut}))
        return refusal;
    return datafile::columnOrderRefusal(
        pNames, columns, 0, {pSubject, QStringLiteral("the run's columns"), QStringLiteral("the run"), pWayOut});
}

}  // namespace dataview
