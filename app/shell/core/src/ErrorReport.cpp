/*
 * Turns the exception in flight into a NumberedError, so that error handlers deal with one type.
 * The catch clauses run from special to general: the std::exception clause comes after the
 * standard types derived from it, which would otherwise lose their own numbers. currentError and
 * reportCurrentError belong inside a catch block, because rethrowing a null exception pointer is
 * undefined.
 */
#include "shell/core/ErrorReport.h"

#include "utilities/FileErrors.h"

#include "platform/Database.h"

#include <filesystem>
#include <new>

namespace shell {

NumberedError toNumberedError(const std::exception_ptr& pError)
{
    try {
        // An exception_ptr cannot be inspected directly; rethrowing it lets the catch clauses pick
        // the type.
        std::rethrow_exception(pError);
    } catch (const NumberedError& error) {
        return error;
    } catch (const platform::DatabaseError& error) {
        // A failed read or write of its file keeps the system's cause.
        return NumberedError(3049, QStringLiteral("Database"),
                             QStringLiteral("Database error: ") + QString::fromUtf8(error.what()),
                             error.systemError() != 0 ? fileErrorCause(error.systemError(), QString()) : QString());
    } catch (const std::bad_alloc&) {
        return NumberedError(7, QString(), QStringLiteral("Out of memory"));
    } catch (const std::filesystem::filesystem_error& error) {
        return fileError(error.code().value(), QStringLiteral("filesystem"),
                         QString::fromStdString(error.path1().string()));
    } catch (const std::exception& error) {
        return NumberedError(440, QString(), QStringLiteral("Automation error: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        return NumberedError(440, QString(), QStringLiteral("Automation error"));
    }
}

NumberedError currentError()
{
    return toNumberedError(std::current_exception());
}

std::pair<NumberedError, bool> reportCurrentError(IErrorHandler& pHandler, const QString& pSource)
{
    // Returned next to the handler's answer, so the caller can still use the error when it was not
    // handled.
    NumberedError error = currentError();
    const bool handled = pHandler.ReportError(error, pSource, 0);
    return {std::move(error), handled};
}

}  // namespace shell
