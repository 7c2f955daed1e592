#pragma once

#include <cstdint>

// The live chart's laps: it shows at most LapPoints generations, then starts a new lap.
namespace runcontrol::ChartLaps {

inline constexpr std::int32_t LapPoints = 500;

// What becomes of a point added to a series whose next slot is pCurrent (pHeld: a point is held).
// The first point after a full lap is held, so that a run ending there keeps its lap on show; the
// next point opens the new lap, the held point first.
enum class PointStep { Store, Hold, OpenLap };
inline PointStep StepFor(std::int32_t pCurrent, bool pHeld)
{
    if (pCurrent >= 0 && pCurrent < LapPoints)
        return PointStep::Store;
    return pCurrent == LapPoints && !pHeld ? PointStep::Hold : PointStep::OpenLap;
}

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
