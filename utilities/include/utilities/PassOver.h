#pragma once

#include <QtGlobal>

#include <exception>

// Runs a step whose failure the caller passes over on purpose: a handler that goes on after a
// failing statement, a clean-up that may find nothing to clean, a listener whose failure is not
// the caller's. A debug build logs what it passed over.
template <class Step>
void passOver(Step&& step) noexcept
{
    try {
        step();
    } catch ([[maybe_unused]] const std::exception& failure) {
#ifndef NDEBUG
        qDebug("Passed over: %s", failure.what());
#endif
    } catch (...) {
#ifndef NDEBUG
        qDebug("Passed over a failure that is no exception object");
#endif
    }
}
