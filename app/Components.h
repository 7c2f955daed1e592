#pragma once

#include "shell/StartUp.h"

// The components that the program creates by class: what start-up is given to make them.
shell::Components programComponents();
