/*
 * Gathers the shape settings and the symbol table of a run from its run file and a grammar file.
 * The settings and the function set are read first, then the grammar is loaded, and the selected
 * functions are joined with their templates. User functions follow if the run uses them, and
 * terminals come last, because GeneWriter tells the kinds apart by their ordinal ranges. The order
 * of these steps also decides which error is raised when several things are wrong.
 */
#include "RunFunctions.h"

#include "RunShape.h"

#include "runreaders/FunctionSetXml.h"
#include "runreaders/RunSettingsReader.h"
#include "runreaders/RunValue.h"

#include "utilities/XmlReading.h"

#include <QFile>

#include <pugixml.hpp>

#include <new>
#include <optional>

namespace Pelgrane {

namespace {

// A reader call whose failure (a missing file or key, a database error) ends the translation.
template <typename Call>
auto ask(const Flavor& flavor, Call&& call)
{
    // Lack of memory passes through unchanged so that the translation's outer guard can report it
    // as such; other standard exceptions become unspecified failures with their own text.
    try {
        return call();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        raise(flavor, Failure::Unspecified, QString::fromUtf8(e.what()));
    }
}

QString attributeText(const Flavor& flavor, pugi::xml_node item, int position)
{
    // An absent attribute raises an error, while one that is present but empty is returned as
    // empty text.
    const pugi::xml_attribute attribute = attributeAt(item, position);
    if (!attribute)
        raise(flavor, Failure::Unspecified,
              QStringLiteral("An item of the function set lacks attribute %1.").arg(position));
    return QString::fromUtf8(attribute.value());
}

int32_t attributeNumber(const Flavor& flavor, pugi::xml_node item, int position)
{
    const QString text = attributeText(flavor, item, position);
    const std::optional<int32_t> number = platform::toLong(text);
    if (!number)
        raise(flavor, Failure::Unspecified,
              QStringLiteral("Attribute %1 of a function-set item is not a whole number: %2").arg(position).arg(text));
    return *number;
}

bool selected(const Flavor& flavor, pugi::xml_node item)
{
    return attributeText(flavor, item, platform::fsaSelected) == QLatin1String("1");
}

bool loadXml(pugi::xml_document& doc, const QByteArray& bytes)
{
    // load_buffer parses a copy of the bytes, so callers may pass a temporary array. The parse
    // result converts to true only when parsing succeeded.
    return doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The code template of the native function with index text `index`: the text of the grammar's
// function element whose idx attribute is that text. The text goes in as an XPath variable.
class TemplateFinder {
public:
    // The query is compiled against variables_ and keeps a pointer to it, so variables_ must be
    // declared before query_ and already hold idx when the query is built.
    explicit TemplateFinder(const pugi::xml_document& grammar)
        : grammar_(grammar),
          variables_(indexVariable()),
          query_("//grammar/functions/function[@idx = $idx]", &variables_)
    {
    }

    pugi::xml_node find(const QString& index)
    {
        // Setting the variable is enough to look up another index; the compiled query is used
        // again for each function.
        variables_.set("idx", index.toUtf8().constData());
        // When several elements share the index, the first in document order is taken; when there
        // is none, the node is empty and the caller raises the error.
        return query_.evaluate_node(grammar_).node();
    }

private:
    static pugi::xpath_variable_set indexVariable()
    {
        pugi::xpath_variable_set variables;
        variables.add("idx", pugi::xpath_type_string);
        return variables;
    }

    const pugi::xml_document& grammar_;
    pugi::xpath_variable_set variables_;
    pugi::xpath_query query_;
};

void readFunctions(const Flavor& flavor, const pugi::xml_document& functionSet, const pugi::xml_document& grammar,
                   SymbolTable& table)
{
    TemplateFinder templates(grammar);
    // Starts at the first item found under a Dynamic element and walks its siblings, so the table
    // follows the order of the function set.
    for (pugi::xml_node item = functionSet.select_node("//Dynamic/item").node(); item; item = item.next_sibling()) {
        // Of an unselected item only the selected attribute is read, so its other attributes may
        // be missing or malformed.
        if (item.type() != pugi::node_element || !selected(flavor, item))
            continue;
        SymbolEntry entry;
        entry.itemType = attributeNumber(flavor, item, platform::fsaItemType);
        if (entry.itemType == NativeEntry) {
            // The index text as it stands picks the template.
            const QString index = attributeText(flavor, item, platform::fsaIndex);
            // The lookup comes before the index is read as a number, so an index text without a
            // template is reported as that, even if it is not a number.
            const pugi::xml_node function = templates.find(index);
            if (!function)
                raise(flavor, Failure::Unspecified,
                      QStringLiteral("The grammar has no template for the function with index %1.").arg(index));
            entry.templateText = elementText(function);
        }
        entry.code = attributeNumber(flavor, item, platform::fsaIndex);
        entry.arity = attributeNumber(flavor, item, platform::fsaArity);
        entry.symbol = attributeText(flavor, item, platform::fsaSymbol);
        // Checked before the entry is added, so the table's largest arity stays within 1 to 4, and
        // 0 can mean that no function was selected.
        if (entry.arity < 1 || entry.arity > RunShape::MaxArityCapacity)
            raise(flavor, Failure::InvalidModel);
        table.addFunction(std::move(entry));
    }
}

// A list that does not parse holds no user functions.
void readUserFunctions(const Flavor& flavor, const QString& udfXml, SymbolTable& table)
{
    pugi::xml_document udfs;
    if (!loadXml(udfs, udfXml.toUtf8()))
        return;
    for (pugi::xml_node item : udfs.document_element().children()) {
        if (item.type() != pugi::node_element || !selected(flavor, item))
            continue;
        const int32_t code = attributeNumber(flavor, item, platform::fsaIndex);
        table.addUserFunction(code, attributeText(flavor, item, platform::fsaSymbol));
    }
}

}  // namespace

// The reader stays open across the whole function, since the user functions are asked for only
// after the function set has been read.
RunFunctions readRunFunctions(const Flavor& flavor, const QString& runPath, const QString& grammarPath)
{
    RunFunctions run;
    platform::RunSettingsReader reader;
    const QString functionSetXml = ask(flavor, [&] {
        reader.Open(runPath);
        if (flavor.asksForConstantsSwitch)
            reader.GetLong(QStringLiteral("set_ncs"), QStringLiteral("NCuse"));
        // The value is not used, but a run file without this setting fails here.
        reader.GetLong(QStringLiteral("set_gen"), QStringLiteral("ProblemCategory"));
        run.genes = reader.GetLong(QStringLiteral("set_gen"), QStringLiteral("Genes"));
        run.head = reader.GetLong(QStringLiteral("set_gen"), QStringLiteral("Head"));
        run.terminalCount = reader.GetLong(QStringLiteral("data"), QStringLiteral("train_TerminalCount"));
        return reader.GetFunctionSetXml();
    });

    pugi::xml_document grammar;
    QFile grammarFile(grammarPath);
    if (!grammarFile.open(QIODevice::ReadOnly) || !loadXml(grammar, grammarFile.readAll()))
        raise(flavor, Failure::InvalidRunFile);

    pugi::xml_document functionSet;
    if (!loadXml(functionSet, functionSetXml.toUtf8()))
        raise(flavor, Failure::Unspecified, QStringLiteral("The function set of the run file is not well-formed."));
    readFunctions(flavor, functionSet, grammar, run.table);

    // With the switch at anything but 1, the list of user functions is not even requested.
    const std::optional<QString> udfXml = ask(flavor, [&]() -> std::optional<QString> {
        if (reader.GetLong(QStringLiteral("UDF"), QStringLiteral("UseUDFs")) != 1)
            return std::nullopt;
        return reader.GetUdfXml();
    });
    if (udfXml)
        readUserFunctions(flavor, *udfXml, run.table);

    // The sum is taken in 64 bits because a large terminal count could overflow 32. The test must
    // come before addTerminals, which converts the count to an unsigned size.
    if (run.table.maxArity() == 0 || run.terminalCount < 0 ||
        int64_t{run.table.size()} + run.terminalCount > SymbolTable::Capacity)
        raise(flavor, Failure::InvalidModel);
    run.table.addTerminals(run.terminalCount);
    return run;
}

}  // namespace Pelgrane
