#pragma once

class QLineEdit;

namespace Brevant {

// Makes the box a number box of whole numbers without a sign (shell/NumberBox.h): typed keys go
// through the shell's integer key filter (digits and Backspace), and a paste or a drop is taken
// only when the box then holds digits alone; any other is refused whole with a tip, and the box
// keeps the text it held.
void AcceptDigitsOnly(QLineEdit& pBox);

}  // namespace Brevant
