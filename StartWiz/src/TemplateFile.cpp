/*
 * Reads a folder's category run templates once, at construction, and later picks one by category
 * and terminal count. Each file name is cut at its underscores into a record, and the sorted order
 * of the names decides between templates that both fit. A bad name or count throws out of the
 * constructor, so no partly filled list can be used.
 */
#include "TemplateFile.h"

#include "platform/ProgramFolder.h"
#include "utilities/NumberedError.h"

#include <QDir>

#include <algorithm>
#include <optional>

namespace Brevant {

namespace {

const QString kSource = QStringLiteral("TemplateFile");

[[noreturn]] void raise(long number, const QString& description)
{
    throw NumberedError(number, kSource, description);
}

int32_t categoryOf(const QString& name)
{
    if (name.startsWith(QLatin1String("CL")))
        return Classification;
    if (name.startsWith(QLatin1String("TS")))
        return TimeSeries;
    // Any other prefix, not just "FF", counts as function finding.
    return FunctionFinding;
}

int32_t wholeField(const QString& path, const QStringList& fields, int index)
{
    bool ok = false;
    // A name with too few fields leaves ok false, so it raises the same error as a field that is
    // not a number.
    const int32_t value = index < fields.size() ? fields.at(index).toInt(&ok) : 0;
    if (!ok)
        raise(13, path + QStringLiteral(": the name holds no range of independent variables."));
    return value;
}

}  // namespace

QString TemplatesFolder()
{
    return platform::programFile(QStringLiteral("templates"));
}

TemplateFile::TemplateFile() : TemplateFile(TemplatesFolder()) {}

TemplateFile::TemplateFile(const QString& pTemplatesFolder)
{
    const QDir folder(pTemplatesFolder);
    QStringList names = folder.entryList({QStringLiteral("*.tpl")}, QDir::Files);
    // Leaves out the complexity templates, such as "0RunTemplate4.tpl", whose names have no range
    // to read.
    names.removeIf([](const QString& name) { return !name.contains(u'_'); });
    std::sort(names.begin(), names.end());
    if (names.size() > MaxTemplates)
        raise(9, folder.absolutePath() + QStringLiteral(": more than %1 run templates.").arg(MaxTemplates));
    if (names.isEmpty())
        raise(53, folder.absolutePath() + QStringLiteral(": no run template (*.tpl) found."));

    for (const QString& name : std::as_const(names)) {
        const QString path = folder.filePath(name);
        // "FF_1_1000.tpl" loses its last four characters and splits into FF, 1 and 1000.
        const QStringList fields = name.chopped(4).split(u'_');
        records_.push_back(
            TemplateRecord{path, name, wholeField(path, fields, 1), wholeField(path, fields, 2), categoryOf(name)});
    }
}

QString TemplateFile::GetTemplatePath(int32_t pTerminals, ProblemCategoryEnum pCategory) const
{
    // The names are sorted as text, so with overlapping ranges "FF_1_1000.tpl" comes before
    // "FF_1_50.tpl" and wins for 20 terminals.
    const auto fits = std::find_if(records_.begin(), records_.end(), [&](const TemplateRecord& record) {
        return record.Category == pCategory && record.MinTerminals <= pTerminals && pTerminals <= record.MaxTerminals;
    });
    return fits == records_.end() ? QString() : fits->Path;
}

}  // namespace Brevant
