#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class IDataSet3;

namespace dataview {

// The refusal of `pNames`, the names that feed the model's inputs by position (the labels of a file
// to score, the fields chosen), where they name the training set's inputs, or all its columns, in
// another order: `pSubject` names them ("The fields chosen") and `pWayOut` says what to do. nullopt
// where the training set has no labels or the names are read by position as ever.
std::optional<QString> ScoringColumnOrderRefusal(IDataSet3& pTraining, const QStringList& pNames,
                                                 const QString& pSubject, const QString& pWayOut);

}  // namespace dataview
