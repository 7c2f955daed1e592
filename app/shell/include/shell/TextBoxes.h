#pragma once

#include "shell/BoxTip.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class QLineEdit;
class QScrollBar;
class QWidget;

// What the panels do with their text boxes: select-all on focus, repair a number, keep a spinner
// beside a number, show a box's tip, and probe a control array. The number boxes themselves are
// NumberBox.h.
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
// As SyncSpinnerFromText, but the box keeps its text: the bar stands at its number brought into the
// range. A box loaded with a stored value outside the range shows it as stored.
void SyncSpinnerToText(const QLineEdit& pTextBox, QScrollBar& pBar);
// The bar moved: the box shows its number (its maximum less its value) kept within the range of
// SyncSpinnerFromText, and the bar stands at the number the box shows then, which the text's change
// handling may have put back (a question answered No). A box whose text reads as the number
// already keeps it: "05" typed on the way to 5 stays, with the cursor where it is.
void ShowSpinnerNumber(QLineEdit& pTextBox, QScrollBar& pBar);

// Whether the control array holds an element of that index (a null element was never loaded).
bool ControlExists(std::int32_t pIndex, const std::vector<QWidget*>& pArray);

}  // namespace shell
