/*
 * Turns the converter's kinds of failure into NumberedErrors with a fixed number, source and text.
 * The raise functions never return, so a caller may end a function that has a result with one of
 * them. conversionFailure differs: it returns its error for the caller to throw, and rewords one
 * that was already raised.
 */
#include "ConverterErrors.h"

#include "utilities/NumberedError.h"

#include <QFileInfo>

namespace hollowmere {

namespace {

const QString kLibrary = QStringLiteral("Hollowmere");

QString descriptionOf(V2ErrorsEnum number)
{
    // There is no default label, so a compiler that checks switches over enums can report an
    // enumerator added without a text.
    switch (number) {
    case v2FileNotFound:
        return QStringLiteral("File not found.");
    case v2InvalidFormat:
        return QStringLiteral("Wrong file format.");
    case v2InvalidFile:
        return QStringLiteral("Invalid file.");
    case v2ErrorLoadingFile:
        return QStringLiteral("Error loading dov file.");
    case v2InvalidCharInFunctionSet:
        return QStringLiteral("Invalid character: ");
    case v2InvalidRun3Qualifier:
        return QStringLiteral("Invalid run qualifier.");
    }
    // Reached only with a value that is none of the enumerators; the description is then empty.
    return {};
}

}  // namespace

NumberedError conversionFailure(const NumberedError& pError, const QString& pPath)
{
    // Number and source stay those of the first failure. For old.dov, a 5003 still carries 5003
    // and ends in "old.dov: Invalid file."
    return NumberedError(pError.number(), pError.source(),
                         QStringLiteral("The old run could not be converted.\r\n") + pPath + QStringLiteral(": ") +
                             pError.description());
}

void raiseV2Error(V2ErrorsEnum pNumber, const QString& pDetail)
{
    QString description = descriptionOf(pNumber);
    // For the other numbers pDetail is dropped, so a detail passed with them does not show.
    if (pNumber == v2InvalidCharInFunctionSet)
        description += pDetail;
    throw NumberedError(pNumber, kLibrary, description);
}

void raiseInvalidRunFile()
{
    throw NumberedError(20015, QStringLiteral("clsFileParser"),
                        QStringLiteral("The file is invalid or was saved with a different version of QEL."));
}

void raiseTooManyValues()
{
    throw NumberedError(7018, QStringLiteral("clsFileParser::OpenDataFile"),
                        QStringLiteral("Too many experimental values in the <DataSetName> set."));
}

void raiseFileNotFound(const QString& pPath)
{
    throw NumberedError(53, kLibrary, QStringLiteral("File not found: ") + pPath);
}

void raiseFileOpenError(const QString& pPath)
{
    // Existence is looked up only after the reading has failed, to choose between 53 and 75.
    if (!QFileInfo::exists(pPath))
        raiseFileNotFound(pPath);
    throw NumberedError(75, kLibrary, QStringLiteral("Path/File access error: ") + pPath);
}

void raiseInputPastEnd()
{
    throw NumberedError(62, kLibrary, QStringLiteral("Input past end of file"));
}

void raiseTypeMismatch(const QString& pDetail)
{
    throw NumberedError(13, kLibrary, QStringLiteral("Type mismatch: ") + pDetail);
}

void raiseOverflow()
{
    throw NumberedError(6, kLibrary, QStringLiteral("Overflow"));
}

void raiseInvalidArgument()
{
    throw NumberedError(5, kLibrary, QStringLiteral("Invalid procedure call or argument"));
}

void raiseSubscriptOutOfRange()
{
    throw NumberedError(9, kLibrary, QStringLiteral("Subscript out of range"));
}

void raiseObjectNotSet()
{
    throw NumberedError(91, kLibrary, QStringLiteral("Object variable or With block variable not set"));
}

}  // namespace hollowmere
