#pragma once

#include "wizardshared/DatabaseFunctions.h"
#include "wizardshared/SharedFileFunctions.h"

#include "utilities/FileShared.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <string>

// The driver table: the wizards' database functions on every server the machine has (the
// sources of odbctest::testSourceNames), and what the tests of the database functions share.

// A case of the driver table, on the server its parameter names; the exports it leaves go.
class DriverCases : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override { files_.DeleteTempFiles(); }
    wizardshared::SharedFileFunctions files_;
};

namespace drivertest {

// The rounds that SOLVENAR_CANCEL_SOAK_ROUNDS asks of a cancel soak; 0 when it is not set.
inline int askedSoakRounds()
{
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("SOLVENAR_CANCEL_SOAK_ROUNDS", &ok);
    return ok && rounds > 0 ? rounds : 0;
}

inline QByteArray contents(const QString& pPath)
{
    QFile file(pPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << pPath.toStdString();
    return file.readAll();
}

// The export files in the wizards' temporary folder.
inline QStringList exportFiles()
{
    return QDir(FileShared().GetTemporaryPath()).entryList({"QEL*.tmp"}, QDir::Files);
}

// The table of the source's list by its name.
inline platform::odbc::TableName listed(const QString& pConnection, const QString& pName)
{
    for (const platform::odbc::TableName& table : wizardshared::LoadTableList(pConnection).tables)
        if (table.name == pName)
            return table;
    ADD_FAILURE() << "no table " << pName.toStdString();
    return {};
}

// The lines of an export, each ended by CR LF, the label line (when pLabels) first and the records
// sorted: a statement without ORDER BY gives its records in any order.
inline QList<QByteArray> recordLines(const QByteArray& pText, bool pLabels)
{
    QList<QByteArray> lines = pText.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    std::sort(lines.begin() + (pLabels && !lines.isEmpty() ? 1 : 0), lines.end());
    return lines;
}

// Whether an export of odbctest::numberTable's records holds exactly pCount lines "n 2n 3n", each
// record once, in any order.
inline ::testing::AssertionResult IsNumberRecords(const QByteArray& pText, int pCount)
{
    const QList<QByteArray> lines = recordLines(pText, false);
    if (lines.size() != pCount)
        return ::testing::AssertionFailure() << lines.size() << " lines instead of " << pCount;
    QSet<qint64> seen;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> values = line.trimmed().split(' ');
        const qint64 n = values.value(0).toLongLong();
        if (!line.endsWith('\r') || values.size() != 3 || n < 1 || values.value(1).toLongLong() != 2 * n ||
            values.value(2).toLongLong() != 3 * n || seen.contains(n))
            return ::testing::AssertionFailure() << "line \"" << line.toStdString() << "\"";
        seen.insert(n);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace drivertest
