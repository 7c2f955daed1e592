#pragma once

#include "utilities/PassOver.h"

#include <utility>

namespace shell {

// The shell's older name of passOver, left to the files that still use it.
template <class Statement>
void skipping(Statement&& statement) noexcept
{
    passOver(std::forward<Statement>(statement));
}

}  // namespace shell
