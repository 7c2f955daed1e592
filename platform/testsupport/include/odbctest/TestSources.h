#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The databases that the driver cases run on, one per server the machine has: SQLite (the file of
// the source "qelcases"), PostgreSQL (PgServer's database "qelcases") and MariaDB (MariaServer's
// database "qelcases"), each filled with statements of its own dialect.
namespace odbctest {

class TestSource {
public:
    virtual ~TestSource() = default;

    // "SQLite", "PostgreSQL" or "MariaDB".
    virtual QString name() const = 0;
    // The data source of the cases database, and the user and password it takes.
    virtual QString dataSource() const = 0;
    virtual QString user() const { return {}; }
    virtual QString password() const { return {}; }
    // "DSN=...;UID=...;PWD=...;" of those.
    QString connectionString() const;
    // A data source of the cases database that stores its user and password itself; "" for a
    // server without a login.
    virtual QString storedLoginSource() const { return {}; }
    // Empties the cases database, then runs the statements; false with the reason in *pError.
    virtual bool reset(const QStringList& statements, QString* pError) const = 0;
    // Runs the statements on the cases database as it is.
    virtual bool execute(const QStringList& statements, QString* pError) const = 0;
    // The name quoted as the server's SQL quotes names.
    virtual QString quote(const QString& name) const;
    // The statements that make table pTable (a plain name) with the fields x, y and z of real
    // numbers and pRows records: record n (from 1) holds n, 2n and 3n.
    virtual QStringList numberTable(const QString& pTable, int pRows) const = 0;
    // The connection string of a database (not the cases database) with the table "large" of
    // numberTable and pRows records, made once per process; "" with the reason in *pError.
    QString largeTable(int pRows, QString* pError) const;

protected:
    // The connection string of the database that holds "large", and its statements run there.
    virtual QString largeConnectionString() const = 0;
    virtual bool executeOnLarge(const QStringList& statements, QString* pError) const = 0;

private:
    mutable int largeRows_ = 0;
};

// The names of every source, in this order: "SQLite", "PostgreSQL", "MariaDB"; the parameters of
// the driver cases.
std::vector<std::string> testSourceNames();
// The source of that name; nullptr with the reason in *pWhy when its driver or server cannot be
// had.
const TestSource* testSource(const QString& pName, QString* pWhy);

// The name of a parameterised test's case: the source's name.
struct SourceCaseName {
    std::string operator()(const ::testing::TestParamInfo<std::string>& pInfo) const { return pInfo.param; }
};

// Skips the calling test, saying why, when the source cannot be had. Use:
// TEST_SOURCE_OR_SKIP(source, GetParam());
#define TEST_SOURCE_OR_SKIP(name, sourceName)                                                                          \
    QString name##Why;                                                                                                 \
    const odbctest::TestSource* name = odbctest::testSource(QString::fromStdString(sourceName), &name##Why);           \
    if (name == nullptr)                                                                                               \
    GTEST_SKIP() << name##Why.toStdString()

}  // namespace odbctest
