#pragma once

#include <QtGlobal>

#include <exception>
#include <utility>

// Runs a step whose failure the caller passes over on purpose: a handler that goes on after a
// failing statement, a clean-up that may find nothing to clean, a listener whose failure is not
// the caller's. The reason says which step fails and why going on is right, e.g. "closing a
// statement whose result is not needed". A debug build logs the reason with the failure.

// The step's value, or `otherwise` when the step fails.
template <class Value, class Step>
Value passOver([[maybe_unused]] const char* reason, Value otherwise, Step&& step) noexcept
{
    try {
        return std::forward<Step>(step)();
    } catch ([[maybe_unused]] const std::exception& failure) {
#ifndef NDEBUG
        qDebug("Passed over (%s): %s", reason, failure.what());
#endif
    } catch (...) {
#ifndef NDEBUG
        qDebug("Passed over (%s): a failure that is no exception object", reason);
#endif
    }
    return otherwise;
}

// Whether the step ran through.
template <class Step>
bool passOver(const char* reason, Step&& step) noexcept
{
    return passOver(reason, false, [&step] {
        std::forward<Step>(step)();
        return true;
    });
}
