// The database road of the new-run wizard on the SQLite ODBC sandbox (tables "train" of 60 and
// "test" of 20 records, fields x, y, z): a run built from two queries, and what the database step,
// Use Testing Set and a change of the data source make the query steps forget.
#include "WizardFixtures.h"

#include "QueryPageActions.h"

#include "startwiz/ctLWiz.h"

#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "odbctest/OdbcSandbox.h"
#include "odbctest/SilentServers.h"
#include "odbctest/TestSources.h"
#include "utilities/IDictionary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Brevant;
using namespace querytest;
using shell::MsgAnswer;
using wizardtest::WizardWindow;
using wizardtest::WizardWindowView;

namespace {

const QString Password = QStringLiteral("s3cret-word");

class frmWizardDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box_ = TrainAndTestSource();
        if (box_ == nullptr)
            GTEST_SKIP() << "The SQLite ODBC driver (libsqliteodbc) is not installed.";
    }

    odbctest::OdbcSandbox* box_ = nullptr;
};

// The wizard control as its host holds it, its errors and message boxes going to the test's shell.
struct HostedWizard {
    HostedWizard()
    {
        wizard.SetErrObj(&shell.errors());
        wizard.SetPrompter(&shell.prompter());
    }
    // Starts the wizard, pSteps driving its window.
    void start(const std::function<void(const WizardWindowView&)>& pSteps)
    {
        shell.prompter().onModal([pSteps](QDialog& dialog) {
            pSteps(WizardWindowView(dialog));
            return dialog.result();
        });
        wizard.Start();
    }

    shelltest::ShellTestContext shell;
    ctLWiz wizard;
};

// From the introduction to the database step of a function-finding run.
void toDatabaseStep(const WizardWindowView& window, int category = 0)
{
    if (window.form->CurrentStep() == StepIntroduction)
        window.nav(3);
    window.type("txtRunName", "From queries");
    window.control<QComboBox>("cmbCategoria")->setCurrentIndex(category);
    window.nav(3);
    window.click(window.control<QRadioButton>("optDataSource", 1));
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepDatabase);
}

// From the introduction to the training query step on the sandbox's source.
void toTrainingQueryStep(const WizardWindowView& window, int category = 0)
{
    toDatabaseStep(window, category);
    choose(*window.control<QComboBox>("cmbDSN"), "qeltest");
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTrainingQuery);
}

// A query page filled: the table, x and y checked, z dependent, the samples typed.
void fillQuery(const WizardWindowView& window, int page, const QString& table, const QString& samples)
{
    choose(*window.control<QComboBox>("cmbTables", page), table);
    check(*window.control<QListWidget>("lstFields", page), {"x", "y"});
    choose(*window.control<QComboBox>("cmbDepVar", page), "z");
    if (!samples.isNull())
        window.type("txtSamples", samples, page);
}

// From the introduction to the testing query step, the training query on "train" with its samples
// and Use Labels ticked.
void toTestingQueryStep(const WizardWindowView& window, const QString& samples)
{
    toTrainingQueryStep(window);
    fillQuery(window, 1, "train", samples);
    window.click(window.control<QCheckBox>("chkDbUseLabels", 1));
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTestingQuery);
}

QString parameterText(::Run& run, const char* key)
{
    return run.Parameters()->GetValue(QString::fromLatin1(key)).Value.toString();
}

// Whether any file of the folder holds the text.
bool folderHolds(const QString& folder, const QString& text)
{
    for (QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
            return true;
    }
    return false;
}

}  // namespace

TEST_F(frmWizardDatabaseTest, ARunFromATrainingAndATestingQuery)
{
    wizardtest::DataFiles files;
    shelltest::ShellTestContext shell;
    ctLWiz wizard;
    wizard.SetErrObj(&shell.errors());
    wizard.SetPrompter(&shell.prompter());
    shell.prompter().onModal([&](QDialog& dialog) {
        const WizardWindowView window(dialog);
        toDatabaseStep(window);
        EXPECT_EQ(window.form->windowTitle(), "Varnoke Solvenar 3.0 - Database");
        choose(*window.control<QComboBox>("cmbDSN"), "qeltest");
        window.type("txtPassword", Password);
        shell.prompter().answer(MsgAnswer::OK);
        window.click(window.control<QPushButton>("cmdTestDb"));
        EXPECT_EQ(shell.prompter().messages(), QStringList{"Test completed successfully."});
        window.screenshot("wizard-database.png");

        window.nav(3);
        EXPECT_EQ(window.form->CurrentStep(), StepTrainingQuery);
        EXPECT_EQ(items(*window.control<QComboBox>("cmbTables", 1)), (QStringList{"train", "test"}));
        fillQuery(window, 1, "train", "50");
        window.click(window.control<QCheckBox>("chkDbUseLabels", 1));
        EXPECT_TRUE(window.control<QCheckBox>("chkLabels", 1)->isChecked());
        window.screenshot("wizard-training-query.png");

        window.nav(3);
        EXPECT_EQ(window.form->CurrentStep(), StepTestingQuery);
        EXPECT_FALSE(window.control<QComboBox>("cmbTables", 2)->isEnabled());
        window.screenshot("wizard-testing-query-off.png");
        window.click(window.control<QCheckBox>("chkDbUseTestSet"));
        fillQuery(window, 2, "test", QString());
        EXPECT_EQ(window.control<QLineEdit>("txtSamples", 2)->text(), "20");
        window.click(window.control<QCheckBox>("chkSaveSettings"));

        window.nav(3);
        EXPECT_EQ(window.form->CurrentStep(), StepCheckData);
        const auto* grid = window.control<QTableWidget>("flxDataSet");
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "x");
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "y");
        EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "z (D.V.)");
        EXPECT_EQ(window.control<QLabel>("lblOverMax")->text(), "Loaded 50 samples; showing 50 samples.");
        window.screenshot("wizard-query-check.png");
        window.nav(4);
        return dialog.result();
    });
    wizard.Start();
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_EQ(shell.prompter().messages(), QStringList{"Test completed successfully."});

    auto run = std::make_shared<::Run>();
    ASSERT_TRUE(run->Load(wizard.TempRunPath(), true));
    ASSERT_NE(run->GetDataSet(dsTrainingSet), nullptr);
    ASSERT_NE(run->GetDataSet(dsTestingSet), nullptr);
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Rows(), 50);
    EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), 20);
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->GetLabel(0), "x");
    const std::pair<const char*, const char*> expected[] = {
        {"data#DatabaseSource", "1"}, {"data#TextFileSource", "0"}, {"data#DbDriver", "0"},
        {"data#DbDsn", "qeltest"},    {"data#DbUserId", ""},        {"data#DbName", ""},
        {"data#TrainDbTable", "0"},   {"data#TestDbTable", "0"},    {"data#TrainDbSamples", "50"},
        {"data#TestDbSamples", "20"}, {"data#TrainDbIV", "0"},      {"data#TestDbIV", "0"},
        {"data#TrainDbSortBy", "0"},  {"data#TrainDbDesc", "0"},    {"data#train_Separator", "0"},
        {"data#train_Labels", "1"},   {"data#test_Labels", "0"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(parameterText(*run, key), QString::fromLatin1(value)) << key;
    // The exports were read into the run and deleted; the password is nowhere.
    EXPECT_FALSE(QFileInfo::exists(parameterText(*run, "data#train_Path")));
    EXPECT_FALSE(QFileInfo::exists(parameterText(*run, "data#test_Path")));
    EXPECT_FALSE(parameterText(*run, "data#train_Path").isEmpty());
    run->Disconnect(0);
    EXPECT_FALSE(folderHolds(QFileInfo(wizard.TempRunPath()).path(), Password));
    EXPECT_FALSE(folderHolds(shell.folder().path(), Password));
    EXPECT_EQ(shell::SettingsStore(QStringLiteral("Solvenar 3.0")).read("New QEL Run", "DbDSN", {}), "qeltest");
}

// Field names with a blank, a double quote, a line break and a semicolon, exported with Use Labels:
// the wizard's own check takes the file it has just written, the check page and the run hold the
// names as scoring writes them (the line break a space).
TEST_F(frmWizardDatabaseTest, OddFieldNamesReachTheRunAsScoringWritesThem)
{
    const QString broken = "line\nbreak \"q\"";
    box_->execute("qeltest", {"CREATE TABLE odd (\"with blank\" REAL, \"line\nbreak \"\"q\"\"\" REAL, \"a;b\" REAL)",
                              "INSERT INTO odd VALUES (1, 2, 3), (4, 5, 6), (7, 8, 9), (1, 0, 1)"});
    const QStringList names{"with blank", "line break \"q\"", "a;b"};
    HostedWizard host;
    host.start([&](const WizardWindowView& window) {
        toTrainingQueryStep(window);
        choose(*window.control<QComboBox>("cmbTables", 1), "odd");
        check(*window.control<QListWidget>("lstFields", 1), {"with blank", broken});
        choose(*window.control<QComboBox>("cmbDepVar", 1), "a;b");
        window.click(window.control<QCheckBox>("chkDbUseLabels", 1));
        window.nav(3);
        window.nav(3);
        EXPECT_EQ(window.form->CurrentStep(), StepCheckData);
        const auto* grid = window.control<QTableWidget>("flxDataSet");
        QStringList headings;
        for (int c = 0; c < grid->columnCount(); ++c)
            headings << grid->horizontalHeaderItem(c)->text();
        EXPECT_EQ(headings, (QStringList{names[0], names[1], "a;b (D.V.)"}));
        EXPECT_EQ(window.control<QLabel>("lblModelledColumn")->text(), "Modelled column: a;b (the last column)");
        window.nav(4);
    });
    EXPECT_TRUE(host.shell.errors().reports.empty());
    const QStringList messages = host.shell.prompter().messages();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    auto run = std::make_shared<::Run>();
    ASSERT_TRUE(run->Load(host.wizard.TempRunPath(), true));
    const std::shared_ptr<IDataSet3> training = run->GetDataSet(dsTrainingSet);
    ASSERT_NE(training, nullptr);
    QStringList labels;
    for (int32_t k = 0; k < training->Columns(); ++k)
        labels << training->GetLabel(k);
    EXPECT_EQ(labels, names);
    EXPECT_EQ(training->Rows(), 4);
    run->Disconnect(0);
}

TEST_F(frmWizardDatabaseTest, WhatTheQueryStepsForget)
{
    WizardWindow window([] {
        shell::SettingsStore settings(QStringLiteral("Solvenar 3.0"));
        settings.write(QStringLiteral("New QEL Run"), QStringLiteral("DbDSN"), QStringLiteral("qeltest"));
        settings.write(QStringLiteral("New QEL Run"), QStringLiteral("DbUID"), QStringLiteral("me"));
    });
    toDatabaseStep(window);
    EXPECT_EQ(window.control<QComboBox>("cmbDSN")->currentText(), "qeltest");
    EXPECT_EQ(window.control<QLineEdit>("txtUserId")->text(), "me");
    window.nav(3);
    auto* tables = window.control<QComboBox>("cmbTables", 1);
    EXPECT_EQ(items(*tables), (QStringList{"train", "test"}));

    // Back and Next keep a loaded table list, and so does a character typed into the source and
    // taken back. Another user id reloads it, and the page's table, fields and samples are
    // cleared.
    box_->execute("qeltest", odbctest::numberTable("extra", 5));
    window.nav(2);
    window.nav(3);
    EXPECT_EQ(tables->count(), 2);
    fillQuery(window, 1, "train", "50");
    window.nav(2);
    QLineEdit* source = window.control<QComboBox>("cmbDSN")->lineEdit();
    QTest::keyClick(source, Qt::Key_End);
    QTest::keyClick(source, Qt::Key_A);
    QTest::keyClick(source, Qt::Key_Backspace);
    EXPECT_EQ(source->text(), "qeltest");
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTrainingQuery);
    EXPECT_EQ(items(*tables), (QStringList{"train", "test"}));
    EXPECT_EQ(tables->currentText(), "train");
    window.nav(2);
    window.type("txtUserId", "someone");
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTrainingQuery);
    EXPECT_EQ(items(*tables), (QStringList{"train", "test", "extra"}));
    EXPECT_EQ(tables->currentIndex(), -1);
    EXPECT_EQ(window.control<QListWidget>("lstFields", 1)->count(), 0);
    EXPECT_EQ(window.control<QLineEdit>("txtSamples", 1)->text(), "");

    // A refusal keeps the step, with the focus on the box at fault.
    fillQuery(window, 1, "train", "3");
    window.shell.prompter().answer(MsgAnswer::OK);
    window.nav(3);
    EXPECT_EQ(window.form->CurrentStep(), StepTrainingQuery);
    EXPECT_EQ(window.shell.prompter().messages(), QStringList{"The number of samples must be higher than three."});
    EXPECT_EQ(window.focusName(), "txtSamples");

    // The testing table's 20 records do not limit the training page, and Back from the testing
    // page keeps both pages as they are.
    window.type("txtSamples", "50", 1);
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTestingQuery);
    auto* useTestSet = window.control<QCheckBox>("chkDbUseTestSet");
    window.click(useTestSet);
    fillQuery(window, 2, "test", QString());
    window.nav(2);
    EXPECT_EQ(tables->currentText(), "train");
    window.nav(3);
    EXPECT_EQ(window.form->CurrentStep(), StepTestingQuery);
    EXPECT_EQ(window.shell.prompter().messages().size(), 1);
    EXPECT_EQ(window.control<QComboBox>("cmbTables", 2)->currentText(), "test");

    // Unchecking Use Testing Set empties the testing page, sort and DESC included.
    choose(*window.control<QComboBox>("cmbSort", 2), "y");
    window.click(window.control<QCheckBox>("chkDesc", 2));
    window.click(useTestSet);
    for (const char* list : {"cmbTables", "cmbSort", "cmbDepVar"})
        EXPECT_EQ(window.control<QComboBox>(list, 2)->count(), 0) << list;
    EXPECT_EQ(window.control<QListWidget>("lstFields", 2)->count(), 0);
    EXPECT_FALSE(window.control<QCheckBox>("chkDesc", 2)->isChecked());
    EXPECT_FALSE(window.control<QComboBox>("cmbTables", 2)->isEnabled());

    // A change of the data source forgets both query pages.
    window.click(useTestSet);
    window.nav(2);
    window.nav(2);
    window.nav(2);
    ASSERT_EQ(window.form->CurrentStep(), StepDataSource);
    window.click(window.control<QRadioButton>("optDataSource", 0));
    window.click(window.control<QRadioButton>("optDataSource", 1));
    EXPECT_FALSE(useTestSet->isChecked());
    EXPECT_EQ(tables->count(), 0);
    EXPECT_EQ(window.control<QComboBox>("cmbTables", 2)->count(), 0);
    window.nav(3);
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTrainingQuery);
    EXPECT_EQ(items(*tables), (QStringList{"train", "test", "extra"}));
    EXPECT_EQ(tables->currentIndex(), -1);
}

TEST_F(frmWizardDatabaseTest, AnExportThatFailsTheCheckIsDeleted)
{
    WizardWindow window;
    toTrainingQueryStep(window, 1);
    fillQuery(window, 1, "train", "50");
    // A classification set needs 0 or 1 as its dependent variable.
    window.shell.prompter().answer(MsgAnswer::OK);
    window.nav(3);
    EXPECT_EQ(window.form->CurrentStep(), StepTrainingQuery);
    EXPECT_EQ(window.shell.prompter().messages(),
              QStringList{"Invalid Training set. Check dependent variable in row 1; it must be 0 or 1."});
    const QString exported = window.control<QLineEdit>("txtSetPath", 1)->text();
    EXPECT_FALSE(exported.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(exported));
    EXPECT_EQ(window.control<QComboBox>("cmbSeparator", 1)->currentIndex(), -1);
    EXPECT_TRUE(window.form->DataPath(1).isEmpty());
}

// Next from a filled training query page, then Back: the table, the ticked fields, the dependent
// variable, the samples and Use Labels are as the user left them; Next again takes the same set.
TEST_F(frmWizardDatabaseTest, NextThenBackKeepsTheTrainingQuery)
{
    WizardWindow window;
    toTestingQueryStep(window, "40");
    const QString exported = window.form->DataPath(1);
    window.nav(2);
    ASSERT_EQ(window.form->CurrentStep(), StepTrainingQuery);
    EXPECT_EQ(window.control<QComboBox>("cmbTables", 1)->currentText(), "train");
    auto* fields = window.control<QListWidget>("lstFields", 1);
    ASSERT_EQ(fields->count(), 3);
    EXPECT_EQ(fields->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(fields->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(fields->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(window.control<QComboBox>("cmbDepVar", 1)->currentText(), "z");
    EXPECT_EQ(window.control<QLineEdit>("txtSamples", 1)->text(), "40");
    EXPECT_TRUE(window.control<QCheckBox>("chkDbUseLabels", 1)->isChecked());
    EXPECT_TRUE(window.control<QLineEdit>("txtSamples", 1)->isEnabled());
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTestingQuery);
    EXPECT_EQ(window.form->DataPath(1), exported);
    EXPECT_TRUE(window.shell.prompter().messages().isEmpty())
        << window.shell.prompter().messages().join('|').toStdString();

    // A choice changed after Back is exported anew.
    window.nav(2);
    window.type("txtSamples", "30", 1);
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTestingQuery);
    EXPECT_NE(window.form->DataPath(1), exported);
}

// Back and Next keep both query pages as the user left them while the data source stays: from the
// testing page back and on again, and from the database page on without a change. Refresh on the
// database page loads the table lists afresh and the choices are gone.
TEST_F(frmWizardDatabaseTest, BackAndNextKeepTheQueryPagesUntilTheSourceChanges)
{
    WizardWindow window;
    toTrainingQueryStep(window);
    fillQuery(window, 1, "train", "40");
    choose(*window.control<QComboBox>("cmbSort", 1), "y");
    window.click(window.control<QCheckBox>("chkDesc", 1));
    window.click(window.control<QCheckBox>("chkDbUseLabels", 1));
    const QStringList training = choices(queryPage(*window.form, 1));
    EXPECT_EQ(training, (QStringList{"train", "x,y", "z", "40", "y", "ticked", "ticked"}));
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTestingQuery);
    window.click(window.control<QCheckBox>("chkDbUseTestSet"));
    fillQuery(window, 2, "test", "12");
    const QStringList testing = choices(queryPage(*window.form, 2));
    EXPECT_EQ(testing.mid(0, 4), (QStringList{"test", "x,y", "z", "12"}));

    window.nav(2);
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTestingQuery);
    EXPECT_EQ(choices(queryPage(*window.form, 2)), testing);

    window.nav(2);
    window.nav(2);
    ASSERT_EQ(window.form->CurrentStep(), StepDatabase);
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTrainingQuery);
    EXPECT_EQ(choices(queryPage(*window.form, 1)), training);
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTestingQuery);
    EXPECT_EQ(choices(queryPage(*window.form, 2)), testing);
    EXPECT_TRUE(window.shell.prompter().messages().isEmpty())
        << window.shell.prompter().messages().join('|').toStdString();

    window.nav(2);
    window.nav(2);
    window.click(window.control<QPushButton>("cmdRefreshDb"));
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTrainingQuery);
    EXPECT_EQ(choices(queryPage(*window.form, 1)).mid(0, 4), QStringList(4, QString()));
    fillQuery(window, 1, "train", "40");
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTestingQuery);
    EXPECT_EQ(choices(queryPage(*window.form, 2)).mid(0, 4), QStringList(4, QString()));
}

// The source typed into its box and the step left by Next's shortcut with the focus still in the
// box (which then reports its text again): Back and Next from the training query step find it as
// the user left it.
TEST_F(frmWizardDatabaseTest, ATypedSourceLeftByTheShortcutKeepsTheQueryStep)
{
    WizardWindow window;
    toDatabaseStep(window);
    EXPECT_TRUE(typeSourceAndPressNext(*window.control<QComboBox>("cmbDSN"), "qeltest",
                                       [&] { return window.form->CurrentStep() != StepDatabase; }));
    ASSERT_EQ(window.form->CurrentStep(), StepTrainingQuery);
    fillQuery(window, 1, "train", "40");
    const QStringList filled = choices(queryPage(*window.form, 1));

    window.nav(2);
    ASSERT_EQ(window.form->CurrentStep(), StepDatabase);
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTrainingQuery);
    EXPECT_EQ(choices(queryPage(*window.form, 1)), filled);
    EXPECT_TRUE(window.shell.prompter().messages().isEmpty())
        << window.shell.prompter().messages().join('|').toStdString();
}

// Refresh on the training query step, then Cancel while the records are counted: the step is as it
// was, and Next takes its set.
TEST_F(frmWizardDatabaseTest, ACancelledCountLeavesTheQueryStepAsItWas)
{
    box_->execute("qeltest", quickView("train"));
    WizardWindow window;
    toTrainingQueryStep(window);
    fillQuery(window, 1, "slow", "40");
    window.click(window.control<QCheckBox>("chkDbUseLabels", 1));
    const QStringList filled = choices(queryPage(*window.form, 1));
    box_->execute("qeltest", slowView("SQLite", "train"));
    {
        WaitWatcher watcher(*window.form, 200);
        window.click(window.control<QPushButton>("cmdRefresh", 1));
        ASSERT_GE(watcher.cancelledAt, 0);
        EXPECT_EQ(watcher.text, "Counting records.");
    }
    EXPECT_EQ(choices(queryPage(*window.form, 1)), filled);
    EXPECT_TRUE(window.control<QListWidget>("lstFields", 1)->isEnabled());
    EXPECT_TRUE(window.control<QComboBox>("cmbDepVar", 1)->isEnabled());
    window.screenshot("wizard-count-cancelled.png");

    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTestingQuery);
    EXPECT_FALSE(window.form->DataPath(1).isEmpty());
    EXPECT_TRUE(window.shell.prompter().messages().isEmpty())
        << window.shell.prompter().messages().join('|').toStdString();
}

namespace {

class StoredLogin : public ::testing::TestWithParam<std::string> {};

}  // namespace

// A data source that stores its user and password: with both boxes left empty the wizard connects
// as the source says, lists its tables and counts a table's records.
TEST_P(StoredLogin, TheQueryStepConnectsWithEmptyBoxes)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    ASSERT_TRUE(source->reset(source->numberTable("n", 10), &error)) << error.toStdString();
    WizardWindow window;
    toDatabaseStep(window);
    window.control<QLineEdit>("txtUserId")->clear();
    window.control<QLineEdit>("txtPassword")->clear();
    choose(*window.control<QComboBox>("cmbDSN"), source->storedLoginSource());
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTrainingQuery)
        << window.shell.prompter().messages().join('|').toStdString();
    EXPECT_EQ(items(*window.control<QComboBox>("cmbTables", 1)), QStringList{"n"});
    fillQuery(window, 1, "n", QString());
    EXPECT_EQ(window.control<QLineEdit>("txtSamples", 1)->text(), "10");
    EXPECT_TRUE(window.shell.prompter().messages().isEmpty())
        << window.shell.prompter().messages().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, StoredLogin, ::testing::Values("PostgreSQL", "MariaDB"), odbctest::SourceCaseName());

namespace {

class SilentSourceNext : public ::testing::TestWithParam<std::string> {};

}  // namespace

// Next on the database step while the source's server never answers: the window's thread stays
// free, the connect is given up at the login timeout with one message naming the source, and the
// wizard stays on the database step as it was.
TEST_P(SilentSourceNext, KeepsTheDatabaseStepWithOneMessage)
{
    const QString silent = QString::fromStdString(GetParam());
    SILENT_SOURCE_OR_SKIP(silent);
    WizardWindow window;
    toDatabaseStep(window);
    choose(*window.control<QComboBox>("cmbDSN"), silent);
    window.type("txtUserId", "qel");
    window.shell.prompter().answer(MsgAnswer::OK);
    const odbctest::TickWatch watch;
    window.nav(3);
    EXPECT_TRUE(odbctest::givenUpAtTheLoginTimeout(watch));
    EXPECT_EQ(window.shell.prompter().messages(),
              QStringList{QStringLiteral("The data source '%1' did not answer within 15 seconds.").arg(silent)});
    EXPECT_EQ(window.form->CurrentStep(), StepDatabase);
    EXPECT_EQ(window.control<QComboBox>("cmbDSN")->currentText(), silent);
    EXPECT_EQ(window.control<QLineEdit>("txtUserId")->text(), "qel");
    odbctest::SilentServers::hangUp();
}

INSTANTIATE_TEST_SUITE_P(StandIns, SilentSourceNext,
                         ::testing::Values("qelmahung", "qelmadeaf", "qelpghung", "qelpgdeaf"),
                         [](const ::testing::TestParamInfo<std::string>& pInfo) { return pInfo.param; });

// A testing table laid out y, x, z: its fields, exported in its order with their names, name the
// training query's x, y, z in another order and are refused on entering the check step. The table of
// the training query's order is taken.
TEST_F(frmWizardDatabaseTest, TestingFieldsThatNameTheTrainingFieldsInAnotherOrderAreRefused)
{
    box_->execute("qeltest", {"CREATE TABLE swapped AS SELECT y, x, z FROM test"});
    WizardWindow window;
    toTestingQueryStep(window, "50");
    window.click(window.control<QCheckBox>("chkDbUseTestSet"));
    fillQuery(window, 2, "swapped", QString());
    window.click(window.control<QCheckBox>("chkDbUseLabels", 2));
    window.shell.prompter().answer(MsgAnswer::OK);
    window.nav(3);
    EXPECT_EQ(window.form->CurrentStep(), StepTestingQuery);
    EXPECT_EQ(window.shell.prompter().messages(),
              QStringList{"The fields of the testing query name the training query's fields in another order: \"y\", "
                          "\"x\", \"z\", where the run reads \"x\", \"y\", \"z\". Moved: \"y\" from column 2 to 1, "
                          "\"x\" from column 1 to 2. Values "
                          "are read by position: query a table or view whose fields stand in the run's order."});
    EXPECT_EQ(window.shell.prompter().prompts().back().message.icon, shell::MsgIcon::Critical);
    EXPECT_FALSE(window.control<QPushButton>("cmdNav", 4)->isEnabled());

    fillQuery(window, 2, "test", QString());
    window.nav(3);
    EXPECT_EQ(window.form->CurrentStep(), StepCheckData);
    EXPECT_EQ(window.shell.prompter().messages().size(), 1);
}

namespace {

class TestingQueryOrder : public ::testing::TestWithParam<std::string> {};

// The query page filled with the table's fields as the table lists them, the last one dependent.
void fillInTableOrder(const WizardWindowView& window, int page, const QString& table)
{
    choose(*window.control<QComboBox>("cmbTables", page), table);
    QListWidget& fields = *window.control<QListWidget>("lstFields", page);
    QStringList names;
    for (int row = 0; row < fields.count(); ++row)
        names << fields.item(row)->text();
    ASSERT_EQ(names.size(), 3);
    check(fields, names.first(2));
    choose(*window.control<QComboBox>("cmbDepVar", page), names.last());
}

}  // namespace

// A testing query whose fields name the training query's fields in another order is refused on
// entering the check step whatever "Use Labels" says on either query step: a query always has its
// field names, and they compare whatever their case. A table of the training query's order is taken.
TEST_P(TestingQueryOrder, FieldsInAnotherOrderAreRefusedWhateverUseLabelsSays)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    ASSERT_TRUE(source->reset(source->numberTable("train", 60) + TestAndSwappedTables(*source), &error))
        << error.toStdString();
    const struct {
        const char* table;
        bool trainingLabels;
        bool testingLabels;
        const char* names;  // as the message names them, or null where the check step is reached
        const char* moved;
    } cases[] = {
        {"swapped", true, false, "\"y\", \"x\", \"z\"", "\"y\" from column 2 to 1, \"x\" from column 1 to 2"},
        {"swapped", false, false, "\"y\", \"x\", \"z\"", "\"y\" from column 2 to 1, \"x\" from column 1 to 2"},
        {"swapped", false, true, "\"y\", \"x\", \"z\"", "\"y\" from column 2 to 1, \"x\" from column 1 to 2"},
        {"Capitals", false, false, "\"Y\", \"X\", \"Z\"", "\"Y\" from column 2 to 1, \"X\" from column 1 to 2"},
        {"test", false, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.trainingLabels ? " training labels" : "") +
                     (c.testingLabels ? " testing labels" : ""));
        WizardWindow window;
        toDatabaseStep(window);
        window.type("txtUserId", source->user());
        window.type("txtPassword", source->password());
        choose(*window.control<QComboBox>("cmbDSN"), source->dataSource());
        window.nav(3);
        ASSERT_EQ(window.form->CurrentStep(), StepTrainingQuery)
            << window.shell.prompter().messages().join('|').toStdString();
        fillQuery(window, 1, "train", "50");
        if (c.trainingLabels)
            window.click(window.control<QCheckBox>("chkDbUseLabels", 1));
        window.nav(3);
        ASSERT_EQ(window.form->CurrentStep(), StepTestingQuery);
        window.click(window.control<QCheckBox>("chkDbUseTestSet"));
        fillInTableOrder(window, 2, c.table);
        if (c.testingLabels)
            window.click(window.control<QCheckBox>("chkDbUseLabels", 2));
        if (c.names)
            window.shell.prompter().answer(MsgAnswer::OK);
        window.nav(3);
        if (!c.names) {
            EXPECT_EQ(window.form->CurrentStep(), StepCheckData);
            EXPECT_TRUE(window.shell.prompter().messages().isEmpty())
                << window.shell.prompter().messages().join('|').toStdString();
            continue;
        }
        EXPECT_EQ(window.form->CurrentStep(), StepTestingQuery);
        EXPECT_EQ(window.shell.prompter().messages(),
                  QStringList{QStringLiteral(
                                  "The fields of the testing query name the training query's fields in "
                                  "another order: %1, where the run reads \"x\", \"y\", \"z\". Moved: %2. Values are "
                                  "read by position: query a table or view whose fields stand in the "
                                  "run's order.")
                                  .arg(QString::fromLatin1(c.names), QString::fromLatin1(c.moved))});
        EXPECT_FALSE(window.control<QPushButton>("cmdNav", 4)->isEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, TestingQueryOrder, ::testing::Values("SQLite", "PostgreSQL"),
                         odbctest::SourceCaseName());

// Help opens the program's help at the page of the step shown, on every step of the wizard, and
// the page holds the place the topic names.
TEST_F(frmWizardDatabaseTest, HelpOpensThePageOfEachStep)
{
    wizardtest::DataFiles files;
    const QString series = files.write("series.txt", wizardtest::numberRows(40, 1));
    std::map<int, QString> shown;
    WizardWindow window;
    ctLWiz control;
    window.form->Init(&control, &window.shell.errors());
    const auto help = [&] {
        window.nav(0);
        auto* frame = window.form->findChild<QDialog*>("frmHelp");
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isVisible());
        const QUrl source = frame->findChild<QTextBrowser*>("brwHelp")->source();
        shown[window.form->CurrentStep()] = source.fileName() + "#" + source.fragment();
    };
    // The database road to the check step, then the text files and the time series.
    help();
    window.nav(3);
    help();
    window.type("txtRunName", "From queries");
    window.nav(3);
    help();
    window.click(window.control<QRadioButton>("optDataSource", 1));
    window.nav(3);
    help();
    choose(*window.control<QComboBox>("cmbDSN"), "qeltest");
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTrainingQuery);
    help();
    fillQuery(window, 1, "train", "50");
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTestingQuery);
    help();
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepCheckData);
    help();
    for (int back = 0; back < 5; ++back)
        window.nav(2);
    ASSERT_EQ(window.form->CurrentStep(), StepRunCategory);
    window.toTextFileStep("Series", 2);
    help();
    window.type("txtSetPath", series, 1);
    window.nav(3);
    ASSERT_EQ(window.form->CurrentStep(), StepTimeSeries);
    help();
    EXPECT_TRUE(window.shell.prompter().messages().isEmpty())
        << window.shell.prompter().messages().join('|').toStdString();
    window.screenshot("wizard-help-time-series.png");

    const std::map<int, QString> topics{
        {StepIntroduction, "wizard.htm#introduction"},
        {StepRunCategory, "wizard.htm#complexity"},
        {StepDataSource, "wizard.htm#source"},
        {StepTextFile, "wizard.htm#textfiles"},
        {StepDatabase, "database.htm#database"},
        {StepTrainingQuery, "database.htm#query"},
        {StepTestingQuery, "database.htm#testingquery"},
        {StepTimeSeries, "wizard.htm#timeseries"},
        {StepCheckData, "wizard.htm#check"},
    };
    EXPECT_EQ(shown, topics);
    for (const auto& [step, topic] : topics) {
        QFile page(QDir(control.HelpFile()).filePath(topic.section('#', 0, 0)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
        EXPECT_TRUE(page.readAll().contains("<a name=\"" + topic.section('#', 1).toUtf8() + "\">"))
            << topic.toStdString();
    }
}

namespace {

class QuerySort : public ::testing::TestWithParam<std::string> {};

// The first column of the set's records.
QList<double> firstColumn(IDataSet3& pSet)
{
    QList<double> values;
    for (int32_t row = 0; row < pSet.Rows(); ++row)
        values << pSet.GetItem(0, row);
    return values;
}

}  // namespace

// Sort By and DESC on both query steps reach the queries: the samples of each set are the first
// records of the order chosen on its step ("(None)": as the server returns them), in that order,
// and the run keeps the choices.
TEST_P(QuerySort, EachSetTakesTheFirstRecordsOfItsOrder)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    ASSERT_TRUE(source->reset(MixedTable(*source), &error)) << error.toStdString();
    const struct {
        SortChoice training, testing;
        QList<double> trainingX, testingX;
    } cases[] = {
        {{"x", true}, {"w w", false}, {10, 9, 8, 7, 6}, {4, 6, 3, 8}},
        {{"(None)", false}, {"x", true}, {5, 2, 9, 7, 1}, {10, 9, 8, 7}},
        {{"x", false}, {"(None)", true}, {1, 2, 3, 4, 5}, {5, 2, 9, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.training.field.toStdString() + " / " + c.testing.field.toStdString());
        HostedWizard hosted;
        hosted.start([&](const WizardWindowView& window) {
            toDatabaseStep(window);
            window.type("txtUserId", source->user());
            window.type("txtPassword", source->password());
            choose(*window.control<QComboBox>("cmbDSN"), source->dataSource());
            window.nav(3);
            ASSERT_EQ(window.form->CurrentStep(), StepTrainingQuery);
            fillQuery(window, 1, "mixed", "5");
            chooseOrder(queryPage(*window.form, 1), c.training);
            window.nav(3);
            ASSERT_EQ(window.form->CurrentStep(), StepTestingQuery);
            window.click(window.control<QCheckBox>("chkDbUseTestSet"));
            fillQuery(window, 2, "mixed", "4");
            chooseOrder(queryPage(*window.form, 2), c.testing);
            window.nav(3);
            ASSERT_EQ(window.form->CurrentStep(), StepCheckData);
            window.nav(4);
        });
        EXPECT_TRUE(hosted.shell.errors().reports.empty());
        EXPECT_TRUE(hosted.shell.prompter().messages().isEmpty())
            << hosted.shell.prompter().messages().join('|').toStdString();
        auto run = std::make_shared<::Run>();
        ASSERT_TRUE(run->Load(hosted.wizard.TempRunPath(), true));
        ASSERT_NE(run->GetDataSet(dsTestingSet), nullptr);
        EXPECT_EQ(firstColumn(*run->GetDataSet(dsTrainingSet)), c.trainingX);
        EXPECT_EQ(firstColumn(*run->GetDataSet(dsTestingSet)), c.testingX);
        EXPECT_EQ(parameterText(*run, "data#TrainDbDesc"), c.training.descending ? "1" : "0");
        run->Disconnect(0);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, QuerySort, ::testing::ValuesIn(odbctest::testSourceNames()),
                         odbctest::SourceCaseName());
