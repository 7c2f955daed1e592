#pragma once

#include <stdexcept>

namespace platform {

// A question the run file cannot answer: a missing key, a value of the wrong kind, a data set
// without a usable query.
class RunReaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
