#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <optional>

class LocaleNumber;

// Numbers as the user types them into a number box, one key at a time, or pastes them.
namespace shell {

// The number the text stands for, read as the user writes numbers. Blanks around it are passed
// over, and a point or a comma serves as the decimal mark as well as the user's separator (number
// boxes have no digit grouping); nullopt for any other text. A whole number of more digits than a
// double holds (309 and more) reads as an infinity of its sign, above every range, so that a rule
// clamps or refuses it as it does a shorter one.
std::optional<double> enteredNumber(QStringView text, const LocaleNumber& number);
// As enteredNumber, for a 32-bit whole number: nullopt for a fraction or a number beyond the range.
std::optional<std::int32_t> enteredWholeNumber(QStringView text, const LocaleNumber& number);

// Whether the text is a number, or the beginning of one as it is typed: an optional sign, digits
// with at most one decimal mark (a point, a comma or pDecimalPoint, the box's own separator), and
// after a digit an exponent letter with an optional sign and digits. A sign or a decimal mark alone
// begins a number, and so does the empty text; blanks around the text are passed over.
bool isNumberBeginning(QStringView text, QChar pDecimalPoint);
// A text that begins a number but is none yet ("", "-", ",", "1e-"): a box waits for more keys.
bool isUnfinishedNumber(QStringView text, const LocaleNumber& number);

// A key that makes up a number beside its digits: a sign, a decimal mark (as isNumberBeginning) or
// an exponent letter.
bool isNumberSyntaxKey(int KeyAscii, QChar pDecimalPoint);

// The character a number box types for the key: what its key filter pFilter makes of it (0 drops
// it), or the key itself for a sign right after an exponent letter (pBefore), where the filter
// takes exponent letters.
int TypedNumberKey(const std::function<int(int)>& pFilter, int pKey, QChar pBefore);

// What a paste or a drop types into a number box over pLength characters at pStart of its text:
// the pasted text without the blanks around it, each character as the box's key filter pFilter
// types it (a sign right after an exponent letter is the exponent's where the filter takes
// exponent letters). nullopt when the filter refuses a character, or when the box's text with it
// is no number nor the beginning of one: the paste is refused whole.
std::optional<QString> PastedNumberText(QStringView pBoxText, qsizetype pStart, qsizetype pLength, QStringView pPasted,
                                        const std::function<int(int)>& pFilter, QChar pDecimalPoint);

// The message for a text that a number box refuses and the value it keeps:
// "“abc” is not a number: the field keeps 0,1." (pHolder "the field"); with pWhole "a whole number";
// with pKept empty "the field stays empty".
QString RefusedNumberText(const QString& pText, bool pWhole, const QString& pHolder, const QString& pKept);
// The message for a number beyond what a box can hold, with its range in the user's locale:
// "“2147483648” is out of range: the field takes 0 to 2147483647 and keeps 2000." (with pKept empty,
// "... and stays empty.")
QString OutOfRangeNumberText(const QString& pText, double pMinimum, double pMaximum, const QString& pHolder,
                             const QString& pKept);

}  // namespace shell
