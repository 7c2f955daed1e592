#pragma once

#include <QString>

namespace platform::odbc {
class GivenUp;
}

namespace shell {
class Prompter;
}

// The wizards' message boxes. Each wizard library titles them its own way.
namespace wizardshared {

// Where a wizard's message boxes go and the title they carry.
struct MessageTarget {
    shell::Prompter& prompter;
    QString title;
};

// Shows pMessage, cleaned by TrimBracketedText, in a box with the critical icon and OK; nothing
// with pQuiet. Never fails.
void ShowErrorMessage(const MessageTarget& pTarget, const QString& pMessage, bool pQuiet = false);
// Tells why a read was given up on (platform::odbc::GivenUp::notice) as ShowErrorMessage does;
// nothing after a cancel. Never fails.
void ShowGivenUp(const MessageTarget& pTarget, const platform::odbc::GivenUp& pGivenUp);
// Shows pMessage as it is with the information icon and OK; nothing with pQuiet. Never fails.
void ShowInfoMessage(const MessageTarget& pTarget, const QString& pMessage, bool pQuiet = false);

// Drops the bracketed source prefixes that database drivers put before their error texts: a text
// holding "]" and "[" becomes its part before the first "[" followed by its part after the last
// "]", each part trimmed of blanks (not of line breaks). Other texts stay as they are.
void TrimBracketedText(QString& pText);

// The text without the blanks at either end (line breaks and tabs stay).
QString TrimBlanks(const QString& text);

}  // namespace wizardshared
