#include "platform/Database.h"
#include "platform/AppXml.h"
#include "platform/RunFileSchema.h"
#include "platform/WorkFileLock.h"

#include "RunFileKey.h"

#include "filetest/FaultyFolder.h"
#include "filetest/FileSizeLimit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <utility>

#include <openssl/evp.h>
#include <sqlcipher/sqlite3.h>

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

// A file deep in folders, beyond the database library's longest path of 512 bytes, is created,
// written (with its journal beside it), opened again and compacted to a file as deep.
TEST_F(RunFileTest, AFileBeyondTheLibrarysLongestPathIsReached)
{
    QString folder = dir.path();
    while (QFile::encodeName(folder).size() < 900)
        folder += QLatin1Char('/') + QString(99, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString deep = folder + QStringLiteral("/run.dov");
    const QString target = folder + QStringLiteral("/saved.dov");
    createEmptyRunFile(deep, runFilePassword());
    {
        Database db = Database::openRunFile(deep);
        db.execute("INSERT INTO FunctionSet (name) VALUES (?)", {"Plus"});
        db.compactTo(target);
    }
    Database copy = Database::openRunFile(target);
    EXPECT_EQ(count(copy, "FunctionSet"), 1);
    EXPECT_EQ(copy.path(), target);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"run.dov", "saved.dov"}));
}

// The compacted file stays locked from its creation for as long as the caller keeps the lock that
// the compaction hands over: no second lock on the file is needed, nor could it be taken.
TEST_F(RunFileTest, CompactionHandsItsLockOver)
{
    const QString target = dir.filePath("saved.dov");
    std::optional<WorkFileLock> kept;
    Database::openRunFile(path).compactTo(target, [&](WorkFileLock& lock) {
        EXPECT_FALSE(WorkFileLock(target).held());
        kept.emplace(std::move(lock));
    });
    ASSERT_TRUE(kept && kept->held());
    EXPECT_TRUE(isLockedWorkFile(target));
    // Made with the permissions of any new file (those the umask leaves), as a plain save's.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    EXPECT_EQ(QFileInfo(target).permissions(), QFileInfo(plain.fileName()).permissions());
    kept.reset();
    EXPECT_FALSE(isLockedWorkFile(target));
}

// A compaction that the system lets write no further (here the file size limit of the process)
// is told with the system's cause and the new file's name, not in the database library's words;
// nothing is left beside the target, and the file compacted stays as it was.
TEST_F(RunFileTest, ACompactionThatMayNotWriteOnTellsTheSystemsCause)
{
    {
        Database db = Database::openRunFile(path);
        db.execute("CREATE TABLE Filler (b BLOB)");
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                   "INSERT INTO Filler SELECT randomblob(100) FROM n");
    }
    const QStringList before = filetest::namesIn(dir.path());
    const QString target = dir.filePath("saved.dov");
    Database db = Database::openRunFile(path);
    try {
        const filetest::FileSizeLimit limit(64 * 1024);
        db.compactTo(target);
        ADD_FAILURE() << "compacted past the file size limit";
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_EQ(error.code().value(), EFBIG) << error.what();
        const QFileInfo named(QFile::decodeName(error.path1().c_str()));
        EXPECT_EQ(named.absolutePath(), QFileInfo(target).absolutePath());
        EXPECT_TRUE(isHiddenWorkFileOf(named.fileName(), "saved.dov")) << named.fileName().toStdString();
    }
    EXPECT_EQ(filetest::namesIn(dir.path()), before);
    EXPECT_EQ(count(db, "Filler"), 2000);
}

// A statement whose write the system refuses keeps the system's cause (here the file size limit),
// which the library's words ("disk I/O error") do not tell; other failures keep none.
TEST_F(RunFileTest, AFailedWriteKeepsTheSystemsCause)
{
    Database db = Database::openRunFile(path);
    try {
        const filetest::FileSizeLimit limit(static_cast<rlim_t>(QFileInfo(path).size()));
        db.execute("CREATE TABLE Filler (b BLOB)");
        db.execute("INSERT INTO Filler VALUES (randomblob(100000))");
        ADD_FAILURE() << "written past the file size limit";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.systemError(), EFBIG) << error.what();
    }
    try {
        db.execute("SELECT * FROM NoSuchTable");
        ADD_FAILURE() << "read a table that is not there";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.systemError(), 0) << error.what();
    }
}

// On a file system without locks, neither flock's nor the database library's, a compaction writes
// its file there all the same, and it opens as a run file.
TEST_F(RunFileTest, ACompactionOntoAFileSystemWithoutLocksIsWritten)
{
    const filetest::FaultyFolder lockless(filetest::FaultyFolder::Fault::NoLocks);
    if (!lockless.isThisProcess())
        return lockless.rerunCurrentTest();
    {
        Database db = Database::openRunFile(path);
        db.execute("INSERT INTO FunctionSet (name) VALUES (?)", {"Plus"});
    }
    // A name with the characters of a URI's own.
    const QString target = lockless.filePath("saved #1 ?50%.dov");
    std::optional<WorkFileLock> kept;
    Database::openRunFile(path).compactTo(target, [&](WorkFileLock& lock) { kept.emplace(std::move(lock)); });
    ASSERT_TRUE(kept && kept->held());
    EXPECT_FALSE(kept->locked());
    kept.reset();
    EXPECT_EQ(filetest::namesIn(lockless.path()), QStringList{"saved #1 ?50%.dov"});
    // Read where the library may lock it.
    const QString copy = dir.filePath("copy.dov");
    ASSERT_TRUE(QFile::copy(target, copy));
    Database compacted = Database::openRunFile(copy);
    EXPECT_EQ(count(compacted, "FunctionSet"), 1);
}

// A run file on a file system without locks opens without the database library's locks, is written
// in a transaction and read again, read-only too, and leaves no journal beside it.
TEST_F(RunFileTest, ARunFileOnAFileSystemWithoutLocksOpensAndIsWritten)
{
    const filetest::FaultyFolder lockless(filetest::FaultyFolder::Fault::NoLocks);
    if (!lockless.isThisProcess())
        return lockless.rerunCurrentTest();
    // A name with the characters of a URI's own.
    const QString there = lockless.filePath("run #1 ?50%.dov");
    ASSERT_TRUE(QFile::copy(path, there));
    EXPECT_TRUE(refusesLocks(there));
    EXPECT_FALSE(refusesLocks(path));
    {
        Database db = Database::openRunFile(there);
        db.begin();
        db.execute("INSERT INTO FunctionSet (name) VALUES (?)", {"Plus"});
        db.commit();
        EXPECT_EQ(count(db, "FunctionSet"), 1);
    }
    Database read = Database::openRunFile(there, OpenMode::ReadOnly);
    EXPECT_EQ(count(read, "FunctionSet"), 1);
    EXPECT_EQ(filetest::namesIn(lockless.path()), QStringList{"run #1 ?50%.dov"});
}

// A compaction whose writes keep failing (a device that fails while it is written) is told with the
// system's cause, and leaves nothing beside the target: neither its new file nor that file's
// journal, which the database library could not roll back.
TEST_F(RunFileTest, ACompactionWhoseWritesFailLeavesNoJournal)
{
    const filetest::FaultyFolder failing(filetest::FaultyFolder::Fault::FailingWrites);
    if (!failing.isThisProcess())
        return failing.rerunCurrentTest();
    const QString target = failing.filePath("saved.dov");
    Database db = Database::openRunFile(path);
    try {
        db.compactTo(target);
        ADD_FAILURE() << "compacted onto a failing device";
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_EQ(error.code().value(), EIO) << error.what();
    }
    EXPECT_EQ(filetest::namesIn(failing.path()), QStringList());
    EXPECT_EQ(db.scalar("PRAGMA quick_check").toString(), "ok");
}

namespace {

// A connection keyed with the password itself, as files that the database library keyed on its own
// are: the library derives the key.
sqlite3* openWithPassphrase(const QString& path, const QString& password, int flags)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    const QByteArray passphrase = password.toUtf8();
    sqlite3_key(db, passphrase.constData(), static_cast<int>(passphrase.size()));
    return db;
}

}  // namespace

TEST_F(RunFileTest, FilesStayReadableWithThePasswordAsPassphraseBothWays)
{
    // Ours, keyed through the kept key, read by a connection that derives its key from the password.
    sqlite3* library = openWithPassphrase(path, runFilePassword(), SQLITE_OPEN_READONLY);
    EXPECT_EQ(sqlite3_exec(library, "SELECT count(*) FROM DataSets", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(library);

    // One the library keyed itself, read through ours, in both modes, and after a compaction.
    const QString theirs = dir.filePath("theirs.dov");
    library = openWithPassphrase(theirs, runFilePassword(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_EQ(sqlite3_exec(library, "CREATE TABLE T (v REAL); INSERT INTO T VALUES (2.5)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close_v2(library);
    // The key derived for its salt opens it alone, with no second try by the passphrase.
    QFile file(theirs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray keyText = runfilekey::rawKey(runFilePassword(), file.read(runfilekey::SaltSize), false);
    file.close();
    sqlite3* keyed = nullptr;
    sqlite3_open_v2(QFile::encodeName(theirs).constData(), &keyed, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_key(keyed, keyText.constData(), static_cast<int>(keyText.size()));
    EXPECT_EQ(sqlite3_exec(keyed, "SELECT v FROM T", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(keyed);
    for (const OpenMode mode : {OpenMode::ReadWrite, OpenMode::ReadOnly})
        EXPECT_EQ(Database::openRunFile(theirs, mode).scalar("SELECT v FROM T").toDouble(), 2.5);
    const QString compacted = dir.filePath("compacted.dov");
    Database::openRunFile(theirs).compactTo(compacted);
    library = openWithPassphrase(compacted, runFilePassword(), SQLITE_OPEN_READONLY);
    EXPECT_EQ(sqlite3_exec(library, "SELECT v FROM T", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(library);
}

TEST(RunFileKeyTest, DerivedKeysAreThoseOfPbkdf2WithHmacSha1)
{
    struct Case {
        int passwordSize, saltSize, iterations, keySize;
    };
    // Passwords around the hash's block (longer ones are hashed first), salts that spill into a
    // second block with the block index, keys of part of a digest, one digest and several.
    const Case cases[] = {{0, 16, 1, 32},  {1, 16, 2, 32}, {15, 16, 1000, 32}, {64, 16, 3, 20},
                          {65, 16, 3, 41}, {200, 0, 5, 1}, {7, 60, 4, 64},     {7, 16, 64000, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.passwordSize << " " << c.saltSize << " " << c.iterations << " "
                                        << c.keySize);
        QByteArray password(c.passwordSize, '\0');
        QByteArray salt(c.saltSize, '\0');
        for (int i = 0; i < password.size(); ++i)
            password[i] = static_cast<char>(i * 7 + 1);
        for (int i = 0; i < salt.size(); ++i)
            salt[i] = static_cast<char>(255 - i * 3);
        QByteArray expected(c.keySize, '\0');
        ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(password.constData(), static_cast<int>(password.size()),
                                         reinterpret_cast<const unsigned char*>(salt.constData()),
                                         static_cast<int>(salt.size()), c.iterations, c.keySize,
                                         reinterpret_cast<unsigned char*>(expected.data())),
                  1);
        // The processor's SHA instructions where it has them, and the library's block function,
        // which processors without them use.
        EXPECT_EQ(runfilekey::deriveKey(password, salt, c.iterations, c.keySize).toHex(), expected.toHex());
        EXPECT_EQ(
            runfilekey::deriveKey(password, salt, c.iterations, c.keySize, runfilekey::Sha1Rounds::Library).toHex(),
            expected.toHex());
    }
}

TEST_F(RunFileTest, NoKeyAndNoPasswordReachAFileOrAMessage)
{
    const QByteArray password = runFilePassword().toUtf8();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray keyText = runfilekey::rawKey(runFilePassword(), file.read(runfilekey::SaltSize), false);
    file.close();
    const QByteArray keyHex = keyText.mid(2, keyText.size() - 3);
    ASSERT_EQ(keyHex.size(), 64);
    const QByteArray secrets[] = {password, keyText, keyHex, keyHex.toUpper(), QByteArray::fromHex(keyHex)};

    // Writing, compacting and reading leave files, journals included; a wrong password leaves a message.
    {
        Database db = Database::openRunFile(path);
        Transaction transaction(db);
        db.execute("INSERT INTO FunctionSet (name) VALUES (?)", {"Plus"});
        transaction.commit();
        db.compactTo(dir.filePath("compacted.dov"));
    }
    Database::openRunFile(path, OpenMode::ReadOnly).query("SELECT * FROM DataSets");
    QStringList messages;
    for (const QString& candidate : {QString("wrong password"), QString(), QString::fromUtf8(password.left(5))}) {
        try {
            Database::open(path, candidate);
            ADD_FAILURE() << "opened with another password";
        } catch (const DatabaseError& e) {
            messages << QString::fromUtf8(e.what());
        }
    }
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
        QFile written(dir.filePath(name));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray content = written.readAll();
        for (const QByteArray& secret : secrets)
            EXPECT_FALSE(content.contains(secret)) << name.toStdString();
    }
    for (const QString& message : messages) {
        for (const QByteArray& secret : secrets)
            EXPECT_FALSE(message.toUtf8().contains(secret)) << message.toStdString();
        EXPECT_FALSE(message.contains("wrong password")) << message.toStdString();
    }
}

namespace {

class OutsideTextTest : public RunFileTest {
protected:
    void SetUp() override
    {
        RunFileTest::SetUp();
        Database db = Database::openRunFile(path);
        db.execute("CREATE TABLE Samples (\"row\" INTEGER PRIMARY KEY, d0 REAL, y REAL);"
                   "INSERT INTO Samples VALUES (1, 1.5, 0), (2, 2.5, 1), (3, 3.5, 0);"
                   "CREATE VIEW Firsts AS SELECT d0 FROM Samples WHERE \"row\" < 3;"
                   "CREATE VIRTUAL TABLE Words USING fts3(body); INSERT INTO Words VALUES ('alpha beta');");
    }

    // The rows of `sql` on a read-only connection under `limits`.
    int rows(const QString& sql, const QueryLimits& limits = {})
    {
        Database reader = Database::openRunFile(path, OpenMode::ReadOnly);
        int count = 0;
        reader.readQuery(sql, limits, [&count](const QueryRow&) { ++count; });
        return count;
    }
};

}  // namespace

TEST_F(OutsideTextTest, OnlyTheFilesOrdinaryTablesAndViewsAndPlainFunctionsCanBeRead)
{
    const std::pair<const char*, bool> cases[] = {
        {"SELECT d0, y FROM Samples", true},
        {"SELECT abs(d0), round(y), count(*) FROM Samples", true},
        {"SELECT d0 FROM Firsts", true},
        {"SELECT name FROM sqlite_master", true},
        {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 3) SELECT x FROM c", true},
        {"SELECT body FROM Words", false},
        {"SELECT rowid FROM Words WHERE Words MATCH 'alpha'", false},
        {"SELECT fts3_tokenizer('simple')", false},
        {"SELECT load_extension('libm.so.6')", false},
        {"SELECT sqlcipher_export('main')", false},
        {"SELECT random(), printf('%d', 1)", false},
        {"PRAGMA table_info(Samples)", false},
        {"SELECT * FROM temp.sqlite_master", false},
        {"DELETE FROM Samples", false},
    };
    for (const auto& [sql, readable] : cases) {
        if (readable)
            EXPECT_GT(rows(sql), 0) << sql;
        else
            EXPECT_THROW(rows(sql), DatabaseError) << sql;
    }
}

TEST_F(OutsideTextTest, RowsFieldsTimeMemoryAndLengthsAreBounded)
{
    QueryLimits limits;
    limits.maxRows = 2;
    EXPECT_EQ(rows("SELECT d0 FROM Samples", limits), 2);
    limits = {};
    limits.fieldCount = 3;
    EXPECT_THROW(rows("SELECT d0, y FROM Samples", limits), DatabaseError);

    const QString endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ";
    limits = {};
    limits.timeLimitMs = 200;
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(rows(endless + "SELECT x FROM c WHERE x < 0", limits), QueryLimitError);
    EXPECT_LT(timer.elapsed(), 2000);
    limits = {};
    limits.memoryLimitBytes = 4 * 1024 * 1024;
    EXPECT_THROW(rows(endless + "SELECT x FROM c ORDER BY x DESC", limits), QueryLimitError);
    limits = {};
    limits.maxValueBytes = 1000;
    EXPECT_THROW(rows("SELECT '" + QString(2000, 'x') + "'", limits), DatabaseError);
    EXPECT_THROW(rows("SELECT d0 || '" + QString(999, 'x') + "' FROM Samples", limits), DatabaseError);
    EXPECT_EQ(rows("SELECT '" + QString(900, 'x') + "'", limits), 1);
    // Depth and length of the text itself.
    EXPECT_THROW(rows("SELECT " + QString(5000, '(') + "1" + QString(5000, ')')), DatabaseError);
    EXPECT_THROW(rows("SELECT 1 -- " + QString(2000000, 'x')), DatabaseError);
}

TEST_F(OutsideTextTest, OneStatementMayBeFollowedByCommentsAndMessagesQuoteLittleOfIt)
{
    for (const char* sql :
         {"SELECT d0 FROM Samples;", "SELECT d0 FROM Samples; -- note", "SELECT d0 FROM Samples; /* note */ ",
          "SELECT d0 FROM Samples -- note\n;\n", "SELECT d0 FROM Samples; /* unclosed"})
        EXPECT_EQ(rows(sql), 3) << sql;
    for (const char* sql : {"SELECT d0 FROM Samples; SELECT 1", "SELECT d0 FROM Samples; -- note\nDELETE FROM Samples"})
        EXPECT_THROW(rows(sql), DatabaseError) << sql;

    const QString long_ = "SELECT d0 FROM Samples WHERE d0 IN (" + QString("1, ").repeated(130000) + "1) AND (";
    try {
        rows(long_);
        ADD_FAILURE() << "a query that does not parse was run";
    } catch (const DatabaseError& e) {
        EXPECT_LT(std::string(e.what()).size(), 400u);
    }
}
