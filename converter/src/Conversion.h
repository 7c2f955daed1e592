#pragma once

#include <QString>

#include <memory>

class Run;

namespace hollowmere {

// The conversion of IConvertible::Convert: the old file read and checked whole, then the run
// filled with its function set, parameters, data sets and best model. A numbered failure names
// the file (conversionFailure).
void ConvertRunFile(const QString& pRunFilePath, const std::shared_ptr<Run>& pRun);

}  // namespace hollowmere
