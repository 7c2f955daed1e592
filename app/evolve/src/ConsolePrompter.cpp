/*
 * Replaces message boxes with lines on standard error and answers each question at once, without
 * waiting for input. The message is written first, then the answer is chosen from the buttons
 * offered alone, whatever the text says.
 */
#include "ConsolePrompter.h"

#include <cstdio>

namespace evolvecommand {

void PrintMessage(const QString& pText)
{
    QString text = pText.trimmed();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fprintf(stderr, "solvenar-evolve: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

namespace {

// The answer that changes nothing.
shell::MsgAnswer safeAnswer(shell::MsgButtons pButtons)
{
    // Sets without a case that returns here fall through to Cancel, which the three listed last
    // all offer.
    switch (pButtons) {
    case shell::MsgButtons::OK:
        return shell::MsgAnswer::OK;
    case shell::MsgButtons::YesNo:
        return shell::MsgAnswer::No;
    case shell::MsgButtons::AbortRetryIgnore:
        return shell::MsgAnswer::Abort;
    case shell::MsgButtons::OKCancel:
    case shell::MsgButtons::YesNoCancel:
    case shell::MsgButtons::RetryCancel:
        break;
    }
    return shell::MsgAnswer::Cancel;
}

}  // namespace

shell::MsgAnswer ConsolePrompter::ShowMessage(const shell::MessageBoxRequest& pRequest)
{
    PrintMessage(pRequest.text);
    return safeAnswer(pRequest.buttons);
}

}  // namespace evolvecommand
