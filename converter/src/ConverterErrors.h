#pragma once

#include "converter/V2Errors.h"

#include <QString>

class NumberedError;

// The raising of the converter's failures: its own numbers, the run-file parser's, and the
// platform's numbers for file, conversion and index failures. All carry the source "Hollowmere"
// unless their description below names another.
namespace hollowmere {

// A failure of converting the old run file pPath as the user reads it: its number and source, the
// line "The old run could not be converted.", then the path and the failure's own description.
NumberedError conversionFailure(const NumberedError& pError, const QString& pPath);

// The number with its description; 5006 appends pDetail (the offending symbol).
[[noreturn]] void raiseV2Error(V2ErrorsEnum pNumber, const QString& pDetail = {});

// 20015 "The file is invalid or was saved with a different version of QEL." (source
// "clsFileParser"): settings or values that cannot be read.
[[noreturn]] void raiseInvalidRunFile();

// 7018 "Too many experimental values in the <DataSetName> set." (source
// "clsFileParser::OpenDataFile"): a data set of more than 2048 rows.
[[noreturn]] void raiseTooManyValues();

// 53 "File not found: " and the path.
[[noreturn]] void raiseFileNotFound(const QString& pPath);
// 53 as above, or 75 "Path/File access error: " and the path for a file
// that exists but cannot be read.
[[noreturn]] void raiseFileOpenError(const QString& pPath);
// 62 "Input past end of file".
[[noreturn]] void raiseInputPastEnd();
// 13 "Type mismatch: " and what did not convert.
[[noreturn]] void raiseTypeMismatch(const QString& pDetail);
// 6 "Overflow": a number beyond the range of its type.
[[noreturn]] void raiseOverflow();
// 5 "Invalid procedure call or argument".
[[noreturn]] void raiseInvalidArgument();
// 9 "Subscript out of range".
[[noreturn]] void raiseSubscriptOutOfRange();
// 91 "Object variable or With block variable not set".
[[noreturn]] void raiseObjectNotSet();

}  // namespace hollowmere
