// A set changed from a query of the SQLite ODBC sandbox (tables "train" of 60 and "test" of 20
// records, fields x, y, z): Replace deletes the export once the set holds it, Create keeps it, and
// Back and Next keep the query page as the user left it until the data source changes.
#include "WizardFixtures.h"

#include "ChangeSetWiz.h"
#include "QueryPageActions.h"
#include "frmWizard.h"

#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "objectmodel/Models.h"
#include "odbctest/OdbcSandbox.h"
#include "odbctest/TestSources.h"
#include "platform/ProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

using culdanetest::Files;
using culdanetest::pathParameter;
using culdanetest::WindowView;
using namespace querytest;
using Kind = culdanetest::Files::Kind;

namespace {

class ChangeSetFromQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box_ = TrainAndTestSource();
        if (box_ == nullptr)
            GTEST_SKIP() << "The SQLite ODBC driver (libsqliteodbc) is not installed.";
        wizard.SetErrObj(shell.errors());
    }

    // The query page filled: the table, x and y checked, z dependent, the samples typed.
    static void fillQuery(const WindowView& window, const QString& table, const QString& samples)
    {
        choose(*window.control<QComboBox>("cmbTables", 1), table);
        check(*window.control<QListWidget>("lstFields", 1), {"x", "y"});
        choose(*window.control<QComboBox>("cmbDepVar", 1), "z");
        auto* box = window.control<QLineEdit>("txtSamples", 1);
        box->setText(samples);
    }

    // From the data-source page to the query page of the sandbox's source.
    static void toQueryPage(const WindowView& window)
    {
        window.control<QRadioButton>("optDataSource", 1)->click();
        window.nav(3);
        choose(*window.control<QComboBox>("cmbDSN"), "qeltest");
        window.nav(3);
    }

    odbctest::OdbcSandbox* box_ = nullptr;
    Files files;
    shelltest::ShellTestContext shell;
    Culdane::ChangeSetWiz wizard{shell.prompter()};
};

}  // namespace

TEST_F(ChangeSetFromQueryTest, ReplaceDeletesTheExportAndBackFromTheCheckPageKeepsTheQuery)
{
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding, true);
    shell.prompter().onModal([&](QDialog& dialog) {
        const WindowView window(dialog);
        toQueryPage(window);
        auto* tables = window.control<QComboBox>("cmbTables", 1);
        EXPECT_EQ(items(*tables), (QStringList{"train", "test"}));
        fillQuery(window, "train", "30");
        window.control<QCheckBox>("chkDbUseLabels", 1)->click();
        window.screenshot("changeset-query.png");
        window.nav(3);
        EXPECT_EQ(window.control<QTableWidget>("flxDataSet")->horizontalHeaderItem(0)->text(), "x");
        EXPECT_EQ(window.control<QLabel>("lblOverMax")->text(), "Loaded 30 samples; showing 30 samples.");

        // Back finds the page as it was left; a changed number of samples is exported anew.
        window.nav(2);
        EXPECT_EQ(window.control<QRadioButton>("optDataSource", 1)->isChecked(), true);
        EXPECT_EQ(tables->currentText(), "train");
        EXPECT_EQ(checkedCount(*window.control<QListWidget>("lstFields", 1)), 2);
        EXPECT_EQ(window.control<QComboBox>("cmbDepVar", 1)->currentText(), "z");
        EXPECT_EQ(window.control<QLineEdit>("txtSamples", 1)->text(), "30");
        window.control<QLineEdit>("txtSamples", 1)->setText("40");
        window.nav(3);
        window.nav(4);
        return dialog.result();
    });
    EXPECT_TRUE(wizard.Replace(2, dsTrainingSet, run));
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Rows(), 40);
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->GetLabel(0), "x");
    EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), 5);
    // The parameter names the export, which is gone.
    const QString exported = pathParameter(*run, "data#train_Path");
    EXPECT_FALSE(exported.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(exported));
}

// Help opens the program's help at the page of the page shown, on every page of the wizard, and the
// help page holds the place the topic names.
TEST_F(ChangeSetFromQueryTest, HelpOpensThePageOfEachPage)
{
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding, true);
    std::map<int, QString> shown;
    shell.prompter().onModal([&](QDialog& dialog) {
        const WindowView window(dialog);
        const auto& form = dynamic_cast<Culdane::frmWizard&>(dialog);
        const auto help = [&] {
            window.nav(0);
            auto* frame = dialog.findChild<QDialog*>("frmHelp");
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->isVisible());
            const QUrl source = frame->findChild<QTextBrowser*>("brwHelp")->source();
            shown[form.CurrentStep()] = source.fileName() + "#" + source.fragment();
        };
        help();
        toQueryPage(window);
        help();
        fillQuery(window, "train", "30");
        window.nav(3);
        help();
        window.nav(2);
        window.nav(2);
        help();
        window.nav(2);
        window.control<QRadioButton>("optDataSource", 0)->click();
        window.nav(3);
        help();
        window.nav(1);
        return dialog.result();
    });
    EXPECT_FALSE(wizard.Replace(2, dsTrainingSet, run));
    EXPECT_TRUE(shell.prompter().messages().isEmpty()) << shell.prompter().messages().join('|').toStdString();
    const std::map<int, QString> topics{
        {Culdane::StepDataSource, "menus.htm#order"},     {Culdane::StepTextFile, "wizard.htm#textfiles"},
        {Culdane::StepDatabase, "database.htm#database"}, {Culdane::StepQuery, "database.htm#query"},
        {Culdane::StepCheckData, "wizard.htm#check"},
    };
    EXPECT_EQ(shown, topics);
    for (const auto& [step, topic] : topics) {
        QFile page(QDir(platform::programFile("help")).filePath(topic.section('#', 0, 0)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
        EXPECT_TRUE(page.readAll().contains("<a name=\"" + topic.section('#', 1).toUtf8() + "\">"))
            << topic.toStdString();
    }
}

// The query page is captioned for the set it reads, as the new-run wizard's two query pages are.
TEST_F(ChangeSetFromQueryTest, TheQueryPageIsCaptionedForTheSetItChanges)
{
    const struct {
        const char* name;
        DataSetEnum set;
        bool create;
        const char* caption;
    } cases[] = {
        {"replacing the training set", dsTrainingSet, false, "Training set query"},
        {"replacing the testing set", dsTestingSet, false, "Testing set query"},
        {"adding a testing set", dsTestingSet, true, "Testing set query"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<::Run> run = files.run(QStringLiteral("%1.qel").arg(c.name), Kind::FunctionFinding, !c.create);
        QString caption;
        QString title;
        shell.prompter().onModal([&](QDialog& dialog) {
            const WindowView window(dialog);
            toQueryPage(window);
            caption = window.control<QLabel>("lblStep", 4)->text();
            title = dialog.windowTitle();
            window.nav(1);
            return dialog.result();
        });
        EXPECT_FALSE(c.create ? wizard.Create(2, c.set, run) : wizard.Replace(2, c.set, run));
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(title, "Solvenar 3.0 - Database Query");
    }
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(ChangeSetFromQueryTest, CreateKeepsTheExport)
{
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding);
    shell.prompter().onModal([&](QDialog& dialog) {
        const WindowView window(dialog);
        toQueryPage(window);
        fillQuery(window, "test", "20");
        window.nav(3);
        window.nav(4);
        return dialog.result();
    });
    EXPECT_TRUE(wizard.Create(2, dsTestingSet, run));
    ASSERT_NE(run->GetDataSet(dsTestingSet), nullptr);
    EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), 20);
    EXPECT_TRUE(QFileInfo(pathParameter(*run, "data#test_Path")).isFile());
}

// Next from the database page without a change finds the query page as the user left it, and so
// does Back from the check page and Next again; another user id loads the table list afresh and the
// choices are gone.
TEST_F(ChangeSetFromQueryTest, BackAndNextKeepTheQueryPageUntilTheSourceChanges)
{
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding);
    shell.prompter().onModal([&](QDialog& dialog) {
        const WindowView window(dialog);
        toQueryPage(window);
        fillQuery(window, "train", "30");
        window.control<QCheckBox>("chkDbUseLabels", 1)->click();
        const QStringList kept = choices(queryPage(dialog, 1));
        EXPECT_EQ(kept, (QStringList{"train", "x,y", "z", "30", "(None)", "-", "ticked"}));

        window.nav(2);
        window.nav(3);
        EXPECT_EQ(choices(queryPage(dialog, 1)), kept);
        window.nav(3);
        EXPECT_EQ(window.control<QLabel>("lblOverMax")->text(), "Loaded 30 samples; showing 30 samples.");
        window.nav(2);
        window.nav(3);
        EXPECT_EQ(window.control<QLabel>("lblOverMax")->text(), "Loaded 30 samples; showing 30 samples.");
        window.nav(2);
        EXPECT_EQ(choices(queryPage(dialog, 1)), kept);
        EXPECT_TRUE(shell.prompter().messages().isEmpty()) << shell.prompter().messages().join('|').toStdString();

        window.nav(2);
        window.control<QLineEdit>("txtUserId")->setText("someone");
        window.nav(3);
        EXPECT_EQ(choices(queryPage(dialog, 1)).mid(0, 4), QStringList(4, QString()));
        window.nav(1);
        return dialog.result();
    });
    EXPECT_FALSE(wizard.Create(2, dsTestingSet, run));
}

// The source typed into its box and the page left by Next's shortcut with the focus still in the
// box (which then reports its text again): Back and Next from the query page find it as the user
// left it.
TEST_F(ChangeSetFromQueryTest, ATypedSourceLeftByTheShortcutKeepsTheQueryPage)
{
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding);
    shell.prompter().onModal([&](QDialog& dialog) {
        const WindowView window(dialog);
        window.control<QRadioButton>("optDataSource", 1)->click();
        window.nav(3);
        const auto& form = dynamic_cast<const Culdane::frmWizard&>(dialog);
        EXPECT_TRUE(typeSourceAndPressNext(*window.control<QComboBox>("cmbDSN"), "qeltest",
                                           [&] { return form.CurrentStep() != Culdane::StepDatabase; }));
        EXPECT_EQ(form.CurrentStep(), Culdane::StepQuery);
        EXPECT_EQ(window.control<QComboBox>("cmbTables", 1)->count(), 2);
        fillQuery(window, "train", "30");
        const QStringList filled = choices(queryPage(dialog, 1));

        window.nav(2);
        window.nav(3);
        EXPECT_EQ(choices(queryPage(dialog, 1)), filled);
        EXPECT_TRUE(shell.prompter().messages().isEmpty()) << shell.prompter().messages().join('|').toStdString();
        window.nav(1);
        return dialog.result();
    });
    EXPECT_FALSE(wizard.Create(2, dsTestingSet, run));
}

// Refresh on the query page, then Cancel while the records are counted: the page is as it was, and
// Next takes its set.
TEST_F(ChangeSetFromQueryTest, ACancelledCountLeavesTheQueryPageAsItWas)
{
    box_->execute("qeltest", quickView("train"));
    std::shared_ptr<::Run> run = files.run("run.qel", Kind::FunctionFinding);
    shell.prompter().onModal([&](QDialog& dialog) {
        const WindowView window(dialog);
        toQueryPage(window);
        fillQuery(window, "slow", "30");
        const QStringList filled = choices(queryPage(dialog, 1));
        box_->execute("qeltest", slowView("SQLite", "train"));
        {
            WaitWatcher watcher(dialog, 200);
            window.control<QPushButton>("cmdRefresh", 1)->click();
            EXPECT_GE(watcher.cancelledAt, 0);
        }
        EXPECT_EQ(choices(queryPage(dialog, 1)), filled);
        EXPECT_TRUE(window.control<QListWidget>("lstFields", 1)->isEnabled());
        window.nav(3);
        EXPECT_EQ(window.control<QLabel>("lblOverMax")->text(), "Loaded 30 samples; showing 30 samples.");
        EXPECT_TRUE(shell.prompter().messages().isEmpty()) << shell.prompter().messages().join('|').toStdString();
        window.nav(4);
        return dialog.result();
    });
    EXPECT_TRUE(wizard.Create(2, dsTestingSet, run));
    ASSERT_NE(run->GetDataSet(dsTestingSet), nullptr);
    EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), 30);
}

namespace {

class ChangeSetFromServerQuery : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { wizard.SetErrObj(shell.errors()); }

    // From the data-source page to the query page of the source, with its login typed.
    static void toServerQueryPage(const WindowView& window, const odbctest::TestSource& source)
    {
        window.control<QRadioButton>("optDataSource", 1)->click();
        window.nav(3);
        window.control<QLineEdit>("txtUserId")->setText(source.user());
        window.control<QLineEdit>("txtPassword")->setText(source.password());
        choose(*window.control<QComboBox>("cmbDSN"), source.dataSource());
        window.nav(3);
    }

    Files files;
    shelltest::ShellTestContext shell;
    Culdane::ChangeSetWiz wizard{shell.prompter()};
};

// What a refusal must leave of a run: its sets, their paths and its models.
struct RunState {
    explicit RunState(::Run& pRun)
        : trainingPath(pathParameter(pRun, "data#train_Path")),
          testingPath(pathParameter(pRun, "data#test_Path")),
          trainingRows(pRun.GetDataSet(dsTrainingSet)->Rows()),
          testingRows(pRun.GetDataSet(dsTestingSet)->Rows()),
          firstLabel(pRun.GetDataSet(dsTestingSet)->GetLabel(0)),
          models(pRun.RunModels()->count())
    {
    }
    bool operator==(const RunState&) const = default;

    QString trainingPath, testingPath;
    int32_t trainingRows, testingRows;
    QString firstLabel;
    int32_t models;
};

}  // namespace

// The fields of a table laid out y, x, z (in any case), exported in its order, against a run of x,
// y and z: refused on Next whatever the query page's "Use Labels" says, a query always naming its
// fields, and the run and its file stay as they were. The table of the run's order is taken.
TEST_P(ChangeSetFromServerQuery, FieldsThatNameTheRunsVariablesInAnotherOrderAreRefused)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    ASSERT_TRUE(source->reset(TestAndSwappedTables(*source), &error)) << error.toStdString();
    const struct {
        const char* table;
        bool labels;
        const char* names;  // as the message names them, or null where the set is taken
        const char* moved;
    } cases[] = {
        {"swapped", true, "\"y\", \"x\", \"z\"", "\"y\" from column 2 to 1, \"x\" from column 1 to 2"},
        {"swapped", false, "\"y\", \"x\", \"z\"", "\"y\" from column 2 to 1, \"x\" from column 1 to 2"},
        {"Capitals", false, "\"Y\", \"X\", \"Z\"", "\"Y\" from column 2 to 1, \"X\" from column 1 to 2"},
        {"test", false, nullptr, nullptr},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.labels ? " with labels" : ""));
        std::shared_ptr<::Run> run =
            files.run(QStringLiteral("run%1.qel").arg(++number), Kind::FunctionFinding, true, "x y z");
        const RunState before(*run);
        shell.prompter().clearPrompts();
        shell.prompter().onModal([&](QDialog& dialog) {
            const WindowView window(dialog);
            toServerQueryPage(window, *source);
            EXPECT_EQ(dynamic_cast<Culdane::frmWizard&>(dialog).CurrentStep(), Culdane::StepQuery);
            choose(*window.control<QComboBox>("cmbTables", 1), QString::fromLatin1(c.table));
            const QString table = QString::fromLatin1(c.table);
            const bool capitals = table.front().isUpper();
            check(*window.control<QListWidget>("lstFields", 1), table == "swapped" ? QStringList{"y", "x"}
                                                                : capitals         ? QStringList{"Y", "X"}
                                                                                   : QStringList{"x", "y"});
            choose(*window.control<QComboBox>("cmbDepVar", 1), capitals ? "Z" : "z");
            window.control<QLineEdit>("txtSamples", 1)->setText("20");
            auto* useLabels = window.control<QCheckBox>("chkDbUseLabels", 1);
            if (useLabels->isChecked() != c.labels)
                useLabels->click();
            if (c.names)
                shell.prompter().answer(shell::MsgAnswer::OK);
            window.nav(3);
            if (c.names) {
                EXPECT_EQ(dynamic_cast<Culdane::frmWizard&>(dialog).CurrentStep(), Culdane::StepQuery);
                window.nav(1);
            } else {
                window.nav(4);
            }
            return dialog.result();
        });
        EXPECT_EQ(wizard.Replace(2, dsTestingSet, run), !c.names);
        EXPECT_TRUE(shell.errors().reports.empty());
        if (!c.names) {
            EXPECT_EQ(shell.prompter().messages(), QStringList{});
            EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), 20);
            run->Disconnect(0);
            continue;
        }
        EXPECT_EQ(shell.prompter().messages(),
                  QStringList{
                      QStringLiteral("The fields of the query name the run's variables in another order: %1, "
                                     "where the run reads \"x\", \"y\", \"z\". Moved: %2. Values are read by position: "
                                     "query a table or view whose fields stand in the run's order.")
                          .arg(QString::fromLatin1(c.names), QString::fromLatin1(c.moved))});
        EXPECT_EQ(RunState(*run), before);
        const QString path = run->Path();
        run->Disconnect(0);
        auto saved = std::make_shared<::Run>();
        ASSERT_TRUE(saved->Load(path, true));
        EXPECT_EQ(RunState(*saved), before);
        saved->Disconnect(0);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, ChangeSetFromServerQuery, ::testing::Values("SQLite", "PostgreSQL"),
                         odbctest::SourceCaseName());

namespace {

class ChangeSetQuerySort : public ChangeSetFromServerQuery {};

}  // namespace

// Sort By reaches the query (the page has no DESC): the new set's samples are the first records of
// the field's order ("(None)": as the server returns them), in that order.
TEST_P(ChangeSetQuerySort, TheSetTakesTheFirstRecordsOfTheSortField)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    ASSERT_TRUE(source->reset(MixedTable(*source), &error)) << error.toStdString();
    const struct {
        QString sortBy;
        QList<double> x;
    } cases[] = {
        {"(None)", {5, 2, 9, 7, 1}},
        {"x", {1, 2, 3, 4, 5}},
        {"w w", {4, 6, 3, 8, 10}},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sortBy.toStdString());
        std::shared_ptr<::Run> run =
            files.run(QStringLiteral("sorted%1.qel").arg(++number), Kind::FunctionFinding, true, "x y z");
        shell.prompter().onModal([&](QDialog& dialog) {
            const WindowView window(dialog);
            toServerQueryPage(window, *source);
            choose(*window.control<QComboBox>("cmbTables", 1), "mixed");
            check(*window.control<QListWidget>("lstFields", 1), {"x", "y"});
            choose(*window.control<QComboBox>("cmbDepVar", 1), "z");
            window.control<QLineEdit>("txtSamples", 1)->setText("5");
            chooseOrder(queryPage(dialog, 1), {c.sortBy});
            window.nav(3);
            EXPECT_EQ(dynamic_cast<Culdane::frmWizard&>(dialog).CurrentStep(), Culdane::StepCheckData);
            window.nav(4);
            return dialog.result();
        });
        EXPECT_TRUE(wizard.Replace(2, dsTestingSet, run));
        EXPECT_TRUE(shell.errors().reports.empty());
        EXPECT_EQ(shell.prompter().messages(), QStringList{});
        IDataSet3& set = *run->GetDataSet(dsTestingSet);
        QList<double> x;
        for (int32_t row = 0; row < set.Rows(); ++row)
            x << set.GetItem(0, row);
        EXPECT_EQ(x, c.x);
        run->Disconnect(0);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, ChangeSetQuerySort, ::testing::ValuesIn(odbctest::testSourceNames()),
                         odbctest::SourceCaseName());
