#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class IDataSet3;

namespace dataview {

// The refusal of `pNames`, the names that feed the model's inputs by position (the labels of a file
// to score, the fields chosen), where any of them is one of the training set's columns at another
// position (datafile::columnOrderRefusal): `pSubject` names them ("The fields chosen") and `pWayOut`
// says what to do, led by leaving out the modelled column where they hold it. nullopt where the
// training set has no labels or the names are read by position as ever.
std::optional<QString> ScoringColumnOrderRefusal(IDataSet3& pTraining, const QStringList& pNames,
                                                 const QString& pSubject, const QString& pWayOut);

// The refusal of fields chosen for scoring, other than the model's inputs in number, that hold the
// training set's modelled column (as the refusal above compares names): to leave it out. nullopt
// where they hold the inputs' number or not that column, or the training set has no labels.
std::optional<QString> ModelledFieldRefusal(IDataSet3& pTraining, const QStringList& pNames);

// Whether any of `pNames` is one of the training set's columns, as the refusal above compares them.
bool NamesTrainingColumns(IDataSet3& pTraining, const QStringList& pNames);

}  // namespace dataview
