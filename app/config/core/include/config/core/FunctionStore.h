#pragma once

#include "objectmodel/FunctionItem.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace pugi {
class xml_node;
}

// The store of a function list: 501 function records, filled from the built-in functions of the
// templates document and from function-set XML, without widgets.
namespace config {

class FunctionStore {
public:
    static constexpr int Slots = 501;
    using Records = std::array<FunctionItem, Slots>;

    // Every slot an empty record.
    void Reset() { records_.fill(FunctionItem{}); }
    Records& Items() { return records_; }
    const Records& Items() const { return records_; }
    FunctionItem& at(int pSlot) { return records_.at(static_cast<std::size_t>(pSlot)); }

    // The number of records before the first free slot (an empty Name).
    int UsedCount() const;
    // Over the records before the first free slot: those checked, the sum of their weights, and
    // the DDFs and UDFs.
    std::int32_t selectedCount() const;
    std::int32_t TotalWeight() const;
    std::int32_t NextDFSymbolNumber() const;

    // The first of all 501 slots holding pIndex.
    std::optional<int> FindByIndex(std::int32_t pIndex) const;
    // The first of all 501 slots named pName; raises 31000 "Function not found." (source
    // "ctlFunctionList") when there is none.
    int FindByName(const QString& pName) const;
    // FindByName of the empty name: raises 31000 when the store is full.
    int NextFreeSlot() const { return FindByName(QString()); }
    // Base 0, 1000 or 2000 for the type, plus the smallest i >= 0 that no slot holds as Index.
    std::int32_t NextIndex(std::int32_t pFunctionType) const;
    // Whether the record of pIndex is the last one: in slot 500 or followed by a free slot.
    bool IsLastFunction(std::int32_t pIndex) const;
    // Takes the record of pIndex out: the records after it move down one slot. The slot freed at
    // the end gets an empty Name and Checked false and keeps its other fields, its Index among them.
    void RemoveRecord(std::int32_t pIndex);
    // DDFs get 1000, 1001, ... with "Dynamic UDF" n / "DDF" n; UDFs 2000, 2001, ... with
    // "Static UDF" n / "UDF" n, one counter n for both; built-in functions keep their fields.
    void Renumber();

    // The built-in functions: every child of the template element, attributes by position (1
    // name, 3 symbol, 4 arity, 5 index), its text the definition; from slot 0 on, at most 501.
    void LoadNatives(const pugi::xml_node& pTemplate);
    // "//Dynamic/item" and each following sibling: a known Index is checked with the weight of the
    // 8th attribute, an unknown one is stored whole in the next free slot. Text that does not parse
    // loads nothing. A failing element (a full store, an attribute that is no whole number) raises
    // and ends the loading there; what was stored before stays.
    void LoadDynamicSet(const QString& pXml);
    // Every child of the document element, stored whole in the next free slot.
    void LoadStaticSet(const QString& pXml);
    // The record of a function-set item, its ten attributes read by position; an empty record for
    // an empty node.
    static FunctionItem ItemFromNode(const pugi::xml_node& pNode);

private:
    Records records_{};
};

// The weight a typed text asks for: numeric, rounded to the nearest whole number (halves to
// even), not below 0; nullopt otherwise.
std::optional<std::int32_t> WeightFromText(const QString& pText);

}  // namespace config
