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

// The line without a lone ";" at its end; ";;" stays as it is.
QString withoutJoint(QString line)
{
    if (line.endsWith(u';') && !line.endsWith(QStringLiteral(";;")))
        line.chop(1);
    return line.trimmed();
}

}  // namespace

QString diagnosticMessage(const QStringList& recordTexts, const QStringList& pSecrets)
{
    QStringList lines;
    for (QString record : recordTexts) {
        for (const QString& secret : pSecrets)
            if (!secret.isEmpty())
                record.replace(secret, QStringLiteral("***"));
        for (const QString& line : withoutSources(record.trimmed()).split(u'\n')) {
            const QString plain = withoutJoint(line.trimmed());
            if (!plain.isEmpty())
                lines << plain;
        }
    }
    return lines.join(u'\n');
}

}  // namespace platform::odbc
