#pragma once

#include "utilities/Export.h"

#include <QVariant>

// Save and load of an object or a part of it. `pStream` says where the object lives (a run-file
// path or an open connection), `pParams` what or how much; each implementer fixes the forms it
// accepts. True when the operation succeeded; failures are raised as NumberedError.
class QUESSLY_EXPORT IPersistable {
public:
    virtual ~IPersistable();

    virtual bool Save(const QVariant& pStream, const QVariant& pParams) = 0;
    virtual bool Load(const QVariant& pStream, const QVariant& pParams) = 0;
};
