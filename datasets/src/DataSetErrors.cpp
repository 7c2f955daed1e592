#include "datasets/DataSetErrors.h"

QString genericErrorDescription()
{
    return QStringLiteral("Application-defined or object-defined error");
}

void raiseDataSetError(DataSetErrors number, const QString& source)
{
    throw NumberedError(number, source, genericErrorDescription());
}
