/*
 * Writes the result of an evolution in two forms from one list of fields: a line of name=value
 * pairs and a CSV row, each with its own quoting. The appender adds the row to a file shared by
 * several processes: it opens, locks, looks at the size, writes once and closes, and returns the
 * first failure as text.
 */
#include "RunSummary.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace evolvecommand {

namespace {

QString figureText(const std::optional<double>& pValue)
{
    // The shortest text that reads back as the same double, so 0.1 stays "0.1". A missing figure
    // becomes empty, not 0.
    return pValue ? QString::number(*pValue, 'g', QLocale::FloatingPointShortest) : QString();
}

// The order must be that of SummaryHeader: SummaryLine pairs names and values by index.
QStringList summaryFields(const RunSummary& pSummary)
{
    return {pSummary.run,
            QString::number(pSummary.seed),
            QString::number(pSummary.generations),
            figureText(pSummary.trainingFitness),
            figureText(pSummary.trainingRSquare),
            figureText(pSummary.testingFitness),
            figureText(pSummary.testingRSquare),
            pSummary.model};
}

QString csvField(const QString& pText)
{
    if (!pText.contains(u',') && !pText.contains(u'"') && !pText.contains(u'\n') && !pText.contains(u'\r'))
        return pText;
    QString quoted = pText;
    // Quotes are doubled inside the field: a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString lineValue(const QString& pText)
{
    if (!pText.isEmpty() && !pText.contains(u' ') && !pText.contains(u'"') && !pText.contains(u'\\') &&
        !pText.contains(u'\t'))
        return pText;
    QString quoted = pText;
    // Backslashes go first; the other way round, those put before the quotes would be doubled too.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'"', QStringLiteral("\\\""));
    return u'"' + quoted + u'"';
}

QString systemError(const QString& pStep, const QString& pPath, int pError)
{
    // One call with three arguments fills the places in one pass, so a "%1" inside the path stays
    // as it is.
    return QStringLiteral("The summary file %1 could not be %2: %3.")
        .arg(pPath, pStep, QString::fromLocal8Bit(std::strerror(pError)));
}

}  // namespace

QString SummaryLine(const RunSummary& pSummary)
{
    const QStringList names = QString::fromLatin1(SummaryHeader).split(u',');
    const QStringList values = summaryFields(pSummary);
    QStringList pairs;
    // An empty value is written as a bare "name=", without quotes.
    for (qsizetype i = 0; i < names.size(); ++i)
        pairs << names[i] + u'=' + (values[i].isEmpty() ? QString() : lineValue(values[i]));
    return pairs.join(u' ');
}

QString SummaryRow(const RunSummary& pSummary)
{
    QStringList fields;
    for (const QString& field : summaryFields(pSummary))
        fields << csvField(field);
    return fields.join(u',');
}

QString AppendSummaryRow(const QString& pPath, const RunSummary& pSummary)
{
    const QByteArray path = QFile::encodeName(pPath);
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return systemError(QStringLiteral("opened"), pPath, errno);
    // The lock makes one appender write the header; where the file system has no locks, the rows
    // stay whole all the same.
    const bool locked = ::flock(fd, LOCK_EX) == 0;
    // The size is read only after the lock is asked for: two appenders that both saw 0 before it
    // would both write a header.
    struct stat status {};
    QByteArray text;
    if (::fstat(fd, &status) == 0 && status.st_size == 0)
        text = QByteArray(SummaryHeader) + '\n';
    text += SummaryRow(pSummary).toUtf8() + '\n';
    QString failure;
    // A short write sets no errno, so it is reported below as a full disk.
    const ssize_t written = ::write(fd, text.constData(), static_cast<size_t>(text.size()));
    if (written < 0)
        failure = systemError(QStringLiteral("written"), pPath, errno);
    else if (written != text.size())
        failure = systemError(QStringLiteral("written"), pPath, ENOSPC);
    // Closing unlocks it as well.
    if (locked)
        static_cast<void>(::flock(fd, LOCK_UN));
    // Some file systems report a failed write only at the close. An earlier failure is kept, as it
    // is closer to the cause.
    if (::close(fd) != 0 && failure.isEmpty())
        failure = systemError(QStringLiteral("written"), pPath, errno);
    return failure;
}

}  // namespace evolvecommand
