#pragma once

#include "objectmodel/Errors.h"

#include <QString>

// The raising of the object model's numbered errors with their sources and descriptions.
namespace objectmodel {

[[noreturn]] void raiseDictionaryError(DictionaryErrors number);
[[noreturn]] void raiseSubscriptOutOfRange();
// A value that does not convert; detail says which.
[[noreturn]] void raiseTypeMismatch(const QString& detail);

[[noreturn]] void raiseObjectNotSet();

[[noreturn]] void raiseSymbolNotFound(const QString& symbol);
[[noreturn]] void raiseIndexNotFound(int index);
[[noreturn]] void raiseMissingFunctionSet();
[[noreturn]] void raiseDuplicateFunction();

// 42003 for an item list that cannot be encrypted, decrypted or read.
[[noreturn]] void raiseItemListError(const QString& description);

}  // namespace objectmodel
