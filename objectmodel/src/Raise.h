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

// 42006 "Run not ready.": the run lacks its fitness function.
[[noreturn]] void raiseRunNotReady();
// 42001 with the given description, or the generic one when it is empty.
[[noreturn]] void raiseParametersNotReady(const QString& description = {});

// 42000 "Invalid Run.", followed by the cause when one is given.
[[noreturn]] void raiseInvalidRun(const QString& cause = {});
// 42001 "lWhat is empty.": a save of a run without a part selector.
[[noreturn]] void raiseNoPartSelector();
// 42007: a part of the run answered false to its save.
[[noreturn]] void raiseSavingRun();
// 42004: a file of the run cannot be read, written, copied or deleted.
[[noreturn]] void raiseFileSysAccess(const QString& description);

// The file error of a file that cannot be opened to read (53 when it is missing, 76 when its folder
// is); errnoValue 0 when the cause is unknown.
[[noreturn]] void raiseFileOpenError(const QString& path, int errnoValue = 0);

// 5: an argument that the member cannot take, such as an unknown key of the model history.
[[noreturn]] void raiseInvalidArgument();
// 457: a key that the model history holds already.
[[noreturn]] void raiseDuplicateKey();

}  // namespace objectmodel
