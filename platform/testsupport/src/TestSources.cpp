/*
 * Gives tests one interface to SQLite, PostgreSQL and MariaDB, so that the same case can run on
 * each through ODBC. testSource() finds a source by name, or says why it is not available; the
 * source then supplies connection strings, quoting and table statements in its own dialect. Tests
 * refill the case database with reset() and execute(), while largeTable() keeps a big table in a
 * separate database and builds it again only for another number of rows.
 */
#include "odbctest/TestSources.h"

#include "odbctest/OdbcSandbox.h"

#include <QFile>

namespace odbctest {

// A quote inside the name is doubled: a"b becomes "a""b". replace() changes its string in place,
// hence the copy.
QString TestSource::quote(const QString& name) const
{
    return u'"' + QString(name).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QString TestSource::connectionString() const
{
    // The values go in as they are, so none may hold a semicolon, which would end it early.
    return QStringLiteral("DSN=%1;UID=%2;PWD=%3;").arg(dataSource(), user(), password());
}

QString TestSource::largeTable(int pRows, QString* pError) const
{
    // Tests that ask for the same size share one table, which spares them the build. Another size
    // drops that table, so a connection string handed out earlier then leads to the new one.
    if (largeRows_ != pRows) {
        if (!executeOnLarge(QStringList{QStringLiteral("DROP TABLE IF EXISTS large")} +
                                numberTable(QStringLiteral("large"), pRows),
                            pError))
            return {};
        largeRows_ = pRows;
    }
    return largeConnectionString();
}

namespace {

class SqliteSource final : public TestSource {
public:
    explicit SqliteSource(const OdbcSandbox& box) : box_(box) {}
    QString name() const override { return QStringLiteral("SQLite"); }
    QString dataSource() const override { return QStringLiteral("qelcases"); }
    bool reset(const QStringList& statements, QString*) const override
    {
        // The sandbox reports errors as failures of the current test, not through the unused error
        // parameter. HasFailure() covers the whole test, so an earlier failure also makes the
        // result false.
        box_.reset(QStringLiteral("qelcases"), statements);
        return !::testing::Test::HasFailure();
    }
    bool execute(const QStringList& statements, QString*) const override
    {
        box_.execute(QStringLiteral("qelcases"), statements);
        return !::testing::Test::HasFailure();
    }
    QStringList numberTable(const QString& pTable, int pRows) const override
    {
        // The namespace is needed: the member hides the free function, and without it this method
        // would call itself.
        return odbctest::numberTable(pTable, pRows);
    }

protected:
    // A data source other than the one reset() works on, so the large table outlasts the cases.
    QString largeConnectionString() const override { return QStringLiteral("DSN=qelother;UID=;PWD=;"); }
    bool executeOnLarge(const QStringList& statements, QString*) const override
    {
        box_.execute(QStringLiteral("qelother"), statements);
        return !::testing::Test::HasFailure();
    }

private:
    const OdbcSandbox& box_;
};

class PostgresSource final : public TestSource {
public:
    explicit PostgresSource(const PgServer& server) : server_(server) {}
    QString name() const override { return QStringLiteral("PostgreSQL"); }
    QString dataSource() const override { return QStringLiteral("qelpgcases"); }
    QString storedLoginSource() const override { return QStringLiteral("qelpgstored"); }
    QString user() const override { return PgServer::User; }
    QString password() const override { return PgServer::Password; }
    bool reset(const QStringList& statements, QString* pError) const override
    {
        // CASCADE drops the tables and everything else in the schema; the new, empty one is there
        // before the caller's statements run.
        return execute(
            QStringList{QStringLiteral("DROP SCHEMA public CASCADE"), QStringLiteral("CREATE SCHEMA public")} +
                statements,
            pError);
    }
    bool execute(const QStringList& statements, QString* pError) const override
    {
        // Names the case database; executeOnLarge() names none and so works elsewhere.
        return server_.execute(statements, pError, QStringLiteral("qelcases"));
    }
    QStringList numberTable(const QString& pTable, int pRows) const override
    {
        // generate_series counts in integers, so the columns are cast to floating point. Row 2
        // holds 2, 4 and 6.
        return {QStringLiteral("CREATE TABLE %1 AS SELECT g::float8 AS x, (g * 2)::float8 AS y, (g * 3)::float8 AS z "
                               "FROM generate_series(1, %2) g")
                    .arg(pTable)
                    .arg(pRows)};
    }

protected:
    QString largeConnectionString() const override { return PgServer::connectionString(); }
    bool executeOnLarge(const QStringList& statements, QString* pError) const override
    {
        return server_.execute(statements, pError);
    }

private:
    const PgServer& server_;
};

class MariaSource final : public TestSource {
public:
    explicit MariaSource(const MariaServer& server) : server_(server) {}
    QString name() const override { return QStringLiteral("MariaDB"); }
    QString dataSource() const override { return QStringLiteral("qelmacases"); }
    QString storedLoginSource() const override { return QStringLiteral("qelmastored"); }
    QString user() const override { return MariaServer::User; }
    QString password() const override { return MariaServer::Password; }
    bool reset(const QStringList& statements, QString* pError) const override
    {
        // The database is replaced without being selected, as it may not exist yet. Only when that
        // worked do the caller's statements run inside the new one.
        return server_.execute(
                   {QStringLiteral("DROP DATABASE IF EXISTS qelcases"), QStringLiteral("CREATE DATABASE qelcases")},
                   pError) &&
               execute(statements, pError);
    }
    bool execute(const QStringList& statements, QString* pError) const override
    {
        return server_.execute(statements, pError, QStringLiteral("qelcases"));
    }
    QString quote(const QString& name) const override
    {
        // MariaDB quotes names with backticks by default, so these are doubled instead: a`b
        // becomes `a``b`.
        return u'`' + QString(name).replace(QStringLiteral("`"), QStringLiteral("``")) + u'`';
    }
    QStringList numberTable(const QString& pTable, int pRows) const override
    {
        // seq_1_to_N is a virtual table of MariaDB's Sequence engine with a column seq; for 3 rows
        // the last one holds 3, 6 and 9.
        return {QStringLiteral("CREATE TABLE %1 (x DOUBLE, y DOUBLE, z DOUBLE)").arg(pTable),
                QStringLiteral("INSERT INTO %1 SELECT seq, seq * 2, seq * 3 FROM seq_1_to_%2").arg(pTable).arg(pRows)};
    }

protected:
    QString largeConnectionString() const override { return MariaServer::connectionString(); }
    bool executeOnLarge(const QStringList& statements, QString* pError) const override
    {
        return server_.execute(statements, pError);
    }

private:
    const MariaServer& server_;
};

}  // namespace

std::vector<std::string> testSourceNames()
{
    // These must stay the names that testSource() compares with.
    return {"SQLite", "PostgreSQL", "MariaDB"};
}

const TestSource* testSource(const QString& pName, QString* pWhy)
{
    // Every source needs the sandbox, the two servers' as well. pWhy must not be null.
    OdbcSandbox* box = OdbcSandbox::get();
    if (box == nullptr) {
        *pWhy = QStringLiteral("The SQLite ODBC driver (libsqliteodbc) is not installed.");
        return nullptr;
    }
    if (pName == u"SQLite") {
        static const SqliteSource sqlite(*box);
        return &sqlite;
    }
    if (pName == u"PostgreSQL") {
        const PgServer* server = PgServer::get(pWhy);
        if (server == nullptr)
            return nullptr;
        // Made once and kept until the process ends, so the remembered size of the large table
        // carries over from test to test. It is reached only with a server, so a failed call
        // leaves nothing behind.
        static const PostgresSource postgres(*server);
        return &postgres;
    }
    if (pName == u"MariaDB") {
        const MariaServer* server = MariaServer::get(pWhy);
        if (server == nullptr)
            return nullptr;
        static const MariaSource maria(*server);
        return &maria;
    }
    *pWhy = QStringLiteral("No test source is named ") + pName + u'.';
    return nullptr;
}

}  // namespace odbctest
