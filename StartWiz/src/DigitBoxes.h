#pragma once

class QLineEdit;

namespace Brevant {

// Lets the box take whole numbers only: typed keys go through the shell's integer key filter
// (digits and Backspace), and text brought in otherwise (pasted, dropped) keeps only its digits.
void AcceptDigitsOnly(QLineEdit& pBox);

}  // namespace Brevant
