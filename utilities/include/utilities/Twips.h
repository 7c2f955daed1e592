#pragma once

#include <cmath>

// Lengths in twips (1440 per inch), the unit every layout rule of the windows is written in.
// The screen is taken at 96 dots per inch: 15 twips a pixel.
namespace twips {

inline constexpr int PerPixel = 15;

// Twips to whole pixels, rounded to the nearest pixel (halves away from zero).
inline int toPixels(double twips)
{
    return static_cast<int>(std::lround(twips / PerPixel));
}

// Pixels to twips; exact for whole pixels.
inline constexpr int fromPixels(int pixels)
{
    return pixels * PerPixel;
}

}  // namespace twips
