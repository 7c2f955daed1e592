/*
 * Finds where SQL text really begins, past blanks and comments, and shortens statements quoted in
 * messages.
 */
#include "platform/SqlText.h"

namespace platform {

namespace {
constexpr qsizetype QuotedCharacters = 200;
}

qsizetype skipBlanksAndComments(const QString& sql, qsizetype from)
{
    qsizetype i = from;
    const qsizetype n = sql.size();
    while (i < n) {
        if (sql.at(i).isSpace()) {
            ++i;
        } else if (i + 1 < n && sql.at(i) == u'-' && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i + 2);
            i = end < 0 ? n : end + 1;
        } else if (i + 1 < n && sql.at(i) == u'/' && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}

bool onlyBlanksAndComments(const QString& sql, qsizetype from)
{
    return skipBlanksAndComments(sql, from) >= sql.size();
}

QString sqlForMessage(const QString& sql)
{
    if (sql.size() <= QuotedCharacters)
        return sql;
    // The dots come on top of the limit: 201 characters become 203.
    return sql.left(QuotedCharacters) + QStringLiteral("...");
}

}  // namespace platform
