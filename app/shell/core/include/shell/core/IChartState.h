#pragma once

#include <QString>

namespace shell {

// A chart whose whole state reads and writes as one text, which the control binding keeps in a
// run parameter (the run panel's live chart).
class IChartState {
public:
    virtual ~IChartState() = default;

    virtual QString ToString() = 0;
    // Restores the state from a text that ToString gave.
    virtual void FromString(const QString& pVal) = 0;
};

}  // namespace shell
