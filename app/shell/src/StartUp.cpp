#include "shell/StartUp.h"

#include "shell/IPanel.h"
#include "shell/TerminationSignals.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/Errwarden.h"
#include "shell/core/PathFunctions.h"
#include "shell/core/SettingsKeys.h"
#include "shell/core/SettingsStore.h"
#include "shell/core/ShellContext.h"
#include "shell/core/SignalHandling.h"

#include "utilities/FileShared.h"
#include "utilities/NumberedError.h"
#include "utilities/RegistryShared.h"
#include "utilities/SessionFolders.h"
#include "utilities/SettingsStore.h"

#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "utilities/PassOver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace shell {

namespace {

// Writes error.log anew with the failure: in the program folder, or in the user's data folder
// when the program folder takes no files.
void writeErrorLog(const NumberedError& error)
{
    const QString line = QString::number(error.number()) + u'\t' + error.source() + u'\t' + error.description() +
                         QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) +
                         QStringLiteral("\r\n");
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    for (const QString& path :
         {platform::programFile(QStringLiteral("error.log")), QDir(dataFolder).filePath(QStringLiteral("error.log"))}) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (platform::writeTextFile(path, line))
            return;
    }
}

// Shows the message, writes error.log and ends start-up.
StartResult failStartUp(Prompter& prompter, const QString& message, const NumberedError& error)
{
    prompter.ShowMessage(MessageBoxRequest{message, MsgButtons::OK, MsgIcon::Critical, QString()});
    writeErrorLog(error);
    StartResult result;
    result.exitCode = 1;
    return result;
}

// Script debugging stays off while the program runs; the store remembers whether it was on, so
// that the main window's unload switches it on again.
void switchOffScriptDebugging(SettingsStore& pStore)
{
    const RegistryShared registry;
    if (registry.IsJITDebugEnabled()) {
        pStore.write(settings::PreviousJITValue, QStringLiteral("1"));
        registry.DisableJITDebugging();
    } else {
        pStore.write(settings::PreviousJITValue, QStringLiteral("0"));
    }
}

// A temporary folder in which no private folder can be made is told at the start, with the
// words of every later need, which tries it again.
void tellTemporaryFolderRefusal(ShellContext& pContext)
{
    try {
        static_cast<void>(pContext.fileShared().GetTempFilePath());
    } catch (const NumberedError& error) {
        MsgBox(pContext.prompter(),
               error.description() +
                   QStringLiteral("\r\n\r\nNo run can be opened or made until the folder may be written."),
               MsgButtons::OK, MsgIcon::Exclamation);
    }
}

}  // namespace

Program::Program(std::unique_ptr<ShellContext> pContext, std::unique_ptr<frmMain> pWindow,
                 std::unique_ptr<TerminationSignals> pSignals)
    : context_(std::move(pContext)), window_(std::move(pWindow)), signals_(std::move(pSignals))
{
}

Program::~Program()
{
    signals_.reset();
    window_.reset();
    context_.reset();
}

StartResult Main(StartOptions pOptions)
{
    ignoreFileSizeSignal();
    Prompter& prompter = *pOptions.prompter;
    QCoreApplication::processEvents();
    auto splash = std::make_unique<frmSplash>();
    QCoreApplication::processEvents();
    QCoreApplication::setApplicationName(QString::fromLatin1(ApplicationTitle));
    // The work copies of killed instances would stay in the temporary folder for good.
    sessionfolders::RemoveLeftSessionFolders();

    std::unique_ptr<ShellContext> context;
    try {
        context = std::make_unique<ShellContext>(AppSettings::fromProgramFolder(), std::move(pOptions.prompter));
    } catch (const NumberedError& error) {
        splash.reset();
        MsgBox(prompter, error.description(), MsgButtons::OK, MsgIcon::Critical);
        writeErrorLog(error);
        StartResult result;
        result.exitCode = 1;
        return result;
    }
    splash->show();
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();

    try {
        if (pOptions.components.createErrorHandler)
            context->setErrObj(pOptions.components.createErrorHandler(prompter));
    } catch (...) {
        splash.reset();
        return failStartUp(prompter, QStringLiteral("Error initializing QEL. Reinstall the program."), currentError());
    }

    passOver("reading the recent-files list: the list resets a value it cannot read", [&] { context->mru().Init(4); });

    passOver("switching script debugging off for the session: the program runs either way",
             [&] { switchOffScriptDebugging(context->settings()); });

    std::unique_ptr<frmMain> window;
    try {
        window = std::make_unique<frmMain>(*context, pOptions.components);
        window->setWindowTitle(splash->TitleCaption());
        window->Init();
    } catch (...) {
        const NumberedError error = currentError();
        splash.reset();
        window.reset();
        return failStartUp(prompter, QStringLiteral("Error initializing QEL. Reinstall the application."), error);
    }

    // From here on the window is there to end.
    auto ending = std::make_unique<TerminationSignals>(
        [end = window.get()](int pExitCode) { end->EndWithoutQuestions(pExitCode); });
    window->panel(PanelKind::WdWebBrowser).SetIsActive(true);
    QCoreApplication::processEvents();
    window->PostInitResise();
    QCoreApplication::processEvents();
    window->show();
    splash.reset();
    tellTemporaryFolderRefusal(*context);

    const QString& commandLine = pOptions.commandLine;
    if (commandLine.right(4).toLower() == QLatin1String(".dov")) {
        // A missing file has no stored letter case: the path as given names it in the message.
        const QString stored = GetTrueCasePath(commandLine);
        window->OpenRunCommand(stored.isEmpty() ? commandLine : stored);
    }

    StartResult result;
    result.program = std::make_unique<Program>(std::move(context), std::move(window), std::move(ending));
    return result;
}

}  // namespace shell
