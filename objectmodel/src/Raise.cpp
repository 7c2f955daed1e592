/*
 * Turns each failure of the object model into one exception carrying a number, a source and a
 * description. Callers name the failure and these functions pick the three values, so the same
 * failure reads alike wherever it arises. None of them returns, which lets callers use a pointer
 * or optional right after the check that guards it. Some failures share a number and differ only
 * in their text.
 */
#include "Raise.h"

#include "datasets/DataSetErrors.h"
#include "utilities/FileErrors.h"
#include "utilities/NumberedError.h"

namespace objectmodel {

namespace {

const QString kLibrary = QStringLiteral("Marrowin");

}  // namespace

void raiseDictionaryError(DictionaryErrors number)
{
    // The three listed cases throw from inside the switch. ErrorInvalidXml, and a value outside
    // the enumerators, reach the throw below it, so the function cannot return.
    switch (number) {
    case ErrorKeyExists:
        throw NumberedError(number, kLibrary, QStringLiteral("Key already exists in dictionary."));
    case ErrorOutOfBounds:
        throw NumberedError(number, kLibrary, QStringLiteral("Out of bounds."));
    case ErrorKeyNotFound:
        throw NumberedError(number, kLibrary, QStringLiteral("Key not found."));
    case ErrorInvalidXml:
        break;
    }
    throw NumberedError(ErrorInvalidXml, QStringLiteral("Invalid XML."), QStringLiteral("Invalid XML."));
}

void raiseSubscriptOutOfRange()
{
    throw NumberedError(ErrorSubscriptOutOfRange, kLibrary, QStringLiteral("Subscript out of range"));
}

void raiseTypeMismatch(const QString& detail)
{
    throw NumberedError(ErrorTypeMismatch, kLibrary, QStringLiteral("Type mismatch: ") + detail);
}

void raiseObjectNotSet()
{
    throw NumberedError(ErrorObjectNotSet, kLibrary, QStringLiteral("Object variable or With block variable not set"));
}

void raiseSymbolNotFound(const QString& symbol)
{
    // Same number as raiseIndexNotFound: a handler that looks only at the number cannot tell an
    // unknown symbol from an unknown index.
    throw NumberedError(fseFunctionNotFound, kLibrary, QStringLiteral("Illegal symbol ") + symbol);
}

void raiseIndexNotFound(int index)
{
    throw NumberedError(fseFunctionNotFound, kLibrary,
                        QStringLiteral("Function not found. Index: ") + QString::number(index));
}

void raiseMissingFunctionSet()
{
    throw NumberedError(fseMissingFunctionSet, QStringLiteral("FunctionSet_Init"),
                        QStringLiteral("FunctionSetErrors.fseMissingFunctionSet"));
}

void raiseDuplicateFunction()
{
    throw NumberedError(fseDuplicateFunction, QStringLiteral("AddFunction"),
                        QStringLiteral("Cannot add a function that is already in the Function Set"));
}

void raiseItemListError(const QString& description)
{
    throw NumberedError(ErrModelError, kLibrary, description);
}

void raiseRunNotReady()
{
    throw NumberedError(ErrTypeofErrorNotFound, kLibrary, QStringLiteral("Run not ready."));
}

void raiseParametersNotReady(const QString& description)
{
    // An empty description counts as not given, so the error carries the generic text instead of a
    // blank one.
    throw NumberedError(ErrParametersNotReady, kLibrary,
                        description.isEmpty() ? genericErrorDescription() : description);
}

void raiseInvalidRun(const QString& cause)
{
    // With the cause "No data" the text becomes "Invalid Run. No data"; without one there is no
    // trailing space.
    const QString description = QStringLiteral("Invalid Run.");
    throw NumberedError(ErrLoadingDovFile, kLibrary,
                        cause.isEmpty() ? description : description + QLatin1Char(' ') + cause);
}

void raiseNoPartSelector()
{
    // Shares its number with raiseParametersNotReady, but has an empty source and a fixed text.
    throw NumberedError(ErrParametersNotReady, QString(), QStringLiteral("lWhat is empty."));
}

void raiseSavingRun()
{
    throw NumberedError(ErrSavingRun, kLibrary, genericErrorDescription());
}

void raiseFileSysAccess(const QString& description)
{
    throw NumberedError(ErrFileSysAccess, kLibrary, description);
}

void raiseFileOpenError(const QString& path, int errnoValue)
{
    // fileError picks the number from errnoValue and the path, so it is not fixed here.
    throw fileError(errnoValue, kLibrary, path);
}

void raiseInvalidArgument()
{
    throw NumberedError(5, kLibrary, QStringLiteral("Invalid procedure call or argument"));
}

void raiseDuplicateKey()
{
    throw NumberedError(457, kLibrary,
                        QStringLiteral("This key is already associated with an element of this collection"));
}

}  // namespace objectmodel
