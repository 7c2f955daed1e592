#include "wizardshared/DatabaseStep.h"
#include "wizardshared/ExportWait.h"
#include "wizardshared/QueryStep.h"
#include "wizardshared/SharedFileFunctions.h"

#include "DriverCases.h"
#include "QueryPageActions.h"

#include "odbctest/OdbcSandbox.h"
#include "odbctest/SilentServerStop.h"
#include "odbctest/SilentServers.h"
#include "odbctest/TestSources.h"
#include "odbctest/Threads.h"
#include "platform/ThreadCalls.h"
#include "shelltest/ShellTestContext.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>

using namespace wizardshared;
using namespace querytest;
using drivertest::exportFiles;
using shell::MsgAnswer;

namespace {

const QString Dsn = QStringLiteral("DSN=qeltest;UID=;PWD=;");

class QueryPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        box_ = TrainAndTestSource();
        if (box_ == nullptr)
            GTEST_SKIP() << "The SQLite ODBC driver (libsqliteodbc) is not installed.";
        ASSERT_TRUE(training_.PrepareQueryPage());
        ASSERT_TRUE(testing_.PrepareQueryPage());
    }
    void TearDown() override { files_.DeleteTempFiles(); }

    // Training table, x and y checked, z dependent.
    void fillTraining(const QString& samples)
    {
        choose(*training_.cmbTables, "train");
        check(*training_.lstFields, {"x", "y"});
        choose(*training_.cmbDepVar, "z");
        training_.txtSamples->setText(samples);
    }

    shelltest::ShellTestContext shell_;
    MessageTarget messages_{shell_.prompter(), QStringLiteral("Varnoke Solvenar 3.0")};
    QueryStep training_{{1, true}, messages_, [] { return Dsn; }};
    QueryStep testing_{{2, true}, messages_, [] { return Dsn; }};
    SharedFileFunctions files_;
    odbctest::OdbcSandbox* box_ = nullptr;
};

}  // namespace

TEST(DatabaseStepPage, DriverSwitchingAndBrowse)
{
    ODBC_SANDBOX_OR_SKIP(box);
    shelltest::ShellTestContext shell;
    DatabaseStep page({shell.prompter(), QStringLiteral("Varnoke Solvenar 3.0")}, NewRunDriverSetting());
    page.LoadDriverList();
    EXPECT_EQ(items(*page.cmbDriver), (QStringList{"ODBC", "SQL Server", "Microsoft Access"}));
    EXPECT_EQ(page.txtPassword->echoMode(), QLineEdit::Password);
    int changes = 0;
    QObject::connect(&page, &DatabaseStep::connectionChanged, [&] { ++changes; });

    // Edits tell nothing by themselves (the wizards compare the connection); each driver chosen
    // does.
    page.txtUserId->setText("me");
    page.txtPassword->setText("secret");
    EXPECT_EQ(changes, 0);
    page.cmbDriver->setCurrentIndex(DriverAccess);
    EXPECT_EQ(page.lblDatabase[1]->text(), "Database path");
    for (QLineEdit* box : {page.txtUserId, page.txtPassword, page.txtDatabase}) {
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_FALSE(page.lblDatabase[2]->isEnabled());
    EXPECT_TRUE(page.cmdGetDbPath->isEnabled());
    shell.prompter().chooseFile("/data/runs.mdb");
    page.cmdGetDbPath->click();
    EXPECT_EQ(page.cmbDSN->currentText(), "/data/runs.mdb");
    EXPECT_EQ(shell.prompter().prompts().back().file.filter, "Access Files (*.mdb)|*.mdb");

    page.cmbDriver->setCurrentIndex(DriverSqlServer);
    EXPECT_EQ(page.lblDatabase[1]->text(), "Write a server name");
    EXPECT_TRUE(page.txtDatabase->isEnabled());
    EXPECT_TRUE(page.lblDatabase[4]->isEnabled());

    page.cmbDriver->setCurrentIndex(DriverOdbc);
    const QStringList sources = items(*page.cmbDSN);
    ASSERT_FALSE(sources.isEmpty());
    EXPECT_EQ(sources.first(), "(None)");
    EXPECT_TRUE(sources.contains("qeltest"));
    EXPECT_FALSE(page.txtDatabase->isEnabled());
    EXPECT_FALSE(page.lblDatabase[4]->isEnabled());
    EXPECT_EQ(changes, 3);

    // Test: both messages, the refusal with its focus.
    page.cmbDSN->setEditText("qeltest");
    shell.prompter().answer(MsgAnswer::OK);
    page.cmdTestDb->click();
    page.cmbDSN->setEditText("(None)");
    shell.prompter().answer(MsgAnswer::OK);
    page.cmdTestDb->click();
    EXPECT_EQ(shell.prompter().messages(), (QStringList{"Test completed successfully.", "Choose a valid DSN."}));
    // A source without its driver library: the message shown names the library.
    page.cmbDSN->setEditText("qelnodriver");
    shell.prompter().answer(MsgAnswer::OK);
    page.cmdTestDb->click();
    ASSERT_EQ(shell.prompter().messages().size(), 3);
    EXPECT_TRUE(shell.prompter().messages().last().contains(odbctest::OdbcSandbox::MissingDriverLibrary))
        << shell.prompter().messages().last().toStdString();
    page.cmbDSN->setEditText("(None)");
    EXPECT_TRUE(page.GetDatabaseConnectionString().startsWith("DSN=(None);"));
}

TEST_F(QueryPages, TwoQueriesExportedWithTheirOwnRecordCounts)
{
    EXPECT_EQ(items(*training_.cmbTables), (QStringList{"train", "test"}));
    fillTraining("50");
    EXPECT_EQ(training_.TableRecordCount(), 60);
    training_.chkDbUseLabels->setChecked(true);

    choose(*testing_.cmbTables, "test");
    EXPECT_EQ(testing_.txtSamples->text(), "20");
    EXPECT_EQ(testing_.TableRecordCount(), 20);

    // The testing table's 20 records do not limit the training page.
    const QString path = training_.ValidateAndExportQuery(files_);
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines.first(), "x y z\r");
    EXPECT_EQ(lines.size(), 52);  // labels, 50 records, the empty end
    EXPECT_EQ(lines.at(1), "1 2 3\r");
    EXPECT_TRUE(shell_.prompter().messages().isEmpty());
}

TEST_F(QueryPages, ChoosingTheSameTableAgainReloadsIt)
{
    fillTraining("50");
    int reloads = 0;
    int changes = 0;
    QObject::connect(&training_, &QueryStep::queryReloaded, [&] { ++reloads; });
    QObject::connect(&training_, &QueryStep::setChanged, [&] { ++changes; });
    choose(*training_.cmbTables, "train");
    EXPECT_EQ(reloads, 1);
    EXPECT_GT(changes, 0);
    EXPECT_EQ(training_.txtSamples->text(), "60");
    EXPECT_EQ(checkedCount(*training_.lstFields), 0);
    EXPECT_EQ(training_.lstFields->count(), 3);
    EXPECT_EQ(training_.cmbDepVar->currentIndex(), -1);
    EXPECT_EQ(items(*training_.cmbSort), (QStringList{"(None)", "x", "y", "z"}));
}

TEST_F(QueryPages, RefusalsWithMessageAndFocus)
{
    training_.show();
    const struct {
        QString table;
        QStringList fields;
        QString dependent;
        QString samples;
        QString message;
        const char* focus;
    } cases[] = {
        {"", {}, "", "", "Select one table.", "cmbTables"},
        {"train", {}, "z", "50", "Select at least one independent variable.", "lstFields"},
        {"train", {"x"}, "", "50", "Select one Dependent Variable.", "cmbDepVar"},
        {"train", {"x"}, "z", "3", "The number of samples must be higher than three.", "txtSamples"},
        {"train",
         {"x"},
         "z",
         "61",
         "The number of samples must be lower or equal to the number of records in the table.",
         "txtSamples"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        training_.PrepareQueryPage();
        if (!c.table.isEmpty())
            choose(*training_.cmbTables, c.table);
        check(*training_.lstFields, c.fields);
        if (!c.dependent.isEmpty())
            choose(*training_.cmbDepVar, c.dependent);
        training_.txtSamples->setText(c.samples);
        shell_.prompter().clearPrompts();
        shell_.prompter().answer(MsgAnswer::OK);
        EXPECT_TRUE(training_.ValidateAndExportQuery(files_).isEmpty());
        EXPECT_EQ(shell_.prompter().messages(), QStringList{c.message});
        ASSERT_NE(training_.focusWidget(), nullptr);
        EXPECT_EQ(training_.focusWidget()->objectName(), QString::fromLatin1(c.focus));
    }
    training_.txtSamples->setText("60");
    EXPECT_FALSE(training_.ValidateAndExportQuery(files_).isEmpty());
}

TEST_F(QueryPages, LabelsFollowTheirControls)
{
    const auto label = [](const QueryStep& page, const char* caption) {
        for (QLabel* l : page.findChildren<QLabel*>())
            if (l->text() == QLatin1String(caption))
                return l;
        return static_cast<QLabel*>(nullptr);
    };
    training_.ClearQueryFields();
    testing_.ClearQueryFields();
    EXPECT_TRUE(label(training_, "Independent Variables")->isEnabled());
    EXPECT_FALSE(label(testing_, "Independent Variables")->isEnabled());
    EXPECT_FALSE(label(training_, "Samples:")->isEnabled());

    choose(*testing_.cmbTables, "test");
    EXPECT_TRUE(label(testing_, "Independent Variables")->isEnabled());
    EXPECT_TRUE(label(testing_, "Dependent Variable")->isEnabled());
    testing_.EnableTestingQuery(false);
    EXPECT_FALSE(label(testing_, "Tables")->isEnabled());
    EXPECT_TRUE(testing_.cmbSort->isEnabled());

    testing_.chkDesc->setChecked(true);
    testing_.EmptyPage();
    EXPECT_EQ(testing_.cmbTables->count() + testing_.cmbSort->count() + testing_.lstFields->count(), 0);
    EXPECT_FALSE(testing_.chkDesc->isChecked());
}

// A table whose fields cannot be read: the driver's text, and the page as it was before the
// choice (the table shown, the ticked fields, the dependent variable and the samples).
TEST_F(QueryPages, AFailedTableChoiceShowsTheDriversTextAndKeepsThePage)
{
    fillTraining("50");
    const QStringList filled = choices(training_);
    box_->execute("qeltest", {"DROP TABLE test"});
    shell_.prompter().answer(MsgAnswer::OK);
    choose(*training_.cmbTables, "test");
    const QStringList shown = shell_.prompter().messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("Error accessing database.\n\nno such table")) << shown.first().toStdString();
    EXPECT_EQ(choices(training_), filled);
    EXPECT_TRUE(training_.lstFields->isEnabled());
    EXPECT_TRUE(training_.txtSamples->isEnabled());
    EXPECT_EQ(training_.TableRecordCount(), 60);
    EXPECT_FALSE(training_.ValidateAndExportQuery(files_).isEmpty());
}

// The wait window is up while the read runs on its own thread, counts the records, lets the
// windows repaint and, on Cancel, interrupts the read; the read's exception passes on.
TEST(ExportWaitWindow, CountsAndCancels)
{
    QWidget owner;
    owner.show();
    ExportWait wait(&owner, "Varnoke Solvenar 3.0", 5000);
    const QString counted = QLocale().toString(1234) + " records read.";
    bool shown = false;
    // Once the count is shown, a close of the owner cancels the read and keeps both windows.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (wait.dialog()->labelText() != counted)
            return;
        look.stop();
        shown = wait.dialog()->isVisible();
        owner.close();
    });
    look.start(10);
    QTimer::singleShot(std::chrono::minutes(1), &look, [&] {
        look.stop();
        wait.dialog()->cancel();
    });
    const int32_t stoppedAt = wait.readCounted<int32_t>(
        [](const std::shared_ptr<platform::odbc::Interrupt>& pInterrupt, const ExportWait::Progress& pProgress) {
            for (int32_t n = 1; n <= 1234; ++n)
                pProgress(n);
            while (pProgress(1234))
                QThread::msleep(5);
            return pInterrupt->triggered() ? 1234 : -1;
        });
    EXPECT_TRUE(shown);
    EXPECT_EQ(stoppedAt, 1234);
    EXPECT_TRUE(wait.cancelled());
    EXPECT_FALSE(wait.letGoByUser());
    EXPECT_TRUE(owner.isVisible());

    ExportWait failing(&owner, "Varnoke Solvenar 3.0", 0, "Counting records.");
    EXPECT_THROW(failing.read<int>([](const auto&) -> int { throw platform::odbc::Error("HY000", "gone"); }),
                 platform::odbc::Error);
    EXPECT_EQ(failing.dialog()->labelText(), "Counting records.");
}

namespace {

// A query page, shown, on a source's connection.
struct SourcePage {
    explicit SourcePage(QString pConnection) : connection(std::move(pConnection)) { page.show(); }
    shelltest::ShellTestContext shell;
    MessageTarget messages{shell.prompter(), QStringLiteral("Varnoke Solvenar 3.0")};
    QString connection;
    QueryStep page{{1, true}, messages, [this] { return connection; }};
};

// Makes the source's table n of 50 records and the view "slow" of it, fills the page on the view,
// then makes the view take the PostgreSQL server pSeconds: what the page shows, or nothing, the
// failure added.
QStringList fillSlowPostgresView(const odbctest::TestSource& pSource, QueryStep& pPage, int pSeconds)
{
    QString error;
    if (!pSource.reset(pSource.numberTable("n", 50) + quickView("n"), &error) || !pPage.PrepareQueryPage()) {
        ADD_FAILURE() << "no table: " << error.toStdString();
        return {};
    }
    const QStringList filled = fillPage(pPage, "slow", "50");
    if (!pSource.execute({QStringLiteral("CREATE OR REPLACE VIEW slow AS SELECT n.x, n.y, n.z FROM n, "
                                         "(SELECT pg_sleep(%1)) s")
                              .arg(pSeconds)},
                         &error)) {
        ADD_FAILURE() << "no view: " << error.toStdString();
        return {};
    }
    return filled;
}

}  // namespace

// A view that the server needs 30 s for, with the PostgreSQL driver's default settings (which
// read the whole result inside the execute call): the wait window is up while the server works,
// the window repaints, and Cancel ends the read long before the server would answer, with no file
// left. Counting the view's records is cancelled the same way, and the page stays as it was. (The
// limits, half the server's time, leave a loaded machine room.)
TEST(ServerDelay, WaitWindowAndCancelOnASlowPostgresView)
{
    constexpr qint64 ServerHalfTime = 15000;
    TEST_SOURCE_OR_SKIP(source, std::string("PostgreSQL"));
    SourcePage on(source->connectionString());
    QueryStep& page = on.page;
    const QStringList filled = fillSlowPostgresView(*source, page, 30);
    ASSERT_FALSE(filled.isEmpty());

    SharedFileFunctions files;
    const QStringList before = exportFiles();
    {
        WaitWatcher watcher(page, 300);
        EXPECT_TRUE(page.ValidateAndExportQuery(files).isEmpty());
        const qint64 endedAt = watcher.clock.elapsed();
        EXPECT_GE(watcher.shownAt, 0);
        EXPECT_LT(watcher.shownAt, ServerHalfTime);
        EXPECT_EQ(watcher.text, "0 records read.");
        EXPECT_GT(watcher.paints, 0);
        ASSERT_GE(watcher.cancelledAt, 0);
        EXPECT_LT(endedAt - watcher.cancelledAt, ServerHalfTime);
    }
    EXPECT_EQ(exportFiles(), before);
    EXPECT_TRUE(on.shell.prompter().messages().isEmpty()) << on.shell.prompter().messages().join('|').toStdString();

    {
        WaitWatcher watcher(page, 300);
        choose(*page.cmbTables, "slow");
        const qint64 endedAt = watcher.clock.elapsed();
        EXPECT_GE(watcher.shownAt, 0);
        EXPECT_LT(watcher.shownAt, ServerHalfTime);
        EXPECT_EQ(watcher.text, "Counting records.");
        ASSERT_GE(watcher.cancelledAt, 0);
        EXPECT_LT(endedAt - watcher.cancelledAt, ServerHalfTime);
    }
    EXPECT_EQ(choices(page), filled);
    EXPECT_TRUE(page.lstFields->isEnabled());
    EXPECT_TRUE(on.shell.prompter().messages().isEmpty());
    files.DeleteTempFiles();
}

// The server stops answering while it runs the export's query (its postmaster stopped: the cancel,
// a connection of its own, gets no answer). Cancel returns at once, the wait window stays up saying
// that it cancels, the window's events go on (a 20 ms timer keeps firing), and the export ends,
// cancelled with no file and no message, when the driver returns after the server's 3 s, long
// before the postmaster goes on (20 s).
TEST(ServerDelay, CancelWhileTheServerDoesNotAnswer)
{
    TEST_SOURCE_OR_SKIP(source, std::string("PostgreSQL"));
    PG_SERVER_OR_SKIP(server);
    SourcePage on(source->connectionString());
    QueryStep& page = on.page;
    ASSERT_FALSE(fillSlowPostgresView(*source, page, 3).isEmpty());

    SharedFileFunctions files;
    const QStringList before = exportFiles();
    const auto dialog = [&] { return page.window()->findChild<QProgressDialog*>("frmExportWait"); };
    bool cancellingShown = true;
    odbctest::SilentServerStop watch(
        *server, [&] { return dialog() != nullptr && dialog()->isVisible(); },
        [&] { dialog()->findChild<QPushButton*>()->click(); },
        [&] {
            cancellingShown = cancellingShown && dialog() != nullptr && dialog()->isVisible() &&
                              dialog()->labelText() == ExportWait::CancellingText;
        });
    EXPECT_TRUE(page.ValidateAndExportQuery(files).isEmpty());
    watch.end();
    ASSERT_TRUE(watch.postmaster && watch.postmaster->stopped());
    watch.postmaster.reset();
    EXPECT_TRUE(watch.windowStayedFree());
    EXPECT_TRUE(cancellingShown);
    EXPECT_GE(watch.endedAt, 2900);
    EXPECT_LT(watch.endedAt, 15000);
    EXPECT_EQ(exportFiles(), before);
    EXPECT_TRUE(on.shell.prompter().messages().isEmpty()) << on.shell.prompter().messages().join('|').toStdString();
    files.DeleteTempFiles();
}

// The server stops answering while it runs the export's query, and so takes no cancel: the first
// Cancel says that it cancels and leaves Cancel enabled, the second lets go of the export at once,
// said in one message, the page as it was. The export's thread is still in the driver then; once
// the server answers again the export ends as a cancelled one, with no file.
TEST(ServerDelay, ASecondCancelLetsGoOfTheExport)
{
    TEST_SOURCE_OR_SKIP(source, std::string("PostgreSQL"));
    PG_SERVER_OR_SKIP(server);
    SourcePage on(source->connectionString());
    QueryStep& page = on.page;
    const QStringList filled = fillSlowPostgresView(*source, page, 300);
    ASSERT_FALSE(filled.isEmpty());
    ASSERT_TRUE(odbctest::noThreadNamed(QStringLiteral("odbc read")));

    SharedFileFunctions files;
    const QStringList before = exportFiles();
    std::unique_ptr<odbctest::PgServer::StoppedPostmaster> postmaster;
    QStringList looked;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = page.window()->findChild<QProgressDialog*>("frmExportWait");
        // Once the server runs the export's statement, it stops taking connections, cancels among them.
        if (dialog == nullptr || !dialog->isVisible() ||
            !server->execute({"DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE wait_event = "
                              "'PgSleep' AND pid <> pg_backend_pid()) THEN RAISE EXCEPTION 'not yet'; END IF; END$$"}))
            return;
        look.stop();
        postmaster = server->stopPostmaster(std::chrono::minutes(5));
        auto* cancel = dialog->findChild<QPushButton*>();
        cancel->click();
        looked << dialog->labelText() << (cancel->isEnabled() ? "Cancel" : "-");
        cancel->click();
    });
    look.start(20);
    on.shell.prompter().answer(MsgAnswer::OK);
    EXPECT_TRUE(page.ValidateAndExportQuery(files).isEmpty());
    look.stop();
    ASSERT_TRUE(postmaster && postmaster->stopped());
    EXPECT_EQ(odbctest::threadsNamed(QStringLiteral("odbc read")), 1);
    EXPECT_GE(platform::odbc::threadCallsRunning(), 1);
    EXPECT_EQ(looked, (QStringList{ExportWait::CancellingText, "Cancel"}));
    EXPECT_EQ(on.shell.prompter().messages(), QStringList{ExportLetGoMessage});
    EXPECT_EQ(choices(page), filled);
    EXPECT_EQ(exportFiles(), before);

    postmaster->resume();
    EXPECT_TRUE(odbctest::noThreadNamed(QStringLiteral("odbc read"), std::chrono::minutes(2)));
    EXPECT_TRUE(odbctest::noThreadCallRunning(std::chrono::minutes(2)));
    EXPECT_EQ(exportFiles(), before);
    files.DeleteTempFiles();
}

class CancelledCount : public ::testing::TestWithParam<std::string> {};

// A count cancelled on every server puts the page back as it was before the Refresh or the table
// choice: the table, the ticked fields, the dependent variable, the samples, the sort field and
// DESC, enabled, with the record count of the table shown and no message.
TEST_P(CancelledCount, LeavesThePageAsItWas)
{
    TEST_SOURCE_OR_SKIP(source, GetParam());
    QString error;
    ASSERT_TRUE(source->reset(source->numberTable("n", 50) + quickView("n"), &error)) << error.toStdString();
    SourcePage on(source->connectionString());
    QueryStep& page = on.page;
    ASSERT_TRUE(page.PrepareQueryPage());
    const auto fill = [&](const QString& table) {
        choose(*page.cmbTables, table);
        check(*page.lstFields, {"x", "y"});
        choose(*page.cmbDepVar, "z");
        page.txtSamples->setText("40");
        choose(*page.cmbSort, "y");
        page.chkDesc->setChecked(true);
        return choices(page);
    };
    const auto cancelled = [&](const std::function<void()>& read) {
        WaitWatcher watcher(page, 200);
        read();
        return watcher.cancelledAt >= 0;
    };
    const auto expectAsItWas = [&](const QStringList& before) {
        EXPECT_EQ(choices(page), before);
        for (QWidget* control : std::initializer_list<QWidget*>{page.lstFields, page.cmbDepVar, page.txtSamples})
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_EQ(page.TableRecordCount(), 50);
    };

    const QStringList slowFilled = fill("slow");
    ASSERT_TRUE(source->execute(slowView(source->name(), "n"), &error)) << error.toStdString();
    ASSERT_TRUE(cancelled([&] { page.cmdRefresh->click(); }));
    expectAsItWas(slowFilled);

    const QStringList filled = fill("n");
    ASSERT_TRUE(cancelled([&] { choose(*page.cmbTables, "slow"); }));
    expectAsItWas(filled);
    EXPECT_TRUE(on.shell.prompter().messages().isEmpty()) << on.shell.prompter().messages().join('|').toStdString();

    // A page left without a table goes back to none.
    page.PrepareQueryPage();
    ASSERT_TRUE(cancelled([&] { choose(*page.cmbTables, "slow"); }));
    EXPECT_EQ(page.cmbTables->currentIndex(), -1);
    EXPECT_EQ(page.lstFields->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, CancelledCount, ::testing::ValuesIn(odbctest::testSourceNames()),
                         odbctest::SourceCaseName());

// The server gone when a table is chosen again: the page stays as it was, with the driver's text
// and no trailing ";" of the server's words.
TEST(ServerGone, AFailedTableChoiceKeepsThePage)
{
    TEST_SOURCE_OR_SKIP(source, std::string("PostgreSQL"));
    QString error;
    ASSERT_TRUE(source->reset(source->numberTable("n", 50), &error)) << error.toStdString();
    SourcePage on(source->connectionString());
    QueryStep& page = on.page;
    ASSERT_TRUE(page.PrepareQueryPage());
    const QStringList filled = fillPage(page, "n", "40");
    // The same source on a port where no server listens.
    on.connection = QStringLiteral("DSN=qelpgclosed;UID=%1;PWD=%2;").arg(source->user(), source->password());
    on.shell.prompter().answer(MsgAnswer::OK);
    page.cmdRefresh->click();
    const QStringList shown = on.shell.prompter().messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("Error accessing database.\n\n")) << shown.first().toStdString();
    EXPECT_FALSE(shown.first().contains(source->password()));
    for (const QString& line : shown.first().split('\n'))
        EXPECT_FALSE(line.endsWith(';')) << shown.first().toStdString();
    EXPECT_EQ(choices(page), filled);
    EXPECT_TRUE(page.lstFields->isEnabled());
    EXPECT_EQ(page.TableRecordCount(), 50);
}

namespace {

class SilentTableChoice : public ::testing::TestWithParam<std::string> {};

}  // namespace

// A table chosen while the source's server never answers: the window's thread stays free, the
// connect is given up at the login timeout with one message naming the source, and the page stays
// as it was.
TEST_P(SilentTableChoice, KeepsThePageWithOneMessage)
{
    const QString silent = QString::fromStdString(GetParam());
    SILENT_SOURCE_OR_SKIP(silent);
    ASSERT_NE(TrainAndTestSource(), nullptr);
    SourcePage on(Dsn);
    QueryStep& page = on.page;
    ASSERT_TRUE(page.PrepareQueryPage());
    const QStringList filled = fillPage(page, "train", "40");
    on.connection = QStringLiteral("DSN=%1;UID=qel;PWD=never-sent;").arg(silent);
    on.shell.prompter().answer(MsgAnswer::OK);
    const odbctest::TickWatch watch;
    choose(*page.cmbTables, "test");
    EXPECT_TRUE(odbctest::givenUpAtTheLoginTimeout(watch));
    EXPECT_EQ(on.shell.prompter().messages(),
              QStringList{QStringLiteral("The data source '%1' did not answer within 15 seconds.").arg(silent)});
    EXPECT_EQ(choices(page), filled);
    EXPECT_TRUE(page.lstFields->isEnabled());
    odbctest::SilentServers::hangUp();
}

INSTANTIATE_TEST_SUITE_P(StandIns, SilentTableChoice, ::testing::Values("qelmahung", "qelmadeaf", "qelpghung"),
                         [](const ::testing::TestParamInfo<std::string>& pInfo) { return pInfo.param; });

namespace {

// Presses Escape where the user's key goes: the focused control of the window, else the window.
void pressEscape(QWidget& pWindow)
{
    QWidget* focus = pWindow.focusWidget();
    QTest::keyClick(focus != nullptr ? focus : &pWindow, Qt::Key_Escape);
}

}  // namespace

// Escape and the close of the wait window are Cancel and never hide it while its read runs: the
// window stays up saying that it cancels, and its Cancel stays enabled. A read that ends after the
// cancel is waited for; one that takes no notice of it is let go by the next request, at once: its
// result is never used, and its thread ends when its call returns. An owner whose close let go of a
// read closes once the wait is over.
TEST(ExportWaitWindow, EscapeNeverHidesAWaitingRead)
{
    QWidget owner;
    owner.show();
    // The read's side: started, allowed to return, returned.
    struct Gates {
        std::atomic<bool> started = false;
        std::atomic<bool> release = false;
        std::atomic<bool> ended = false;
    };
    const auto waitFor = [](const std::function<bool()>& pCondition) { return QTest::qWaitFor(pCondition, 60000); };
    const auto seen = [](ExportWait& pWait) {
        QProgressDialog& dialog = *pWait.dialog();
        return QStringList{dialog.isVisible() ? dialog.labelText() : QStringLiteral("hidden"),
                           dialog.findChild<QPushButton*>()->isEnabled() ? "Cancel" : "-"};
    };
    const QStringList cancelling{ExportWait::CancellingText, "Cancel"};
    {
        ExportWait wait(&owner, "Varnoke Solvenar 3.0", 0, "Counting records.");
        const auto gates = std::make_shared<Gates>();
        QStringList looked;
        QTimer::singleShot(0, [&] {
            if (!waitFor([&] { return gates->started.load(); }))
                return;
            pressEscape(*wait.dialog());
            looked << seen(wait);
            gates->release = true;
        });
        // A driver's call that returns a while after the cancel.
        EXPECT_EQ(wait.read<int>([gates](const std::shared_ptr<platform::odbc::Interrupt>& pInterrupt) {
            gates->started = true;
            while (!pInterrupt->triggered() || !gates->release)
                QThread::msleep(5);
            gates->ended = true;
            return 1;
        }),
                  1);
        EXPECT_TRUE(gates->ended);
        EXPECT_EQ(looked, cancelling);
        EXPECT_FALSE(wait.dialog()->isVisible());
        EXPECT_FALSE(wait.letGoByUser());
    }

    // The second request: Escape, the wait window's close, the owner's close.
    const std::function<void(ExportWait&)> seconds[] = {
        [](ExportWait& pWait) { pressEscape(*pWait.dialog()); },
        [](ExportWait& pWait) { pWait.dialog()->close(); },
        [&owner](ExportWait&) { owner.close(); },
    };
    for (std::size_t second = 0; second < std::size(seconds); ++second) {
        SCOPED_TRACE("second request " + std::to_string(second));
        const auto gates = std::make_shared<Gates>();
        QStringList looked;
        {
            ExportWait wait(&owner, "Varnoke Solvenar 3.0", 0, "Counting records.");
            QTimer::singleShot(0, [&] {
                if (!waitFor([&] { return gates->started.load(); }))
                    return;
                owner.close();
                looked << seen(wait);
                seconds[second](wait);
            });
            EXPECT_THROW(wait.read<int>([gates](const std::shared_ptr<platform::odbc::Interrupt>&) {
                gates->started = true;
                // A driver's call that takes no notice of the cancel.
                while (!gates->release)
                    QThread::msleep(5);
                gates->ended = true;
                return 1;
            }),
                         platform::odbc::Cancelled);
            EXPECT_FALSE(gates->ended);
            EXPECT_EQ(looked, cancelling);
            EXPECT_FALSE(wait.dialog()->isVisible());
            EXPECT_TRUE(wait.letGoByUser());
            EXPECT_TRUE(owner.isVisible());
        }
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(owner.isVisible(), second != 2);
        owner.show();
        EXPECT_EQ(odbctest::threadsNamed(QStringLiteral("odbc read")), 1);
        gates->release = true;
        EXPECT_TRUE(odbctest::noThreadNamed(QStringLiteral("odbc read")));
        EXPECT_TRUE(gates->ended);
    }
}
