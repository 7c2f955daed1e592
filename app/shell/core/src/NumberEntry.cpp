/*
 * Decides what a number box accepts and what value its text has. Keys and pasted text pass through
 * a caller's filter, and isNumberBeginning judges whether a text can still grow into a number. The
 * finished text goes to enteredNumber, which tries the user's locale first and the other decimal
 * mark last; enteredWholeNumber narrows that result to 32 bits. The last two functions word the
 * messages for a refused or out-of-range entry.
 */
#include "shell/core/NumberEntry.h"

#include <datasets/LocaleNumber.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace shell {

namespace {

// A point or a comma: either reads as the user's separator.
bool isOtherDecimalMark(QChar c)
{
    return c == u'.' || c == u',';
}

bool isDecimalMark(QChar c, QChar decimalPoint)
{
    return isOtherDecimalMark(c) || c == decimalPoint;
}

bool isSign(QChar c)
{
    return c == u'-' || c == u'+';
}

bool isDigit(QChar c)
{
    // Only the ASCII digits count, whereas QChar::isDigit would also take the digits of other
    // scripts.
    return c >= u'0' && c <= u'9';
}

// A whole number, an optional sign and digits, that no double holds: an infinity of its sign.
std::optional<double> wholeNumberBeyondDouble(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative || text.startsWith(u'+') ? text.mid(1) : text;
    // The test for empty is needed because all_of holds for an empty range, and a lone "-" would
    // otherwise become an infinity.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return isDigit(c); }))
        return std::nullopt;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

}  // namespace

std::optional<double> enteredNumber(QStringView text, const LocaleNumber& number)
{
    const QStringView trimmed = text.trimmed();
    // The locale's own reading comes first, so a point or comma it can make sense of keeps the
    // meaning it has there.
    if (const std::optional<double> value = number.read(trimmed))
        return value;
    // Digits alone fail to read only beyond a double's range.
    if (const std::optional<double> beyond = wholeNumberBeyondDouble(trimmed))
        return beyond;
    // The other decimal mark: one point or one comma, read as the user's separator.
    qsizetype marks = 0;
    for (const QChar c : trimmed)
        marks += isOtherDecimalMark(c) ? 1 : 0;
    // With two or more marks it is unclear which one is the decimal mark, so "1,234.5" is refused
    // here if the locale could not read it.
    if (marks != 1)
        return std::nullopt;
    QString local = trimmed.toString();
    for (QChar& c : local) {
        if (isOtherDecimalMark(c))
            c = number.decimalPoint();
    }
    return number.read(local);
}

std::optional<std::int32_t> enteredWholeNumber(QStringView text, const LocaleNumber& number)
{
    const std::optional<double> value = enteredNumber(text, number);
    // The range is tested before the cast, because converting a double that does not fit is
    // undefined in C++. An infinity from enteredNumber equals its own trunc and is stopped only by
    // the range test; a NaN differs from itself and fails the first comparison.
    if (!value || std::trunc(*value) != *value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

// Walks through sign, digits, decimal mark, digits and exponent, each part optional, and accepts
// if that uses up the text. Empty text, "-", "." and "1.5e+" therefore pass, since typing may go
// on from there.
bool isNumberBeginning(QStringView text, QChar pDecimalPoint)
{
    const QStringView t = text.trimmed();
    const qsizetype n = t.size();
    qsizetype i = 0;
    if (i < n && isSign(t[i]))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(t[i])) {
        ++i;
        ++digits;
    }
    if (i < n && isDecimalMark(t[i], pDecimalPoint)) {
        ++i;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++digits;
        }
    }
    // An exponent needs a digit on either side of the mark before it: ".5e" passes, ".e" does not.
    if (i < n && digits > 0 && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && isSign(t[i]))
            ++i;
        while (i < n && isDigit(t[i]))
            ++i;
    }
    return i == n;
}

// Tells text that typing could still complete from text such as "1x", which already has the wrong
// shape.
bool isUnfinishedNumber(QStringView text, const LocaleNumber& number)
{
    return isNumberBeginning(text, number.decimalPoint()) && !enteredNumber(text, number);
}

bool isNumberSyntaxKey(int KeyAscii, QChar pDecimalPoint)
{
    // The range test comes before the cast to 16 bits, which would otherwise turn a code such as
    // 0x1002E into a point.
    return KeyAscii == '-' || KeyAscii == '+' || KeyAscii == 'e' || KeyAscii == 'E' ||
           (KeyAscii > 0 && KeyAscii <= 0xFFFF && isDecimalMark(QChar(static_cast<char16_t>(KeyAscii)), pDecimalPoint));
}

int TypedNumberKey(const std::function<int(int)>& pFilter, int pKey, QChar pBefore)
{
    const int passed = pFilter(pKey);
    const bool exponentSign = pKey > 0 && pKey <= 0xFFFF && isSign(QChar(static_cast<char16_t>(pKey))) &&
                              (pBefore == u'e' || pBefore == u'E');
    // A sign the filter refuses still passes right after an "e", provided the filter takes "e"
    // itself. In other cases the filter's answer stands, and it may be a different key from the
    // one typed.
    return passed == 0 && exponentSign && pFilter('e') != 0 ? pKey : passed;
}

// Runs the pasted characters through the filter as if typed one by one, and a single refusal
// rejects the whole paste. pStart and pLength must lie within pBoxText.
std::optional<QString> PastedNumberText(QStringView pBoxText, qsizetype pStart, qsizetype pLength, QStringView pPasted,
                                        const std::function<int(int)>& pFilter, QChar pDecimalPoint)
{
    const QStringView pasted = pPasted.trimmed();
    QString typed;
    typed.reserve(pasted.size());
    for (const QChar c : pasted) {
        // The character before the caret is the last one accepted, or for the first one the
        // character before the selection: pasting "e-3" after "12" checks "e" against "2" and "-"
        // against "e".
        const QChar before = !typed.isEmpty() ? typed.back() : pStart > 0 ? pBoxText[pStart - 1] : QChar();
        const int passed = TypedNumberKey(pFilter, c.unicode(), before);
        if (passed <= 0 || passed > 0xFFFF)
            return std::nullopt;
        typed += QChar(static_cast<char16_t>(passed));
    }
    QString after = pBoxText.toString();
    after.replace(pStart, pLength, typed);
    // The box is judged as it would read after the paste: ".5" is fine alone, but after "1.2" it
    // makes "1.2.5" and is refused.
    if (!isNumberBeginning(after, pDecimalPoint))
        return std::nullopt;
    return typed;
}

QString RefusedNumberText(const QString& pText, bool pWhole, const QString& pHolder, const QString& pKept)
{
    // Both arguments go into one arg call, so a "%2" typed by the user is not taken for a place
    // marker. For the same reason the ending is filled in separately and then joined on.
    const QString refused =
        QStringLiteral("\u201C%1\u201D is not a %2number: ").arg(pText, pWhole ? QStringLiteral("whole ") : QString());
    if (pKept.isEmpty())
        return refused + QStringLiteral("%1 stays empty.").arg(pHolder);
    return refused + QStringLiteral("%1 keeps %2.").arg(pHolder, pKept);
}

QString OutOfRangeNumberText(const QString& pText, double pMinimum, double pMaximum, const QString& pHolder,
                             const QString& pKept)
{
    const LocaleNumber number;
    const QString range = QStringLiteral("\u201C%1\u201D is out of range: %2 takes %3 to %4 and ")
                              .arg(pText, pHolder, number.write(pMinimum), number.write(pMaximum));
    return range + (pKept.isEmpty() ? QStringLiteral("stays empty.") : QStringLiteral("keeps %1.").arg(pKept));
}

}  // namespace shell
