#pragma once

#include "datasets/Export.h"
#include "datasets/IDataSet3.h"

#include <QStringList>

// The labels of a set, one per column in column order; none where the set has no labels.
TABBREN_EXPORT QStringList SetLabels(IDataSet3& pSet);
