#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QScrollBar;
class QWidget;

// What the panels do with their text boxes: select-all on focus, repair a number when the box is
// left, keep a spinner beside a number, filter typed keys, and probe a control array.
namespace shell {

// Selects the whole text of the box; does nothing without a box.
void SelectAllText(QLineEdit* pTextBox);

// The box's text is repaired as the pure fixers of shell/core/InputFilters.h do, reading numbers
// as the user writes them; True when the text was no number and took the default.
bool FixDoubleText(QLineEdit& pTextBox, double pDefault);
bool FixLongText(QLineEdit& pTextBox, std::int32_t pDefault);
bool FixPositiveDoubleText(QLineEdit& pTextBox, double pDefault);

// Brings the box's number (read as the user enters it) into the vertical scroll bar's range
// (top = largest): an empty box reads 0, a number at or above the maximum becomes the maximum - 1,
// at or below the minimum the minimum; the bar then stands at the maximum less that number. A
// text that is no number raises 13 "Type mismatch" and changes neither the box nor the bar.
void SyncSpinnerFromText(QLineEdit& pTextBox, QScrollBar& pBar);
// The bar moved: the box shows its number (its maximum less its value) kept within the range of
// SyncSpinnerFromText, and the bar stands at that number. A box whose text reads as the number
// already keeps it: "05" typed on the way to 5 stays, with the cursor where it is.
void ShowSpinnerNumber(QLineEdit& pTextBox, QScrollBar& pBar);

// Whether the control array holds an element of that index (a null element was never loaded).
bool ControlExists(std::int32_t pIndex, const std::vector<QWidget*>& pArray);

// A key filter: the code of a typed character in, the code to type out (0 drops the key).
using KeyFilter = std::function<int(int KeyAscii)>;
// Applies the filter to the printable characters typed into a box that takes a number typed one
// key at a time (NumberEntry.h). Keys that type nothing (arrows, Delete, Home, Backspace, Enter)
// and shortcuts pass untouched. A refused character beeps and shows RefusedKeyText as the box's
// tip. Beyond the filter:
// - a key is refused as well when the text it makes is neither a number nor the beginning of one
//   (a text that was no number before, pasted, is left to the box's own checks);
// - a sign right after an exponent letter is the exponent's, and passes where the filter takes
//   exponent letters;
// - a number pasted (the paste keys or the Paste of the box's menu) loses the blanks around it, and
//   one too long for the box is refused with a tip rather than cut to another number;
// - the decimal mark of a number is a point, a comma or the one the filter types for a point;
// - a refused sign, decimal mark or exponent letter refuses the number whole: the box takes back
//   the text it held when the entry began, all selected, and the keys typed straight after it are
//   refused with it (until a key that types nothing, a click or the focus moving on), so that they
//   never join the digits before it. The tip shows every key refused so.
// An entry begins at the first key typed after the focus left the box, after Enter or Escape, or
// after the box's text was given by anything but the keys typed (SetEntryStart gives its text).
// pHoldsNumber, when given, tells whether the box takes a number now; while it does not, only the
// filter applies.
void InstallKeyFilter(QLineEdit& pTextBox, KeyFilter pFilter, std::function<bool()> pHoldsNumber = {});
// Begins an entry of a box of InstallKeyFilter: a number refused whole gives back pText.
void SetEntryStart(QLineEdit& pTextBox, const QString& pText);
// The text the box held before the keys of its last entry, still there while the box is being
// left; nullopt when its text was given since by anything but those keys (or it has no filter).
std::optional<QString> EntryStart(const QLineEdit& pTextBox);
// The tip of refused characters: "“a” cannot be typed here."
QString RefusedKeyText(const QString& pTyped);
// Beeps and shows the text as the control's tip, under pArea of the control (under the whole
// control when pArea is null); shown as the focus leaves the control, it stays once the focus has
// arrived elsewhere.
void ShowBoxTip(QWidget& pControl, const QString& pText, const QRect& pArea = {});
// Calls pHandler whenever the box is left: Enter, or the focus moving to another control of the
// window (another window or a popup taking it leaves the box as it is). It may run twice for one
// leave, so it does nothing the second time.
void OnBoxLeft(QLineEdit& pTextBox, std::function<void()> pHandler);

}  // namespace shell
