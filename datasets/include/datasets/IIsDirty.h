#pragma once

#include "datasets/Export.h"

// Whether an object changed since it was last saved or marked clean.
class TABBREN_EXPORT IIsDirty {
public:
    virtual ~IIsDirty();

    virtual bool IsDirty() = 0;
    virtual void SetIsDirty(bool value) = 0;
};
