#pragma once

class QWidget;

namespace shell {

// The caption loader that every form calls when it is built: gives the form and its controls the
// string table's font (string 20 the face, 21 the size) and replaces each numeric design text by
// the string of that number:
//   - a menu's title and a menu entry's text;
//   - a label's text, by its "Tag" property;
//   - a tab's text by the tab's data (QTabBar/QTabWidget), a header section's text by its
//     "Tag" data role (Qt::UserRole) in a tree or table header;
//   - any other control's caption (a button's text, a group box's title) by its "Tag" property;
//   - every tool tip that is a number, the toolbar buttons' among them.
// A text that is not a number, or a number the table lacks, stays as designed; it never fails.
void LoadResStrings(QWidget& pForm);

}  // namespace shell
