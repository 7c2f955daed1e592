/*
 * Finds the double that a value becomes safe to write as with a limited number of significant
 * digits: near the top of the range, rounding up could give text too large to read back, so the
 * digits are cut toward zero instead.
 */
#include "platform/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace platform {

double writableAtDigits(double value, int digits)
{
    // Below 10^308 no rounding reaches the largest double (about 1.8 * 10^308).
    if (!(std::abs(value) >= 1e308) || !std::isfinite(value))
        return value;
    char text[64];
    const auto precision = digits - 1;
    std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision);
    double read = 0.0;
    // At 15 digits the largest double rounds up to "1.79769313486232e+308", which is out of range;
    // any value that reads back is returned unrounded.
    if (std::from_chars(text, written.ptr, read).ec != std::errc::result_out_of_range)
        return value;
    // The exact digits, cut after `digits` of them: "1.797693134862315708...e+308" -> "1.79769313486231e+308".
    written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 40);
    const char* exponent = std::strchr(text, 'e');
    char cut[64];
    const char* mantissaEnd = std::strchr(text, '.') + 1 + precision;
    // With one digit the point is dropped too, leaving "1e+308".
    if (precision == 0)
        mantissaEnd = std::strchr(text, '.');
    const auto kept = static_cast<size_t>(mantissaEnd - text);
    std::memcpy(cut, text, kept);
    const auto tail = static_cast<size_t>(written.ptr - exponent);
    std::memcpy(cut + kept, exponent, tail);
    std::from_chars(cut, cut + kept + tail, read);
    return read;
}

}  // namespace platform
