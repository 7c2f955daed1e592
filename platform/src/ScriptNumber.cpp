#include "platform/DecimalDigits.h"
#include "platform/ScriptHost.h"
#include "platform/ScriptTextValues.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace platform {

namespace {

// Drops trailing zeros of a fraction but keeps the decimal point: "3.000" -> "3.", "1.50" -> "1.5".
void trimFraction(std::string& digits)
{
    const auto point = digits.find('.');
    if (point == std::string::npos) {
        digits += '.';
        return;
    }
    auto last = digits.find_last_not_of('0');
    digits.erase(std::max(last, point) + 1);
}

}  // namespace

QString doubleToScriptLiteral(double value)
{
    return QString::number(writableAtDigits(value, 15), 'g', 15);
}

QString doubleToScriptText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");

    // 16 significant digits; the exponent is the one after rounding to them.
    value = writableAtDigits(value, 16);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15e", value);
    const char* e = std::strchr(buffer, 'e');
    const int exponent = std::atoi(e + 1);

    std::string text;
    if (exponent >= -1 && exponent <= 15) {
        std::snprintf(buffer, sizeof buffer, "%.*f", 15 - exponent, value);
        text = buffer;
        trimFraction(text);
    } else {
        text.assign(buffer, static_cast<size_t>(e - buffer));
        trimFraction(text);
        std::snprintf(buffer, sizeof buffer, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
        text += buffer;
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

double scriptTextValue(double value)
{
    if (!std::isfinite(value))
        return value;
    // Any text of the same 16 significant digits reads as the same double.
    char buffer[64];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, writableAtDigits(value, 16), std::chars_format::scientific, 15);
    double read = value;
    std::from_chars(buffer, written.ptr, read);
    return read;
}

namespace {

// 4096 values; a slot keeps the last value of its hash.
constexpr int RememberedBits = 12;
// A NaN's bits: never a key, since values that are not finite are not remembered.
constexpr uint64_t NoValue = ~uint64_t{0};

}  // namespace

ScriptTextValues::ScriptTextValues() : entries_(size_t{1} << RememberedBits, Entry{NoValue, 0.0}) {}

double ScriptTextValues::operator()(double value)
{
    // A whole number below 10^15 has at most 15 significant digits: its 16-digit text reads back
    // as itself (zero with its sign).
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return value;
    if (!std::isfinite(value))
        return value;
    const auto bits = std::bit_cast<uint64_t>(value);
    Entry& entry = entries_[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - RememberedBits)];
    if (entry.bits != bits)
        entry = Entry{bits, scriptTextValue(value)};
    return entry.value;
}

QString longToScriptText(long long value)
{
    return QString::number(value);
}

std::optional<double> scriptValueToDouble(const QJSValue& value)
{
    if (value.isNumber())
        return value.toNumber();
    if (value.isUndefined())
        return 0.0;
    if (value.isBool())
        return value.toBool() ? -1.0 : 0.0;
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

}  // namespace platform
