#pragma once

#include "utilities/Export.h"

#include <QVariant>
#include <QVariantList>

// Initialisation of a newly created object with the arguments it needs, packed into one array.
class QUESSLY_EXPORT IConstructor {
public:
    virtual ~IConstructor();

    virtual QVariant Init(const QVariantList& pParams) = 0;
};
