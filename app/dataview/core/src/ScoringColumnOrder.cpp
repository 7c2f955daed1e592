/*
 * Compares the names that would feed the model by position with the training set's labels and
 * builds the messages that refuse them. Each function looks the names up with
 * datafile::runPositions; the order check then leaves its verdict to datafile::columnOrderRefusal.
 * The last label counts as the modelled column and the first TerminalCount() labels as the inputs.
 */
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
    // With no more labels than terminals, nothing is left over for a modelled column, and modelled
    // below stays false.
    const qsizetype inputs = std::clamp<qsizetype>(pTraining.TerminalCount(), 0, columns.size());
    // The modelled column, which a source to score leaves out, wherever it stands.
    const QList<qsizetype> at = datafile::runPositions(pNames, columns);
    // With labels a, b, y and two inputs, a name found at position 2 is the modelled column.
    const bool modelled = inputs < columns.size() && at.contains(columns.size() - 1);
    const QString wayOut = modelled ? QStringLiteral("leave out the modelled column, %1, and %2")
                                          .arg(datafile::shownName(columns.last()), pWayOut)
                                    : pWayOut;
    // The inputs alone, as a source to score holds them, are named as the model's; all the columns,
    // the modelled one included, as the run's.
    return datafile::columnOrderRefusal(pNames, columns, inputs,
                                        {pSubject, QStringLiteral("the run's columns"), QStringLiteral("the run"),
                                         wayOut, QStringLiteral("the model's inputs"), QStringLiteral("the model")});
}

std::optional<QString> ModelledFieldRefusal(IDataSet3& pTraining, const QStringList& pNames)
{
    const QStringList columns = SetLabels(pTraining);
    const qsizetype inputs = pTraining.TerminalCount();
    // With labels a, b, y and two inputs, the fields a, b, y are refused, while a, y pass here
    // because their number fits.
    if (columns.isEmpty() || inputs < 1 || inputs >= columns.size() || pNames.size() == inputs ||
        !datafile::runPositions(pNames, columns).contains(columns.size() - 1))
        return std::nullopt;
    return QStringLiteral("The fields chosen hold the modelled column, %1, which the model predicts: leave it out. The "
                          "model takes %2, its inputs in the order of its training data.")
        .arg(datafile::shownName(columns.last()),
             inputs == 1 ? QStringLiteral("1 field") : QStringLiteral("%1 fields").arg(inputs));
}

bool NamesTrainingColumns(IDataSet3& pTraining, const QStringList& pNames)
{
    const QList<qsizetype> at = datafile::runPositions(pNames, SetLabels(pTraining));
    // A negative position marks a name that is no training column.
    return std::any_of(at.begin(), at.end(), [](qsizetype k) { return k >= 0; });
}

}  // namespace dataview
