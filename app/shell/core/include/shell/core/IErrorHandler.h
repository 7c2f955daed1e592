#pragma once

#include <QString>

#include <cstdint>

class NumberedError;

namespace shell {

// The program's error-handler object: every error handler of the program and of the wizards
// hands its failure to the one instance that start-up makes (ShellContext::errObj).
class IErrorHandler {
public:
    virtual ~IErrorHandler() = default;

    // Reports a failure. pSource is "DOVRegressionTool_" + object + "_" + procedure, for example
    // "DOVRegressionTool_frmMain_mnuFileOpen_Click"; pValue is always 0. The answer is `handled`:
    // true ends the error; with false, a member that re-raises passes the same error to its caller.
    virtual bool ReportError(const NumberedError& pError, const QString& pSource, int32_t pValue) = 0;
};

}  // namespace shell
