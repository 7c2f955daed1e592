#pragma once

#include <QString>

#include <memory>

class Run;

namespace shell {

// The converter of run files of the two older versions, as opening a run uses it.
class IConvertible {
public:
    virtual ~IConvertible() = default;

    // Fills pRun, a run loaded from the conversion template without data sets (NewConversionRun,
    // shell/core/RunFiles.h), with the old file's name, parameters, function set, data sets and
    // best model. Raises the converter's numbered errors when the file cannot be read or
    // converted; the old file is only read.
    virtual void Convert(const QString& pRunFilePath, std::shared_ptr<Run>& pRun) = 0;
};

}  // namespace shell
