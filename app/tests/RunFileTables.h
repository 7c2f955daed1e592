#pragma once

#include "platform/Database.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>

// Every table of the run file, row by row in its stored order, as text; sealed values (each with a
// salt and nonce of its own), the run's own path and the time of its last change stand as
// placeholders.
inline QStringList runFileTables(const QString& pPath)
{
    QStringList lines;
    platform::Database db = platform::Database::openRunFile(pPath, platform::OpenMode::ReadOnly);
    const platform::Recordset names =
        db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (int t = 0; t < names.rowCount(); ++t) {
        const QString table = names.value(t, 0).toString();
        const platform::Recordset rows =
            db.query("SELECT * FROM " + platform::Database::quoteIdentifier(table) + " ORDER BY rowid");
        lines << table + ": " + rows.fieldNames().join(u',');
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList values;
            for (const QVariant& value : rows.row(r)) {
                QString text =
                    value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17) : value.toString();
                if (text.startsWith(QLatin1String("v1:")))
                    text = QStringLiteral("<sealed>");
                else if (text == pPath)
                    text = QStringLiteral("<run file>");
                values << text;
            }
            if (values.size() > 1 && values[1] == u"ChangeTime")
                values.back() = QStringLiteral("<time>");
            lines << values.join(u'|');
        }
    }
    return lines;
}

// The first line where two texts differ, for a failure's message.
inline std::string firstDifference(const QStringList& a, const QStringList& b)
{
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString left = i < a.size() ? a[i] : QStringLiteral("(none)");
        const QString right = i < b.size() ? b[i] : QStringLiteral("(none)");
        if (left != right)
            return QStringLiteral("line %1: %2 where %3").arg(i).arg(left, right).toStdString();
    }
    return {};
}
