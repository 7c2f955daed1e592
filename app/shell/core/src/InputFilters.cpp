#include "shell/core/InputFilters.h"

#include "shell/core/NumberEntry.h"

#include <datasets/LocaleNumber.h>
#include <datasets/RoundHalfEven.h>

#include <cmath>

namespace shell {

namespace {

constexpr int Backspace = 8;
constexpr int Enter = 13;

bool isDigit(int key)
{
    return key >= '0' && key <= '9';
}

bool isFloatKey(int key)
{
    return isDigit(key) || key == Backspace || key == Enter || key == '+' || key == 'E' || key == 'e';
}

// A point, a comma (the keypad's decimal key types either) and the user's own separator type the
// user's separator: these boxes have no digit grouping. 0 for any other key.
int decimalKey(int key, const QString& decimalSeparator)
{
    if (decimalSeparator.size() != 1)
        return 0;
    const int separator = decimalSeparator.front().unicode();
    return key == '.' || key == ',' || key == separator ? separator : 0;
}

// The number of a text as the user enters it. A number pasted with the other decimal mark or with
// blanks around it takes the form the user writes; a text that is none, or a number beyond a double,
// takes the default's text.
std::optional<double> readFixedNumber(QString& text, const LocaleNumber& number, double pDefault)
{
    std::optional<double> value = enteredNumber(text, number);
    if (value && !std::isfinite(*value))
        value.reset();
    if (!value)
        text = number.write(pDefault);
    else if (!number.read(text))
        text = number.write(*value);
    return value;
}

}  // namespace

int FilterIntegerKey(int KeyAscii)
{
    return isDigit(KeyAscii) || KeyAscii == Backspace ? KeyAscii : 0;
}

int FilterSignedIntegerKey(int KeyAscii)
{
    return KeyAscii == '-' ? KeyAscii : FilterIntegerKey(KeyAscii);
}

int FilterFloatKey(int KeyAscii, const QString& decimalSeparator)
{
    if (isFloatKey(KeyAscii))
        return KeyAscii;
    return decimalKey(KeyAscii, decimalSeparator);
}

int FilterSignedFloatKey(int KeyAscii, const QString& decimalSeparator)
{
    return KeyAscii == '-' ? KeyAscii : FilterFloatKey(KeyAscii, decimalSeparator);
}

bool FixDoubleText(QString& text, double pDefault, const LocaleNumber& number)
{
    return !readFixedNumber(text, number, pDefault).has_value();
}

bool FixLongText(QString& text, std::int32_t pDefault, const LocaleNumber& number)
{
    const std::optional<double> value = readFixedNumber(text, number, pDefault);
    if (value && roundToLong(*value))
        return false;
    text = QString::number(pDefault);
    return true;
}

bool FixPositiveDoubleText(QString& text, double pDefault, const LocaleNumber& number)
{
    const std::optional<double> value = readFixedNumber(text, number, pDefault);
    if (!value)
        return true;
    if (*value < 0)
        text = number.write(std::fabs(*value));
    return false;
}

}  // namespace shell
