#pragma once

#include "shell/core/IErrorHandler.h"

#include "utilities/NumberedError.h"

#include <QString>

#include <exception>
#include <optional>
#include <utility>

// Reporting failures to the error handler in the three ways a procedure can treat them.
//
//   void frmMain::mnuFileSaveAs_Click()
//   {
//       shell::runReported(ctx.errObj(), "DOVRegressionTool_frmMain_mnuFileSaveAs_Click",
//                          shell::OnFailure::End, [&] { SaveAsRun(run); });
//   }
namespace shell {

// The failure being handled, as a numbered error; call only inside a catch block. A NumberedError
// stays as it is; the run-file database's failures become 3049 with the database's message, an
// exhausted memory 7 "Out of memory", a filesystem failure the file error of its errno
// (utilities/FileErrors.h), any other exception 440 "Automation error" with its message.
NumberedError currentError();
// The same for a stored exception.
NumberedError toNumberedError(const std::exception_ptr& pError);

// What a procedure does after it has reported a failure.
enum class OnFailure {
    // Public members: raise the same error again to the caller unless the handler answered handled.
    Raise,
    // Handlers of user-interface events: the error ends here, whatever the answer.
    Clear,
    // Menu and command handlers of the main window: the procedure ends; the answer is not used.
    End,
};

// Reports the failure being handled (call inside a catch block) and returns it with the answer.
std::pair<NumberedError, bool> reportCurrentError(IErrorHandler& pHandler, const QString& pSource);

// Runs pBody; a failure is reported once with pSource and then treated as pStyle says. Returns
// the failure that ended pBody (after Raise, only when it was handled), nullopt when it succeeded.
template <class Body>
std::optional<NumberedError> runReported(IErrorHandler& pHandler, const QString& pSource, OnFailure pStyle,
                                         Body&& pBody)
{
    try {
        std::forward<Body>(pBody)();
        return std::nullopt;
    } catch (...) {
        auto [error, handled] = reportCurrentError(pHandler, pSource);
        if (pStyle == OnFailure::Raise && !handled)
            throw error;
        return std::move(error);
    }
}

}  // namespace shell
