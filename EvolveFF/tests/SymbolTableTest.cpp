/*
 * Checks how function-set and user-function XML becomes the numbered entries of the engine's
 * symbol table. The tests build item text with small string helpers, pass it to the readers and
 * look at the result in the global `state.symbols`, which SetUp resets first. Order matters: the
 * function set is read first, user functions are added behind it, and BuildSymbolTable then
 * appends terminals and constants from the settings. The last test covers LeadingWholeNumber on
 * plain text and needs no engine state.
 */
#include "EngineTest.h"

#include <limits>
#include <string>

using namespace engine;
using namespace enginetest;

namespace {

// An item with the attributes in function-set order; `count` leaves out the later ones.
std::string Item(const std::string& index, const std::string& arity, const std::string& selected,
                 const std::string& symbol, const std::string& weight, const std::string& itemType,
                 const std::string& parameters = "", const std::string& body = "", int count = 10)
{
    // The order decides what `count` cuts off: 3 ends before selected, 7 before weight, 8 before
    // itemtype and 9 before paramlst. Values go into the quotes unescaped, so a symbol such as "<"
    // cannot be passed through here.
    const std::pair<const char*, std::string> attributes[] = {
        {"index", index}, {"name", symbol},   {"arity", arity},   {"selected", selected}, {"editable", "0"},
        {"shortdef", ""}, {"symbol", symbol}, {"weight", weight}, {"itemtype", itemType}, {"paramlst", parameters}};
    std::string item = "<item";
    // `count` may not exceed 10, the length of the array.
    for (int i = 0; i < count; ++i)
        item += std::string(" ") + attributes[i].first + "=\"" + attributes[i].second + "\"";
    return item + ">" + body + "</item>";
}

std::string FunctionSet(const std::string& dynamicItems, const std::string& staticItems = "")
{
    return "<FunctionSet><Dynamic>" + dynamicItems + "</Dynamic><Static>" + staticItems + "</Static></FunctionSet>";
}

std::string Native(int number, int arity, const std::string& symbol, const std::string& weight = "1")
{
    return Item(std::to_string(number), std::to_string(arity), "1", symbol, weight, "0");
}

class ENGINE_SUITE(SymbolTableTest) : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ResetEngineState();
    }

    // Entry numbers start at 1 while the table is indexed from 0, so entry(1) is the first
    // function.
    const SymbolRecord& entry(Long number) const { return state.symbols.symbolTable.at(number - 1); }
};

TEST_F(ENGINE_SUITE(SymbolTableTest), OnlyTheExactTextOneSelects)
{
    // "1 " and "01" would pass as the number 1; the flag is compared as text. A read that selects
    // nothing still ends with Done and leaves no functions.
    for (const char* selected : {"1 ", "true", "-1", "", "01"}) {
        ASSERT_EQ(ReadFunctionSetXml(FunctionSet(Item("0", "2", selected, "+", "1", "0"))), EngineResult::Done);
        EXPECT_EQ(state.symbols.nFunctions, 0) << '"' << selected << '"';
        EXPECT_EQ(state.symbols.maxArity, 0);
    }
    ASSERT_EQ(ReadFunctionSetXml(FunctionSet(Item("0", "2", "1", "+", "1", "0"))), EngineResult::Done);
    EXPECT_EQ(state.symbols.nFunctions, 1);
    // The smallest arity is expected to be 1 even though the one selected function takes two
    // arguments.
    EXPECT_EQ(state.symbols.minArity, 1);
}

TEST_F(ENGINE_SUITE(SymbolTableTest), AWeightedItemTakesAdjacentEntries)
{
    // The weight is read as a leading whole number and gives the count of entries: Sqrt takes
    // entry 1, "*" with 3 takes 2 to 4, and "+" with "2x" takes 5 and 6. An empty or negative
    // weight gives none, so the total is 1 + 3 + 2 = 6.
    ASSERT_EQ(ReadFunctionSetXml(FunctionSet(Native(6, 1, "Sqrt") + Native(2, 2, "*", "3") + Native(0, 2, "+", "2x") +
                                             Native(1, 2, "-", "") + Native(3, 2, "/", "-2"))),
              EngineResult::Done);
    const SymbolTables& t = state.symbols;
    EXPECT_EQ(t.nFunctions, 6);
    EXPECT_EQ(t.maxArity, 2);
    for (Long n = 2; n <= 4; ++n) {
        // Number is the position in the table and Id the item's index attribute. Entry 3 has
        // Number 3 but Id 2, and functionNumber repeats the Id, not the position.
        EXPECT_EQ(entry(n).Number, n);
        EXPECT_EQ(entry(n).Id, 2);
        EXPECT_EQ(entry(n).Symbol, "*");
        EXPECT_EQ(entry(n).Arity, 2);
        EXPECT_EQ(entry(n).ItemType, ftNative);
        EXPECT_EQ(t.functionArity[n - 1], 2);
        EXPECT_EQ(t.functionNumber[n - 1], 2);
    }
    EXPECT_EQ(entry(5).Symbol, "+");
    EXPECT_EQ(entry(6).Symbol, "+");
    EXPECT_EQ(entry(1).Arity, 1);
}

TEST_F(ENGINE_SUITE(SymbolTableTest), ScriptsOfDynamicAndUserFunctions)
{
    const std::string dynamic = Item("100", "2", "1", "f1", "1", "1", "(a, b)", "{ return a + b; }");
    const std::string user = Item("7", "0", "1", "u", "1", "0", "", "{ return 1; }");
    ASSERT_EQ(ReadFunctionSetXml(FunctionSet(Native(0, 2, "+") + dynamic)), EngineResult::Done);
    // The second argument is the number of functions already in the table, here 2, so the user
    // function becomes entry 3.
    ASSERT_EQ(ReadUdfXml("<Static>" + user + "</Static>", state.symbols.nFunctions), EngineResult::Done);
    EXPECT_EQ(entry(1).Script, "");
    // The script is "function ", the symbol, the parameter list and the body joined; a user
    // function without a list gets "()". Native functions keep an empty script.
    EXPECT_EQ(entry(2).Script, "function f1(a, b){ return a + b; }");
    EXPECT_EQ(entry(2).ItemType, ftDDF);
    EXPECT_EQ(state.symbols.nUDFs, 1);
    EXPECT_EQ(entry(3).Script, "function u(){ return 1; }");
    EXPECT_EQ(entry(3).ItemType, ftUDF);  // whatever its item-type attribute says
    EXPECT_EQ(entry(3).Id, 7);
    EXPECT_EQ(entry(3).Arity, 0);
    EXPECT_EQ(entry(3).Number, 3);
}

TEST_F(ENGINE_SUITE(SymbolTableTest), TerminalsPlaceholderAndConstantsFollowTheFunctions)
{
    // The weights give 2 + 1 + 1 + 1 = 5 functions, so terminals start at entry 6, the placeholder
    // is entry 9 and the two constants are entries 10 and 11.
    ASSERT_EQ(ReadFunctionSetXml(
                  FunctionSet(Native(0, 2, "+", "2") + Native(1, 2, "-") + Native(2, 2, "*") + Native(3, 2, "/"))),
              EngineResult::Done);
    state.settings.nTerminals = 3;
    state.settings.nSamples = 1;
    state.settings.NCnumconsts = 2;
    ASSERT_EQ(AllocSampleMatrix(1, 3), EngineResult::Done);
    ASSERT_EQ(BuildSymbolTable(), EngineResult::Done);
    const char* const terminals[] = {"d0", "d1", "d2"};
    for (Long k = 0; k < 3; ++k) {
        EXPECT_EQ(entry(6 + k).Symbol, terminals[k]);
        // Terminal ids count down from -1 (d0 is -1, d2 is -3) and constant ids from -50000, which
        // keeps both apart from the function indexes.
        EXPECT_EQ(entry(6 + k).Id, -1 - k);
        EXPECT_EQ(entry(6 + k).Number, 6 + k);
        EXPECT_EQ(entry(6 + k).ItemType, ftTerminal);
    }
    if (WithConstants) {
        EXPECT_EQ(entry(9).Symbol, "?");
        EXPECT_EQ(entry(9).Script, "?");
        EXPECT_EQ(entry(9).Id, PlaceholderCode);
        EXPECT_EQ(entry(9).ItemType, ftPlaceholder);
        EXPECT_EQ(entry(10).Symbol, "c0");
        EXPECT_EQ(entry(10).Id, -50000);
        EXPECT_EQ(entry(11).Symbol, "c1");
        EXPECT_EQ(entry(11).Id, -50001);
        EXPECT_EQ(entry(11).ItemType, ftTerminalDc);
        EXPECT_EQ(entry(11).Number, 11);
    } else {
        EXPECT_EQ(entry(9).Number, 0);  // the plain table ends after the terminals
    }

    // Without constants the placeholder still follows the terminals.
    state.settings.NCnumconsts = 0;
    // The table is built a second time on the same function set, so the functions must keep their
    // places for the placeholder to be entry 9 again.
    ASSERT_EQ(BuildSymbolTable(), EngineResult::Done);
    if (WithConstants) {
        EXPECT_EQ(entry(9).Id, PlaceholderCode);
    }
}

TEST_F(ENGINE_SUITE(SymbolTableTest), ItemsLackingAttributesFailTheRead)
{
    const std::pair<const char*, std::string> functionSets[] = {
        {"selected function without item type", FunctionSet(Item("0", "2", "1", "+", "1", "0", "", "", 8))},
        {"dynamic function without parameter list", FunctionSet(Item("100", "1", "1", "f", "1", "1", "", "", 9))},
        {"item without selected", FunctionSet(Item("0", "2", "1", "+", "1", "0", "", "", 3))},
        {"text among the items", FunctionSet(Native(0, 2, "+") + "text" + Native(1, 2, "-"))},
    };
    for (const auto& [name, xml] : functionSets)
        EXPECT_EQ(ReadFunctionSetXml(xml), EngineResult::SettingsNotRead) << name;

    // An unselected item needs no more than its selected attribute.
    EXPECT_EQ(ReadFunctionSetXml(FunctionSet(Item("0", "2", "0", "+", "1", "0", "", "", 4))), EngineResult::Done);

    // A function table has to exist first; without one ReadUdfXml returns SettingsNotRead for any
    // item, and the missing weight would not be what is tested.
    ASSERT_EQ(ReadFunctionSetXml(FunctionSet(Native(0, 2, "+"))), EngineResult::Done);
    EXPECT_EQ(ReadUdfXml("<Static>" + Item("7", "0", "1", "u", "1", "2", "", "{}", 7) + "</Static>", 1),
              EngineResult::SettingsNotRead);
    // Eight attributes end with the weight: a user function needs neither item type nor parameter
    // list, unlike the selected items of the function set above.
    EXPECT_EQ(ReadUdfXml("<Static>" + Item("7", "0", "1", "u", "1", "2", "", "{}", 8) + "</Static>", 1),
              EngineResult::Done);
}

TEST_F(ENGINE_SUITE(SymbolTableTest), TextThatIsNoXml)
{
    EXPECT_EQ(ReadFunctionSetXml("<FunctionSet><Dynamic>"), -1);
    EXPECT_TRUE(state.symbols.symbolTable.empty());
    EXPECT_EQ(ReadUdfXml("<Static>" + Item("7", "0", "1", "u", "1", "2") + "</Static>", 0),
              EngineResult::SettingsNotRead);  // no function table to add to

    ASSERT_EQ(ReadFunctionSetXml(FunctionSet(Native(0, 2, "+"))), EngineResult::Done);
    // A planted count shows that the read resets nUDFs even when the text cannot be parsed. Unlike
    // a broken function set, broken user-function text still ends with Done.
    state.symbols.nUDFs = 5;
    EXPECT_EQ(ReadUdfXml("<Static", 1), EngineResult::Done);
    EXPECT_EQ(state.symbols.nUDFs, 0);
}

TEST_F(ENGINE_SUITE(SymbolTableTest), SymbolsThatAreMarkupSurviveTheReader)
{
    RunFileFixture run;
    run.dynamicItems()[0].symbol = "<";  // stored text; the reader escapes it, so the run stays valid
    EXPECT_EQ(load(run), EngineResult::Done);
    EXPECT_EQ(entry(1).Symbol, "<");
}

TEST(ENGINE_SUITE(LeadingWholeNumberTest), TakesTheWholeNumberAtTheStart)
{
    // Leading blanks and a sign are accepted and reading stops at the first other character, so
    // "1.9" gives 1. Text without a leading number gives 0, and a number too large for Long gives
    // the largest Long instead of wrapping.
    const std::pair<const char*, Long> cases[] = {
        {"2x", 2},  {"", 0},    {"x2", 0},
        {"-3", -3}, {" 4", 4},  {"1.9", 1},
        {"+5", 5},  {"007", 7}, {"99999999999", std::numeric_limits<Long>::max()}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(LeadingWholeNumber(text), number) << text;
}

}  // namespace
