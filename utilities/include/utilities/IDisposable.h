#pragma once

#include "utilities/Export.h"

// Release of what an object holds, passed on to the objects it owns.
class QUESSLY_EXPORT IDisposable {
public:
    virtual ~IDisposable();

    virtual void Dispose(bool pIsDisposing) = 0;
};
