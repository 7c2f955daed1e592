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
