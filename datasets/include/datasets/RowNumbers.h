#pragma once

#include "datasets/Export.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The numbers of a table's rows where a tool writes them as a first column: pandas' index (0, 1,
// 2, ...) and R's row names (1, 2, 3, ...), in the table's order or not, whole or a part of it.
namespace datafile {

// A whole number of 0 or more written in digits alone, at most 18 of them so that it fits 64 bits
// (a pair of double quotes around it taken off); nullopt for any other text.
TABBREN_EXPORT std::optional<qulonglong> wholeNumber(QStringView value);

// Whole numbers of 0 or more written in digits alone (a pair of double quotes around one taken
// off), no two alike, in any order; false for no values.
TABBREN_EXPORT bool areRowNumbers(const QList<QStringView>& values);

// Row numbers (areRowNumbers) that count a table's rows, as the rows of a table shuffled, sorted or
// cut to a part of at least a twentieth of it keep them: the largest below 20 times their count,
// and the smallest below their count or the numbers spread over twice their count at least. Years
// (1949, 1950, ...: one by one from far above their count) and codes fall outside.
TABBREN_EXPORT bool inIndexPattern(const QList<QStringView>& values);

// Row numbers in an index's pattern (inIndexPattern) whose smallest is 0 or 1: a whole table's
// rows, or a part that kept its first row. Others (115, 117, 120, ...; codes from 100 to 199) may
// as well be data.
TABBREN_EXPORT bool countFromFirstRow(const QList<QStringView>& values);

// Whether a label is one that a tool gives a column of row names or an index: R's "" and
// "row.names" (and "row_names", "rownames", "rowname" and "rn" of its database writers and
// packages), pandas' "index", "level_0" and "Unnamed: 0"; compared as names are (foldedName), so a
// label of marks alone ("#") is one too.
TABBREN_EXPORT bool isRowNamesLabel(const QString& label);

// Whether a first column holds row numbers as tools write them: 1, 2, 3, ... or 0, 1, 2, ... in
// order, or, under a label of row names (isRowNamesLabel; no label where the set has no labels),
// row numbers in an index's pattern (inIndexPattern) in any order. Other whole numbers, however
// small, may be data (a column of measurements, each alone).
TABBREN_EXPORT bool holdsRowNumbers(const std::optional<QString>& label, const QList<QStringView>& values);

}  // namespace datafile
