#include "platform/Odbc.h"
#include "platform/OdbcMessage.h"
#include "platform/ThreadCalls.h"

#include "odbctest/OdbcSandbox.h"
#include "odbctest/TestSources.h"
#include "odbctest/Threads.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace platform::odbc;
using namespace std::chrono_literals;

namespace {

const QStringList Fixture = {
    "CREATE TABLE T1 (A INTEGER, \"B b\" REAL, C TEXT)",
    "INSERT INTO T1 VALUES (1, 1.5, 'x'), (2, NULL, 'y'), (-3, 2.25, NULL)",
    "CREATE TABLE \"a \"\"b\"\" c\" (X INTEGER)",
    "INSERT INTO \"a \"\"b\"\" c\" VALUES (7)",
    "CREATE TABLE \"T; DROP TABLE U\" (X INTEGER)",
    "CREATE TABLE U (X INTEGER)",
    "CREATE VIEW V1 AS SELECT A FROM T1",
};

Connection openTest()
{
    return Connection::open(connectionString({{"DSN", "qeltest"}}), 5);
}

TableName named(const Connection& db, const QString& name)
{
    for (const TableName& table : db.tables())
        if (table.name == name)
            return table;
    ADD_FAILURE() << "no table " << name.toStdString();
    return {};
}

}  // namespace

TEST(OdbcConnectionString, BracesOnlyWhatNeedsThem)
{
    const struct {
        QString value;
        QString text;
    } cases[] = {
        {"", "K=;"},         {"plain value", "K=plain value;"}, {"a;b}", "K={a;b}}};"},    {"{x", "K={{x};"},
        {"a=b", "K={a=b};"}, {" lead", "K={ lead};"},           {"trail ", "K={trail };"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(connectionString({{"K", c.value}}), c.text) << c.value.toStdString();
    EXPECT_EQ(connectionString({{"DSN", "x"}, {"UID", ""}, {"PWD", ""}}), "DSN=x;UID=;PWD=;");
}

TEST(Odbc, ListsSourcesAndOpensTheTestSource)
{
    ODBC_SANDBOX_OR_SKIP(box);
    box->reset("qeltest", Fixture);
    const QStringList names = dataSourceNames();
    EXPECT_TRUE(names.contains("qeltest")) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains("qelother"));

    const Connection db = openTest();
    QStringList listed;
    for (const TableName& t : db.tables())
        listed << t.name;
    // Tables first, then views.
    EXPECT_EQ(listed.last(), "V1");
    EXPECT_EQ(listed.size(), 5);
    EXPECT_TRUE(listed.contains("a \"b\" c"));

    const TableName t1 = named(db, "T1");
    EXPECT_EQ(db.columns(t1), (QStringList{"A", "B b", "C"}));
    EXPECT_EQ(db.recordCount(t1), 3);
    EXPECT_EQ(db.recordCount(named(db, "V1")), 3);
}

TEST(Odbc, CursorReadsTypedValuesRowByRow)
{
    ODBC_SANDBOX_OR_SKIP(box);
    box->reset("qeltest", Fixture);
    const Connection db = openTest();
    Cursor cursor = db.query("SELECT A, " + db.quoted(QString("B b")) + ", C FROM T1 WHERE A > ? ORDER BY A", {-10});
    EXPECT_EQ(cursor.columnNames(), (QStringList{"A", "B b", "C"}));
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.value(0), QVariant(qint64(-3)));
    EXPECT_EQ(cursor.value(1), QVariant(2.25));
    EXPECT_TRUE(cursor.value(2).isNull());
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.value(1), QVariant(1.5));
    ASSERT_TRUE(cursor.next());
    EXPECT_TRUE(cursor.value(1).isNull());
    EXPECT_EQ(cursor.value(2), QVariant(QString("y")));
    EXPECT_FALSE(cursor.next());

    Cursor text = db.query("SELECT C FROM T1 WHERE C = ?", {QString("x'); DROP TABLE U; --")});
    EXPECT_FALSE(text.next());
}

TEST(Odbc, CraftedNamesAreQuotedAndChangeNothing)
{
    ODBC_SANDBOX_OR_SKIP(box);
    box->reset("qeltest", Fixture);
    const Connection db = openTest();
    for (const QString name : {"T; DROP TABLE U", "a \"b\" c"}) {
        const TableName table = named(db, name);
        EXPECT_EQ(db.recordCount(table), name.startsWith('a') ? 1 : 0);
        Cursor cursor = db.query("SELECT " + db.quoted(QString("X")) + " FROM " + db.quoted(table));
        while (cursor.next()) {}
    }
    EXPECT_TRUE(box->objectNames().contains("U"));
    EXPECT_EQ(db.quoted(QString("a\"b")), "\"a\"\"b\"");
}

TEST(Odbc, FailuresCarryTheStateButNoSecret)
{
    ODBC_SANDBOX_OR_SKIP(box);
    try {
        Connection::open(connectionString({{"DSN", "nosuchsource"}, {"UID", "me"}, {"PWD", "s3cret;x"}}), 2);
        FAIL() << "opened an unknown source";
    } catch (const Error& e) {
        EXPECT_FALSE(e.sqlState().isEmpty());
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains("s3cret"));
    }
    // The driver manager says why as a warning alone: its text names the library, without the
    // bracketed sources.
    try {
        Connection::open(connectionString({{"DSN", "qelnodriver"}, {"PWD", "s3cret"}}), 2);
        FAIL() << "opened a source without its driver";
    } catch (const Error& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(odbctest::OdbcSandbox::MissingDriverLibrary)) << e.what();
        EXPECT_FALSE(message.contains('[')) << e.what();
        EXPECT_FALSE(message.contains("s3cret"));
    }
    box->reset("qeltest", Fixture);
    const Connection db = openTest();
    try {
        Cursor cursor = db.query("SELECT * FROM NoSuchTable");
        FAIL() << "queried a missing table";
    } catch (const Error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("NoSuchTable")) << e.what();
    }
}

// The texts of the drivers' records as they gave them, and what the user reads of them.
TEST(OdbcMessage, EachRecordOnALineOfItsOwnWithoutSources)
{
    const struct {
        const char* name;
        QStringList records;
        QString message;
    } cases[] = {
        {"MariaDB, a server gone during scoring",
         {"[ma-3.1.15][10.11.19-MariaDB-0+deb12u1-log]Lost connection to server during query"},
         "Lost connection to server during query"},
        {"psqlODBC, a server gone: tab indents and a line of \";\"",
         {"server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n"
          "\tbefore or while processing the request.\n;\nThe connection has been lost"},
         "server closed the connection unexpectedly\nThis probably means the server terminated abnormally\n"
         "before or while processing the request.\nThe connection has been lost"},
        {"psqlODBC, a missing table: the server's text ends in the joint \";\"",
         {"ERROR: relation \"nosuchtable\" does not exist;\nError while executing the query"},
         "ERROR: relation \"nosuchtable\" does not exist\nError while executing the query"},
        {"two \";\" at the end stay", {"a;;"}, "a;;"},
        {"the driver manager and a driver, two records",
         {"[unixODBC][Driver Manager]Can't open lib '/nonexistent/libfoo.so' : file not found",
          "[unixODBC][Driver Manager]Data source name not found and no default driver specified"},
         "Can't open lib '/nonexistent/libfoo.so' : file not found\n"
         "Data source name not found and no default driver specified"},
        {"SQLite", {"[SQLite]no such table: T (1)"}, "no such table: T (1)"},
        {"a bracket that closes nowhere, and one inside the text",
         {"[unclosed source", "  [a]b [c] d\r\n"},
         "[unclosed source\nb [c] d"},
        {"records that say nothing", {"", "[x][y]", " ;\n\t\n"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(diagnosticMessage(c.records), c.message) << c.name;
    EXPECT_EQ(diagnosticMessage({"[x]no such table: pw-1 (1)", "pw-1pw-1"}, {"", "pw-1"}),
              "no such table: *** (1)\n******");
}

namespace {

// Tables whose names a catalog search pattern would read otherwise, each with a field of its own,
// beside tables that those patterns would also match.
const QString LongName = QString(600, u'L');
const struct {
    QString name;
    QString field;
} Awkward[] = {
    {"a\\_b", "backslash_underscore"},
    {"a_b", "underscore"},
    {"aXb", "lookalike"},
    {"50%", "percent"},
    {"50x", "percent_lookalike"},
    {"a\\%", "backslash_percent"},
    {"a\\\\", "two_backslashes"},
    {"with blank", "blank field"},
    {LongName, "in_long"},
};

// PostgreSQL cuts names after 63 bytes: it takes the tables up to that length.
QStringList awkwardTables(qsizetype longest = LongName.size())
{
    QStringList statements;
    for (const auto& t : Awkward)
        if (t.name.size() <= longest)
            statements << "CREATE TABLE \"" + t.name + "\" (\"" + t.field + "\" INTEGER)";
    return statements;
}

void expectAwkwardFields(const Connection& db, qsizetype longest = LongName.size())
{
    for (const auto& t : Awkward) {
        if (t.name.size() <= longest) {
            EXPECT_EQ(db.columns(named(db, t.name)), QStringList{t.field}) << t.name.left(20).toStdString();
        }
    }
}

}  // namespace

TEST(Odbc, EveryQuotableNameListsItsOwnFields)
{
    ODBC_SANDBOX_OR_SKIP(box);
    box->reset("qeltest", awkwardTables());
    expectAwkwardFields(openTest());
}

TEST(Odbc, RowCapsAndWarnings)
{
    ODBC_SANDBOX_OR_SKIP(box);
    box->reset("qeltest", odbctest::numberTable("N", 100));
    const Connection db = openTest();
    // The driver answers the cursor attributes with "option value changed": the statement runs.
    int rows = 0;
    for (Cursor cursor = db.select({"x", "z"}, named(db, "N"), 7); cursor.next();)
        ++rows;
    EXPECT_EQ(rows, 7);
    Cursor capped = db.query("SELECT x FROM N", {}, 3);
    for (rows = 0; capped.next();)
        ++rows;
    EXPECT_EQ(rows, 3);
}

// ---- Every server the machine has --------------------------------------------------------------

namespace {

class OdbcServers : public ::testing::TestWithParam<std::string> {};

// The awkward tables (names up to 63 characters, the longest that every server keeps) in the
// server's quoting, a table n of 50 records and a view v on it.
QStringList serverFixture(const odbctest::TestSource& source)
{
    QStringList statements;
    for (const auto& t : Awkward)
        if (t.name.size() <= 63)
            statements << "CREATE TABLE " + source.quote(t.name) + " (" + source.quote(t.field) + " INTEGER)";
    return statements + source.numberTable("n", 50) + QStringList{"CREATE VIEW v AS SELECT x FROM n"};
}

int rowsOf(Cursor cursor)
{
    int rows = 0;
    while (cursor.next())
        ++rows;
    return rows;
}

}  // namespace

// The user's tables, then views, and nothing of the server's own; every name lists its own fields.
TEST_P(OdbcServers, UserTablesAndTheirFields)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    ASSERT_TRUE(source->reset(serverFixture(*source), &error)) << error.toStdString();
    const Connection db = Connection::open(source->connectionString(), 5);
    QStringList tables;
    QStringList views;
    for (const TableName& table : db.tables())
        (table.name == "v" ? views : tables) << table.name;
    QStringList expected{"n"};
    for (const auto& t : Awkward)
        if (t.name.size() <= 63)
            expected << t.name;
    tables.sort();
    expected.sort();
    EXPECT_EQ(tables, expected);
    EXPECT_EQ(db.tables().back().name, "v");
    EXPECT_EQ(views, QStringList{"v"});
    expectAwkwardFields(db, 63);
}

// One row limit per statement, which every driver takes: through select (the server's own words or
// the statement's limit) and through query (the statement's limit).
TEST_P(OdbcServers, RowLimits)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    ASSERT_TRUE(source->reset(source->numberTable("n", 50), &error)) << error.toStdString();
    const Connection db = Connection::open(source->connectionString(), 5);
    EXPECT_EQ(rowsOf(db.select({"x", "z"}, named(db, "n"), 7)), 7);
    EXPECT_EQ(rowsOf(db.select({"x"}, named(db, "n"))), 50);
    EXPECT_EQ(rowsOf(db.query("SELECT x FROM " + db.quoted(named(db, "n")), {}, 3)), 3);
    EXPECT_EQ(db.recordCount(named(db, "n")), 50);
}

// A statement's failure in each driver's words: no sources, no line that is empty, indented or
// ending in the joint ";". A failure whose text holds the connection's password shows it blotted.
TEST_P(OdbcServers, StatementFailuresReadCleanly)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    const QString password = source->password().isEmpty() ? QStringLiteral("sq-test-pw") : source->password();
    const Connection db = Connection::open(
        connectionString({{"DSN", source->dataSource()}, {"UID", source->user()}, {"PWD", password}}), 5);
    const struct {
        QString table;
        QString shown;
    } cases[] = {{"nosuchtable", "nosuchtable"}, {password, "***"}};
    for (const auto& c : cases) {
        try {
            Cursor cursor = db.query("SELECT * FROM " + source->quote(c.table));
            ADD_FAILURE() << "queried a missing table";
        } catch (const Error& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(c.shown)) << e.what();
            EXPECT_FALSE(message.contains(password)) << e.what();
            EXPECT_FALSE(message.contains('[')) << e.what();
            for (const QString& line : message.split('\n')) {
                EXPECT_EQ(line, line.trimmed()) << e.what();
                EXPECT_FALSE(line.isEmpty() || line.endsWith(';')) << e.what();
            }
        }
    }
}

// A statement that the server is still running stops at the interrupt, triggered from another
// thread, long before its own end, and the connection's calls after it throw Cancelled.
TEST_P(OdbcServers, InterruptCancelsARunningStatement)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    const QString slow = source->name() == "PostgreSQL" ? "SELECT pg_sleep(30)"
                         : source->name() == "MariaDB"
                             ? "SELECT SLEEP(30)"
                             : "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 1000000000) "
                               "SELECT count(*) FROM c";
    const auto interrupt = std::make_shared<Interrupt>();
    const Connection db = Connection::open(source->connectionString(), 5, interrupt);
    QElapsedTimer timer;
    std::atomic<qint64> triggeredAt = -1;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        triggeredAt = timer.elapsed();
        interrupt->trigger();
    });
    timer.start();
    EXPECT_THROW(db.query(slow), Cancelled);
    const qint64 stoppedAt = timer.elapsed();
    canceller.join();
    EXPECT_GE(triggeredAt, 0);
    // The statement alone would run for 30 s (on SQLite longer); a busy machine stops it in far less.
    EXPECT_LT(stoppedAt - triggeredAt, 10000);
    EXPECT_THROW(db.tables(), Cancelled);
}

// The server stops answering while it runs a statement (its postmaster stopped: a cancel request,
// a connection of its own, gets no answer). A trigger returns at once however often it is
// repeated, with one cancel under way at a time; the read ends as its own call returns, as
// cancelled; the cancel holds the statement and its connection after their owner has let go, and
// lets go of them once the server answers.
TEST(OdbcStoppedServer, TriggerNeverWaitsForTheServer)
{
    TEST_SOURCE_OR_SKIP(source, std::string("PostgreSQL"));
    PG_SERVER_OR_SKIP(server);
    // The calls that other tests left end first, so that this test's own are counted.
    ASSERT_TRUE(odbctest::noThreadCallRunning());
    const auto interrupt = std::make_shared<Interrupt>();
    std::optional<Connection> db = Connection::open(source->connectionString(), 5, interrupt);
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> endedAt = -1;
    std::atomic<bool> cancelled = false;
    std::thread reader([&] {
        try {
            (void)db->query("SELECT pg_sleep(2)");
        } catch (const Cancelled&) {
            cancelled = true;
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        endedAt = clock.elapsed();
    });
    std::this_thread::sleep_for(500ms);
    auto stopped = server->stopPostmaster();
    ASSERT_TRUE(stopped->stopped());
    qint64 longest = 0;
    int most = 0;
    while (endedAt < 0 && clock.elapsed() < 10000) {
        QElapsedTimer call;
        call.start();
        interrupt->trigger();
        longest = std::max(longest, call.elapsed());
        most = std::max(most, odbctest::threadsNamed("odbc cancel"));
        std::this_thread::sleep_for(20ms);
    }
    reader.join();
    EXPECT_TRUE(cancelled);
    // A trigger that waited for the server would wait until the read ends, or until the server
    // answers again (20 s after it stopped); the read ends as its own call returns, not then.
    EXPECT_LT(longest, 1000);
    EXPECT_GE(endedAt, 1900);
    EXPECT_LT(endedAt, 10000);
    // One cancel at a time.
    EXPECT_LE(most, 1);
    db.reset();
    EXPECT_TRUE(stopped->stopped());
    EXPECT_EQ(odbctest::threadsNamed("odbc cancel"), 1) << "the cancel waits";
    // A process that ends meanwhile ends without the libraries' exit-time clean-up.
    EXPECT_EQ(threadCallsRunning(), 1);
    stopped.reset();
    EXPECT_TRUE(odbctest::noThreadNamed("odbc cancel"));
    EXPECT_EQ(threadCallsRunning(), 0);
}

// On a read-only connection a statement that writes is refused in the server's own words, and
// changes nothing (SQLite by its query-only switch).
class OdbcReadOnlyServers : public OdbcServers {};

TEST_P(OdbcReadOnlyServers, WritesAreRefused)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    ASSERT_TRUE(source->reset(source->numberTable("n", 50), &error)) << error.toStdString();
    const Connection db = Connection::open(source->connectionString(), 5);
    for (const QString sql : {"DELETE FROM n", "CREATE TABLE w (x INTEGER)", "INSERT INTO n VALUES (1, 2, 3)"}) {
        try {
            Cursor cursor = db.query(sql);
            ADD_FAILURE() << sql.toStdString() << " ran";
        } catch (const Error& e) {
            EXPECT_FALSE(e.sqlState().startsWith("01")) << sql.toStdString() << ": " << e.what();
            if (source->name() == "SQLite") {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains("readonly", Qt::CaseInsensitive)) << e.what();
            }
        }
    }
    EXPECT_EQ(db.recordCount(named(db, "n")), 50);
    for (const TableName& table : db.tables())
        EXPECT_NE(table.name, "w");
}

INSTANTIATE_TEST_SUITE_P(Each, OdbcServers, ::testing::ValuesIn(odbctest::testSourceNames()),
                         odbctest::SourceCaseName());
INSTANTIATE_TEST_SUITE_P(Each, OdbcReadOnlyServers, ::testing::Values("SQLite", "PostgreSQL"),
                         odbctest::SourceCaseName());
