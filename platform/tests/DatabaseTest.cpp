#include "platform/AppXml.h"
#include "platform/Database.h"
#include "platform/RunFileSchema.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class RunFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("run.dov");
        createEmptyRunFile(path, runFilePassword());
    }

    int count(Database& db, const QString& table)
    {
        return static_cast<int>(db.scalar("SELECT count(*) FROM " + Database::quoteIdentifier(table)).toLongLong());
    }

    QTemporaryDir dir;
    QString path;
};

}  // namespace

TEST(AppXmlTest, ProgramFolderHoldsTheRunFilePassword)
{
    EXPECT_TRUE(AppXml::fromProgramFolder().isLoaded());
    EXPECT_FALSE(runFilePassword().isEmpty());
}

TEST_F(RunFileTest, FileIsEncryptedAndHoldsTheFixedTables)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.read(16).startsWith("SQLite format 3"));

    Database db = Database::openRunFile(path);
    for (const char* table : {"RunParameters", "FunctionSet", "Models", "ModelRndConsts", "DataSets", "DataSetLabels"})
        EXPECT_TRUE(db.tableExists(table)) << table;
    const Recordset types = db.query("SELECT type FROM DataSets ORDER BY type");
    ASSERT_EQ(types.rowCount(), 3);
    EXPECT_EQ(types.value(0, "TYPE").toInt(), 1);
    EXPECT_EQ(types.value(2, "type").toInt(), 5);
}

TEST_F(RunFileTest, OpeningFailsWithAnotherPasswordOrAMissingFile)
{
    EXPECT_THROW(Database::open(path, "not the password"), DatabaseError);

    const QString missing = dir.filePath("missing.dov");
    EXPECT_THROW(Database::openRunFile(missing), DatabaseError);
    EXPECT_THROW(Database::openRunFile(missing, OpenMode::ReadOnly), DatabaseError);
    EXPECT_FALSE(QFileInfo::exists(missing));

    const QString plain = dir.filePath("plain.txt");
    QFile text(plain);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database at all, just some text that is long enough to look like a header");
    text.close();
    EXPECT_THROW(Database::openRunFile(plain), DatabaseError);
}

TEST_F(RunFileTest, ValuesAreBoundNeverSpliced)
{
    Database db = Database::openRunFile(path);
    const QString hostile = "x'); DROP TABLE Models; --";
    db.execute("INSERT INTO RunParameters (namespace, element, valtype, intvalue, floatvalue, longtextvalue) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {"set_gen", hostile, 8, -1, 2.5, QVariant()});
    EXPECT_TRUE(db.tableExists("Models"));
    const Recordset rs = db.query("SELECT * FROM RunParameters WHERE element = ?", {hostile});
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, "FloatValue").toDouble(), 2.5);
    EXPECT_TRUE(rs.value(0, "longtextvalue").isNull());
    EXPECT_THROW(rs.value(0, "nosuchfield"), DatabaseError);
}

TEST_F(RunFileTest, ReadOnlyConnectionRefusesWrites)
{
    Database db = Database::openRunFile(path, OpenMode::ReadOnly);
    EXPECT_EQ(count(db, "Models"), 0);
    EXPECT_THROW(db.execute("DELETE FROM DataSets"), DatabaseError);
}

TEST_F(RunFileTest, FailedTransactionLeavesEveryTableAsItWas)
{
    Database db = Database::openRunFile(path);
    db.execute("INSERT INTO Models (\"index\", selected) VALUES (1, '1')");
    try {
        Transaction transaction(db);
        db.execute("DELETE FROM Models");
        db.execute("INSERT INTO FunctionSet (name) VALUES ('Plus')");
        db.execute("INSERT INTO NoSuchTable VALUES (1)");
        transaction.commit();
        FAIL() << "the statement on a missing table must fail";
    } catch (const DatabaseError&) {
    }
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(count(db, "Models"), 1);
    EXPECT_EQ(count(db, "FunctionSet"), 0);
}

TEST_F(RunFileTest, NestedTransactionRollsBackAlone)
{
    Database db = Database::openRunFile(path);
    {
        Transaction outer(db);
        db.execute("INSERT INTO Models (\"index\") VALUES (1)");
        {
            Transaction inner(db);
            db.execute("INSERT INTO Models (\"index\") VALUES (2)");
            EXPECT_EQ(db.transactionDepth(), 2);
        }  // rolled back
        db.execute("INSERT INTO Models (\"index\") VALUES (3)");
        outer.commit();
    }
    const Recordset rs = db.query("SELECT \"index\" FROM Models ORDER BY \"index\"");
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.value(0, 0).toInt(), 1);
    EXPECT_EQ(rs.value(1, 0).toInt(), 3);
    EXPECT_GT(db.lastInsertId(), 0);
}

TEST_F(RunFileTest, CompactionKeepsDataAndPassword)
{
    const QString target = dir.filePath("saved.dov");
    {
        Database db = Database::openRunFile(path);
        db.execute("INSERT INTO FunctionSet (name) VALUES (?)", {"Plus"});
        db.execute("CREATE TABLE Scratch (v REAL)");
        db.execute("DROP TABLE Scratch");
        db.compactTo(target);
    }
    EXPECT_THROW(Database::open(target, "wrong"), DatabaseError);
    Database copy = Database::openRunFile(target);
    EXPECT_EQ(count(copy, "FunctionSet"), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".tmp").size(), 0);
}
