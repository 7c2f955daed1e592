#include "shell/StartUp.h"

#include "shell/IPanel.h"
#include "shell/frmMain.h"

#include "shell/core/Errwarden.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/PathFunctions.h"

#include "utilities/NumberedError.h"
#include "utilities/SettingsStore.h"

#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>

namespace shell {

namespace {

// Shows the message, writes error.log anew with the failure and ends start-up.
StartResult failStartUp(Prompter& prompter, const QString& message, const NumberedError& error)
{
    prompter.ShowMessage(MessageBoxRequest{message, MsgButtons::OK, MsgIcon::Critical, QString()});
    const QString path = platform::programFile(QStringLiteral("error.log"));
    QFile::remove(path);
    QFile log(path);
    if (log.open(QIODevice::WriteOnly)) {
        const QString line = QString::number(error.number()) + u'\t' + error.source() + u'\t' +
                             error.description() +
                             QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) +
                             QStringLiteral("\r\n");
        log.write(line.toUtf8());
    }
    StartResult result;
    result.exitCode = 1;
    return result;
}

}  // namespace

Program::Program(std::unique_ptr<ShellContext> pContext, std::unique_ptr<frmMain> pWindow)
    : context_(std::move(pContext)), window_(std::move(pWindow))
{
}

Program::~Program()
{
    window_.reset();
    context_.reset();
}

StartResult Main(StartOptions pOptions)
{
    Prompter& prompter = *pOptions.prompter;
    QCoreApplication::setApplicationName(QString::fromLatin1(ApplicationTitle));

    std::unique_ptr<ShellContext> context;
    try {
        context = std::make_unique<ShellContext>(AppSettings::fromProgramFolder(), std::move(pOptions.prompter));
    } catch (const NumberedError& error) {
        MsgBox(prompter, error.description(), MsgButtons::OK, MsgIcon::Critical);
        StartResult result;
        result.exitCode = 1;
        return result;
    }

    try {
        if (pOptions.components.createErrorHandler)
            context->setErrObj(pOptions.components.createErrorHandler(prompter));
    } catch (...) {
        return failStartUp(prompter, QStringLiteral("Error initializing QEL. Reinstall the program."), currentError());
    }

    // The list resets a stored value that it cannot read, so start-up goes on in any case.
    try {
        context->mru().Init(4);
    } catch (...) {
    }

    std::unique_ptr<frmMain> window;
    try {
        window = std::make_unique<frmMain>(*context, pOptions.components);
        window->setWindowTitle(QString::fromLatin1(ApplicationTitle));
        window->Init();
    } catch (...) {
        const NumberedError error = currentError();
        window.reset();
        return failStartUp(prompter, QStringLiteral("Error initializing QEL. Reinstall the application."), error);
    }

    window->panel(PanelKind::WdWebBrowser).SetIsActive(true);
    QCoreApplication::processEvents();
    window->PostInitResise();
    QCoreApplication::processEvents();
    window->show();

    const QString& commandLine = pOptions.commandLine;
    if (commandLine.right(4).toLower() == QLatin1String(".dov"))
        window->OpenRunCommand(GetTrueCasePath(commandLine));

    StartResult result;
    result.program = std::make_unique<Program>(std::move(context), std::move(window));
    return result;
}

}  // namespace shell
