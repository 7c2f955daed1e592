#include "shell/StartUp.h"
#include "shell/IPanel.h"
#include "shell/frmMain.h"

#include "filetest/FileSizeLimit.h"
#include "filetest/UserWithoutRoot.h"
#include "shelltest/ShellTestContext.h"

#include "shell/core/SettingsStore.h"

#include "utilities/SettingsStore.h"

#include "objectmodel/Run.h"

#include "utilities/NumberedError.h"

#include "platform/ProgramFolder.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Start-up with a scripted prompter and the error handler of the test, in a program folder that
// the test may change.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = qgetenv("SOLVENAR_HOME");
        for (const char* name : {"app.xml", "Var1_01.dov"})
            QFile::copy(platform::programFile(name), folder.filePath(name));
        qputenv("SOLVENAR_HOME", folder.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("SOLVENAR_HOME", home); }

    shell::StartResult start(const QString& commandLine, bool failingErrorHandler = false)
    {
        shell::StartOptions options;
        options.prompter = std::make_unique<shelltest::ForwardingPrompter>(prompter);
        options.commandLine = commandLine;
        options.components.createErrorHandler = [&](shell::Prompter&) -> std::unique_ptr<shell::IErrorHandler> {
            if (failingErrorHandler)
                throw NumberedError(429, "StartUp", "ActiveX component can't create object");
            auto handler = std::make_unique<shelltest::RecordingErrorHandler>();
            errors = handler.get();
            return handler;
        };
        return shell::Main(std::move(options));
    }

    QString errorLog() const
    {
        QFile log(folder.filePath("error.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    shelltest::SettingsFolder settings;
    shelltest::ScriptedPrompter prompter;
    // The error handler of the program started last.
    shelltest::RecordingErrorHandler* errors = nullptr;
    QTemporaryDir folder;
    QByteArray home;
};

}  // namespace

TEST_F(StartUpTest, TheWindowShowsAndOpensTheRunOfTheCommandLine)
{
    // The extension in capitals counts; the path is given in the wrong letter case. The file lies
    // outside the program folder, so it opens where it is.
    QTemporaryDir runs;
    QFile::copy(folder.filePath("Var1_01.dov"), runs.filePath("Var1_01.DOV"));
    const shell::StartResult started = start(runs.filePath("VAR1_01.dov"));
    ASSERT_TRUE(started.program);
    shell::frmMain& window = started.program->mainWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Solvenar 3.0");
    ASSERT_TRUE(window.currentRun());
    EXPECT_EQ(window.currentRun()->Name(), "Var1_01");
    EXPECT_EQ(window.currentRun()->OriginalPath(), runs.filePath("Var1_01.DOV"));
}

TEST_F(StartUpTest, AMissingRunOfTheCommandLineIsNamedInTheMessage)
{
    const QString missing = folder.filePath("Missing.dov");
    prompter.answer(shell::MsgAnswer::OK);
    const shell::StartResult started = start(missing);
    ASSERT_TRUE(started.program);
    EXPECT_EQ(started.program->mainWindow().openRuns().count(), 0);
    EXPECT_EQ(prompter.messages(), QStringList{"The file " + missing + " does not exist."});
}

// Under a file size limit (ulimit -f) that the run file passes, its work copy cannot be written:
// the open fails with "File too large" in the temporary folder, and the program stays, where the
// signal of the limit would have ended it.
TEST_F(StartUpTest, AWritePastTheFileSizeLimitIsToldAndTheProgramStays)
{
    QTemporaryDir runs;
    const QString path = runs.filePath("Var1_01.dov");
    ASSERT_TRUE(QFile::copy(folder.filePath("Var1_01.dov"), path));
    shell::StartResult started;
    {
        const filetest::FileSizeLimit limit(static_cast<rlim_t>(QFileInfo(path).size() / 2),
                                            filetest::FileSizeLimit::Signal::AsItIs);
        started = start(path);
    }
    ASSERT_TRUE(started.program);
    EXPECT_EQ(started.program->mainWindow().openRuns().count(), 0);
    ASSERT_NE(errors, nullptr);
    ASSERT_EQ(errors->reports.size(), 1u);
    EXPECT_EQ(errors->reports[0].number, 75);
    EXPECT_TRUE(errors->reports[0].description.startsWith("File too large: the temporary folder "))
        << errors->reports[0].description.toStdString();
}

// A temporary folder that may not be written when the program starts is told at the start, and the
// first open once it may be written works: each need tries the folder again. The test runs alone
// in a process of its own, whose private folder is made first then, as a user without root, to
// whom the folder's mode matters.
TEST_F(StartUpTest, ATemporaryFolderNotToBeWrittenIsToldAtTheStartAndTriedAgainLater)
{
    // The program folder as the test program was given it, not this test's copy.
    QProcessEnvironment given;
    given.insert("SOLVENAR_HOME", QString::fromLocal8Bit(home));
    const filetest::UserWithoutRoot user;
    if (!user.isThisProcess())
        return user.rerunCurrentTest(given);
    if (filetest::ranInProcessOfItsOwn(given))
        return;
    QTemporaryDir runs;
    const QString path = runs.filePath("Var1_01.dov");
    ASSERT_TRUE(QFile::copy(folder.filePath("Var1_01.dov"), path));
    QTemporaryDir temporary;
    const QByteArray name = QFile::encodeName(temporary.path());
    ASSERT_EQ(::chmod(name.constData(), 0555), 0);
    const QByteArray kept = qgetenv("TMPDIR");
    qputenv("TMPDIR", name);
    const auto restore = qScopeGuard([&] {
        qputenv("TMPDIR", kept);
        static_cast<void>(::chmod(name.constData(), 0700));
    });

    prompter.answer(shell::MsgAnswer::OK);
    const shell::StartResult started = start(QString());
    ASSERT_TRUE(started.program);
    EXPECT_EQ(prompter.messages(), QStringList{"Error creating temporary file.\r\nPermission denied: the temporary "
                                               "folder " +
                                               temporary.path() +
                                               "\r\n\r\nNo run can be opened or made until the folder may be "
                                               "written."});

    ASSERT_EQ(::chmod(name.constData(), 0700), 0);
    shell::frmMain& window = started.program->mainWindow();
    window.OpenRunCommand(path);
    ASSERT_TRUE(window.currentRun());
    EXPECT_TRUE(window.currentRun()->Path().startsWith(temporary.path() + '/'));
    EXPECT_TRUE(errors == nullptr || errors->reports.empty());
}

TEST_F(StartUpTest, OnlyACommandLineEndingInDovOpensARun)
{
    for (const QString& commandLine :
         {QString(), "\"" + folder.filePath("Var1_01.dov") + "\"", folder.filePath("app.xml")}) {
        const shell::StartResult started = start(commandLine);
        ASSERT_TRUE(started.program);
        shell::frmMain& window = started.program->mainWindow();
        EXPECT_EQ(window.openRuns().count(), 0) << commandLine.toStdString();
        // The start page is the active panel.
        EXPECT_EQ(window.GetActivePanel(), &window.panel(shell::PanelKind::WdWebBrowser));
    }
    EXPECT_TRUE(prompter.prompts().empty());
}

TEST_F(StartUpTest, AMissingSettingsFileStopsWithItsDescription)
{
    QFile::remove(folder.filePath("app.xml"));
    prompter.answer(shell::MsgAnswer::OK);
    const shell::StartResult started = start(QString());
    EXPECT_FALSE(started.program);
    EXPECT_EQ(started.exitCode, 1);
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_TRUE(prompter.prompts()[0].message.text.contains(folder.filePath("app.xml")));
    EXPECT_EQ(prompter.prompts()[0].message.icon, shell::MsgIcon::Critical);
    EXPECT_TRUE(errorLog().endsWith("\r\n")) << errorLog().toStdString();
}

TEST_F(StartUpTest, AnErrorHandlerThatCannotBeMadeEndsStartUpWithALogLine)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        prompter.answer(shell::MsgAnswer::OK);
        const shell::StartResult started = start(QString(), true);
        EXPECT_FALSE(started.program);
        EXPECT_EQ(started.exitCode, 1);
    }
    EXPECT_EQ(prompter.messages(), QStringList({"Error initializing QEL. Reinstall the program.",
                                                "Error initializing QEL. Reinstall the program."}));
    EXPECT_EQ(prompter.prompts()[0].message.title, "");
    // The second failure wrote the file anew: one line.
    const QString log = errorLog();
    EXPECT_TRUE(log.startsWith("429\tStartUp\tActiveX component can't create object")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("\r\n"));
    EXPECT_EQ(log.count("\r\n"), 1);
}

TEST_F(StartUpTest, TheSplashWindowShowsUntilTheMainWindowDoes)
{
    // Records the windows as they are shown.
    struct ShowRecorder : QObject {
        QStringList shown;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                shown.append(watched->objectName());
            return false;
        }
    } recorder;
    qApp->installEventFilter(&recorder);
    const shell::StartResult started = start(QString());
    qApp->removeEventFilter(&recorder);
    ASSERT_TRUE(started.program);
    EXPECT_EQ(recorder.shown.mid(0, 2), QStringList({"frmSplash", "frmMain"}));
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_NE(widget->objectName(), "frmSplash");
    EXPECT_EQ(started.program->mainWindow().windowTitle(), "Solvenar 3.0");
}

TEST_F(StartUpTest, ScriptDebuggingIsOffWhileTheProgramRuns)
{
    const QString jitDebug = "Software/Microsoft/Windows Script/Settings/JITDebug";
    const auto store = [] { return openSettingsStore(ApplicationTitle); };
    const auto previous = [] { return shell::SettingsStore().read("Settings", "PreviousJITValue", "?"); };

    // No script debugger: nothing to switch, and nothing is made.
    start(QString()).program->mainWindow().close();
    EXPECT_EQ(previous(), "0");
    EXPECT_FALSE(store()->contains(jitDebug));

    store()->setValue(jitDebug, 1);
    {
        const shell::StartResult started = start(QString());
        EXPECT_EQ(previous(), "1");
        EXPECT_EQ(store()->value(jitDebug).toInt(), 0);
        started.program->mainWindow().close();
        EXPECT_EQ(store()->value(jitDebug).toInt(), 1);
    }

    store()->setValue(jitDebug, 0);
    start(QString()).program->mainWindow().close();
    EXPECT_EQ(previous(), "0");
    EXPECT_EQ(store()->value(jitDebug).toInt(), 0);
}

TEST_F(StartUpTest, AProgramFolderThatTakesNoFilesLeavesTheLogInTheDataFolder)
{
    // error.log cannot be written where a folder of that name stands.
    QDir(folder.path()).mkdir("error.log");
    QCoreApplication::setApplicationName(ApplicationTitle);
    const QString dataLog =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("error.log");
    QFile::remove(dataLog);
    prompter.answer(shell::MsgAnswer::OK);
    EXPECT_FALSE(start(QString(), true).program);
    QFile log(dataLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << dataLog.toStdString();
    EXPECT_TRUE(log.readAll().startsWith("429\tStartUp\t"));
    log.close();
    QFile::remove(dataLog);
}
