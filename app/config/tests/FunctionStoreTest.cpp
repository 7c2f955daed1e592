/*
 * Exercises the fixed-size record store behind the function list without any widget. A free slot
 * has an empty name; loading fills slots from templates or XML, removal moves later records down,
 * and Renumber gives DDFs and UDFs their names, symbols and indexes by position. The tests call
 * Renumber themselves after changing the records, since loading leaves names and indexes as the
 * XML gave them.
 */
#include "config/core/FunctionStore.h"

#include "utilities/NumberedError.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

using config::FunctionStore;

namespace {

FunctionItem Record(const char* pName, std::int32_t pIndex, FunctionType pType = ftNative, bool pChecked = false,
                    std::int32_t pWeight = 0)
{
    FunctionItem item;
    item.Name = QString::fromLatin1(pName);
    item.Index = pIndex;
    item.ItemType = pType;
    item.Checked = pChecked;
    item.Weight = pWeight;
    return item;
}

QString Item(int pIndex, const char* pName, const char* pSelected = "1", const char* pWeight = "1", int pType = 1,
             const char* pText = "")
{
    // The body goes in by the last arg call, so a percent sign with a digit in it is not taken for
    // a placeholder.
    return QStringLiteral(
               R"x(<item index="%1" name="%2" arity="2" selected="%3" editable="1" shortdef="d" symbol="s" )x"
               R"x(weight="%4" itemtype="%5" paramlst="(x0,x1)">%6</item>)x")
        .arg(pIndex)
        .arg(pName, pSelected, pWeight)
        .arg(pType)
        .arg(pText);
}

QString Dynamic(const QString& pItems)
{
    return QStringLiteral("<FunctionSet><Dynamic>") + pItems + QStringLiteral("</Dynamic></FunctionSet>");
}

}  // namespace

TEST(FunctionStoreTest, RenumberNamesDdfsAndUdfsByPositionWithOneCounter)
{
    FunctionStore store;
    store.at(0) = Record("Addition", 0, ftNative, true, 1);
    store.at(1) = Record("x", 1007, ftDDF);
    store.at(2) = Record("y", 2005, ftUDF);
    store.at(3) = Record("z", 1003, ftDDF);
    store.at(5) = Record("beyond the first free slot", 1009, ftDDF);
    store.Renumber();
    EXPECT_EQ(store.at(0).Name, "Addition");
    // Names and symbols share one counter, 0 to 2 over slots 1 to 3, while each type counts its
    // own indexes: the DDFs get 1000 and 1001, the UDF 2000.
    const std::tuple<int, const char*, const char*, int> expected[] = {
        {1, "Dynamic UDF0", "DDF0", 1000}, {2, "Static UDF1", "UDF1", 2000}, {3, "Dynamic UDF2", "DDF2", 1001}};
    for (const auto& [slot, name, symbol, index] : expected) {
        EXPECT_EQ(store.at(slot).Name, name);
        EXPECT_EQ(store.at(slot).Symbol, symbol);
        EXPECT_EQ(store.at(slot).Index, index);
    }
    // Slot 4 is free and Renumber ends there, so slot 5 keeps 1009 and the next symbol number is
    // 3.
    EXPECT_EQ(store.at(5).Index, 1009);
    EXPECT_EQ(store.NextDFSymbolNumber(), 3);
    EXPECT_EQ(store.selectedCount(), 1);
    EXPECT_EQ(store.TotalWeight(), 1);
}

TEST(FunctionStoreTest, RemovingMovesLaterRecordsDownAndTheFreedSlotKeepsItsIndex)
{
    FunctionStore store;
    for (int i = 0; i < 3; ++i)
        store.at(i) = Record("d", 1000 + i, ftDDF, true, 1);
    store.Renumber();
    EXPECT_FALSE(store.IsLastFunction(1000));
    EXPECT_TRUE(store.IsLastFunction(1002));
    EXPECT_FALSE(store.IsLastFunction(4711));
    store.RemoveRecord(1000);
    store.Renumber();
    EXPECT_EQ(store.UsedCount(), 2);
    EXPECT_EQ(store.at(0).Name, "Dynamic UDF0");
    EXPECT_EQ(store.at(0).Index, 1000);
    // The former 1002 now sits in slot 1 as 1001. Slot 2 is cleared of name and check but still
    // says 1002, so an index alone does not mark a used slot.
    EXPECT_EQ(store.at(1).Index, 1001);
    EXPECT_TRUE(store.at(2).Name.isEmpty());
    EXPECT_FALSE(store.at(2).Checked);
    EXPECT_EQ(store.at(2).Index, 1002);

    // The last of a full store is cleared like any last record.
    FunctionStore full;
    for (int i = 0; i < FunctionStore::Slots; ++i)
        full.at(i) = Record("n", i, ftNative, true, 1);
    // Slots is 501, so index 500 sits in the final slot and removal has no later record to move
    // down.
    EXPECT_TRUE(full.IsLastFunction(500));
    full.RemoveRecord(500);
    EXPECT_TRUE(full.at(500).Name.isEmpty());
    EXPECT_EQ(full.UsedCount(), 500);
}

TEST(FunctionStoreTest, SearchesScanAllSlots)
{
    FunctionStore store;
    store.at(0) = Record("a", 1000, ftDDF);
    // Leaves slot 1 free, so a search that stopped at the first gap would miss 1002.
    store.at(2) = Record("b", 1002, ftDDF);
    // The lowest index not taken from 1000 on, not the highest plus one.
    EXPECT_EQ(store.NextIndex(ftDDF), 1001);
    EXPECT_EQ(store.NextIndex(ftUDF), 2000);
    // Free slots hold the index 0 as well.
    EXPECT_EQ(store.NextIndex(ftNative), 1);
    EXPECT_EQ(store.FindByIndex(1002), 2);
    EXPECT_EQ(store.NextFreeSlot(), 1);
    try {
        store.FindByName("missing");
        FAIL();
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 31000);
        EXPECT_EQ(error.source(), "ctlFunctionList");
        EXPECT_EQ(error.description(), "Function not found.");
    }
}

TEST(FunctionStoreTest, DynamicSetChecksKnownIndexesAndStoresUnknownOnesWhole)
{
    pugi::xml_document natives;
    // Indexes 12 and 13 land in slots 1 and 2, so the checks below tell a slot from an index.
    natives.load_string(R"x(<template name="FFnatives">
        <function name="Addition" category="A" symbol="+" arity="2" index="0">x + y</function>
        <function name="Sqrt" category="B" symbol="Sqrt" arity="1" index="12">sqrt(x)</function>
        <function name="Exp" category="B" symbol="Exp" arity="1" index="13">exp(x)</function></template>)x");
    FunctionStore store;
    store.LoadNatives(natives.document_element());
    EXPECT_EQ(store.at(1).Name, "Sqrt");
    EXPECT_EQ(store.at(1).Symbol, "Sqrt");
    EXPECT_EQ(store.at(1).Arity, 1);
    EXPECT_EQ(store.at(1).Index, 12);
    EXPECT_EQ(store.at(1).Body, "sqrt(x)");
    EXPECT_FALSE(store.at(1).Editable);

    // Index 12 is known, so it is checked with weight 3 although its selected is 0. Index 1000 is
    // unknown and goes whole into the next free slot, where selected 0 does leave it unchecked,
    // with its weight of 2.
    store.LoadDynamicSet(Dynamic(Item(12, "Sqrt", "0", "3", 0) + Item(1000, "mine", "0", "2", 1, "{\nreturn x0;\n}")));
    EXPECT_TRUE(store.at(1).Checked);
    EXPECT_EQ(store.at(1).Weight, 3);
    EXPECT_FALSE(store.at(2).Checked);
    EXPECT_EQ(store.at(2).Weight, 0);
    FunctionItem stored = store.at(3);
    EXPECT_EQ(stored.Index, 1000);
    EXPECT_EQ(stored.Name, "mine");
    EXPECT_EQ(stored.Arity, 2);
    EXPECT_FALSE(stored.Checked);
    EXPECT_TRUE(stored.Editable);
    EXPECT_EQ(stored.ShortDefinition, "d");
    EXPECT_EQ(stored.Symbol, "s");
    EXPECT_EQ(stored.Weight, 2);
    EXPECT_EQ(stored.ItemType, ftDDF);
    EXPECT_EQ(stored.ParameterList, "(x0,x1)");
    EXPECT_EQ(stored.Body, "{\r\nreturn x0;\r\n}");

    // Text that does not parse changes nothing; a bad whole number ends the loading there.
    const auto before = store.Items();
    store.LoadDynamicSet("<FunctionSet><Dynamic><item");
    EXPECT_EQ(store.Items(), before);
    // 1005 is stored before the weight "many" of 1006 throws; 1006 leaves no record and 1007 is
    // not reached.
    EXPECT_THROW(store.LoadDynamicSet(Dynamic(Item(1005, "a") + Item(1006, "b", "1", "many") + Item(1007, "c"))),
                 NumberedError);
    EXPECT_EQ(store.at(4).Index, 1005);
    EXPECT_TRUE(store.at(5).Name.isEmpty());
}

TEST(FunctionStoreTest, StaticSetAppendsEveryChildEachTime)
{
    const QString xml = QStringLiteral("<Static>") + Item(2000, "u", "1", "1", 2) + Item(2002, "v", "1", "1", 2) +
                        QStringLiteral("</Static>");
    FunctionStore store;
    store.LoadStaticSet(xml);
    store.LoadStaticSet(xml);
    EXPECT_EQ(store.UsedCount(), 4);
    // Position decides, whatever index the XML gave: 2000, 2002, 2000, 2002 become 2000 to 2003.
    store.Renumber();
    EXPECT_EQ(store.at(3).Name, "Static UDF3");
    EXPECT_EQ(store.at(3).Index, 2003);

    // A full store stops at the first element that does not fit.
    FunctionStore full;
    // Leaves just slot 500 free: the first child takes it and the second throws.
    for (int i = 0; i < FunctionStore::Slots - 1; ++i)
        full.at(i) = Record("n", i);
    EXPECT_THROW(full.LoadStaticSet(xml), NumberedError);
    EXPECT_EQ(full.at(500).Index, 2000);
}

TEST(FunctionStoreTest, WeightTexts)
{
    // A valid 0 is kept apart from nullopt, which stands for text that gives no weight.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"2.5", 2}, {"3.5", 4}, {"7", 7}, {"0", 0}, {"abc", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [text, weight] : cases)
        EXPECT_EQ(config::WeightFromText(text), weight) << text;
}
