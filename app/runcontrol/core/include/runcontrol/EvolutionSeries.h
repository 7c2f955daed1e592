#pragma once

#include <array>
#include <cstdint>

// The live chart's series of an evolution: best fitness and average fitness on the left axis,
// scaled to the run's maximum fitness, and R-square on the right one, scaled to 1.
namespace runcontrol::EvolutionSeries {

struct Look {
    std::uint32_t colour;
    const char* name;
    bool onFitnessScale;
};

inline constexpr std::array<Look, 3> Looks = {Look{255, "Best Fitness", true}, Look{0xFF0000, "Avg Fitness", true},
                                              Look{32768, "R-square", false}};

}  // namespace runcontrol::EvolutionSeries
