/*
 * Prepares wizard messages and shows them in a box with a single OK button. Error text first loses
 * its bracketed part, information text goes out as given, and both pass through one helper that
 * swallows standard exceptions.
 */
#include "wizardshared/SharedFunctions.h"

#include "platform/Odbc.h"
#include "shell/core/Prompter.h"

#include <exception>

namespace wizardshared {

// Only plain spaces go; tabs and line breaks at the ends stay.
QString TrimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

namespace {

void show(const MessageTarget& target, const QString& message, shell::MsgIcon icon)
{
    try {
        shell::MsgBox(target.prompter, message, shell::MsgButtons::OK, icon, target.title);
    } catch (const std::exception&) {
        // A message box that cannot be shown is passed over.
    }
}

}  // namespace

void ShowErrorMessage(const MessageTarget& pTarget, const QString& pMessage, bool pQuiet)
{
    QString text = pMessage;
    TrimBracketedText(text);
    if (!pQuiet)
        show(pTarget, text, shell::MsgIcon::Critical);
}

void ShowGivenUp(const MessageTarget& pTarget, const platform::odbc::GivenUp& pGivenUp)
{
    const QString notice = pGivenUp.notice();
    // An empty notice doubles as the quiet flag, so no empty box appears.
    ShowErrorMessage(pTarget, notice, notice.isEmpty());
}

void ShowInfoMessage(const MessageTarget& pTarget, const QString& pMessage, bool pQuiet)
{
    if (!pQuiet)
        show(pTarget, pMessage, shell::MsgIcon::Information);
}

void TrimBracketedText(QString& pText)
{
    const qsizetype open = pText.indexOf(u'[');
    // The last closing bracket is taken, so text between several groups goes too: "[A] x [B]
    // failed" becomes "failed".
    const qsizetype close = pText.lastIndexOf(u']');
    if (close < 0 || open < 0)
        return;
    pText = TrimBlanks(pText.left(open)) + TrimBlanks(pText.mid(close + 1));
}

}  // namespace wizardshared
