#pragma once

class QLineEdit;

namespace Brevant {

// Lets the box take whole numbers only: typed keys go through the shell's integer key filter
// (digits and Backspace), and a text brought in otherwise (pasted without the blanks around it,
// dropped) is taken only when the box then holds digits alone; any other is refused whole with a
// tip, and the box keeps the text it held.
void AcceptDigitsOnly(QLineEdit& pBox);

}  // namespace Brevant
