#pragma once

#include <cstdint>

// The live chart's laps: it shows at most LapPoints generations, then starts a new lap.
namespace runcontrol::ChartLaps {

inline constexpr std::int32_t LapPoints = 500;

// The points shown after a generation's points were added (pDrawPoints before them): one more
// within a lap; a full lap stays counted while the generation after it is held (pPointHeld), and
// the generation after that opens the new lap with both. pLapHeld carries the held lap from one
// generation to the next.
inline std::int32_t DrawPointsAfter(std::int32_t pDrawPoints, bool pPointHeld, bool& pLapHeld)
{
    if (pDrawPoints < LapPoints) {
        pLapHeld = false;
        return pDrawPoints + 1;
    }
    if (pPointHeld) {
        pLapHeld = true;
        return pDrawPoints;
    }
    const std::int32_t opened = pLapHeld ? 2 : 1;
    pLapHeld = false;
    return opened;
}

}  // namespace runcontrol::ChartLaps
