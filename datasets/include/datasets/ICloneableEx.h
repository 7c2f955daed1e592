#pragma once

#include "datasets/Export.h"

#include <QVariant>

#include <memory>

// Cloning with an argument whose meaning each class fixes (a new data-set type, base name or
// parent table).
class TABBREN_EXPORT ICloneableEx {
public:
    virtual ~ICloneableEx();

    virtual std::shared_ptr<ICloneableEx> Clone(QVariant& pParam) = 0;
};
