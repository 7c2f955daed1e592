#pragma once

#include <QString>

class QWidget;

namespace shell {

class Prompter;

// Shows pTopic (a page such as "fitness.htm", or a page and a place on it) of the program folder's
// help pages in pOwner's help window; a page that is not there is told as "Help file not found.".
void ShowProgramHelp(Prompter& pPrompter, QWidget* pOwner, const QString& pTopic);

}  // namespace shell
