#pragma once

#include "shell/Hourglass.h"

namespace wizardshared {

// The wizards' wait cursor is the program's one.
using shell::Hourglass;

}  // namespace wizardshared
