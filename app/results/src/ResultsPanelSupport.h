#pragma once

#include <QString>

#include <optional>

// What the results panel's sources share: error sources, its status texts, its flags.
namespace results::panel {

// A flag of the panel set for the life of the object and put back as it was afterwards, also when
// a failure leaves early.
class FlagScope {
public:
    explicit FlagScope(bool& pFlag) : flag_(pFlag), previous_(pFlag) { flag_ = true; }
    ~FlagScope() { flag_ = previous_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool previous_;
};

// "DOVRegressionTool_ctlResults_" + the member's name.
QString source(const char* pMember);

// What a status names: the view (0 grid, 1 chart) and the set (1 training, 2 testing).
struct View {
    int mode = 0;
    int set = 1;
};

// The view of "TABLE1", "TABLE2", "CHART1" or "CHART2"; nullopt for any other text.
std::optional<View> ParseStatus(const QString& pStatus);

}  // namespace results::panel
