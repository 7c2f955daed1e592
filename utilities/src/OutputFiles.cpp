#include "utilities/OutputFiles.h"

#include "utilities/FileErrors.h"
#include "utilities/SameFile.h"

#include "platform/OutputFile.h"

void writeOutputFile(const QString& source, const QString& path, const std::function<void(QIODevice&)>& fill)
{
    platform::OutputFile file(path);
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
        throw;
    }
    if (!file.commit())
        throw failure();
}

void writeOutputFile(const QString& source, const QString& path, const QStringList& openRunFiles,
                     const std::function<void(QIODevice&)>& fill)
{
    if (isOneOfFiles(path, openRunFiles))
        throw openRunOutputError(source);
    writeOutputFile(source, path, fill);
}

NumberedError openRunOutputError(const QString& source)
{
    return NumberedError(75, source, OpenRunOutputRefusal);
}
