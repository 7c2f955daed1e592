#pragma once

#include <QString>

#include <cstdint>
#include <functional>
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

// Brings the box's number into the vertical scroll bar's range (top = largest): an empty box
// reads 0, a number at or above the maximum becomes the maximum - 1, at or below the minimum the
// minimum; the bar then stands at the maximum less that number. A text that is no number raises
// 13 "Type mismatch" and changes neither the box nor the bar.
void SyncSpinnerFromText(QLineEdit& pTextBox, QScrollBar& pBar);

// Whether the control array holds an element of that index (a null element was never loaded).
bool ControlExists(std::int32_t pIndex, const std::vector<QWidget*>& pArray);

// A key filter: the code of a typed character in, the code to type out (0 drops the key).
using KeyFilter = std::function<int(int KeyAscii)>;
// Applies the filter to the printable characters typed into the box. Keys that type nothing
// (arrows, Delete, Home, Backspace, Enter) and shortcuts pass untouched, as pasted text does. A
// refused character beeps and shows RefusedKeyText as the box's tip.
void InstallKeyFilter(QLineEdit& pTextBox, KeyFilter pFilter);
// The tip of a refused character: "“a” cannot be typed here."
QString RefusedKeyText(QChar pTyped);

}  // namespace shell
