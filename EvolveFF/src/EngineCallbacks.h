#pragma once

#include "EngineDefs.h"

#include <cstdint>

namespace engine {

// Calls a callback that takes the continue flag last: the flag is 1 before the call and read back
// after it. False when the host cleared it; a null callback counts as a flag of 1.
template <typename Callback, typename... Args>
bool CallAndContinue(Callback callback, Args... args)
{
    if (callback == nullptr)
        return true;
    int32_t flag = 1;
    callback(args..., &flag);
    return flag != 0;
}

// Calls a callback without a continue flag; a null callback is skipped.
template <typename Callback, typename... Args>
void Notify(Callback callback, Args... args)
{
    if (callback != nullptr)
        callback(args...);
}

}  // namespace engine
