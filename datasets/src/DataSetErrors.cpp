/*
 * Raises data set failures as NumberedError, either with a fixed description or by converting the
 * exception now being handled.
 */
#include "datasets/DataSetErrors.h"

#include "platform/Database.h"
#include "utilities/FileErrors.h"

#include <exception>

QString genericErrorDescription()
{
    return QStringLiteral("Application-defined or object-defined error");
}

void raiseDataSetError(DataSetErrors number, const QString& source)
{
    throw NumberedError(number, source, genericErrorDescription());
}

void raiseFailureAs(DataSetErrors number)
{
    try {
        // Rethrows the current exception to sort it by type, so this function may be called only
        // while one is being handled; otherwise a bare throw ends the program.
        throw;
    } catch (const NumberedError& inner) {
        // Only the number changes; source, description and cause are carried over.
        throw NumberedError(number, inner.source(), inner.description(), inner.cause());
    } catch (const platform::DatabaseError& inner) {
        throw NumberedError(number, QStringLiteral("Tabbren"), QString::fromUtf8(inner.what()),
                            inner.systemError() != 0 ? fileErrorCause(inner.systemError(), QString()) : QString());
    } catch (const std::exception& inner) {
        throw NumberedError(number, QStringLiteral("Tabbren"), QString::fromUtf8(inner.what()));
    }
}
