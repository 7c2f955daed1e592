#pragma once

#include <utilities/NumberedError.h>

// The grid's failures, numbered as the platform's grid numbered them.
namespace grid_errors {

inline const QString Source = QStringLiteral("FlexGrid");

[[noreturn]] inline void raiseInvalidRow()
{
    throw NumberedError(30009, Source, QStringLiteral("Invalid Row value"));
}

[[noreturn]] inline void raiseInvalidCol()
{
    throw NumberedError(30010, Source, QStringLiteral("Invalid Col value"));
}

[[noreturn]] inline void raiseOutOfRange()
{
    throw NumberedError(381, Source, QStringLiteral("Subscript out of range"));
}

}  // namespace grid_errors
