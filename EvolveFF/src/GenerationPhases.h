#pragma once

// Where the time of an evolution goes, for the engine's benchmarks: each phase's own time (a phase
// inside another pauses it), kept only while switched on.

#include <array>
#include <cstddef>

namespace engine {

enum class Phase : size_t {
    Setup,       // from the start of the evolution to its first evaluation
    Evaluation,  // the population's outputs
    Fitness,     // fitnesses, the best chromosome
    Statistics,  // the generation's figures, the saved best, the records
    Breeding,    // selection and the operators
    Other,       // whatever else runs while the phases are timed
};
inline constexpr size_t PhaseCount = 6;

// Counts the time from its start to its end to `phase`, pausing the phase it runs in.
class PhaseScope {
public:
    explicit PhaseScope(Phase phase);
    ~PhaseScope();
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

private:
    bool on_;
    Phase outer_;
};

namespace testhook {
// Starts timing from zero (true), or stops (false). The libraries do not export it.
void TimePhases(bool on);
// Seconds of each phase since timing started, by Phase.
std::array<double, PhaseCount> PhaseSeconds();
}  // namespace testhook

}  // namespace engine
