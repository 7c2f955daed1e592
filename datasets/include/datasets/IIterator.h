#pragma once

#include "datasets/Export.h"

#include <cstdint>
#include <vector>

// Reads a data set sample by sample.
class TABBREN_EXPORT IIterator {
public:
    virtual ~IIterator();

    // Fills pArr with the sample at the cursor (one element per column) and moves the cursor on;
    // false past the last sample.
    virtual bool GetCurrentSample(std::vector<double>& pArr) = 0;
    // The row that the next GetCurrentSample returns; -1 until the iteration is started.
    virtual std::int32_t CurrentRow() = 0;
    virtual void ResetIterator() = 0;
};
