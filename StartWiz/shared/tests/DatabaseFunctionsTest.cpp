#include "wizardshared/DatabaseFunctions.h"
#include "wizardshared/SharedFileFunctions.h"

#include "datasets/InMemorySet.h"
#include "odbctest/OdbcSandbox.h"
#include "shell/core/SettingsStore.h"
#include "shelltest/ScopedLocale.h"
#include "shelltest/ShellTestContext.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace wizardshared;
using platform::odbc::TableName;

namespace {

const QString Dsn = QStringLiteral("DSN=qeltest;UID=;PWD=;");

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

QByteArray contents(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TableName table(const QString& name)
{
    for (const TableName& t : LoadTableList(Dsn).tables)
        if (t.name == name)
            return t;
    ADD_FAILURE() << "no table " << name.toStdString();
    return {};
}

class WizardDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        box_ = odbctest::OdbcSandbox::get();
        if (box_ == nullptr)
            GTEST_SKIP() << "The SQLite ODBC driver (libsqliteodbc) is not installed.";
        box_->reset("qeltest", Fixture);
    }
    void TearDown() override { files_.DeleteTempFiles(); }

    QByteArray exported(const QueryChoice& choice) { return contents(ExportQueryToFile(Dsn, choice, files_)); }

    odbctest::OdbcSandbox* box_ = nullptr;
    SharedFileFunctions files_;
};

// A database page of a source and a driver alone.
DatabasePage Page(const QString& dsn, int driver)
{
    DatabasePage page;
    page.dsn = dsn;
    page.driverIndex = driver;
    return page;
}

}  // namespace

TEST(WizardConnection, StringsByDriverText)
{
    shelltest::ShellTestContext shell;
    const struct {
        QString driver;
        QString password;
        QString text;
    } cases[] = {
        {"SQL Server", "pw", "DRIVER=FreeTDS;SERVER=srv;DATABASE=db;UID=me;PWD=pw;"},
        {"Microsoft Access", "pw", "DRIVER=MDBTools;DBQ=srv;"},
        {"ODBC", "pw", "DSN=srv;UID=me;PWD=pw;"},
        {"", "a;b}", "DSN=srv;UID=me;PWD={a;b}}};"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetConnectionString("srv", c.driver, "db", "me", c.password), c.text) << c.driver.toStdString();
    EXPECT_EQ(GetConnectionString("qeltest", "ODBC", "", "", ""), Dsn);
}

TEST(WizardConnection, SavedDriverIndexBySetting)
{
    shelltest::SettingsFolder folder;
    EXPECT_EQ(SavedDriverIndex(NewRunDriverSetting()), 0);
    const struct {
        QString stored;
        int index;
    } cases[] = {{"2", 2}, {"1", 1}, {"3", -1}, {"-1", -1}, {"70000", -1}, {"x", -1}};
    for (const auto& c : cases) {
        shell::SettingsStore("Wizards").write("WizardTemplate", "DbDriver", c.stored);
        EXPECT_EQ(SavedDriverIndex(ChangeSetDriverSetting()), c.index) << c.stored.toStdString();
    }
    EXPECT_EQ(SavedDriverIndex(NewRunDriverSetting()), 0);
}

TEST(WizardConnection, ValidateQueryPageChecksInOrder)
{
    const QString samples = "txtSamples";
    const QString tooMany = "The number of samples must be lower or equal to the number of records in the table.";
    const QString three = "The number of samples must be higher than three.";
    const QString numeric = "The number of samples must be numeric.";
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
}

TEST_F(WizardDatabase, SourcesTablesAndFields)
{
    const QStringList sources = LoadDsnList();
    ASSERT_GE(sources.size(), 2);
    EXPECT_EQ(sources.first(), "(None)");
    EXPECT_TRUE(sources.contains("qeltest"));

    const TableList list = LoadTableList(Dsn);
    ASSERT_TRUE(list.ok) << list.message.toStdString();
    QStringList names;
    for (const TableName& t : list.tables)
        names << t.name;
    EXPECT_EQ(names.last(), "AView");
    EXPECT_EQ(names.size(), 5);

    const FieldList fields = LoadFieldList(Dsn, table("S"));
    EXPECT_EQ(fields.fields, (QStringList{"x", "y", "z"}));
    EXPECT_EQ(fields.recordCount, 4);
    EXPECT_EQ(LoadFieldList(Dsn, table("a \"b\" c")).fields, (QStringList{"]x", "y"}));

    const TableList failed = LoadTableList("DSN=nosuchsource;UID=;PWD=;");
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.message.isEmpty());
}

TEST_F(WizardDatabase, ConnectionTestMessages)
{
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
        {Page("nosuchsource", DriverOdbc), false, "Error connecting to database.", ""},
        {Page("qeltest", DriverOdbc), true, "Test completed successfully.", ""},
    };
    for (const auto& c : cases) {
        const ConnectionTest test = TestConnection(c.page);
        EXPECT_EQ(test.ok, c.ok) << c.page.dsn.toStdString();
        EXPECT_EQ(test.message, c.message);
        EXPECT_EQ(test.focus, c.focus);
    }
}

TEST_F(WizardDatabase, ExportFilesByteForByte)
{
    const TableName s = table("S");
    const struct {
        QueryChoice choice;
        QByteArray file;
    } cases[] = {
        {{s, {"x", "y"}, "z", 0, true}, "x y z\r\n1.5 2 10.25\r\n3 4\r\n2  5\r\n0.5 1\r\n"},
        {{s, {"x", "y"}, "z", 10, false}, "1.5 2 10.25\r\n3 4\r\n2  5\r\n0.5 1\r\n"},
        {{s, {"y"}, "x", 2, false}, "2 1.5\r\n3\r\n"},
        {{s, {"z", "y"}, "y", -1, true}, "z y y\r\n10.25 2 2\r\n4 3 3\r\n5\r\n1 1\r\n"},
        {{table("AView"), {"y"}, "x", 1, true}, "y x\r\n2 1.5\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exported(c.choice), c.file) << c.choice.checkedFields.join(',').toStdString();
}

TEST_F(WizardDatabase, CraftedNamesExportAndChangeNothing)
{
    EXPECT_EQ(exported({table("T; DROP TABLE U"), {"b b"}, "a", 0, true}), "b b a\r\n0.25 1\r\n-1.5 2\r\n");
    EXPECT_EQ(exported({table("a \"b\" c"), {"]x"}, "y", 0, false}), "4 5\r\n");
    EXPECT_TRUE(box_->objectNames().contains("U"));
    EXPECT_EQ(LoadFieldList(Dsn, table("T; DROP TABLE U")).recordCount, 2);
}

TEST_F(WizardDatabase, CommaLocaleExportReadsBackAsTheSameValues)
{
    ScopedLocale locale(commaLocale());
    const QString path = ExportQueryToFile(Dsn, {table("T; DROP TABLE U"), {"b b"}, "a", 0, true}, files_);
    EXPECT_EQ(contents(path), "b b a\r\n0,25 1\r\n-1,5 2\r\n");
    InMemorySet set;
    set.Parse(path, seSpace, true, dsTrainingSet);
    std::vector<double> sample(2);
    std::vector<std::vector<double>> rows;
    set.ResetIterator();
    while (set.GetCurrentSample(sample))
        rows.push_back(sample);
    EXPECT_EQ(rows, (std::vector<std::vector<double>>{{0.25, 1}, {-1.5, 2}}));
}

// Against a real server or file, when the environment names one: SOLVENAR_TEST_SQLSERVER as
// "server;database;user;password", SOLVENAR_TEST_ACCESS_FILE as the path of an .mdb file.
TEST(WizardDatabaseOptIn, RealServerAndAccessFile)
{
    const QString server = qEnvironmentVariable("SOLVENAR_TEST_SQLSERVER");
    const QString access = qEnvironmentVariable("SOLVENAR_TEST_ACCESS_FILE");
    if (server.isEmpty() && access.isEmpty())
        GTEST_SKIP() << "Set SOLVENAR_TEST_SQLSERVER or SOLVENAR_TEST_ACCESS_FILE to try a real source.";
    shelltest::ShellTestContext shell;
    if (!server.isEmpty()) {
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
        if (!list.tables.empty())
            LoadFieldList(page.connectionString(), list.tables.front());
    }
}
