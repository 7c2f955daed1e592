/*
 * Keeps the function list of a run in a fixed array of slots, filled from XML and edited by index.
 * The used records stand together from slot 0, and the first slot with an empty name ends them, so
 * the counts, the removal and the renumbering all depend on there being no gap. LoadNatives writes
 * from slot 0 and so belongs before the two other loaders, which add to what is there: the dynamic
 * set marks functions already known by their index, the static set only appends. Attributes are
 * read by position, not by name, so their order in the XML is part of the format.
 */
#include "config/core/FunctionStore.h"

#include "shell/core/VariantNumbers.h"

#include "utilities/NumberedError.h"
#include "utilities/XMLShared.h"

#include <pugixml.hpp>

#include <algorithm>
#include <iterator>

namespace config {

namespace {

// Dynamic functions are numbered from 1000 and static ones from 2000, apart from the natives,
// whose indices come from their template.
constexpr std::int32_t DdfBase = 1000;
constexpr std::int32_t UdfBase = 2000;

QString Text(const pugi::xml_attribute& pAttribute)
{
    // pugixml holds its texts as UTF-8, and a missing attribute reads as an empty text.
    return QString::fromUtf8(pAttribute.value());
}

// The attribute at a position (0 the first); an empty attribute when there is none.
pugi::xml_attribute AttributeAt(const pugi::xml_node& pNode, int pPosition)
{
    pugi::xml_attribute attribute = pNode.first_attribute();
    // The test of the attribute ends the walk at the last one, so a position past the end yields
    // the empty attribute.
    for (int i = 0; i < pPosition && attribute; ++i)
        attribute = attribute.next_attribute();
    return attribute;
}

std::int32_t WholeAt(const pugi::xml_node& pNode, int pPosition)
{
    return shell::toLong(Text(AttributeAt(pNode, pPosition)));
}

QString TextAt(const pugi::xml_node& pNode, int pPosition)
{
    return Text(AttributeAt(pNode, pPosition));
}

bool Parse(pugi::xml_document& pDocument, const QString& pXml)
{
    const QByteArray text = pXml.toUtf8();
    // load_buffer makes its own copy, so the document stays valid after the local bytes are gone.
    return static_cast<bool>(pDocument.load_buffer(text.constData(), static_cast<std::size_t>(text.size())));
}

}  // namespace

int FunctionStore::UsedCount() const
{
    int used = 0;
    // Stops at the first nameless slot; a named record behind a gap would not be counted.
    while (used < Slots && !records_[static_cast<std::size_t>(used)].Name.isEmpty())
        ++used;
    return used;
}

std::int32_t FunctionStore::selectedCount() const
{
    const auto used = std::next(records_.begin(), UsedCount());
    return static_cast<std::int32_t>(
        std::count_if(records_.begin(), used, [](const FunctionItem& f) { return f.Checked; }));
}

std::int32_t FunctionStore::TotalWeight() const
{
    std::int32_t total = 0;
    for (int slot = 0; slot < UsedCount(); ++slot)
        if (records_[static_cast<std::size_t>(slot)].Checked)
            total += records_[static_cast<std::size_t>(slot)].Weight;
    return total;
}

std::int32_t FunctionStore::NextDFSymbolNumber() const
{
    // Counts both kinds together, as Renumber does from 0: with DDF0, UDF1 and UDF2 in the list
    // the next number is 3.
    const auto used = std::next(records_.begin(), UsedCount());
    return static_cast<std::int32_t>(std::count_if(
        records_.begin(), used, [](const FunctionItem& f) { return f.ItemType == ftDDF || f.ItemType == ftUDF; }));
}

std::optional<int> FunctionStore::FindByIndex(std::int32_t pIndex) const
{
    // Looks through all the slots, the nameless ones too, and the first match wins.
    for (int slot = 0; slot < Slots; ++slot)
        if (records_[static_cast<std::size_t>(slot)].Index == pIndex)
            return slot;
    return std::nullopt;
}

int FunctionStore::FindByName(const QString& pName) const
{
    for (int slot = 0; slot < Slots; ++slot)
        if (records_[static_cast<std::size_t>(slot)].Name == pName)
            return slot;
    // Unlike FindByIndex, a miss raises here, so callers get a slot or an error. The comparison is
    // exact, including upper and lower case.
    throw NumberedError(31000, QStringLiteral("ctlFunctionList"), QStringLiteral("Function not found."));
}

std::int32_t FunctionStore::NextIndex(std::int32_t pFunctionType) const
{
    // Any type other than the two user-defined ones starts at 0.
    const std::int32_t base = pFunctionType == ftDDF ? DdfBase : pFunctionType == ftUDF ? UdfBase : 0;
    std::int32_t index = base;
    // Takes the lowest number not held from the base on: with 1000 and 1002 held, a dynamic
    // function gets 1001. A number left in a freed slot still counts as held.
    while (FindByIndex(index))
        ++index;
    return index;
}

bool FunctionStore::IsLastFunction(std::int32_t pIndex) const
{
    const std::optional<int> slot = FindByIndex(pIndex);
    // The test for the last slot comes first and keeps the look at the next record inside the
    // array. An index that is not found gives false.
    return slot && (*slot == Slots - 1 || records_[static_cast<std::size_t>(*slot + 1)].Name.isEmpty());
}

void FunctionStore::RemoveRecord(std::int32_t pIndex)
{
    const std::optional<int> found = FindByIndex(pIndex);
    if (!found)
        return;
    int slot = *found;
    // The records after it move down; the freed slot keeps the fields of the last one moved.
    while (slot + 1 < Slots && !records_[static_cast<std::size_t>(slot + 1)].Name.isEmpty()) {
        // Removing A from A, B, C copies B and then C one slot down, which leaves B, C, C;
        // clearing the last name below makes it B, C without a gap.
        records_[static_cast<std::size_t>(slot)] = records_[static_cast<std::size_t>(slot + 1)];
        ++slot;
    }
    FunctionItem& freed = records_[static_cast<std::size_t>(slot)];
    // The empty name is what frees the slot, since the used records end there.
    freed.Name.clear();
    freed.Checked = false;
}

void FunctionStore::Renumber()
{
    std::int32_t ddf = DdfBase;
    std::int32_t udf = UdfBase;
    // One counter serves the names and symbols of both kinds, while each kind has its own index. A
    // dynamic, a static and another dynamic function become DDF0 at 1000, UDF1 at 2000 and DDF2 at
    // 1001.
    int n = 0;
    for (int slot = 0; slot < UsedCount(); ++slot) {
        FunctionItem& record = records_[static_cast<std::size_t>(slot)];
        if (record.ItemType == ftDDF) {
            record.Index = ddf++;
            record.Name = QStringLiteral("Dynamic UDF%1").arg(n);
            record.Symbol = QStringLiteral("DDF%1").arg(n);
        } else if (record.ItemType == ftUDF) {
            record.Index = udf++;
            record.Name = QStringLiteral("Static UDF%1").arg(n);
            record.Symbol = QStringLiteral("UDF%1").arg(n);
        } else {
            // Natives keep their index and name and do not use up a number.
            continue;
        }
        ++n;
    }
}

void FunctionStore::LoadNatives(const pugi::xml_node& pTemplate)
{
    const XMLShared xml;
    int slot = 0;
    // Elements beyond the last slot are left out without an error. The attribute at position 1 is
    // not read.
    for (pugi::xml_node node = pTemplate.first_child(); node && slot < Slots; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        FunctionItem item;
        item.Name = TextAt(node, 0);
        item.Symbol = TextAt(node, 2);
        item.Arity = WholeAt(node, 3);
        item.Index = WholeAt(node, 4);
        item.ShortDefinition = xml.GetText(node);
        // A native has one text, which serves as both its definition and its body.
        item.Body = item.ShortDefinition;
        records_[static_cast<std::size_t>(slot++)] = item;
    }
}

void FunctionStore::LoadDynamicSet(const QString& pXml)
{
    // XML that does not parse leaves the store as it was.
    pugi::xml_document document;
    if (!Parse(document, pXml))
        return;
    for (pugi::xml_node node = document.select_node("//Dynamic/item").node(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        // For an index already in the store only the mark and the weight are taken over, so the
        // name, symbol and body of the stored record win. An unknown index becomes a new record.
        if (const std::optional<int> slot = FindByIndex(WholeAt(node, 0))) {
            FunctionItem& known = records_[static_cast<std::size_t>(*slot)];
            known.Checked = true;
            known.Weight = WholeAt(node, 7);
        } else {
            const FunctionItem item = ItemFromNode(node);
            records_[static_cast<std::size_t>(NextFreeSlot())] = item;
        }
    }
}

void FunctionStore::LoadStaticSet(const QString& pXml)
{
    pugi::xml_document document;
    if (!Parse(document, pXml))
        return;
    for (pugi::xml_node node = document.document_element().first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        // No lookup by index here: each element takes a slot of its own, even if its index is
        // already in the store.
        const int slot = NextFreeSlot();
        records_[static_cast<std::size_t>(slot)] = ItemFromNode(node);
    }
}

FunctionItem FunctionStore::ItemFromNode(const pugi::xml_node& pNode)
{
    FunctionItem item;
    // A null node gives the default record.
    if (!pNode)
        return item;
    item.Index = WholeAt(pNode, fiaIndex);
    item.Name = TextAt(pNode, fiaName);
    item.Arity = WholeAt(pNode, fiaArity);
    // Only the exact text 1 means yes; anything else, also "true", means no.
    item.Checked = TextAt(pNode, fiaSelected) == u"1";
    item.Editable = TextAt(pNode, fiaEditable) == u"1";
    item.ShortDefinition = TextAt(pNode, fiaShortDef);
    item.Symbol = TextAt(pNode, fiaSymbol);
    item.Weight = WholeAt(pNode, fiaWeight);
    // The number is taken over unchecked; Renumber leaves a record alone unless it is ftDDF or
    // ftUDF.
    item.ItemType = static_cast<FunctionType>(WholeAt(pNode, fiaItemType));
    item.ParameterList = TextAt(pNode, fiaParamLst);
    item.Body = XMLShared().GetNodeText(pNode);
    return item;
}

std::optional<std::int32_t> WeightFromText(const QString& pText)
{
    // Blank text is refused on its own, so the result does not hang on how IsNumeric treats it.
    if (!shell::IsNumeric(pText) || pText.trimmed().isEmpty())
        return std::nullopt;
    try {
        // Zero is a valid weight. A text that passes the test above can still make toLong raise,
        // and that also means no weight.
        const std::int32_t weight = shell::toLong(pText);
        return weight < 0 ? std::nullopt : std::optional(weight);
    } catch (const NumberedError&) {
        return std::nullopt;
    }
}

}  // namespace config
