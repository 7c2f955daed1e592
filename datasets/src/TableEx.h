#pragma once

#include "RunConnection.h"
#include "Table.h"
#include "ValueGrid.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// One logical data table of the run file: all columns of a data set, split over child tables of at
// most 256 columns listed in the Control table (index, childname, childstart, childcolumns), and
// the query in DataSets through which the engine reads the samples.
class TableEx {
public:
    explicit TableEx(RunConnection db);

    const QString& name() const { return name_; }
    std::int32_t columns() const { return columns_; }
    // The records in the file (those of the first child).
    std::int32_t rows() const;

    // Makes empty children with their Backup tables and the Control table for `columns` columns
    // under the base name `name`, and points the query of DataSets row `dataSet` at them.
    void create(std::int32_t columns, const QString& name, std::int32_t dataSet);
    // Inserts the samples (row i of the grid becomes row i) in one transaction and loads them.
    // Fails when the Control table cannot be read.
    void parse(const ValueGrid& samples);
    // Reads the table named `name` through its Control table; false when the Control table is
    // missing, empty or inconsistent, or a child has no records or other rows than child 0.
    bool load(const QString& name);
    // Writes the Control rows and the changed values through `db`, which the table keeps.
    void save(RunConnection db);
    // A copy of every child under the base name `newName`, with its own Backup and Control
    // tables; no DataSets row points at it. Raises 41015 for the table's own name.
    std::shared_ptr<TableEx> clone(const QString& newName) const;
    // Appends the records of `source`, a one-column table, to the one child (a time series).
    void copySeriesFrom(const QString& source);
    // Drops every child with its Backup table.
    void dropAll() const;
    // Empties every Backup table.
    void clearCopy() const;
    bool getValue(std::int32_t column, std::int32_t row, double& value) const;
    bool putValue(std::int32_t column, std::int32_t row, double value);
    // Points the query of DataSets row `dataSet` at the children; no row matches dsUnknown.
    void updateQueryTable(std::int32_t dataSet) const;
    // Forgets the loaded records of every child.
    void release();

private:
    struct ControlRow {
        std::int32_t index;
        QString childName;
        std::int32_t childStart;
        std::int32_t childColumns;
    };
    QString controlTable() const;
    std::vector<ControlRow> readControl(const QString& name) const;
    void createControl() const;
    void rewriteControl() const;

    RunConnection db_;
    QString name_;
    std::int32_t columns_ = 0;
    std::vector<Table> children_;
};
