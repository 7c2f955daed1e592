#pragma once

#include "RunConnection.h"
#include "ValueGrid.h"

#include <QString>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// One database table of a wide data table: the logical table's columns from startAt() on, each a
// REAL column "d" k, and the sample's row number "row"; with a Backup twin of the same columns.
// Keeps a copy of every record once loaded; readers use that copy and issue no statement.
class Table {
public:
    static constexpr std::int32_t kMaxColumns = 256;

    Table(RunConnection db, QString name, std::int32_t index, std::int32_t startAt, std::int32_t columns);

    const QString& name() const { return name_; }
    std::int32_t index() const { return index_; }
    std::int32_t startAt() const { return startAt_; }
    std::int32_t columns() const { return columns_; }
    std::int32_t endColumn() const { return startAt_ + columns_ - 1; }
    // The data columns qualified by the table name, for the stored query.
    QString queryFields() const;
    // The records in the file.
    std::int32_t rows() const;
    // The records in the loaded copy.
    std::int32_t loadedRows() const { return loadedRows_; }

    // Makes the data table and its Backup table anew, dropping tables of those names first.
    void create() const;
    void drop() const;
    // Empties the Backup table.
    void clearCopy() const;
    // Inserts the samples (their columns startAt() to endColumn()) as rows 0, 1, ...
    void insert(const ValueGrid& samples) const;
    // Appends the records of `source`, a table with these columns, keeping their row numbers.
    void copyRecordsFrom(const QString& source) const;

    // Reads every record into the copy; false when there is none. Rows must be numbered 0, 1, ...
    // and every value must be a number, else platform::DatabaseError.
    bool load();
    bool getValue(std::int32_t column, std::int32_t row, double& value) const;
    // Changes a value of the copy; the file gets it at save(). False outside the loaded records.
    bool putValue(std::int32_t column, std::int32_t row, double value);
    void save();
    // Forgets the copy and the changes not saved.
    void release();
    void rebind(RunConnection db) { db_ = std::move(db); }

private:
    bool holds(std::int32_t column, std::int32_t row) const;
    // The column names with "row" last, quoted, joined by ", ".
    QString fieldList() const;
    QString columnDefinitions() const;

    RunConnection db_;
    QString name_;
    std::int32_t index_;
    std::int32_t startAt_;
    std::int32_t columns_;
    std::vector<double> values_;
    std::int32_t loadedRows_ = 0;
    // Changes not yet saved, by (row, column).
    std::map<std::pair<std::int32_t, std::int32_t>, double> pending_;
};
