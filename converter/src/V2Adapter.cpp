/*
 * Converts a run file by passing path and run to ConvertRunFile.
 */
#include "converter/V2Adapter.h"

#include "Conversion.h"

IConvertible::~IConvertible() = default;

void V2Adapter::Convert(const QString& pRunFilePath, const std::shared_ptr<Run>& pRun)
{
    hollowmere::ConvertRunFile(pRunFilePath, pRun);
}
