#pragma once

#include "utilities/NumberedError.h"

#include <QString>

// What the user is told when a save of a run file fails.
namespace shell {

// The failure of a save over a run file that the user may not change (readOnlyFileError's), with
// the way out: "<path> is read-only: you may not change it. Save the run under another name with
// Save As."
NumberedError readOnlyRunFileError(const QString& pSource, const QString& pPath);

// Whether pError says that an existing file may not be changed (readOnlyFileError).
bool isReadOnlyFileError(const NumberedError& pError);

// The question after a file error (isFileError) of a save of the run file pRunFile: first what
// failed, then whether to try again.
struct SaveRetryQuestion {
    QString text;
    // The run file itself may not be changed (readOnlyRunFileError): the question offers Yes (try
    // again), No (save the run under another name) and Cancel; else Yes and No.
    bool offersSaveAs = false;
};
SaveRetryQuestion saveRetryQuestion(const NumberedError& pError, const QString& pRunFile);

}  // namespace shell
