// The program quit after a database scoring run was stopped and closed while its server does not
// answer (the postmaster stopped, as a host that has gone quiet). The program runs in a process of
// its own (this test program again, with the main window of the program's components, ended as the
// program ends), so that its end is seen: Stop, then Close, closes the form at once; Run > Exit asks
// about the changed run, saves it when told to and ends the process with code 0 while the read still
// waits, leaving no private temporary folder; once the server answers again, nothing is written.
#include "Components.h"

#include "shell/ProgramEnd.h"
#include "shell/SharedUIFunctions.h"
#include "shell/frmMain.h"

#include "shelltest/ShellTestContext.h"

#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "odbctest/OdbcSandbox.h"
#include "odbctest/TestSources.h"
#include "odbctest/ThisTestAgain.h"
#include "odbctest/Threads.h"
#include "platform/Odbc.h"
#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Set in the environment of the program's process: the folder of its files, and the login.
constexpr char kQuitFolder[] = "SOLVENAR_SCORING_QUIT_FOLDER";
constexpr char kQuitLogin[] = "SOLVENAR_SCORING_QUIT_LOGIN";
// How long the server takes over the query's records: far longer than the program's whole end,
// however slowly a busy machine gets there.
constexpr int kViewSeconds = 10;

void tellParent(const QString& pLine)
{
    std::printf("%s\n", qPrintable(pLine));
    std::fflush(stdout);
}

template <class T>
T* formControl(QWidget& pParent, const char* pName, int pIndex = -1)
{
    for (T* found : pParent.findChildren<T*>(QLatin1String(pName)))
        if (pIndex < 0 || found->property("Index").toInt() == pIndex)
            return found;
    ADD_FAILURE() << "no " << pName;
    return nullptr;
}

// The program's side: the main window with a changed run whose model is ready; the Scoring menu's
// database form on the view "slow", started. Once the file "frozen" is in the folder (the server
// stopped), Stop, then Close 300 ms later; then Run > Exit, answering Yes to the save question.
// Tells what it saw on standard output and ends the process as the program does.
[[noreturn]] void runTheProgram(const QString& pFolder)
{
    const QStringList login = qEnvironmentVariable(kQuitLogin).split(u';');
    const QDir folder(pFolder);
    auto shell = std::make_unique<shelltest::ShellTestContext>();
    auto window = std::make_unique<shell::frmMain>(shell->context(), programComponents());
    window->Init();
    window->PostInitResise();
    window->show();
    const QString path = folder.filePath(QStringLiteral("Modelled.dov"));
    testruns::createSmallRun(path)->Dispose(true);
    window->OpenRunCommand(path);
    const std::shared_ptr<::Run> run = window->currentRun();
    if (!run) {
        tellParent(QStringLiteral("no run"));
        std::exit(2);
    }
    run->RunModels()->Add(makeModel(run, std::vector<int32_t>(39, -1)));
    run->RunModels()->SetModelCurrent(run->RunModels()->count());
    run->SetIsDirty(true);
    shell::RefreshRunTree(run, window->openRuns(), *window);

    QElapsedTimer clock;
    qint64 closedAt = -1;
    shell->prompter().onModal([&](QDialog& pForm) {
        formControl<QLineEdit>(pForm, "txtUserId")->setText(login.value(1));
        formControl<QLineEdit>(pForm, "txtPassword")->setText(login.value(2));
        for (const auto& [name, text] : {std::pair{"cmbDSN", login.value(0)}, std::pair{"cmbTable", QString("slow")}}) {
            QComboBox* box = formControl<QComboBox>(pForm, name);
            box->setCurrentIndex(box->findText(text));
        }
        QListWidget* fields = formControl<QListWidget>(pForm, "lstFields", 0);
        while (fields->count() > 0) {
            fields->setCurrentRow(0);
            QTest::mouseClick(formControl<QPushButton>(pForm, "cmdMoveFields", 0), Qt::LeftButton);
        }
        formControl<QLineEdit>(pForm, "txtOutputPath")->setText(folder.filePath(QStringLiteral("out.txt")));
        auto* frozen = new QTimer(&pForm);
        QObject::connect(frozen, &QTimer::timeout, &pForm, [&, frozen] {
            if (!folder.exists(QStringLiteral("frozen")))
                return;
            frozen->stop();
            QTest::mouseClick(formControl<QPushButton>(pForm, "cmdStop"), Qt::LeftButton);
            QTimer::singleShot(300, &pForm, [&] {
                closedAt = clock.elapsed();
                QTest::mouseClick(formControl<QPushButton>(pForm, "cmdClose"), Qt::LeftButton);
            });
        });
        QTimer::singleShot(0, &pForm, [&, frozen] {
            tellParent(QStringLiteral("running"));
            frozen->start(20);
            QTest::mouseClick(formControl<QPushButton>(pForm, "cmdStart"), Qt::LeftButton);
        });
        clock.start();
        const int result = pForm.exec();
        tellParent(QStringLiteral("closed %1").arg(closedAt < 0 ? -1 : clock.elapsed() - closedAt));
        tellParent(QStringLiteral("reads %1").arg(odbctest::threadsNamed(QStringLiteral("odbc read"))));
        return result;
    });
    shell->prompter().answer(shell::MsgAnswer::Yes);
    // A menu's entries as the user finds them: the menu opened, then the entry chosen.
    const auto choose = [&](const char* pMenu, const char* pEntry, int pIndex) {
        emit formControl<QMenu>(*window, pMenu)->aboutToShow();
        formControl<QAction>(*window, pEntry, pIndex)->trigger();
    };
    QTimer::singleShot(0, window.get(), [&] {
        choose("mnuCalcSet", "mnuCalc", 0);
        QTimer::singleShot(0, window.get(), [&] { choose("mnuFile", "mnuFileExit", -1); });
    });
    const int code = QCoreApplication::exec();
    tellParent(QStringLiteral("asked ") + shell->prompter().messages().join(u'|'));
    tellParent(QStringLiteral("errors %1").arg(shell->errors().reports.size()));
    tellParent(QStringLiteral("failed %1").arg(::testing::Test::HasFailure() ? 1 : 0));
    // As the program ends: its window and context go, then the process.
    window.reset();
    shell.reset();
    shell::endProgram(code);
}

// A line of the program's output that starts with pKey, without the key.
QString toldByProgram(const QString& pOutput, const QString& pKey)
{
    for (const QString& line : pOutput.split(u'\n'))
        if (line.startsWith(pKey + u' '))
            return line.mid(pKey.size() + 1).trimmed();
    return QStringLiteral("<none>");
}

}  // namespace

TEST(ScoringQuitTest, QuitAfterClosingARunThatStopsEndsTheProgramAndLeavesTheReadSafely)
{
    if (const QString folder = qEnvironmentVariable(kQuitFolder); !folder.isEmpty())
        runTheProgram(folder);
    TEST_SOURCE_OR_SKIP(source, std::string("PostgreSQL"));
    PG_SERVER_OR_SKIP(server);
    QString error;
    ASSERT_TRUE(source->reset(source->numberTable("n", 1) +
                                  QStringList{QStringLiteral("CREATE VIEW slow AS SELECT n.x, n.y FROM n, (SELECT "
                                                             "pg_sleep(%1)) s")
                                                  .arg(kViewSeconds)},
                              &error))
        << error.toStdString();
    QTemporaryDir folder;
    // The program's temporary folder, where it keeps its private one.
    QTemporaryDir temp;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    environment.insert(QString::fromLatin1(kQuitFolder), folder.path());
    environment.insert(QString::fromLatin1(kQuitLogin),
                       QStringList{source->dataSource(), source->user(), source->password()}.join(u';'));
    QProcess program;
    odbctest::startThisTestAgain(program, environment);
    ASSERT_TRUE(program.waitForStarted(20000));
    QString output;
    QElapsedTimer waited;
    waited.start();
    while (!output.contains(QStringLiteral("running\n")) && waited.elapsed() < 60000 &&
           program.state() == QProcess::Running) {
        program.waitForReadyRead(100);
        output += QString::fromLocal8Bit(program.readAllStandardOutput());
    }
    ASSERT_TRUE(output.contains(QStringLiteral("running\n")))
        << output.toStdString() << program.readAllStandardError().toStdString();
    // Whether the server runs the program's query, asked on a session that outlasts the stop.
    const platform::odbc::Connection watcher = platform::odbc::Connection::open(source->connectionString());
    const auto runsTheQuery = [&] {
        platform::odbc::Cursor running =
            watcher.query("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE '%slow%' AND "
                          "pid <> pg_backend_pid()");
        return running.next() && running.value(0).toInt() > 0;
    };
    ASSERT_TRUE(QTest::qWaitFor(runsTheQuery, 60000)) << "the server never ran the query";
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Then the server stops answering.
    std::unique_ptr<odbctest::PgServer::StoppedPostmaster> stopped = server->stopPostmaster(std::chrono::seconds(60));
    ASSERT_TRUE(stopped->stopped());
    QFile marker(QDir(folder.path()).filePath(QStringLiteral("frozen")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    ASSERT_TRUE(program.waitForFinished(20000));
    output += QString::fromLocal8Bit(program.readAllStandardOutput());
    const std::string errors = program.readAllStandardError().toStdString();
    // Ended while the server was still stopped and before the query's time was over.
    EXPECT_TRUE(stopped->stopped());
    EXPECT_LT(sinceStart.elapsed(), kViewSeconds * 1000);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString() << errors;
    const qint64 closing = toldByProgram(output, QStringLiteral("closed")).toLongLong();
    EXPECT_GE(closing, 0) << output.toStdString();
    // Long before the query's records would come, which a form waiting for the read would need.
    EXPECT_LT(closing, kViewSeconds * 1000 / 3) << output.toStdString();
    // The read was let go, not ended: it waited on when the program quit.
    EXPECT_EQ(toldByProgram(output, QStringLiteral("reads")), "1") << output.toStdString();
    EXPECT_TRUE(
        toldByProgram(output, QStringLiteral("asked")).startsWith(QStringLiteral("Do you want to save the run ")))
        << output.toStdString();
    EXPECT_EQ(toldByProgram(output, QStringLiteral("errors")), "0") << output.toStdString();
    EXPECT_EQ(toldByProgram(output, QStringLiteral("failed")), "0") << output.toStdString() << errors;
    // Saved as told, its private folder gone with the program.
    auto saved = std::make_shared<::Run>();
    ASSERT_TRUE(saved->Load(QDir(folder.path()).filePath(QStringLiteral("Modelled.dov")), false));
    EXPECT_EQ(saved->RunModels()->count(), 1);
    saved->Dispose(true);
    EXPECT_EQ(
        QDir(temp.path()).entryList({QStringLiteral("QEL*")}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());

    // The server answers again; once it has ended the query, its records would have come.
    stopped.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !runsTheQuery(); }, kViewSeconds * 1000 + 60000));
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("out.txt"))));
}
