#pragma once

#include <QString>

class QWidget;

namespace shell {

// The program's one help window: the HTML help pages of the program folder's "help/" folder in a
// text browser that follows their links. Each owner has at most one help window, its child,
// reused by the next topic; callers show their own messages.
class HelpViewer {
public:
    // Shows pTopic (a page name such as "default.htm", or a page and an anchor on it such as
    // "wizard.htm#textfiles") of pHelpFolder in pOwner's help window, made when it has none. False,
    // and nothing shown, when the page is not found.
    static bool ShowTopic(QWidget* pOwner, const QString& pHelpFolder, const QString& pTopic);
    // Closes pOwner's help window when it has one.
    static void Close(QWidget* pOwner);
};

}  // namespace shell
