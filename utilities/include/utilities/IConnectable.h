#pragma once

#include "utilities/Export.h"

#include <QVariant>

// Letting go of a run file (so that it can be copied or compacted) and taking it up again.
class QUESSLY_EXPORT IConnectable {
public:
    virtual ~IConnectable();

    virtual void Connect(const QVariant& pConnection, const QVariant& pParams) = 0;
    virtual void Disconnect(const QVariant& pParams) = 0;
};
