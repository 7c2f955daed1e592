/*
 * Makes run templates, which are run files without data sets, from a list in a text file. Each
 * content line of templates.txt becomes a RunTemplateSource, and createRunTemplate turns one of
 * these into a file. It builds the function set from a list of symbols and weights looked up in
 * the Templates document, lays the line's settings over the parameters.xml that all templates of
 * the folder share, and hands both to createRunFile. Malformed lines and unknown symbols raise a
 * NumberedError.
 */
#include "runsources/RunTemplates.h"

#include "runsources/RunFromSources.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Run.h"

#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"
#include "utilities/Templates.h"

#include "platform/Database.h"
#include "platform/TextFile.h"

#include <QDir>

namespace runsources {

namespace {

const QString kTemplatesSource = QStringLiteral("RunTemplates");

// The lines of a source that are neither empty nor notes.
QStringList contentLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : platform::splitLines(text)) {
        // Only a # in the first column marks a note; after leading blanks it counts as content.
        // Lines are kept untrimmed.
        if (!line.trimmed().isEmpty() && !line.startsWith(u'#'))
            lines.append(line);
    }
    return lines;
}

[[noreturn]] void raiseBadLine(const QString& line)
{
    throw NumberedError(13, kTemplatesSource, QStringLiteral("Type mismatch: ") + line);
}

// Attributes are found by position, counted from 0, so their order in the document matters and
// their names do not. Past the last one the result is an empty string.
QString attributeAt(pugi::xml_node node, int position)
{
    pugi::xml_attribute attribute = node.first_attribute();
    for (int i = 0; attribute && i < position; ++i)
        attribute = attribute.next_attribute();
    return QString::fromUtf8(attribute.value());
}

// The built-in function of that symbol; raises 26500 when there is none.
FunctionItem nativeFunction(const Templates& templates, const QString& symbol)
{
    for (pugi::xml_node function : templates.GetTemplateNode(QStringLiteral("FFnatives")).children("function")) {
        // The first function with the symbol wins.
        if (attributeAt(function, 2) != symbol)
            continue;
        FunctionItem item;
        item.Name = attributeAt(function, 0);
        item.Symbol = symbol;
        item.Arity = attributeAt(function, 3).toInt();
        item.Index = attributeAt(function, 4).toInt();
        item.ShortDefinition = item.Body = QString::fromUtf8(function.text().get());
        item.ItemType = ftNative;
        item.Checked = true;
        item.Editable = false;
        return item;
    }
    throw NumberedError(26500, kTemplatesSource, QStringLiteral("No built-in function has the symbol ") + symbol);
}

}  // namespace

std::vector<RunTemplateSource> readRunTemplateList(const QString& pSourcesFolder)
{
    std::vector<RunTemplateSource> list;
    for (const QString& line :
         contentLines(readSource(QDir(pSourcesFolder).filePath(QStringLiteral("templates.txt"))))) {
        const QStringList fields = line.split(u'\t');
        // Fields are separated by tabs. The third, the settings, may be empty but its tab must be
        // there; the fourth may be missing and is then empty text.
        if (fields.size() < 3 || fields.at(0).isEmpty() || fields.at(1).isEmpty())
            raiseBadLine(line);
        RunTemplateSource source{fields.at(0), fields.at(1), {}, fields.value(3)};
        for (const QString& setting : fields.at(2).split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype equals = setting.indexOf(u'=');
            // Refuses a setting without an equals sign (-1) or without a key (0). Only the first
            // sign splits: "a=b=c" gives key "a" and value "b=c". A value cannot contain a space,
            // which separates settings.
            if (equals < 1)
                raiseBadLine(line);
            source.settings.append({setting.left(equals), setting.mid(equals + 1)});
        }
        list.push_back(std::move(source));
    }
    return list;
}

QString nativeFunctionsXml(const QString& pFunctionList, const Templates& pTemplates)
{
    // An empty function set to start from, with the same Run root that the result is wrapped in
    // below.
    pugi::xml_document skeleton;
    skeleton.load_string("<Run><FunctionSet><Dynamic/><Static/></FunctionSet></Run>");
    FunctionSet functions;
    functions.Init(skeleton);
    for (const QString& line : contentLines(pFunctionList)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        // A line is a symbol and a whole-number weight, such as "+ 4". With any other number of
        // fields ok stays false, so both mistakes raise the same error.
        const int weight = fields.size() == 2 ? fields.at(1).toInt(&ok) : 0;
        if (!ok)
            raiseBadLine(line);
        FunctionItem item = nativeFunction(pTemplates, fields.at(0));
        item.Weight = weight;
        functions.AddFunction(item, ftNative);
    }
    return QStringLiteral("<Run>") + functions.ToString() + QStringLiteral("</Run>");
}

void createRunTemplate(const QString& pPath, const QString& pSourcesFolder, const RunTemplateSource& pSource,
                       const Templates& pTemplates)
{
    const QDir folder(pSourcesFolder);
    const QString functions = nativeFunctionsXml(readSource(folder.filePath(pSource.functions)), pTemplates);
    // createRunFile calls this before it returns, so holding pSource by reference is enough.
    const auto settings = [&pSource](Run& run) {
        IDictionary& parameters = *run.Parameters();
        for (const auto& [key, value] : pSource.settings) {
            // The new value keeps the type the parameter already has. SetValue gets no key and
            // relies on the GetValue just before it to select the entry.
            const int32_t type = parameters.GetValue(key).Type;
            parameters.SetValue(Quantity{value, type});
        }
    };
    std::shared_ptr<Run> run =
        createRunFile(pPath, readSource(folder.filePath(QStringLiteral("parameters.xml"))), functions, settings);
    // An empty description adds no row. The text is bound to the placeholder, so quotes in it need
    // no escaping.
    if (!pSource.description.isEmpty())
        run->Connection()->execute(QStringLiteral("INSERT INTO TemplateInfo (\"description\") VALUES (?)"),
                                   {pSource.description});
    // Comes last because the insert needs the run's connection; makerunfile then reopens and
    // renames the file.
    run->Dispose(true);
}

}  // namespace runsources
