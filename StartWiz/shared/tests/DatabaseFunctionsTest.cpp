/*
 * Checks the database side of the wizards, from the connection string to the exported file. The
 * tests follow the wizard's path: a connection string gives a table list, an entry of that list
 * gives the fields and the record count, and a QueryChoice built from them is exported to a file
 * whose bytes are compared. Tests on WizardDatabase use an SQLite fixture that is made anew before
 * each of them. Tests on DriverCases make their own tables and run once for each test source. The
 * rest need no fixture table: they check strings, settings and page rules, or try a real server.
 */
#include "DriverCases.h"
#include "MixedTable.h"

#include "wizardshared/DatabaseFunctions.h"
#include "wizardshared/SharedFileFunctions.h"

#include "datasets/DataFileChecker.h"
#include "datasets/DataFileText.h"
#include "datasets/InMemorySet.h"
#include "odbctest/OdbcSandbox.h"
#include "odbctest/TestSources.h"
#include "shell/core/SettingsStore.h"
#include "shelltest/ScopedLocale.h"
#include "shelltest/ShellTestContext.h"
#include "utilities/FileShared.h"
#include "utilities/NumberedError.h"
#include "utilities/SessionFolders.h"

#include "filetest/FileSizeLimit.h"
#include "filetest/UserWithoutRoot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace wizardshared;
using drivertest::contents;
using drivertest::exportFiles;
using drivertest::listed;
using platform::odbc::TableName;

namespace {

// The source name must be the one that SetUp resets, or the tests would read another database.
const QString Dsn = QStringLiteral("DSN=qeltest;UID=;PWD=;");

// Row 1 of S is complete; rows 2, 3 and 4 have a NULL in x, y and z in turn, which the NULL test
// relies on. The names with a semicolon, quotes, blanks and a bracket must reach the driver
// quoted. If the crafted name ran as a statement, U would be gone and the table count would
// change.
const QStringList Fixture = {
    "CREATE TABLE S (x REAL, y INTEGER, z REAL)",
    "INSERT INTO S VALUES (1.5, 2, 10.25), (NULL, 3, 4), (2, NULL, 5), (0.5, 1, NULL)",
    "CREATE TABLE \"T; DROP TABLE U\" (a INTEGER, \"b b\" REAL)",
    "INSERT INTO \"T; DROP TABLE U\" VALUES (1, 0.25), (2, -1.5)",
    "CREATE TABLE \"a \"\"b\"\" c\" (\"]x\" INTEGER, y INTEGER)",
    "INSERT INTO \"a \"\"b\"\" c\" VALUES (4, 5)",
    "CREATE TABLE U (k INTEGER)",
    "CREATE VIEW AView AS SELECT y, x FROM S",
};

// Takes the entry from the list that LoadTableList returns, as the wizard does, instead of
// building one. A missing name is recorded as a failure but does not stop the test, which goes on
// with a default TableName.
TableName table(const QString& name)
{
    for (const TableName& t : LoadTableList(Dsn).tables)
        if (t.name == name)
            return t;
    ADD_FAILURE() << "no table " << name.toStdString();
    return {};
}

// Gives each test a fresh fixture database and a place for its export files. Tests that need other
// tables add them with box_->execute, and the next reset clears the way for the next test.
class WizardDatabase : public ::testing::Test {
protected:
    // A skip or a fatal failure in here keeps the test body from running, though TearDown still
    // runs. A body can therefore use box_ without asking whether it is null.
    void SetUp() override
    {
        box_ = odbctest::OdbcSandbox::get();
        if (box_ == nullptr)
            GTEST_SKIP() << "The SQLite ODBC driver (libsqliteodbc) is not installed.";
        box_->reset("qeltest", Fixture);
        // The reset names what failed; a test on a database that is not the fixture's says nothing more.
        ASSERT_FALSE(HasFailure()) << "The fixture database could not be made.";
    }
    void TearDown() override { files_.DeleteTempFiles(); }

    // Expects the export to be accepted. A refusal is recorded with its message, so the log shows
    // the reason beside the caller's failed comparison.
    QByteArray exported(const QueryChoice& choice)
    {
        const QueryExport result = ExportQueryToFile(Dsn, choice, files_);
        EXPECT_TRUE(result.message.isEmpty()) << result.message.toStdString();
        return contents(result.path);
    }

    odbctest::OdbcSandbox* box_ = nullptr;
    SharedFileFunctions files_;
};

// A database page of a source and a driver alone.
DatabasePage Page(const QString& dsn, int driver)
{
    // The database, the user and the password keep their defaults. The case that expects "Write a
    // database name." depends on that.
    DatabasePage page;
    page.dsn = dsn;
    page.driverIndex = driver;
    return page;
}

}  // namespace

// The user and the password go in only when typed: an empty one leaves the data source's own.
TEST(WizardConnection, StringsByDriverText)
{
    shelltest::ShellTestContext shell;
    // The driver text picks the form of the string: "SQL Server" names server and database,
    // "Microsoft Access" puts the file in DBQ and drops user and password, and "ODBC" or an empty
    // text gives a DSN. A value with special characters goes into braces with its closing brace
    // doubled, so a;b} becomes {a;b}}}. A user of one blank counts as typed and is kept in braces
    // too.
    const struct {
        QString driver;
        QString user;
        QString password;
        QString text;
    } cases[] = {
        {"SQL Server", "me", "pw", "DRIVER=FreeTDS;SERVER=srv;DATABASE=db;UID=me;PWD=pw;"},
        {"SQL Server", "", "", "DRIVER=FreeTDS;SERVER=srv;DATABASE=db;"},
        {"Microsoft Access", "me", "pw", "DRIVER=MDBTools;DBQ=srv;"},
        {"ODBC", "me", "pw", "DSN=srv;UID=me;PWD=pw;"},
        {"", "me", "a;b}", "DSN=srv;UID=me;PWD={a;b}}};"},
        {"ODBC", "", "", "DSN=srv;"},
        {"ODBC", "me", "", "DSN=srv;UID=me;"},
        {"ODBC", "", "pw", "DSN=srv;PWD=pw;"},
        {"ODBC", " ", "", "DSN=srv;UID={ };"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetConnectionString("srv", c.driver, "db", c.user, c.password), c.text)
            << c.driver.toStdString() << " " << c.user.toStdString();
}

TEST(WizardConnection, SavedDriverIndexBySetting)
{
    shelltest::SettingsFolder folder;
    // Nothing has been stored in this settings folder yet, so the index falls back to 0.
    EXPECT_EQ(SavedDriverIndex(NewRunDriverSetting()), 0);
    // Stored values that are not the index of a driver give -1, whether they are out of range or
    // no number. That differs from the 0 of a setting that was never written.
    const struct {
        QString stored;
        int index;
    } cases[] = {{"2", 2}, {"1", 1}, {"3", -1}, {"-1", -1}, {"70000", -1}, {"x", -1}};
    for (const auto& c : cases) {
        shell::SettingsStore("Wizards").write("WizardTemplate", "DbDriver", c.stored);
        EXPECT_EQ(SavedDriverIndex(ChangeSetDriverSetting()), c.index) << c.stored.toStdString();
    }
    // The writes above went to the change-set setting, the last of them "x". The new-run setting
    // still reads as unset, so the two do not share a value.
    EXPECT_EQ(SavedDriverIndex(NewRunDriverSetting()), 0);
}

TEST(WizardConnection, ValidateQueryPageChecksInOrder)
{
    // A Refusal pairs the message with the name of the control it concerns. All the refusals of
    // the number of samples name this one.
    const QString samples = "txtSamples";
    const QString tooMany = "The number of samples must be lower or equal to the number of records in the table.";
    const QString three = "The number of samples must be higher than three.";
    const QString numeric = "The number of samples must be numeric.";
    // The page holds three flags (table, independent variables, dependent variable) and the
    // samples as typed, checked here against a table of 10 records. Only a whole number with an
    // optional sign counts as numeric, so "1e3" and "4.5" are refused. Whole numbers too large for
    // an int, even one of 24 digits, must still get the range message and not the numeric one. The
    // accepted range is 4 to 10, both ends included.
    const struct {
        QueryPageState page;
        std::optional<Refusal> refusal;
    } cases[] = {
        {{false, true, true, "5"}, Refusal{"Select one table.", "cmbTables"}},
        {{true, false, true, "5"}, Refusal{"Select at least one independent variable.", "lstFields"}},
        {{true, true, false, "5"}, Refusal{"Select one Dependent Variable.", "cmbDepVar"}},
        {{true, true, true, ""}, Refusal{"The number of samples is empty.", samples}},
        {{true, true, true, "1e3"}, Refusal{numeric, samples}},
        {{true, true, true, "4.5"}, Refusal{numeric, samples}},
        {{true, true, true, "3"}, Refusal{three, samples}},
        {{true, true, true, "-99999999999"}, Refusal{three, samples}},
        {{true, true, true, "4"}, std::nullopt},
        {{true, true, true, "+10"}, std::nullopt},
        {{true, true, true, "11"}, Refusal{tooMany, samples}},
        {{true, true, true, "99999999999"}, Refusal{tooMany, samples}},
        {{true, true, true, "999999999999999999999999"}, Refusal{tooMany, samples}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidateQueryPage(c.page, 10), c.refusal) << c.page.samples.toStdString();

    // A large table: the rows a data set takes are the limit, known before anything is read.
    const auto limit = [&](const char* asked, const char* records) {
        // Builds the expected refusal from the number asked for and the table's record count,
        // since the message quotes both.
        return Refusal{QStringLiteral("The number of rows must be less than or equal to 5000. The number of samples is "
                                      "%1, of the table's %2 records: enter 5000 or fewer (the table's first records "
                                      "are read).")
                           .arg(QLatin1String(asked), QLatin1String(records)),
                       samples};
    };
    // 5000 is the last accepted number and 5001 the first refused, although the table has far more
    // records.
    EXPECT_EQ(ValidateQueryPage({true, true, true, "5000"}, 1000000), std::nullopt);
    EXPECT_EQ(ValidateQueryPage({true, true, true, "5001"}, 1000000), limit("5001", "1000000"));
    EXPECT_EQ(ValidateQueryPage({true, true, true, "1000000"}, 1000000), limit("1000000", "1000000"));
    // The limit does not depend on the table being huge: 5400 is below the 5500 records but above
    // 5000.
    EXPECT_EQ(ValidateQueryPage({true, true, true, "5400"}, 5500), limit("5400", "5500"));
    // 6000 breaks both rules, being above 5000 and above the 10 records. The message about the
    // table's records wins.
    EXPECT_EQ(ValidateQueryPage({true, true, true, "6000"}, 10), (Refusal{tooMany, samples}));
    // The proposal is the smaller of the record count and 5000, so accepting it does not run into
    // either upper limit.
    EXPECT_EQ(ProposedSamples(1000000), 5000);
    EXPECT_EQ(ProposedSamples(40), 40);
}

TEST_F(WizardDatabase, SourcesTablesAndFields)
{
    const QStringList sources = LoadDsnList();
    // Fatal, because first() must not be called on an empty list. The two entries are the "(None)"
    // choice and at least the fixture's source.
    ASSERT_GE(sources.size(), 2);
    EXPECT_EQ(sources.first(), "(None)");
    EXPECT_TRUE(sources.contains("qeltest"));

    const TableList list = LoadTableList(Dsn);
    ASSERT_TRUE(list.ok) << list.message.toStdString();
    QStringList names;
    for (const TableName& t : list.tables)
        names << t.name;
    // Four tables and one view; a table of the database's own in the list would raise the count.
    ASSERT_EQ(names.size(), 5) << names.join(", ").toStdString();
    // Views are listed after the tables.
    EXPECT_EQ(names.last(), "AView");

    const FieldList fields = LoadFieldList(Dsn, table("S"));
    EXPECT_EQ(fields.fields, (QStringList{"x", "y", "z"}));
    // Rows with a NULL count as well: three of the four have one.
    EXPECT_EQ(fields.recordCount, 4);
    EXPECT_EQ(LoadFieldList(Dsn, table("a \"b\" c")).fields, (QStringList{"]x", "y"}));

    // A source that cannot be opened is reported through ok and message. LoadTableList does not
    // throw here, which would end the test.
    const TableList failed = LoadTableList("DSN=nosuchsource;UID=;PWD=;");
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.message.isEmpty());
}

TEST_F(WizardDatabase, ConnectionTestMessages)
{
    // Input that cannot be right is refused with the name of the control to go to; success names
    // none. One control, cmbDSN, stands for the data source, the server or the database file,
    // depending on the driver. "srv" passes the server check, so the missing database is what gets
    // reported.
    const struct {
        DatabasePage page;
        bool ok;
        QString message;
        QString focus;
    } cases[] = {
        {Page("(None)", DriverOdbc), false, "Choose a valid DSN.", "cmbDSN"},
        {Page("", DriverOdbc), false, "Choose a valid DSN.", "cmbDSN"},
        {Page("", DriverSqlServer), false, "Write a server name.", "cmbDSN"},
        {Page("srv", DriverSqlServer), false, "Write a database name.", "txtDatabase"},
        {Page("", DriverAccess), false, "Choose a valid database file.", "cmbDSN"},

        {Page("qeltest", DriverOdbc), true, "Test completed successfully.", ""},
    };
    for (const auto& c : cases) {
        const ConnectionTest test = TestConnection(c.page);
        EXPECT_EQ(test.ok, c.ok) << c.page.dsn.toStdString();
        EXPECT_EQ(test.message, c.message);
        EXPECT_EQ(test.focus, c.focus);
    }
    // A failed connection says the driver manager's reason after the message.
    const ConnectionTest unknown = TestConnection(Page("nosuchsource", DriverOdbc));
    EXPECT_FALSE(unknown.ok);
    EXPECT_TRUE(unknown.message.startsWith("Error connecting to database.\n\n")) << unknown.message.toStdString();
    // The text must be longer than its lead, or the reason would be missing.
    EXPECT_GT(unknown.message.size(), QString("Error connecting to database.\n\n").size());
    // A source whose driver library does not exist: the driver manager's reason names it.
    const ConnectionTest missing = TestConnection(Page("qelnodriver", DriverOdbc));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.startsWith("Error connecting to database.\n\n")) << missing.message.toStdString();
    EXPECT_TRUE(missing.message.contains(odbctest::OdbcSandbox::MissingDriverLibrary)) << missing.message.toStdString();
}

TEST_F(WizardDatabase, ExportFilesByteForByte)
{
    // S cannot serve here because its NULLs would refuse the export. The view swaps the columns,
    // so a column taken by position instead of by name would show in the file.
    box_->execute("qeltest", {"CREATE TABLE Full (x REAL, y INTEGER, z REAL)",
                              "INSERT INTO Full VALUES (1.5, 2, 10.25), (3, 3, 4), (2, 0, 5)",
                              "CREATE VIEW FullView AS SELECT y, x FROM Full"});
    const TableName full = table("Full");
    // A choice lists the table, the checked fields, the dependent field, the number of samples,
    // whether a label line comes first, and the sort order. The dependent field is written last,
    // and may repeat a checked one, as in "z y y". Samples of 0 or -1 export every row, 10 gives
    // the three there are, and 2 stops after two: y and x of the first rows give "2 1.5" and "3
    // 3". Lines end in CR LF.
    const struct {
        QueryChoice choice;
        QByteArray file;
    } cases[] = {
        {{full, {"x", "y"}, "z", 0, true, {}}, "x y z\r\n1.5 2 10.25\r\n3 3 4\r\n2 0 5\r\n"},
        {{full, {"x", "y"}, "z", 10, false, {}}, "1.5 2 10.25\r\n3 3 4\r\n2 0 5\r\n"},
        {{full, {"y"}, "x", 2, false, {}}, "2 1.5\r\n3 3\r\n"},
        {{full, {"z", "y"}, "y", -1, true, {}}, "z y y\r\n10.25 2 2\r\n4 3 3\r\n5 0 0\r\n"},
        {{table("FullView"), {"y"}, "x", 1, true, {}}, "y x\r\n2 1.5\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exported(c.choice), c.file) << c.choice.checkedFields.join(',').toStdString();
}

// An export into a file on a disk that fills up: the older file stays byte for byte, nothing stays
// beside it, and the failure names the file and the cause.
TEST_F(WizardDatabase, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    // With its label line the export takes 21 bytes (5 + 11 + 5), too many for the limit of 10 set
    // below, so the write must fail.
    box_->execute("qeltest", {"CREATE TABLE Many (x REAL, z REAL)", "INSERT INTO Many VALUES (1.5, 10.25), (3, 4)"});
    QTemporaryDir dir;
    const QString path = dir.filePath("export.txt");
    {
        // The inner block closes the old file, and so flushes its text, before the export starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old export, whole\r\n");
    }
    // Declared outside the block so that it outlives the limit. If nothing is thrown it stays
    // empty and the comparison below fails.
    QString failure;
    {
        // The limit holds only while this object lives. It ends before the checks, which read the
        // folder and the file without it.
        const filetest::FileSizeLimit full(10);
        try {
            // This overload writes to a path that the caller names and reports a failed write by
            // throwing a NumberedError.
            ExportQueryToFile(Dsn, {table("Many"), {"x"}, "z", 0, true, {}}, path);
        } catch (const NumberedError& error) {
            failure = error.description();
        }
    }
    EXPECT_EQ(failure, "File too large: " + path);
    EXPECT_EQ(contents(path), "the old export, whole\r\n");
    // The old file must be the only name left; a partly written file under another name would show
    // here.
    EXPECT_EQ(filetest::namesIn(dir.path()), QStringList{"export.txt"});
}

TEST_F(WizardDatabase, NullValuesRefuseTheExportByRowAndField)
{
    const TableName s = table("S");
    // Rows count from 1, and the first NULL met among the chosen fields is named, whether it is in
    // a checked or the dependent field. With z and y chosen, the NULL of x in row 2 does not
    // matter, so the message names row 3, column y.
    const struct {
        QueryChoice choice;
        QString message;
    } cases[] = {
        {{s, {"x", "y"}, "z", 0, true, {}}, "Invalid <DATASET>. Value in row 2, column x is empty (NULL)."},
        {{s, {"y", "z"}, "x", 0, false, {}}, "Invalid <DATASET>. Value in row 2, column x is empty (NULL)."},
        {{s, {"z"}, "y", 0, false, {}}, "Invalid <DATASET>. Value in row 3, column y is empty (NULL)."},
        {{s, {"x"}, "z", 0, false, {}}, "Invalid <DATASET>. Value in row 2, column x is empty (NULL)."},
    };
    for (const auto& c : cases) {
        const QueryExport result = ExportQueryToFile(Dsn, c.choice, files_);
        EXPECT_EQ(result.message, c.message);
        // A refused export hands out no path, so a caller cannot take a partial file for a result.
        EXPECT_TRUE(result.path.isEmpty());
    }
    // Rows before the first Null export as they are.
    EXPECT_EQ(exported({s, {"x"}, "z", 1, false, {}}), "1.5 10.25\r\n");
}

// A cleaner of the temporary folder removed the private folder, and another user's folder open to
// all may have taken its name: the export makes the folder again, or a new one beside what took the
// name, and writes nothing into that.
TEST_F(WizardDatabase, TheExportMakesThePrivateFolderAgainAndWritesNothingIntoWhatTookItsName)
{
    // mkdir applies the process's umask to the mode, so chmod follows to make the folder really
    // open to all. Giving it to another user comes last and may fail, which leaves a folder that
    // the caller has to remove.
    const auto openFolder = [](const QString& at, bool another) {
        const QByteArray name = QFile::encodeName(at);
        return ::mkdir(name.constData(), 0777) == 0 && ::chmod(name.constData(), 0777) == 0 &&
               (!another || ::chown(name.constData(), 65534, 65534) == 0);
    };
    const struct {
        const char* what;
        std::function<bool(const QString&)> put;  // false: cannot be made here
    } cases[] = {
        {"nothing", [](const QString&) { return true; }},
        {"a folder open to all", [&](const QString& at) { return openFolder(at, false); }},
        // Only root can give a folder to another user.
        {"another user's folder open to all",
         [&](const QString& at) { return ::geteuid() == 0 && openFolder(at, true); }},
    };
    const QueryChoice choice{table("S"), {"x"}, "z", 1, false, {}};
    QStringList notMade;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // cleanPath drops a trailing slash; otherwise the comparison with absolutePath below could
        // not match.
        const QString former = QDir::cleanPath(FileShared().GetTemporaryPath());
        // Plays the cleaner: the folder goes while the program still holds its name.
        ASSERT_TRUE(QDir(former).removeRecursively());
        // A case that cannot be made is noted and its leftovers removed, since a folder may
        // already stand when the change of owner fails. The other cases still run.
        if (!c.put(former)) {
            notMade << c.what;
            QDir(former).removeRecursively();
            continue;
        }
        // Must be asked before the export, which makes the folder itself when nothing took the
        // name.
        const bool standing = QFileInfo::exists(former);
        QueryExport result;
        // Catching here records the reason and lets the clean-up at the end of the round run; an
        // exception leaving the loop would skip it.
        try {
            result = ExportQueryToFile(Dsn, choice, files_);
        } catch (const NumberedError& error) {
            ADD_FAILURE() << error.description().toStdString();
        }
        EXPECT_TRUE(result.message.isEmpty()) << result.message.toStdString();
        EXPECT_EQ(contents(result.path), "1.5 10.25\r\n");
        const QString made = QFileInfo(result.path).absolutePath();
        EXPECT_TRUE(sessionfolders::isPrivateFolder(made)) << made.toStdString();
        // With nothing at the old name the export uses that name again; with a folder standing
        // there it must use another.
        EXPECT_EQ(made == former, !standing) << made.toStdString();
        if (standing) {
            // The planted folder must still be empty, which shows that no row was written into it,
            // not even for a moment's failed try that left a file.
            EXPECT_TRUE(QDir(former).isEmpty()) << "the training rows went into what took the name";
            QDir(former).removeRecursively();
        }
        // Deletes this round's export, so that the next round begins without it.
        files_.DeleteTempFiles();
    }
    // The skip comes last, so the cases that could be made have been checked. A failure recorded
    // in one of them still makes the test fail.
    if (!notMade.isEmpty())
        GTEST_SKIP() << "not made here: " << notMade.join(", ").toStdString();
}

// The export's file where the private folder cannot be made (its temporary folder one that the user
// may not write): the failure names the folder and the cause. Root makes the folder so for a user
// without root, who asks for the file.
TEST(WizardExportFile, AFailureNamesTheTemporaryFolderAndTheCause)
{
    // This variable tells the second run of the test that the folder was prepared for it. The test
    // runs twice: first as root, which prepares the folder and starts the test again as the other
    // user, then as that user, who goes on to the checks below.
    const QString asked = QStringLiteral("SOLVENAR_TEST_READ_ONLY_TEMPORARY_FOLDER");
    const filetest::UserWithoutRoot user;
    if (!user.isThisProcess()) {
        const QByteArray folder = QFile::encodeName(user.folder());
        // Takes away the right to write. Permission bits do not stop root, so the request for the
        // file has to come from the other user.
        ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
        QProcessEnvironment extra;
        extra.insert(asked, QStringLiteral("1"));
        user.rerunCurrentTest(extra);
        // Gives the owner the right to write back, once the second run is over.
        ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
        return;
    }
    // A process without root that was not started by the first run has no such folder, and the
    // request would simply succeed.
    if (qEnvironmentVariable(asked.toLatin1().constData()).isEmpty())
        GTEST_SKIP() << "only root can make a temporary folder that its user may not write";
    SharedFileFunctions files;
    try {
        files.GetTempFilePath();
        // Reached only when the file was made in spite of the folder; the test must not pass in
        // silence then.
        ADD_FAILURE() << "made";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 2600);
        // The expected folder is read from TMPDIR and cleaned, so the message must show the path
        // without a trailing slash.
        EXPECT_EQ(error.description(), "Error creating temporary file.\r\nPermission denied: the temporary folder " +
                                           QDir::cleanPath(qEnvironmentVariable("TMPDIR")));
    }
    // A request that failed must not leave an entry in the list of files to delete.
    EXPECT_TRUE(files.TempFiles().isEmpty());
}

// The label line holds the table's names as scoring writes them (datafile::labelsLine): a name with
// blanks (a TAB as well), a quote or a line break in double quotes, the break a space. The wizard's check takes the
// file it has just written, and reads one label per field, the names as written.
TEST_F(WizardDatabase, FieldNamesAreLabelledAsScoringWritesThem)
{
    // The name as the database holds it, with a real line break and single quotes. The SQL below
    // doubles the quotes, as an identifier in quotes needs.
    const QString broken = "line\nbreak \"q\"";
    box_->execute("qeltest", {"CREATE TABLE \"With blanks\" (\"first value\" REAL, \"a;b\tc\" REAL, \"the  output\" "
                              "REAL, \"line\nbreak \"\"q\"\"\" REAL)",
                              "INSERT INTO \"With blanks\" VALUES (1, 2, 3, 4), (4, 5, 6, 7), (7, 8, 9, 1)"});
    const TableName withBlanks = table("With blanks");
    // The field list gives the names unchanged, line break and TAB included; only the label line
    // rewrites them.
    ASSERT_EQ(LoadFieldList(Dsn, withBlanks).fields, (QStringList{"first value", "a;b\tc", "the  output", broken}));
    // The dependent field is the table's third column but the file's last, so the row 1, 2, 3, 4
    // is written as "1 2 4 3".
    const QueryChoice choice{withBlanks, {"first value", "a;b\tc", broken}, "the  output", 0, true, {}};
    const QueryExport result = ExportQueryToFile(Dsn, choice, files_);
    ASSERT_TRUE(result.message.isEmpty()) << result.message.toStdString();
    const QByteArray written = contents(result.path);
    EXPECT_EQ(written, "\"first value\" \"a;b\tc\" \"line break \"\"q\"\"\" \"the  output\"\r\n"
                       "1 2 4 3\r\n4 5 7 6\r\n7 8 1 9\r\n");
    // Compares the first line with the function that scoring uses as well. The fixed text above
    // pins the format; this keeps the two writers the same.
    EXPECT_EQ(written.left(written.indexOf("\r\n")),
              datafile::labelsLine(choice.checkedFields + QStringList{choice.dependent}, " ").toUtf8());

    DataFileChecker checker;
    SeparatorEnum separator = seSpace;
    QString message;
    EXPECT_TRUE(checker.IsValidDataSet(result.path, true, separator, message)) << message.toStdString();
    InMemorySet memory;
    IDataSet3& set = memory;
    set.Parse(result.path, seSpace, true, dsTrainingSet);
    QStringList labels;
    for (int32_t k = 0; k < set.Columns(); ++k)
        labels << set.GetLabel(k);
    // Reading undoes the quoting but cannot bring the line break back, so that label returns with
    // a space in its place.
    EXPECT_EQ(labels, (QStringList{"first value", "a;b\tc", "line break \"q\"", "the  output"}));
}

TEST_F(WizardDatabase, CommaLocaleExportReadsBackAsTheSameValues)
{
    // The locale stays set to the end of the test, so the file is written and read under the same
    // decimal comma. The fields are separated by a blank, which keeps "0,25 1" two values.
    ScopedLocale locale(commaLocale());
    const QString path = ExportQueryToFile(Dsn, {table("T; DROP TABLE U"), {"b b"}, "a", 0, true, {}}, files_).path;
    EXPECT_EQ(contents(path), "\"b b\" a\r\n0,25 1\r\n-1,5 2\r\n");
    InMemorySet set;
    set.Parse(path, seSpace, true, dsTrainingSet);
    // One place per column: the checked field and the dependent one.
    std::vector<double> sample(2);
    std::vector<std::vector<double>> rows;
    // The iterator must be reset before the first sample; the loop then ends when GetCurrentSample
    // has no more to give.
    set.ResetIterator();
    while (set.GetCurrentSample(sample))
        rows.push_back(sample);
    EXPECT_EQ(rows, (std::vector<std::vector<double>>{{0.25, 1}, {-1.5, 2}}));
}

// ---- Every server the machine has --------------------------------------------------------------

namespace {

constexpr int LargeRecords = 1000000;

}  // namespace

// 5,000 samples of a 1,000,000-record table: its record count, exactly 5,000 of its records (which
// ones the server chooses). An export of every record reads no record after a Cancel (the
// interrupt the wait window triggers) and leaves no file.
TEST_P(DriverCases, LargeTableSamplesAndCancel)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    const QString connection = source->largeTable(LargeRecords, &error);
    ASSERT_FALSE(connection.isEmpty()) << error.toStdString();
    const TableName large = listed(connection, "large");
    const FieldList fields = LoadFieldList(connection, large);
    EXPECT_EQ(fields.fields, (QStringList{"x", "y", "z"}));
    EXPECT_EQ(fields.recordCount, LargeRecords);
    // The proposal is the limit of a data set, not the million records just counted.
    EXPECT_EQ(ProposedSamples(fields.recordCount), 5000);

    const QueryExport capped = ExportQueryToFile(connection, {large, {"x", "y"}, "z", 5000, false, {}}, files_);
    ASSERT_TRUE(capped.message.isEmpty()) << capped.message.toStdString();
    EXPECT_TRUE(drivertest::IsNumberRecords(contents(capped.path), 5000));
    // Sorted by x descending, the 5,000 are the last records of the table, the latest first.
    const QueryExport sorted =
        ExportQueryToFile(connection, {large, {"x", "y"}, "z", 5000, false, {"x", true}}, files_);
    ASSERT_TRUE(sorted.message.isEmpty()) << sorted.message.toStdString();
    const QList<QByteArray> lines = contents(sorted.path).split('\n');
    // 5,000 lines and the empty piece after the last line break. The split is at the line feed, so
    // each line keeps its carriage return.
    ASSERT_EQ(lines.size(), 5001);
    EXPECT_EQ(lines.first(), "1000000 2000000 3000000\r");
    // Index 4999 is the 5,000th line: 1000000 - 4999 = 995001, with twice and three times that in
    // y and z.
    EXPECT_EQ(lines.at(4999), "995001 1990002 2985003\r");

    // Taken after the two exports above, whose files still exist; the cancelled one must add none
    // to them.
    const QStringList before = exportFiles();
    const auto interrupt = std::make_shared<platform::odbc::Interrupt>();
    int32_t lastWritten = 0;
    // Samples of 0 ask for the whole table, so without the cancel the read would go far past
    // 20,000 records.
    const QueryExport cancelled = ExportQueryToFile(
        connection, {large, {"x", "y"}, "z", 0, false, {}}, files_,
        [&](int32_t written) {
            lastWritten = written;
            if (written == 20000)
                interrupt->trigger();
            // Returns true even after the trigger, so that the interrupt alone has to end the read
            // and not the answer of the progress function.
            return true;
        },
        interrupt);
    // Any record read after the trigger would have been reported and raised this number.
    EXPECT_EQ(lastWritten, 20000);
    // A cancelled export is told from the others by having neither a path nor a message: a
    // finished one has a path, a refused one a message.
    EXPECT_TRUE(cancelled.path.isEmpty());
    EXPECT_TRUE(cancelled.message.isEmpty());
    EXPECT_EQ(exportFiles(), before);
}

// The user's tables, then views, and nothing of the server's own; crafted names list their fields,
// count their records and export (their records in any order), and change nothing.
TEST_P(DriverCases, TablesAndCraftedNames)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    // The source quotes the names itself, so the same statements can be used on each server.
    const auto q = [&](const QString& name) { return source->quote(name); };
    const QString crafted = "T; DROP TABLE U";
    const QString quotes = "a \"b\" c";
    QString error;
    ASSERT_TRUE(source->reset({"CREATE TABLE " + q("S") + " (x REAL, y INTEGER, z REAL)",
                               "INSERT INTO " + q("S") + " VALUES (1.5, 2, 10.25), (3, 3, 4), (2, 0, 5)",
                               "CREATE TABLE " + q(crafted) + " (a INTEGER, " + q("b b") + " REAL)",
                               "INSERT INTO " + q(crafted) + " VALUES (1, 0.25), (2, -1.5)",
                               "CREATE TABLE " + q(quotes) + " (" + q("]x") + " INTEGER, y INTEGER)",
                               "INSERT INTO " + q(quotes) + " VALUES (4, 5)", "CREATE TABLE " + q("U") + " (k INTEGER)",
                               "CREATE VIEW " + q("AView") + " AS SELECT y, x FROM " + q("S")},
                              &error))
        << error.toStdString();
    const QString connection = source->connectionString();

    const TableList list = LoadTableList(connection);
    ASSERT_TRUE(list.ok) << list.message.toStdString();
    QStringList names;
    for (const TableName& t : list.tables)
        names << t.name;
    // Fatal, because takeLast must not be called on an empty list.
    ASSERT_FALSE(names.isEmpty());
    // The view has to come last. Taking it out leaves the tables, whose order is the server's own
    // and is therefore sorted before the comparison.
    EXPECT_EQ(names.takeLast(), "AView");
    names.sort();
    // The sort goes by character code, which puts the lower-case "a" after the capitals.
    EXPECT_EQ(names, (QStringList{"S", "T; DROP TABLE U", "U", quotes}));

    // The table of each choice is left empty here and filled in by the loop from the server's own
    // list.
    const struct {
        QString table;
        QStringList fields;
        int32_t records;
        QueryChoice choice;
        QByteArray file;
    } cases[] = {
        {"S", {"x", "y", "z"}, 3, {{}, {"x", "y"}, "z", 0, true, {}}, "x y z\r\n1.5 2 10.25\r\n3 3 4\r\n2 0 5\r\n"},
        {crafted, {"a", "b b"}, 2, {{}, {"b b"}, "a", 0, true, {}}, "\"b b\" a\r\n0.25 1\r\n-1.5 2\r\n"},
        {quotes, {"]x", "y"}, 1, {{}, {"]x"}, "y", 0, false, {}}, "4 5\r\n"},
        {"AView", {"y", "x"}, 3, {{}, {"y"}, "x", 3, true, {}}, "y x\r\n2 1.5\r\n3 3\r\n0 2\r\n"},
    };
    // A copy, because the cases are const and the loop sets the table of the choice.
    for (auto c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        c.choice.table = listed(connection, c.table);
        const FieldList fields = LoadFieldList(connection, c.choice.table);
        EXPECT_EQ(fields.fields, c.fields);
        EXPECT_EQ(fields.recordCount, c.records);
        const QueryExport exported = ExportQueryToFile(connection, c.choice, files_);
        ASSERT_TRUE(exported.message.isEmpty()) << exported.message.toStdString();
        // A server may return the records in an order of its own, so both files go through
        // recordLines. The label flag is passed along because a label line is not a record.
        EXPECT_EQ(drivertest::recordLines(contents(exported.path), c.choice.useLabels),
                  drivertest::recordLines(c.file, c.choice.useLabels));
    }
    // U must still be there, with no records: the DROP TABLE in the crafted name was taken as part
    // of a name and not run.
    EXPECT_EQ(LoadFieldList(connection, listed(connection, "U")).recordCount, 0);
}

// Sort By and DESC reach the query: the samples taken are the first records of the chosen order
// (the field quoted as the fields are); without a field, the records as the server returns them.
TEST_P(DriverCases, TheSamplesAreTheFirstOfTheChosenOrder)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    ASSERT_TRUE(source->reset(querytest::MixedTable(*source), &error)) << error.toStdString();
    const QString connection = source->connectionString();
    const TableName mixed = listed(connection, "mixed");
    // Each line holds x and z, where z numbers the records 1 to 10 in the order they come without
    // a sort field. The field "w w" falls as z rises: ascending it begins with z 10, 9, 8, 7, and
    // descending it gives back 1 to 10. It is not among the exported fields, so a sort field need
    // not be chosen for export. For x descending, three samples are the records with x 10, 9 and
    // 8, not the first three sorted afterwards.
    const struct {
        platform::odbc::SortOrder order;
        int32_t samples;
        QByteArray file;
    } cases[] = {
        {{}, 3, "5 1\r\n2 2\r\n9 3\r\n"},
        {{"x", true}, 3, "10 6\r\n9 3\r\n8 7\r\n"},
        {{"x", false}, 4, "1 5\r\n2 2\r\n3 8\r\n4 10\r\n"},
        {{"w w", false}, 4, "4 10\r\n6 9\r\n3 8\r\n8 7\r\n"},
        {{"w w", true}, 0, "5 1\r\n2 2\r\n9 3\r\n7 4\r\n1 5\r\n10 6\r\n8 7\r\n3 8\r\n6 9\r\n4 10\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order.field.toStdString() + (c.order.descending ? " DESC" : ""));
        const QueryExport exported =
            ExportQueryToFile(connection, {mixed, {"x"}, "z", c.samples, false, c.order}, files_);
        ASSERT_TRUE(exported.message.isEmpty()) << exported.message.toStdString();
        EXPECT_EQ(contents(exported.path), c.file);
    }
}

// Runs every DriverCases test of the program once for each source name, including those defined in
// other files that are linked in, such as CancelSoak.
INSTANTIATE_TEST_SUITE_P(Each, DriverCases, ::testing::ValuesIn(odbctest::testSourceNames()),
                         odbctest::SourceCaseName());

// Test Connection names the driver's reason: a closed port and a wrong password read differently,
// and the password shows in neither.
TEST(WizardConnectionReasons, ClosedPortAndWrongPasswordDiffer)
{
    PG_SERVER_OR_SKIP(server);
    shelltest::ShellTestContext shell;
    // The two pages differ from the right one in a single point each, the password or the data
    // source, so each failure has one cause.
    const DatabasePage wrongPassword{"qelpg", DriverOdbc, "", odbctest::PgServer::User, "not-the-pw-4711"};
    const DatabasePage closedPort{"qelpgclosed", DriverOdbc, "", odbctest::PgServer::User,
                                  odbctest::PgServer::Password};
    const DatabasePage right{"qelpg", DriverOdbc, "", odbctest::PgServer::User, odbctest::PgServer::Password};
    const ConnectionTest password = TestConnection(wrongPassword);
    const ConnectionTest port = TestConnection(closedPort);
    // The right login must work; otherwise a server that is down could explain both failures.
    EXPECT_TRUE(TestConnection(right).ok);
    EXPECT_FALSE(password.ok);
    EXPECT_FALSE(port.ok);
    const QString lead = "Error connecting to database.\n\n";
    EXPECT_TRUE(password.message.startsWith(lead)) << password.message.toStdString();
    EXPECT_TRUE(port.message.startsWith(lead)) << port.message.toStdString();
    EXPECT_NE(password.message, port.message);
    // Compared without regard to case, since the wording is the server's. The word must appear,
    // but not the password that was tried.
    EXPECT_TRUE(password.message.contains("password", Qt::CaseInsensitive)) << password.message.toStdString();
    EXPECT_FALSE(password.message.contains("not-the-pw-4711"));
    EXPECT_FALSE(port.message.contains(odbctest::PgServer::Password));
}

// Against a real server or file, when the environment names one: SOLVENAR_TEST_SQLSERVER as
// "server;database;user;password", SOLVENAR_TEST_ACCESS_FILE as the path of an .mdb file.
TEST(WizardDatabaseOptIn, RealServerAndAccessFile)
{
    const QString server = qEnvironmentVariable("SOLVENAR_TEST_SQLSERVER");
    const QString access = qEnvironmentVariable("SOLVENAR_TEST_ACCESS_FILE");
    // One variable is enough; the part whose variable is empty is passed over.
    if (server.isEmpty() && access.isEmpty())
        GTEST_SKIP() << "Set SOLVENAR_TEST_SQLSERVER or SOLVENAR_TEST_ACCESS_FILE to try a real source.";
    shelltest::ShellTestContext shell;
    if (!server.isEmpty()) {
        // The text is split at each semicolon, so none of the four parts may contain one. Empty
        // parts count, so a server without user and password is still given with all three
        // semicolons.
        const QStringList p = server.split(u';');
        ASSERT_EQ(p.size(), 4);
        const DatabasePage page{p[0], DriverSqlServer, p[1], p[2], p[3]};
        EXPECT_TRUE(TestConnection(page).ok);
        EXPECT_TRUE(LoadTableList(page.connectionString()).ok);
    }
    if (!access.isEmpty()) {
        const DatabasePage page = Page(access, DriverAccess);
        EXPECT_TRUE(TestConnection(page).ok);
        const TableList list = LoadTableList(page.connectionString());
        ASSERT_TRUE(list.ok) << list.message.toStdString();
        // The result is not compared, as the file's contents are unknown. The call only has to
        // return, since an exception would fail the test.
        if (!list.tables.empty())
            LoadFieldList(page.connectionString(), list.tables.front());
    }
}
