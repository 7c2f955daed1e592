/*
 * Builds the table that gives each internal symbol number its meaning, in consecutive blocks:
 * functions, user functions, terminals and, in the constants build, the placeholder and the
 * constants. ReadFunctionSetXml must run first because it allocates and clears the table;
 * ReadUdfXml then appends, and BuildSymbolTable fills the rest from the counts both left in
 * state.symbols. An item's weight is the number of consecutive entries it gets. A reader that
 * fails partway leaves the entries and counts written so far.
 */
#include "SymbolTable.h"

#include "EngineState.h"
#include "NativeFunctions.h"
#include "SampleMatrix.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace engine {

namespace {

using namespace platform;  // FunctionSetAttributes

// The attributes of an item in document order: the readers take them by position.
std::vector<pugi::xml_attribute> AttributesOf(const pugi::xml_node& item)
{
    std::vector<pugi::xml_attribute> attributes;
    for (const pugi::xml_attribute& a : item.attributes())
        attributes.push_back(a);
    return attributes;
}

Long NumberOf(const pugi::xml_attribute& attribute)
{
    return LeadingWholeNumber(attribute.value());
}

// Exact match: "true", "01" or " 1" count as not selected.
bool IsSelected(const pugi::xml_attribute& attribute)
{
    return std::strcmp(attribute.value(), "1") == 0;
}

// "d0", "c3": a letter and a number in decimal.
std::string IndexedName(char letter, Long number)
{
    std::string name(1, letter);
    name += std::to_string(number);
    return name;
}

bool Parse(pugi::xml_document& doc, const std::string& xml)
{
    return static_cast<bool>(doc.load_buffer(xml.data(), xml.size()));
}

}  // namespace

// Accepts leading blanks and one sign, then digits up to the first other character, so "--5" gives
// 0.
Long LeadingWholeNumber(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    long long value = 0;
    // Capping after each digit keeps the product from overflowing however long the text is:
    // "99999999999" stays at 4294967296 and is then clamped to the range of Long.
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        value = std::min<long long>(value * 10 + (*text - '0'), 1LL << 32);
    if (negative)
        value = -value;
    return static_cast<Long>(
        std::clamp<long long>(value, std::numeric_limits<Long>::min(), std::numeric_limits<Long>::max()));
}

Long ReadFunctionSetXml(const std::string& xml)
{
    pugi::xml_document doc;
    // Returns before the state is touched, so a table built earlier survives.
    if (!Parse(doc, xml))
        return -1;
    SymbolTables& t = state.symbols;
    t.symbolTable.assign(SymbolTableSize, SymbolRecord{});
    t.nFunctions = 0;
    t.maxArity = 0;
    Long p = 0;
    // Starts at the first match and walks its siblings. Without a match the loop does not run, and
    // the result is an empty table with Done.
    for (pugi::xml_node item = doc.select_node("//Dynamic/item").node(); item; item = item.next_sibling()) {
        const std::vector<pugi::xml_attribute> a = AttributesOf(item);
        if (a.size() <= fsaSelected)
            return EngineResult::SettingsNotRead;
        if (!IsSelected(a[fsaSelected]))
            continue;
        // Tested after the selection, so an unselected item may lack the later attributes.
        if (a.size() <= fsaItemType)
            return EngineResult::SettingsNotRead;
        const Long weight = NumberOf(a[fsaWeight]);
        const Long itemType = NumberOf(a[fsaItemType]);
        const Long arity = NumberOf(a[fsaArity]);
        const Long id = NumberOf(a[fsaIndex]);
        if (itemType == ftDDF && a.size() <= fsaParameterList)
            return EngineResult::SettingsNotRead;
        // A weight of 0 or less drops the item before its arity is checked, so a bad arity there
        // is no error.
        if (weight <= 0)
            continue;
        // The evaluation hands a function as many children as its arity; a built-in function must
        // have the arity of its number, and every entry must fit the table.
        if (arity < 1 || arity > MaxArity || (itemType == ftNative && NativeFunctionArity(id) != arity) ||
            weight > SymbolTableSize - p)
            return EngineResult::SettingsNotRead;
        const std::string symbol = a[fsaSymbol].value();
        // Joins the header and the item's text into one function: symbol "f" with parameter list
        // "(a,b)" starts "function f(a,b)".
        const std::string script =
            itemType == ftDDF ? "function " + symbol + a[fsaParameterList].value() + item.text().get() : std::string();
        // Weight 3 at p = 4 fills positions 4 to 6 with internal numbers 5 to 7, all sharing one
        // Id.
        for (Long k = 0; k < weight; ++k, ++p) {
            SymbolRecord& entry = t.symbolTable[p];
            entry.Number = p + 1;
            entry.ItemType = itemType;
            entry.Arity = arity;
            entry.Id = id;
            entry.Symbol = symbol;
            entry.Script = script;
            t.functionArity[p] = arity;
            t.functionNumber[p] = id;
            ++t.nFunctions;
        }
        t.maxArity = std::max(t.maxArity, arity);
    }
    t.minArity = 1;
    return EngineResult::Done;
}

Long ReadUdfXml(const std::string& xml, Long firstPosition)
{
    SymbolTables& t = state.symbols;
    // Reset before parsing, so text that cannot be parsed leaves no user functions counted from an
    // earlier run.
    t.nUDFs = 0;
    pugi::xml_document doc;
    if (!Parse(doc, xml))
        return EngineResult::Done;
    if (t.symbolTable.empty())
        return EngineResult::SettingsNotRead;
    // Should equal nFunctions: BuildSymbolTable puts the terminals at nFunctions + nUDFs, so
    // another start would leave a gap or overwrite entries.
    Long p = firstPosition;
    for (pugi::xml_node item = doc.document_element().first_child(); item; item = item.next_sibling()) {
        const std::vector<pugi::xml_attribute> a = AttributesOf(item);
        if (a.size() <= fsaSelected)
            return EngineResult::SettingsNotRead;
        if (!IsSelected(a[fsaSelected]))
            continue;
        if (a.size() <= fsaWeight)
            return EngineResult::SettingsNotRead;
        const Long weight = NumberOf(a[fsaWeight]);
        if (weight <= 0)
            continue;
        // pValuesUDFs holds MaxUserFunctions values per sample.
        if (weight > MaxUserFunctions - t.nUDFs || weight > SymbolTableSize - p)
            return EngineResult::SettingsNotRead;
        const std::string symbol = a[fsaSymbol].value();
        // The parameter list is empty, in keeping with the arity of 0 set below.
        const std::string script = "function " + symbol + "()" + item.text().get();
        for (Long r = 0; r < weight; ++r, ++p) {
            SymbolRecord& entry = t.symbolTable[p];
            entry.Number = p + 1;
            entry.Symbol = symbol;
            entry.Id = NumberOf(a[fsaIndex]);
            entry.Script = script;
            entry.Arity = 0;
            entry.ItemType = ftUDF;
            ++t.nUDFs;
        }
    }
    return EngineResult::Done;
}

Long SymbolTableEntries()
{
    // Summed as long long so that large settings cannot overflow before the limit is checked.
    const long long entries = static_cast<long long>(state.symbols.nFunctions) + state.symbols.nUDFs +
                              state.settings.nTerminals + (WithConstants ? 1LL + state.settings.NCnumconsts : 0LL);
    return static_cast<Long>(std::min<long long>(entries, std::numeric_limits<Long>::max()));
}

Long BuildSymbolTable()
{
    ComputeTargetStatistics();
    SymbolTables& t = state.symbols;
    const Long f = t.nFunctions;
    const Long u = t.nUDFs;
    const Long terminals = state.settings.nTerminals;
    // Must come before the writes below, which index the table without further checks.
    if (t.symbolTable.empty() || SymbolTableEntries() > SymbolTableSize)
        return EngineResult::SettingsNotRead;
    for (Long k = 0; k < terminals; ++k) {
        SymbolRecord& entry = t.symbolTable[f + u + k];
        // With 5 functions, 1 user function and 3 terminals, d0 goes to position 6 with number 7
        // and Id -1, and d2 to position 8 with Id -3.
        entry = SymbolRecord{IndexedName('d', k), std::string(), -1 - k, 0, f + u + k + 1, ftTerminal};
    }
    if constexpr (WithConstants) {
        // Continuing that example, the placeholder takes position 9 with number 10, and c0
        // position 10 with number 11 and Id -50000; later constants count down from there.
        const Long placeholder = f + u + terminals;
        t.symbolTable[placeholder] = SymbolRecord{"?", "?", PlaceholderCode, 0, placeholder + 1, ftPlaceholder};
        for (Long i = 0; i < state.settings.NCnumconsts; ++i) {
            t.symbolTable[placeholder + 1 + i] = SymbolRecord{
                IndexedName('c', i), std::string(), FirstConstantCode - i, 0, placeholder + 2 + i, ftTerminalDc};
        }
    }
    return EngineResult::Done;
}

}  // namespace engine
