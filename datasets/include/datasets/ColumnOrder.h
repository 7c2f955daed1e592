#pragma once

#include "datasets/Export.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Columns read by position whose names say they stand in another order: a testing file, a changed
// data set, a file or the fields to score whose names name the run's own variables elsewhere.
namespace datafile {

// A name as the comparison reads it: letters in lower case, each run of characters other than
// letters and digits one blank, none at either end. "Infant.Mortality", "infant_mortality",
// "INFANT MORTALITY" and "Infant-Mortality" fold to "infant mortality".
TABBREN_EXPORT QString foldedName(const QString& name);

// For each of `names`, the position in `expected` (the run's names) of the name it is, or -1 where
// it is none of them. Names are the same where they fold to one (foldedName); where two of
// `expected` fold to one, those two compare exactly. A name that folds to nothing is no name. Where
// `expected` holds a name more than once, the position that a name stands at counts as its own.
TABBREN_EXPORT QList<qsizetype> runPositions(const QStringList& names, const QStringList& expected);

// A name as the messages show it: in double quotes, so that one ending in a dot ends no sentence;
// "(no label)" for an empty or blank one.
TABBREN_EXPORT QString shownName(const QString& name);

// The words of a refusal: "<subject> name <columns> in another order: <names>, where <reader> reads
// <expected>. Moved: <name> from column <n> to <m>, .... Values are read by position: <wayOut>", the
// names shown by shownName. A first name that is none of the run's, before the run's names or named
// as tools name row names, an index or an id, is told to be left out before <wayOut>: "leave out the
// first column, "id" (an id), and <wayOut>".
struct ColumnOrderWords {
    QString subject;  // "The labels of the testing file"
    QString columns;  // "the training set's columns"
    QString reader = QStringLiteral("the run");
    QString wayOut = QStringLiteral("write the columns in the run's order.");
    // Where the names are no more than the inputs, the run's order is shown as its inputs alone,
    // named by these words where they are given ("the model's inputs", "the model").
    QString inputs = {};
    QString inputsReader = {};
};

// The refusal of `names` (the labels or fields as the program reads and shows them) where any of
// them is one of `expected`'s names (runPositions) at another position than in `expected`, whatever
// the other names are: shuffled, some renamed, a column before them. `expected` is the run's
// columns, its first `inputCount` the inputs (a file of the inputs without the modelled variable
// names them alone). Names each at its own position, names none of which are the run's, and no
// names at all give nullopt: those are read by position as ever.
TABBREN_EXPORT std::optional<QString> columnOrderRefusal(const QStringList& names, const QStringList& expected,
                                                         qsizetype inputCount, const ColumnOrderWords& words);

}  // namespace datafile
