#pragma once

#include <QString>

#include <cstdint>

class LocaleNumber;

namespace shell {

// Key filters for numeric entry. Each takes the code of a typed character and returns it when
// the character is accepted, 0 when it is refused; a key handler that assigns the result back
// drops refused keys. They look at the one character only: a sign or an exponent letter passes
// at any place. Backspace (8) passes every filter; Enter (13) only the float ones.
int FilterIntegerKey(int KeyAscii);
int FilterSignedIntegerKey(int KeyAscii);
// The float filters take the user's decimal separator (ShellContext::decimalSeparator): a point
// or a comma typed (the keypad's decimal key types either) comes out as that separator, as these
// boxes have no digit grouping.
int FilterFloatKey(int KeyAscii, const QString& decimalSeparator);
int FilterSignedFloatKey(int KeyAscii, const QString& decimalSeparator);

// Text fixers, applied when the user leaves a box. A number is read as the user enters it
// (enteredNumber of NumberEntry.h); one pasted with the other decimal mark or with blanks around
// it takes the form the user writes. A text that is no number becomes the default's text; the
// result is True when that happened.
bool FixDoubleText(QString& text, double pDefault, const LocaleNumber& number);
// A 32-bit whole number; a fraction reads as the nearest one (halves to even) and stays as typed.
bool FixLongText(QString& text, std::int32_t pDefault, const LocaleNumber& number);
// As FixDoubleText; the text of a negative number becomes the text of its absolute value.
bool FixPositiveDoubleText(QString& text, double pDefault, const LocaleNumber& number);

}  // namespace shell
