#pragma once

#include <QString>

#include <cstdint>

// Names of the run-file tables that hold a data set, and their quoted form for SQL text.
namespace tablenames {

// The base name of a set's tables: "TrainingSet", "TestingSet", "TimeSeriesTestingSet"; the empty
// text for any other type.
QString base(std::int32_t dataSetType);
// Child `index` of a wide table: the base name and the index in six digits ("TrainingSet000001").
QString child(const QString& base, std::int32_t index);
QString backup(const QString& table);
QString control(const QString& base);
// Column k of a logical table: "d" and k.
QString dataColumn(std::int32_t k);
QString quoted(const QString& name);
// The row-number column of every data table, quoted.
const QString& rowColumn();

}  // namespace tablenames
