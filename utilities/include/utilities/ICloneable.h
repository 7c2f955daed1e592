#pragma once

#include "utilities/Export.h"

#include <memory>

// An independent copy of an object of the same class.
class QUESSLY_EXPORT ICloneable {
public:
    virtual ~ICloneable();

    virtual std::shared_ptr<ICloneable> Clone() = 0;
};
