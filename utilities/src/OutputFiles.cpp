/*
 * Writes an output file through platform::OutputFile in the order open, fill, commit, and turns a
 * failure of any step into a NumberedError. The overload for files the user chose first refuses
 * those of open runs, then does the same.
 */
#include "utilities/OutputFiles.h"

#include "utilities/FileErrors.h"
#include "utilities/SessionFolders.h"

#include "platform/OutputFile.h"
#include "platform/SameFile.h"

void writeOutputFile(const QString& source, const QString& path, const std::function<void(QIODevice&)>& fill)
{
    platform::OutputFile file(path);
    // Evaluated only at the throw, so it sees the file's state after the step that failed.
    const auto failure = [&] {
        return file.readOnly() ? readOnlyFileError(source, path) : fileError(file.error(), source, path);
    };
    if (!file.open())
        throw failure();
    try {
        fill(file.device());
    } catch (...) {
        // A failure that follows a failed write is the file's: its cause is told.
        if (file.error() != 0)
            throw failure();
        // The file itself has no error, so the failure of fill passes on with its type kept.
        throw;
    }
    if (!file.commit())
        throw failure();
}

void writeOutputFile(const QString& source, const QString& path, const QStringList& openRunFiles,
                     const std::function<void(QIODevice&)>& fill)
{
    if (isOpenRunFile(path, openRunFiles))
        throw openRunOutputError(source);
    writeOutputFile(source, path, fill);
}

bool isOpenRunFile(const QString& path, const QStringList& openRunFiles)
{
    return platform::isOneOfFiles(path, openRunFiles) || sessionfolders::IsOpenInAnotherSession(path);
}

NumberedError openRunOutputError(const QString& source)
{
    return NumberedError(75, source, OpenRunOutputRefusal);
}
