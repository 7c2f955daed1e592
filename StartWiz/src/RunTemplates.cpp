/*
 * Finds a category's run template files, places them by the number in their names and reads
 * descriptions from their databases. LoadComplexityTemplates drives this: GetComplexityIndex picks
 * the slot, and descriptions are read only after the slots are filled. An unusable number in a
 * name it reaches throws out of the whole load.
 */
#include "RunTemplates.h"

#include "platform/Database.h"
#include "utilities/NumberedError.h"

#include <QDir>

#include <algorithm>

namespace Brevant {

namespace {

// Characters before the number: the category digit and "RunTemplate".
constexpr qsizetype kNumberStart = 12;

}  // namespace

int GetComplexityIndex(const QString& pFileName)
{
    // "3RunTemplate12.tpl" has its dot at 14, so the two characters from 12 on give 12; with
    // nothing before the dot, ok stays false and error 13 follows.
    const qsizetype dot = pFileName.indexOf(u'.');
    bool ok = false;
    const int index = dot > kNumberStart ? pFileName.mid(kNumberStart, dot - kNumberStart).toInt(&ok) : 0;
    if (!ok)
        throw NumberedError(13, QStringLiteral("RunTemplates"), QStringLiteral("Type mismatch"));
    if (index < 1)
        throw NumberedError(9, QStringLiteral("RunTemplates"), QStringLiteral("Subscript out of range"));
    return index;
}

QString ReadTemplateDescription(const QString& pTemplatesFolder, const QString& pFileName)
{
    platform::Database db =
        platform::Database::openRunFile(QDir(pTemplatesFolder).filePath(pFileName), platform::OpenMode::ReadOnly);
    const platform::Recordset rows = db.query(QStringLiteral("SELECT * FROM TemplateInfo"));
    // Only the first row counts; a table without rows gives an empty description.
    return rows.isEmpty() ? QString() : rows.value(0, QStringLiteral("description")).toString();
}

ComplexityTemplates LoadComplexityTemplates(const QString& pTemplatesFolder, const QString& pCategory)
{
    ComplexityTemplates list;
    QStringList names = QDir(pTemplatesFolder).entryList({pCategory + QStringLiteral("RunTemplate*.tpl")}, QDir::Files);
    std::sort(names.begin(), names.end());
    int seen = 0;
    for (const QString& name : std::as_const(names)) {
        if (seen == MaxComplexity)
            break;
        const int n = GetComplexityIndex(name);
        if (n > MaxComplexity)
            break;
        list.names.at(static_cast<std::size_t>(n)) = name;
        ++seen;
        if (seen > list.minimum)
            list.maximum = seen;
    }
    // Stops at the first empty slot: with templates 1 and 3, only 1 gets a description.
    for (std::size_t i = 1; i <= MaxComplexity && !list.names.at(i).isEmpty(); ++i)
        list.descriptions.at(i) = ReadTemplateDescription(pTemplatesFolder, list.names.at(i));
    list.enabled = !list.names.at(1).isEmpty();
    return list;
}

}  // namespace Brevant
