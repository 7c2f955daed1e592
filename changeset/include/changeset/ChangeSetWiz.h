#pragma once

#include "datasets/DataSetEnums.h"

#include <cstdint>
#include <memory>

class Run;

namespace shell {
class IErrorHandler;
}  // namespace shell

namespace Culdane {

// The ProgID the data panel creates the change-data-set wizard by.
inline constexpr char ChangeSetWizProgId[] = "Culdane.ChangeSetWiz";

}  // namespace Culdane

// The change-data-set wizard as its host (the data panel) sees it. Header-only, so a host calls
// it without linking the wizard's library; it is created through the host's ProgIdFactory:
//
//   auto wizard = factory.Create<_ChangeSetWiz>(QString::fromLatin1(Culdane::ChangeSetWizProgId));
//   wizard->SetErrObj(ctx.errObj());
//   bool ok = wizard->Replace(terminalCount, currentSet, run);
class _ChangeSetWiz {
public:
    virtual ~_ChangeSetWiz() = default;

    // The error handler the wizard reports its failures to; the host sets it before any call.
    virtual shell::IErrorHandler* ErrObj() const = 0;
    virtual void SetErrObj(shell::IErrorHandler& pErrObj) = 0;

    // Whether the text-file options (separator, labels) may be changed.
    virtual bool EnableTextOptions() const = 0;
    virtual void SetEnableTextOptions(bool pValue) = 0;

    // Whether the run is a time series; the wizard sets it from the run it is given.
    virtual bool IsTimeSeries() const = 0;
    virtual void SetIsTimeSeries(bool pValue) = 0;

    // Replaces set pSampleSet of pRun with a set of pTerminalCount independent variables chosen by
    // the user, and saves the run's parameters. pRun holds the run afterwards. False when the user
    // cancelled or the change failed (a failure is reported to ErrObj first).
    virtual bool Replace(int32_t pTerminalCount, DataSetEnum pSampleSet, std::shared_ptr<Run>& pRun) = 0;
    // Adds set pSampleSet to pRun as Replace does; the run's parameters are left for the host to
    // save.
    virtual bool Create(int32_t pTerminalCount, DataSetEnum pSampleSet, std::shared_ptr<Run>& pRun) = 0;
};
