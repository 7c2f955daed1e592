#pragma once

#include "DataFileFixture.h"

#include "datasets/DataSet3.h"

#include <platform/Database.h>

#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// A data folder and an empty run file open for the test; the connection is lent to data sets the
// way the run lends it.
class RunFileFixture : public DataFileFixture {
protected:
    void SetUp() override;

    QVariant stream() { return QVariant::fromValue(&*db); }
    // A new set bound to the run's connection.
    std::unique_ptr<DataSet3> newSet();
    // A set parsed from `bytes`, space separated.
    std::unique_ptr<DataSet3> parsedSet(const QByteArray& bytes, DataSetEnum type, bool hasLabels = false);
    // A set loaded from the run file.
    std::unique_ptr<DataSet3> loadedSet(DataSetEnum type);

    QStringList tableNames();
    QString storedQuery(int type);
    // The rows of a table as "v1|v2|...", in rowid order.
    QStringList tableRows(const QString& table);
    // Every table with its definition and rows: what "the file as it was" means in a test.
    QStringList dump();

    QString runPath;
    std::optional<platform::Database> db;
};

// `rows` lines of `columns` space-separated values; value (r, c) is valueAt(r, c).
QByteArray gridFile(int rows, int columns, bool withLabels = false);
double valueAt(int row, int column);

// The data side of a set, whose Rows, Columns and GetItem IExtraSet also has.
inline IDataSet3& asSet(DataSet3& set)
{
    return set;
}

// The values of every sample of a set, in row order.
std::vector<std::vector<double>> samplesOf(IDataSet3& set);
