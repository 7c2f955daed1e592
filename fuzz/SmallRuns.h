#pragma once

#include "objectmodel/Run.h"

#include <memory>

namespace fuzzing {

// Two small runs of the object model (plain, and with random constants) in run files of their
// own, made at first use and kept to the end of the process: they are never destroyed, so that no
// library's teardown at exit meets them.
struct SmallRuns {
    std::shared_ptr<Run> plain;
    std::shared_ptr<Run> constants;
};
const SmallRuns& Runs();

}  // namespace fuzzing
