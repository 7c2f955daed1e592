/*
 * Collects the labels in column order; a set without labels gives an empty list.
 */
#include "datasets/SetLabels.h"

#include <cstdint>

QStringList SetLabels(IDataSet3& pSet)
{
    QStringList labels;
    if (pSet.HasLabels())
        for (std::int32_t k = 0; k < pSet.Columns(); ++k)
            labels << pSet.GetLabel(k);
    return labels;
}
