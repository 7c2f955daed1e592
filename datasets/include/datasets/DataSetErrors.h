#pragma once

#include "datasets/Export.h"

#include <utilities/NumberedError.h>

#include <QString>

#include <exception>
#include <utility>

// Numbers of the failures that the data-set library raises.
enum DataSetErrors : long {
    ErrDataSetNotReady = 41000,
    InvalidParameter = 41001,
    InvalidRow = 41002,
    InvalidColumn = 41003,
    InvalidTerminal = 41004,
    PropertyNotFound = 41005,
    PropertyAlreadyPresent = 41006,
    DiskError = 41007,
    InvalidData = 41008,
    TransformationFailed = 41009,
    IteratorNotReady = 41010,
    InvalidSample = 41011,
    InvalidSeparator = 41012,
    LabelCountDiffersFromColumnCount = 41013,
    LabelError = 41014,
    DuplicatedTableName = 41015,
    CloningError = 41016,
    StreamNotReady = 41017,
    TooManySamples = 41018,
};

// Raised by a wide table whose child table fails to save; belongs to no enumeration.
inline constexpr long ChildTableSaveFailed = 10000;

// The description of a failure raised with a number only.
TABBREN_EXPORT QString genericErrorDescription();

// Raises `number` with the generic description.
[[noreturn]] TABBREN_EXPORT void raiseDataSetError(DataSetErrors number, const QString& source);

// Raises the failure being handled (inside a catch block) again under `number`, keeping the
// description, source and cause of the inner failure: a failed read or write of the run file keeps
// the system's cause ("File too large" past the file size limit). A failure that is no
// std::exception goes on as it is.
[[noreturn]] TABBREN_EXPORT void raiseFailureAs(DataSetErrors number);

// Runs `body`; any failure inside it is raised again under `number` (raiseFailureAs).
template <class Body>
decltype(auto) reportFailureAs(DataSetErrors number, Body&& body)
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        raiseFailureAs(number);
    }
}
