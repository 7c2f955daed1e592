#pragma once

#include "converter/Export.h"
#include "converter/IConvertible.h"

// The converter of run files of versions 1 and 2. Keeps no state between calls: one object may
// serve any number of conversions.
class HOLLOWMERE_EXPORT V2Adapter final : public IConvertible {
public:
    void Convert(const QString& pRunFilePath, const std::shared_ptr<Run>& pRun) override;
};
