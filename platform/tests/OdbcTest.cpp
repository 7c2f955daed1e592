#include "platform/Odbc.h"

#include "odbctest/OdbcSandbox.h"

#include <gtest/gtest.h>

using namespace platform::odbc;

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

Connection openTest() { return Connection::open(connectionString({{"DSN", "qeltest"}}), 5); }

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
        {"", "K=;"},
        {"plain value", "K=plain value;"},
        {"a;b}", "K={a;b}}};"},
        {"{x", "K={{x};"},
        {"a=b", "K={a=b};"},
        {" lead", "K={ lead};"},
        {"trail ", "K={trail };"},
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
        while (cursor.next()) {
        }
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
    box->reset("qeltest", Fixture);
    const Connection db = openTest();
    try {
        Cursor cursor = db.query("SELECT * FROM NoSuchTable");
        FAIL() << "queried a missing table";
    } catch (const Error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("NoSuchTable")) << e.what();
    }
}

namespace {

// Tables whose names a catalog search pattern would read otherwise, each with a field of its own,
// beside tables that those patterns would also match.
const QString LongName = QString(600, u'L');
const struct {
    QString name;
    QString field;
} Awkward[] = {
    {"a\\_b", "backslash_underscore"}, {"a_b", "underscore"}, {"aXb", "lookalike"},
    {"50%", "percent"},                {"50x", "percent_lookalike"}, {"a\\%", "backslash_percent"},
    {"a\\\\", "two_backslashes"},      {"with blank", "blank field"}, {LongName, "in_long"},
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

TEST(OdbcPostgres, TablesFieldsRowCapsAndReadOnly)
{
    PG_SERVER_OR_SKIP(server);
    QString error;
    QStringList statements{"DROP SCHEMA public CASCADE", "CREATE SCHEMA public"};
    ASSERT_TRUE(server->execute(statements + awkwardTables(63) +
                                    QStringList{"CREATE TABLE n AS SELECT g AS x FROM generate_series(1, 50) g",
                                                "CREATE VIEW v AS SELECT x FROM n"},
                                &error))
        << error.toStdString();
    const Connection db = Connection::open(odbctest::PgServer::connectionString(), 5);
    QStringList listed;
    for (const TableName& table : db.tables()) {
        listed << table.name;
        EXPECT_EQ(table.schema, "public");
    }
    EXPECT_EQ(listed.size(), awkwardTables(63).size() + 2);
    EXPECT_EQ(listed.last(), "v");
    expectAwkwardFields(db, 63);

    int rows = 0;
    for (Cursor cursor = db.select({"x"}, named(db, "n"), 7); cursor.next();)
        ++rows;
    EXPECT_EQ(rows, 7);
    EXPECT_THROW(db.query("CREATE TABLE w (x INTEGER)"), Error);
    EXPECT_FALSE(db.query("SELECT 1 FROM pg_tables WHERE tablename = 'w'").next());
}
