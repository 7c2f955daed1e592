/*
 * A stopwatch with one running phase: entering or leaving a PhaseScope books the elapsed time to
 * the phase that was running. The record is one plain global, so scopes must stay on one thread.
 */
#include "GenerationPhases.h"

#include <chrono>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

struct Phases {
    bool on = false;
    Phase current = Phase::Other;
    Clock::time_point since;
    std::array<double, PhaseCount> seconds{};

    // Counts the time since the last switch to the current phase and makes `next` current.
    void switchTo(Phase next)
    {
        const Clock::time_point now = Clock::now();
        seconds[static_cast<size_t>(current)] += std::chrono::duration<double>(now - since).count();
        since = now;
        current = next;
    }
};

Phases phases;

}  // namespace

PhaseScope::PhaseScope(Phase phase) : on_(phases.on), outer_(phases.current)
{
    if (on_)
        phases.switchTo(phase);
}

PhaseScope::~PhaseScope()
{
    // A scope opened while timing was off switched nothing, so it has nothing to restore.
    if (on_ && phases.on)
        phases.switchTo(outer_);
}

namespace testhook {
void TimePhases(bool on)
{
    phases = Phases{};
    phases.on = on;
    phases.since = Clock::now();
}

std::array<double, PhaseCount> PhaseSeconds()
{
    // Books the phase still running.
    if (phases.on)
        phases.switchTo(phases.current);
    return phases.seconds;
}
}  // namespace testhook

}  // namespace engine
