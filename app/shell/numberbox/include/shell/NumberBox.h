#pragma once

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

// The one behaviour of every box that takes a number, in whatever panel, dialog, wizard or grid:
// typing and pasting never change a value, and a value the user typed is settled once, at commit.
namespace shell {

// A key filter: the code of a typed character in, the code to type out (0 drops the key).
using KeyFilter = std::function<int(int KeyAscii)>;

// Makes the box a number box. The filter judges the printable characters typed into it; keys that
// type nothing (arrows, Delete, Home, Backspace, Enter) and shortcuts pass untouched. A refused
// character beeps and shows RefusedKeyText as the box's tip. Beyond the filter:
// - a key is refused as well when the text it makes is neither a number nor the beginning of one;
// - a sign right after an exponent letter is the exponent's, and passes where the filter takes
//   exponent letters;
// - a paste (the paste keys, the Paste of the box's menu, a middle click) or a drop is taken whole,
//   without the blanks around it and typed as the filter types its characters, or refused whole
//   with a tip that names it and leaves the box as it was: one with a character the filter refuses,
//   one that makes no number of the box's text, or one too long for the box;
// - the decimal mark of a number is a point, a comma or the one the filter types for a point;
// - a refused sign, decimal mark or exponent letter refuses the number whole: the box takes back
//   the text it held when the entry began, all selected, and the keys typed straight after it are
//   refused with it (until a key that types nothing, a click or the focus moving on), so that they
//   never join the digits before it. The tip shows every key refused so.
// Whatever else is typed stays as it is, however unfinished (empty, out of range, a lone sign).
// An entry begins at the first key typed after the focus left the box, after a commit or Escape,
// or after the box's text was given by anything but the keys typed (SetEntryStart gives its text).
// pHoldsNumber, when given, tells whether the box takes a number now; while it does not, only the
// filter applies.
void InstallKeyFilter(QLineEdit& pTextBox, KeyFilter pFilter, std::function<bool()> pHoldsNumber = {});
// Makes the box a number box of whole numbers without a sign: the shell's integer key filter
// (digits and Backspace), so a paste or a drop is taken only when the box then holds digits alone.
void AcceptDigitsOnly(QLineEdit& pTextBox);
// Whether the widget is a box of InstallKeyFilter.
bool IsNumberBox(const QWidget& pWidget);

// pHandler runs for a text that code gives the box at once, and for one the user typed or pasted
// when it is committed, once per commit: that is where a box's rule runs (its range, its message).
void OnNumberChange(QLineEdit& pTextBox, std::function<void()> pHandler);
// pHandler runs at every commit of a typed text, after the change handlers.
void OnNumberCommit(QLineEdit& pTextBox, std::function<void()> pHandler);

// Commits the text the user typed into the box: the box left for another control of its window,
// Enter, a press on a control of CommitBeforeUse, or this call. Nothing happens when the box holds
// no typed text since its last commit, so that the focus coming back after a message of the
// commit never runs the rule again. True when a text was committed.
bool CommitNumberBox(QLineEdit& pTextBox);
// Whether the box holds a text typed or pasted that no commit has settled yet: a write-back of its
// panel leaves it out, and its commit stores it.
bool HoldsUncommittedText(const QLineEdit& pTextBox);
// Commits every number box under pRoot (pRoot included): the one call that settles what was typed
// before anything reads the run.
void CommitNumberBoxes(QWidget& pRoot);
// A press, a wheel turn or a key on pControl (a spinner beside the box) commits the box first; when
// the commit asked a question or settled another number than the one typed, the action ends there.
void CommitBeforeUse(QLineEdit& pTextBox, QWidget& pControl);

// Puts back a text that the box refuses at its commit, with pTip(kept) as its tip. Kept is the text
// the box held when its entry began, where that is a number the box takes (pTakes), set as any
// text given by code, so that its change handling writes it back; else pStored, the value the run
// holds, which pRestore sets without the change handling.
void RefuseCommittedText(QLineEdit& pTextBox, const std::function<bool(const QString&)>& pTakes, const QString& pStored,
                         const std::function<QString(const QString& pKept)>& pTip,
                         const std::function<void(const QString& pStored)>& pRestore);

// Begins an entry of a number box: a number refused whole gives back pText.
void SetEntryStart(QLineEdit& pTextBox, const QString& pText);
// The text the box held before the keys of its last entry, still there while the box is being
// left; nullopt when its text was given since by anything but those keys (or it is no number box).
std::optional<QString> EntryStart(const QLineEdit& pTextBox);

}  // namespace shell
