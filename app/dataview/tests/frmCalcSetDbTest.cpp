#include "ScoringFixture.h"

#include "dataview/ChosenFields.h"
#include "dataview/frmCalcSetDb.h"

#include "datasets/LocaleNumber.h"
#include "odbctest/OdbcSandbox.h"
#include "odbctest/TestSources.h"
#include "platform/Odbc.h"
#include "shell/core/SettingsStore.h"
#include "shelltest/ScopedLocale.h"
#include "wizardshared/DatabaseFunctions.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

using namespace dataview;

namespace {

const QStringList Fixture = {
    "CREATE TABLE Scores (A REAL, \"B b\" INTEGER, C REAL)",
    "INSERT INTO Scores VALUES (2, 7, 1), (1.5, 8, 0.5), (-1, 9, 4)",
    "CREATE TABLE Holes (A REAL, C REAL)",
    "INSERT INTO Holes VALUES (2, 1), (NULL, 3), (1, 1)",
    "CREATE TABLE Empty (A REAL, C REAL)",
    "CREATE TABLE \"T; DROP TABLE U\" (\"x\"\"1\" REAL, \"y;2\" REAL)",
    "INSERT INTO \"T; DROP TABLE U\" VALUES (1, 2)",
    "CREATE TABLE U (k INTEGER)",
    "CREATE VIEW Doubled AS SELECT A * 2 AS A, C FROM Scores",
};

class DbScoringTest : public ScoringTest {
protected:
    void SetUp() override
    {
        box = odbctest::OdbcSandbox::get();
        if (box == nullptr)
            GTEST_SKIP() << "The SQLite ODBC driver (libsqliteodbc) is not installed.";
        box->reset("qeltest", Fixture);
        form = std::make_unique<frmCalcSetDb>(shell.context());
        form->Init(run);
    }

    template <class T>
    T& control(const char* name, int index = -1)
    {
        return ScoringTest::control<T>(*form, name, index);
    }
    // The texts of a combo box or the field names of a list.
    QStringList items(const char* name, int index = -1)
    {
        QStringList texts;
        if (auto* list = qobject_cast<QListWidget*>(&control<QWidget>(name, index))) {
            for (int i = 0; i < list->count(); ++i)
                texts << FieldName(*list->item(i));
        } else if (auto* combo = qobject_cast<QComboBox*>(&control<QWidget>(name, index))) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
        return texts;
    }
    void choose(const char* combo, const QString& text)
    {
        QComboBox& box = control<QComboBox>(combo);
        box.setCurrentIndex(box.findText(text));
    }
    void move(int button, const QString& field = QString())
    {
        if (!field.isEmpty()) {
            QListWidget& list = control<QListWidget>("lstFields", button == 0 ? 0 : 1);
            for (int i = 0; i < list.count(); ++i)
                if (FieldName(*list.item(i)) == field)
                    list.setCurrentRow(i);
        }
        QTest::mouseClick(&control<QPushButton>("cmdMoveFields", button), Qt::LeftButton);
    }
    // Chooses the source, the table and the fields, in adding order, and the output file.
    void prepare(const QString& table, const QStringList& adds, bool labels = false, bool terminals = true)
    {
        choose("cmbDSN", "qeltest");
        choose("cmbTable", table);
        for (const QString& field : adds)
            move(0, field);
        QFile::remove(path("out.txt"));
        control<QLineEdit>("txtOutputPath").setText(path("out.txt"));
        control<QComboBox>("cmbSepOut").setCurrentIndex(3);
        control<QCheckBox>("chkUseLabels").setChecked(labels);
        control<QCheckBox>("chkIncludeTerminals").setChecked(terminals);
    }
    void start() { QTest::mouseClick(&control<QPushButton>("cmdStart"), Qt::LeftButton); }

    odbctest::OdbcSandbox* box = nullptr;
    std::unique_ptr<frmCalcSetDb> form;
};

}  // namespace

TEST_F(DbScoringTest, SourcesTablesAndFields)
{
    const QStringList sources = items("cmbDSN");
    EXPECT_EQ(sources.value(0), "(None)");
    EXPECT_TRUE(sources.contains("qeltest"));
    EXPECT_EQ(form->windowTitle(), "Scoring - Database");
    EXPECT_EQ(control<QLineEdit>("txtPassword").echoMode(), QLineEdit::Password);

    choose("cmbDSN", "qeltest");
    EXPECT_EQ(items("cmbTable"), (QStringList{"Scores", "Holes", "Empty", "T; DROP TABLE U", "U", "Doubled"}));
    EXPECT_EQ(control<QComboBox>("cmbTable").currentIndex(), -1);
    choose("cmbTable", "Scores");
    EXPECT_EQ(items("lstFields", 0), (QStringList{"A", "B b", "C"}));

    // (None) leaves the lists as they were.
    move(0, "A");
    choose("cmbDSN", "(None)");
    EXPECT_EQ(items("cmbTable").size(), 6);
    EXPECT_EQ(items("lstFields", 1), QStringList{"A"});
    shell.prompter().answer(shell::MsgAnswer::OK);
    start();
    EXPECT_EQ(shell.prompter().messages(), QStringList{"Please choose a DSN."});
    EXPECT_EQ(form->focusWidget(), &control<QWidget>("cmbDSN"));
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(DbScoringTest, MoveButtons)
{
    prepare("Scores", {"A", "B b", "C"});
    // The order of adding, each field with the terminal it feeds.
    QListWidget& chosen = control<QListWidget>("lstFields", 1);
    EXPECT_EQ(items("lstFields", 1), (QStringList{"A", "B b", "C"}));
    EXPECT_EQ(chosen.item(1)->text(), "d1 = B b");
    EXPECT_TRUE(items("lstFields", 0).isEmpty());
    const struct {
        int button;
        QString selected;
        QStringList chosen;
    } steps[] = {
        {3, "C", {"A", "B b", "C"}},  // down on the last
        {2, "A", {"A", "B b", "C"}},  // up on the first
        {3, "A", {"B b", "A", "C"}}, {2, "C", {"B b", "C", "A"}}, {1, "C", {"B b", "A"}},
    };
    for (const auto& s : steps) {
        move(s.button, s.selected);
        EXPECT_EQ(items("lstFields", 1), s.chosen) << s.button << " " << s.selected.toStdString();
    }
    EXPECT_EQ(items("lstFields", 0), QStringList{"C"});
    EXPECT_EQ(control<QListWidget>("lstFields", 0).item(0)->text(), "C");
    EXPECT_EQ(chosen.currentItem()->text(), "d1 = A");
    control<QListWidget>("lstFields", 1).clearSelection();
    move(2);
    EXPECT_EQ(items("lstFields", 1), (QStringList{"B b", "A"}));
    // Another table empties the chosen fields.
    choose("cmbTable", "Holes");
    EXPECT_TRUE(items("lstFields", 1).isEmpty());
}

TEST_F(DbScoringTest, StartRefusalsAndTheirFocus)
{
    choose("cmbDSN", "qeltest");
    const struct {
        std::function<void()> step;
        QString message;
        const char* focus;
    } cases[] = {
        {[] {}, "Please choose a Table.", "cmbTable"},
        {[&] {
             choose("cmbTable", "Scores");
             move(0, "A");
         },
         "The number of selected fields must be equal to the number\r\nof terminals of the Training dataset.\r\n"
         "Please select the correct number of fields.",
         "lstFields"},
        {[&] { move(0, "C"); }, "Please choose an output file.", "cmdFileOutput"},
    };
    for (const auto& c : cases) {
        c.step();
        shell.prompter().clearPrompts();
        shell.prompter().answer(shell::MsgAnswer::OK);
        start();
        EXPECT_EQ(shell.prompter().messages(), QStringList{c.message});
        EXPECT_EQ(form->focusWidget()->objectName(), c.focus);
    }
    write("out.txt", "keep");
    control<QLineEdit>("txtOutputPath").setText(path("out.txt"));
    shell.prompter().answer(shell::MsgAnswer::Cancel);
    start();
    EXPECT_EQ(read("out.txt"), "keep");
}

TEST_F(DbScoringTest, ScoresRecordsInTheChosenOrder)
{
    // Fields feed the terminals in the order they were added, A terminal 0 and C terminal 1:
    // the model d0 + 2 d1 gives A + 2 C.
    prepare("Scores", {"A", "C"}, true, true);
    EXPECT_EQ(items("lstFields", 1), (QStringList{"A", "C"}));
    start();
    EXPECT_EQ(read("out.txt"), "A;C;OUTPUT\r\n2;1;4\r\n1.5;0.5;2.5\r\n-1;4;7\r\n");
    EXPECT_EQ(control<QLineEdit>("txtResults", 1).text(), "3");
    EXPECT_EQ(control<QLineEdit>("txtResults", 2).text(), "7");

    prepare("Doubled", {"C", "A"}, true, false);
    start();
    EXPECT_EQ(read("out.txt"), "OUTPUT\r\n9\r\n6.5\r\n0\r\n");

    prepare("Empty", {"A", "C"}, true, true);
    start();
    EXPECT_EQ(read("out.txt"), "");
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(DbScoringTest, CommaLocaleAndCraftedNames)
{
    {
        ScopedLocale locale(commaLocale());
        prepare("Scores", {"C", "A"});
        start();
        EXPECT_EQ(read("out.txt"), "1;2;5\r\n0,5;1,5;3,5\r\n4;-1;2\r\n");
    }
    prepare("T; DROP TABLE U", {"x\"1", "y;2"}, true);
    start();
    EXPECT_EQ(read("out.txt"), "x\"1;y;2;OUTPUT\r\n1;2;5\r\n");
    EXPECT_TRUE(box->objectNames().contains("U"));
    EXPECT_TRUE(shell.errors().reports.empty());
}

// Under a decimal comma a table scored to CSV is written with semicolons and reads back as the
// program reads a data file.
TEST_F(DbScoringTest, CommaLocaleCsvOutputReadsBack)
{
    const ScopedLocale locale(commaLocale());
    prepare("Scores", {"A", "C"}, true, true);
    control<QComboBox>("cmbSepOut").setCurrentIndex(2);
    EXPECT_FALSE(control<QLabel>("lblSepOutNote").isHidden());
    start();
    EXPECT_EQ(read("out.txt"), "A;C;OUTPUT\r\n2;1;4\r\n1,5;0,5;2,5\r\n-1;4;7\r\n");
    EXPECT_EQ(readBack("out.txt", seSemiColon, true),
              (std::vector<std::vector<double>>{{2, 1, 4}, {1.5, 0.5, 2.5}, {-1, 4, 7}}));
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(DbScoringTest, NullEndsTheRunWithOneReportAndNoPassword)
{
    control<QLineEdit>("txtUserId").setText("me");
    control<QLineEdit>("txtPassword").setText("p;w}x");
    prepare("Holes", {"C", "A"});
    start();
    EXPECT_EQ(read("out.txt"), "1;2;5\r\n");
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    const shelltest::ErrorReport& report = shell.errors().reports[0];
    EXPECT_EQ(report.number, 94);
    EXPECT_EQ(report.source, "DOVRegressionTool_frmCalcSetDb_ApplyModelToRecordset");
    EXPECT_TRUE(report.description.contains("record 2")) << report.description.toStdString();
    EXPECT_FALSE(report.description.contains("p;w"));
    EXPECT_TRUE(control<QPushButton>("cmdStart").isEnabled());
    for (QDirIterator it(shell.folder().path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("p;w}x")) << file.fileName().toStdString();
    }

    form->resize(560, 600);
    form->grab().save("frmCalcSetDb.png");
}

// The driver's words of a failed statement in the program's own, without the driver's name.
TEST_F(DbScoringTest, AFailedStatementIsReportedInTheDriversWordsAlone)
{
    prepare("Scores", {"C", "A"});
    box->execute("qeltest", {"DROP VIEW Doubled", "DROP TABLE Scores"});
    start();
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    const shelltest::ErrorReport& report = shell.errors().reports[0];
    EXPECT_EQ(report.source, "DOVRegressionTool_frmCalcSetDb_ApplyModelToRecordset");
    EXPECT_TRUE(report.description.startsWith("Automation error: no such table: Scores"))
        << report.description.toStdString();
    EXPECT_FALSE(report.description.contains('[')) << report.description.toStdString();
}

TEST_F(DbScoringTest, BlocksOfRecordsScoreAsOneRecordAtATime)
{
    // 1,100 records over three blocks: numbers, texts, infinities, decimal commas and outputs out
    // of range; record 1,050 holds a NULL, which ends the run.
    box->execute("qeltest", {
                                "CREATE TABLE Mixed (A REAL, C TEXT)",
                                "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 1100) "
                                "INSERT INTO Mixed SELECT CASE WHEN i % 7 = 5 THEN 9e999 WHEN i % 13 = 6 THEN -9e999 "
                                "WHEN i % 19 = 8 THEN 1e308 ELSE i * 0.25 END, "
                                "CASE WHEN i = 1050 THEN NULL WHEN i % 7 = 3 THEN 'abc' "
                                "WHEN i % 11 = 4 THEN '1,5' ELSE i END FROM k",
                            });
    prepare("Mixed", {"A", "C"});
    start();

    // The same records through EvaluateSample, one a call.
    const QString code = SharedScoring::CreateModelCode(run, shell.prompter());
    ScoringScript script;
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    const platform::odbc::Connection db = platform::odbc::Connection::open("DSN=qeltest");
    platform::odbc::Cursor cursor = db.query("SELECT A, C FROM Mixed");
    const LocaleNumber numbers;
    for (int record = 1; record < 1050 && cursor.next(); ++record) {
        const QStringList values{wizardshared::ValueText(cursor.value(0), numbers),
                                 wizardshared::ValueText(cursor.value(1), numbers)};
        SharedScoring::EvaluateSample(2, values, true, ";", code, script, expected);
    }
    EXPECT_EQ(read("out.txt"), expected.data());
    for (const QByteArray kind : {"INVALID SAMPLE", "inf", "1,5", "0.25;"})
        EXPECT_TRUE(expected.data().contains(kind)) << kind.toStdString();
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_TRUE(shell.errors().reports[0].description.contains("record 1050"))
        << shell.errors().reports[0].description.toStdString();
    EXPECT_EQ(control<QLineEdit>("txtResults", 1).text(), "1049");
}

TEST_F(DbScoringTest, StopAndCloseDuringARun)
{
    prepare("Scores", {"C", "A"});
    form->show();
    onEachShownRow(*form, [&](const QString& text) {
        if (text == "2") {
            EXPECT_FALSE(control<QWidget>("frDb").isEnabled());
            EXPECT_FALSE(control<QPushButton>("cmdStart").isEnabled());
            EXPECT_FALSE(control<QWidget>("frOutFile").isEnabled());
            form->close();
        }
    });
    start();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(read("out.txt"), "1;2;5\r\n0.5;1.5;3.5\r\n");
}

// ---- Every server the machine has --------------------------------------------------------------

namespace {

class DbScoringOnServer : public ScoringTest, public ::testing::WithParamInterface<std::string> {};

}  // namespace

// Scoring a table and a table of crafted names through each server's driver: the records in the
// chosen order, and nothing changed.
TEST_P(DbScoringOnServer, ScoresTablesAndCraftedNames)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    const auto q = [&](const QString& name) { return source->quote(name); };
    const QString crafted = "T; DROP TABLE U";
    QString error;
    ASSERT_TRUE(
        source->reset({"CREATE TABLE " + q("Scores") + " (a REAL, " + q("B b") + " INTEGER, c REAL)",
                       "INSERT INTO " + q("Scores") + " VALUES (2, 7, 1), (1.5, 8, 0.5), (-1, 9, 4)",
                       "CREATE TABLE " + q(crafted) + " (" + q("x\"1") + " REAL, " + q("y;2") + " REAL)",
                       "INSERT INTO " + q(crafted) + " VALUES (1, 2)", "CREATE TABLE " + q("U") + " (k INTEGER)"},
                      &error))
        << error.toStdString();
    frmCalcSetDb form(shell.context());
    form.Init(run);
    const auto choose = [&](const char* name, const QString& text) {
        QComboBox& box = control<QComboBox>(form, name);
        box.setCurrentIndex(box.findText(text));
        ASSERT_GE(box.currentIndex(), 0) << text.toStdString();
    };
    const auto add = [&](const QString& field) {
        QListWidget& list = control<QListWidget>(form, "lstFields", 0);
        for (int i = 0; i < list.count(); ++i)
            if (FieldName(*list.item(i)) == field)
                list.setCurrentRow(i);
        QTest::mouseClick(&control<QPushButton>(form, "cmdMoveFields", 0), Qt::LeftButton);
    };
    control<QLineEdit>(form, "txtUserId").setText(source->user());
    control<QLineEdit>(form, "txtPassword").setText(source->password());
    choose("cmbDSN", source->dataSource());
    control<QComboBox>(form, "cmbSepOut").setCurrentIndex(3);
    control<QCheckBox>(form, "chkUseLabels").setChecked(true);
    control<QCheckBox>(form, "chkIncludeTerminals").setChecked(true);
    const struct {
        QString table;
        QStringList fields;
        QByteArray file;
    } cases[] = {
        {"Scores", {"c", "a"}, "c;a;OUTPUT\r\n1;2;5\r\n0.5;1.5;3.5\r\n4;-1;2\r\n"},
        {crafted, {"x\"1", "y;2"}, "x\"1;y;2;OUTPUT\r\n1;2;5\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        choose("cmbTable", c.table);
        for (const QString& field : c.fields)
            add(field);
        QFile::remove(path("out.txt"));
        control<QLineEdit>(form, "txtOutputPath").setText(path("out.txt"));
        QTest::mouseClick(&control<QPushButton>(form, "cmdStart"), Qt::LeftButton);
        EXPECT_EQ(read("out.txt"), c.file);
    }
    EXPECT_TRUE(shell.errors().reports.empty());
    const QStringList tables = [&] {
        QStringList names;
        for (const platform::odbc::TableName& t : platform::odbc::Connection::open(source->connectionString()).tables())
            names << t.name;
        return names;
    }();
    EXPECT_TRUE(tables.contains("U")) << tables.join(',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Each, DbScoringOnServer, ::testing::ValuesIn(odbctest::testSourceNames()),
                         odbctest::SourceCaseName());
