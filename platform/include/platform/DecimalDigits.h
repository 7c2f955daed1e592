#pragma once

namespace platform {

// The value to write with `digits` significant digits (1 to 17) so that a reader reads a finite
// double back: the value itself, but for the few doubles next to the largest, whose digits
// rounded to nearest name a number past it; for those, the digits cut toward zero.
double writableAtDigits(double value, int digits);

}  // namespace platform
