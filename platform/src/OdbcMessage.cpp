#include "platform/OdbcMessage.h"

namespace platform::odbc {

namespace {

// The text without the bracketed names of its sources before it.
QString withoutSources(QString text)
{
    while (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            break;
        text.remove(0, close + 1);
    }
    return text;
}

}  // namespace

QString diagnosticMessage(const QStringList& recordTexts)
{
    QStringList lines;
    for (const QString& record : recordTexts)
        for (const QString& line : withoutSources(record.trimmed()).split(u'\n')) {
            const QString plain = line.trimmed();
            if (!plain.isEmpty() && plain != u';')
                lines << plain;
        }
    return lines.join(u'\n');
}

}  // namespace platform::odbc
