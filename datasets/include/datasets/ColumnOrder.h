#pragma once

#include "datasets/Export.h"

#include <QString>
#include <QStringList>

#include <optional>

// Columns read by position whose names say they stand in another order: a testing file, a changed
// data set, a file or the fields to score whose labels name the run's own variables, shuffled.
namespace datafile {

// The words of a refusal: "<subject> name <columns> in another order: <names>, where <reader> reads
// <expected>. Values are read by position: <wayOut>"
struct ColumnOrderWords {
    QString subject;  // "The labels of the testing file"
    QString columns;  // "the training set's columns"
    QString reader = QStringLiteral("the run");
    QString wayOut = QStringLiteral("write the columns in the run's order.");
};

// The refusal of `names` (the labels or fields as the program reads and shows them) where they are
// the names of `expected` in another order: all of them, or, where `inputCount` is less than their
// number, its first `inputCount` alone (a file of the inputs without the modelled variable). Names
// in `expected`'s order, other names, a name changed, another count and no names at all give
// nullopt: those are read by position as ever. Names compare exactly, case included.
TABBREN_EXPORT std::optional<QString> columnOrderRefusal(const QStringList& names, const QStringList& expected,
                                                         qsizetype inputCount, const ColumnOrderWords& words);

}  // namespace datafile
