/*
 * Covers FunctionSet in memory: an XML document with a Dynamic and a Static part, whose item
 * elements carry a function's attributes and, as text, its body. Items come in from a run's
 * document through Init or one by one through AddFunction and AddUpdate. Lookups go by index or
 * symbol, while the counts, the largest arity and the script text are derived from the items. Many
 * tests start from the fixture's sample: functions 0, 5 and 70 in the dynamic part and 100 in the
 * static one.
 */
#include "objectmodel/FunctionSet.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/FunctionSetFixtures.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Keeps document order, so a comparison with kAttributeOrder fails on a misplaced attribute as
// well as on a missing one.
QStringList attributeNames(pugi::xml_node node)
{
    QStringList names;
    for (pugi::xml_attribute attribute : node.attributes())
        names << QString::fromUtf8(attribute.name());
    return names;
}

QStringList indexesOf(const std::vector<pugi::xml_node>& items)
{
    QStringList indexes;
    for (pugi::xml_node item : items)
        indexes << QString::fromUtf8(item.attribute("index").value());
    return indexes;
}

const QStringList kAttributeOrder = {"index",    "name",   "arity",  "selected", "editable",
                                     "shortdef", "symbol", "weight", "itemtype", "paramlst"};

}  // namespace

TEST(FunctionSetTest, EmptySet)
{
    FunctionSet set;
    initEmpty(set);
    EXPECT_EQ(set.DynamicFunctionsCount(), 0);
    EXPECT_EQ(set.StaticFunctionsCount(), 0);
    EXPECT_EQ(set.FunctionsCount(), 0);
    EXPECT_EQ(set.MaxArity(), 0);
    EXPECT_EQ(set.DFScriptBlock(), "");
    EXPECT_FALSE(set.UseUDFs());
    EXPECT_FALSE(set.HasSelectedDynamicItem());
    EXPECT_TRUE(set.FunctionItems().empty());
    EXPECT_EQ(set.ToString(), "<FunctionSet><Dynamic></Dynamic><Static></Static></FunctionSet>");
}

TEST(FunctionSetTest, NewSetHasNoDocumentUntilInit)
{
    FunctionSet set;
    EXPECT_EQ(set.ToString(), "");
    EXPECT_EQ(set.FunctionsCount(), 0);
    // Before Init the reading calls above answer with an empty text or 0, but adding has no part
    // to append to and raises.
    EXPECT_EQ(errorNumber([&] { set.AddFunction(functionItem(0, "+", 2, true, ftNative), ftNative); }), 91);
}

TEST(FunctionSetTest, AddFunctionAppendsToThePartOfItsType)
{
    FunctionSet set;
    initSample(set);
    set.AddFunction(functionItem(6, "Exp", 1, true, ftNative), ftNative);
    // The second argument picks the part, not the type in the record. Native and ftDDF items go to
    // the dynamic part, ftUDF and ftSymbol items to the static one.
    set.AddFunction(functionItem(101, "udf2", 0, false, ftUDF, "{ return 1; }"), ftSymbol);
    EXPECT_EQ(indexesOf(set.DynamicFunctions()), QStringList({"0", "5", "70", "6"}));
    EXPECT_EQ(indexesOf(set.StaticFunctions()), QStringList({"100", "101"}));
    EXPECT_EQ(set.FunctionsCount(), 6);

    const pugi::xml_node ddf = set.FromIndex(70);
    EXPECT_EQ(attributeNames(ddf), kAttributeOrder);
    EXPECT_STREQ(ddf.attribute("selected").value(), "0");
    EXPECT_STREQ(ddf.attribute("editable").value(), "1");
    EXPECT_STREQ(ddf.attribute("itemtype").value(), "1");
    EXPECT_STREQ(ddf.attribute("paramlst").value(), "(a, b, c)");
    // The body is the element's text and not an attribute, which is why it is absent from
    // kAttributeOrder.
    EXPECT_STREQ(ddf.child_value(), "{ return a + b + c; }");

    // Index 5 sits in the dynamic part and the new item is meant for the static one, so an index
    // has to be unique across both.
    expectNumberedError([&] { set.AddFunction(functionItem(5, "Other", 1, true, ftUDF), ftUDF); }, 26504, "AddFunction",
                        "Cannot add a function that is already in the Function Set");
    EXPECT_EQ(set.FunctionsCount(), 6);
}

TEST(FunctionSetTest, LookupsByIndexAndSymbol)
{
    FunctionSet set;
    initSample(set);
    EXPECT_TRUE(set.ExistsIndex(70));
    EXPECT_FALSE(set.ExistsIndex(7));
    EXPECT_TRUE(set.ExistsSymbol("udf1"));
    // Symbols are matched with regard to case.
    EXPECT_FALSE(set.ExistsSymbol("UDF1"));
    EXPECT_EQ(set.GetIndex("Sqrt"), 5);
    EXPECT_EQ(set.GetSymbol(100), "udf1");
    EXPECT_EQ(set.GetItemFromIndex(70),
              functionItem(70, "ddf1", 3, false, ftDDF, "{ return a + b + c; }", "(a, b, c)"));
    EXPECT_EQ(set.GetItemFromSymbol("udf1"), functionItem(100, "udf1", 0, true, ftUDF, "{ return d0 * 2; }"));
    EXPECT_TRUE(set.IsSelected(100));
    EXPECT_FALSE(set.IsSelected(70));
    // For an unknown index IsSelected answers false, unlike the lookups below, which raise.
    EXPECT_FALSE(set.IsSelected(7));

    const QString notFound = QStringLiteral("Function not found. Index: 7");
    expectNumberedError([&] { set.GetItemFromIndex(7); }, 26500, "Marrowin", notFound);
    expectNumberedError([&] { set.FromIndex(7); }, 26500, "Marrowin", notFound);
    expectNumberedError([&] { set.GetSymbol(7); }, 26500, "Marrowin", notFound);
    // UpdateFunction needs an existing item; AddUpdate is the call that adds a missing one.
    expectNumberedError([&] { set.UpdateFunction(functionItem(7, "x", 1, true, ftNative)); }, 26500, "Marrowin",
                        notFound);
    expectNumberedError([&] { set.GetIndex("nope"); }, 26500, "Marrowin", "Illegal symbol nope");
    expectNumberedError([&] { set.GetItemFromSymbol("nope"); }, 26500, "Marrowin", "Illegal symbol nope");
}

TEST(FunctionSetTest, SymbolsAreComparedAsPlainText)
{
    FunctionSet set;
    initSample(set);
    // The quotes and brackets would end a string literal inside a path query. Compared as plain
    // text, they are just symbols that no item has.
    for (const char* symbol : {"it's", "x' or '1'='1", "\"]|//item[@index='0"}) {
        SCOPED_TRACE(symbol);
        EXPECT_FALSE(set.ExistsSymbol(symbol));
        expectNumberedError([&] { set.FromSymbol(symbol); }, 26500, "Marrowin",
                            QStringLiteral("Illegal symbol ") + symbol);
    }
    // Once an item really carries the apostrophe, the same text is found, while the look-alike
    // expression below still matches nothing.
    FunctionItem quoted = functionItem(200, "q", 0, true, ftUDF);
    quoted.Symbol = "it's";
    set.AddFunction(quoted, ftUDF);
    EXPECT_EQ(set.GetIndex("it's"), 200);
    EXPECT_FALSE(set.ExistsSymbol("x' or '1'='1"));
}

TEST(FunctionSetTest, IndexInBothPartsIsFoundInTheDynamicPart)
{
    pugi::xml_document run;
    // AddFunction would refuse this second index 3, but Init takes a document with it, so the
    // order of search decides which item is met.
    run.load_string("<Run><FunctionSet><Dynamic>"
                    "<item index=\"3\" name=\"d\" arity=\"2\" selected=\"1\" editable=\"0\" shortdef=\"\" symbol=\"s\" "
                    "weight=\"1\" itemtype=\"0\" paramlst=\"\"/>"
                    "</Dynamic><Static>"
                    "<item index=\"3\" name=\"u\" arity=\"0\" selected=\"1\" editable=\"1\" shortdef=\"\" symbol=\"s\" "
                    "weight=\"1\" itemtype=\"2\" paramlst=\"\"/>"
                    "</Static></FunctionSet></Run>");
    FunctionSet set;
    set.Init(run);
    EXPECT_EQ(set.GetItemFromIndex(3).Name, "d");
    EXPECT_EQ(set.GetItemFromSymbol("s").Name, "d");
    // Only the first match is removed, which uncovers the static item with the same index.
    set.DeleteFunction(3);
    EXPECT_EQ(set.GetItemFromIndex(3).Name, "u");
}

TEST(FunctionSetTest, AddUpdateRewritesAnExistingItemInItsPart)
{
    FunctionSet set;
    initSample(set);
    FunctionItem changed = functionItem(5, "Root", 1, false, ftUDF, "{ }", "(x)");
    changed.Weight = 4;
    // The type argument counts for new items only. Item 5 is rewritten where it stands, in the
    // dynamic part, although both the record and the argument now say ftUDF; 102 is new and goes
    // to the static part.
    set.AddUpdate(changed, ftUDF);
    EXPECT_EQ(indexesOf(set.DynamicFunctions()), QStringList({"0", "5", "70"}));
    EXPECT_EQ(set.GetItemFromIndex(5), changed);
    EXPECT_EQ(attributeNames(set.FromIndex(5)), kAttributeOrder);

    set.AddUpdate(functionItem(102, "udf3", 0, true, ftUDF), ftUDF);
    EXPECT_EQ(indexesOf(set.StaticFunctions()), QStringList({"100", "102"}));

    // An empty body has to remove the old text "{ }" rather than leave it standing.
    changed.Body.clear();
    set.UpdateFunction(changed);
    EXPECT_EQ(set.GetItemFromIndex(5).Body, "");
}

TEST(FunctionSetTest, DeleteFunctionRemovesOnlyAnExistingItem)
{
    FunctionSet set;
    initSample(set);
    const QString before = set.ToString();
    // An unknown index is passed over without an error, unlike in UpdateFunction.
    set.DeleteFunction(7);
    EXPECT_EQ(set.ToString(), before);
    set.DeleteFunction(100);
    EXPECT_EQ(set.StaticFunctionsCount(), 0);
    set.DeleteFunction(0);
    EXPECT_EQ(indexesOf(set.DynamicFunctions()), QStringList({"5", "70"}));
}

TEST(FunctionSetTest, MaxArityCountsSelectedDynamicItemsOnly)
{
    FunctionSet set;
    initSample(set);
    EXPECT_EQ(set.MaxArity(), 2);  // ddf1 (3) is not selected
    // Selected and with the largest arity, but static, so the maximum stays at 2.
    set.AddFunction(functionItem(150, "wide", 4, true, ftUDF), ftUDF);
    EXPECT_EQ(set.MaxArity(), 2);
    set.AddUpdate(functionItem(70, "ddf1", 3, true, ftDDF), ftDDF);
    EXPECT_EQ(set.MaxArity(), 3);
    // With the last three dynamic items deselected the answer is 0, although the static items 100
    // and 150 are still selected.
    set.AddUpdate(functionItem(0, "+", 2, false, ftNative), ftNative);
    set.AddUpdate(functionItem(5, "Sqrt", 1, false, ftNative), ftNative);
    set.AddUpdate(functionItem(70, "ddf1", 3, false, ftDDF), ftDDF);
    EXPECT_EQ(set.MaxArity(), 0);
    EXPECT_FALSE(set.HasSelectedDynamicItem());
}

TEST(FunctionSetTest, ScriptBlockOfTheSelectedUserFunctions)
{
    FunctionSet set;
    initSample(set);
    // The sample has ddf1 deselected. The body and the parameter list are given again because
    // AddUpdate replaces the whole record.
    set.AddUpdate(functionItem(70, "ddf1", 3, true, ftDDF, "{ return a + b + c; }", "(a, b, c)"), ftDDF);
    set.AddFunction(functionItem(71, "ddf2", 1, false, ftDDF, "{ return a; }", "(a)"), ftDDF);
    // A selected static item counts whatever its item type says; a selected native item never does.
    set.AddFunction(functionItem(101, "udf2", 0, true, ftNative, "{ return 2; }"), ftUDF);
    set.AddFunction(functionItem(102, "udf3", 0, false, ftUDF, "{ return 3; }"), ftUDF);
    // Dynamic items come before static ones, and each gives one line ended by a carriage return
    // and line feed. An empty parameter list becomes "()", as for udf1. The deselected ddf2 and
    // udf3 are missing, and so are the selected native items 0 and 5.
    EXPECT_EQ(set.DFScriptBlock(), "function ddf1(a, b, c){ return a + b + c; }\r\n"
                                   "function udf1(){ return d0 * 2; }\r\n"
                                   "function udf2(){ return 2; }\r\n");
    EXPECT_TRUE(set.UseUDFs());
    set.AddUpdate(functionItem(100, "udf1", 0, false, ftUDF), ftUDF);
    set.AddUpdate(functionItem(101, "udf2", 0, false, ftUDF), ftUDF);
    // Only the static part decides: ddf1 is still selected and in the script, yet with 100 and 101
    // deselected no user function counts as used.
    EXPECT_FALSE(set.UseUDFs());
}

TEST(FunctionSetTest, FunctionItemsListsTheDynamicPartFirst)
{
    FunctionSet set;
    initSample(set);
    const std::vector<FunctionItem> items = set.FunctionItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].Index, 0);
    EXPECT_EQ(items[2].Index, 70);
    EXPECT_EQ(items[3], functionItem(100, "udf1", 0, true, ftUDF, "{ return d0 * 2; }"));
}

TEST(FunctionSetTest, RecordConversionNeedsNumbersWhereNumbersBelong)
{
    pugi::xml_document doc;
    doc.load_string("<item index=\"x\" name=\"n\" arity=\"2\" selected=\"1\" editable=\"1\" shortdef=\"\" symbol=\"s\" "
                    "weight=\"1\" itemtype=\"0\" paramlst=\"\">body</item>");
    FunctionSet set;
    // The node comes from a separate document and the set has no Init, so the conversion depends
    // on the node alone. An index of "x" is no number and raises 13.
    EXPECT_EQ(errorNumber([&] { set.GetItemFromNode(doc.first_child()); }), 13);
    doc.first_child().attribute("index").set_value("12");
    // The index is valid now. A missing paramlst raises the same number, although an empty one is
    // accepted elsewhere.
    doc.first_child().remove_attribute("paramlst");
    EXPECT_EQ(errorNumber([&] { set.GetItemFromNode(doc.first_child()); }), 13);
    doc.first_child().append_attribute("paramlst").set_value("(a)");
    FunctionItem item;
    set.SetItemFromNode(doc.first_child(), item);
    EXPECT_EQ(item.Index, 12);
    EXPECT_EQ(item.Body, "body");
    EXPECT_EQ(item.ParameterList, "(a)");
}

TEST(FunctionSetTest, InitNeedsTheWholeFunctionSetAndKeepsTheCurrentOneOtherwise)
{
    FunctionSet set;
    initSample(set);
    const QString before = set.ToString();
    // The first two lack one of the parts, the third lacks the FunctionSet, and the fourth has
    // both parts but no Run element around them.
    for (const char* xml :
         {"<Run><FunctionSet><Dynamic/></FunctionSet></Run>", "<Run><FunctionSet><Static/></FunctionSet></Run>",
          "<Run/>", "<FunctionSet><Dynamic/><Static/></FunctionSet>"}) {
        SCOPED_TRACE(xml);
        pugi::xml_document run;
        run.load_string(xml);
        expectNumberedError([&] { set.Init(run); }, 26503, "FunctionSet_Init",
                            "FunctionSetErrors.fseMissingFunctionSet");
        // The new document is checked before the current one is given up, so a failed Init changes
        // nothing.
        EXPECT_EQ(set.ToString(), before);
    }
    pugi::xml_document run;
    // Run lies below Project here, so it need not be the root of the document.
    run.load_string("<Project><Run><FunctionSet><Dynamic>"
                    "<item index=\"1\" name=\"-\" arity=\"2\" selected=\"1\" editable=\"0\" shortdef=\"\" symbol=\"-\" "
                    "weight=\"2\" itemtype=\"0\" paramlst=\"\"/>"
                    "</Dynamic><Static/></FunctionSet></Run></Project>");
    set.Init(run);
    EXPECT_EQ(set.FunctionsCount(), 1);
    EXPECT_EQ(QString::fromUtf8(set.FunctionSetRoot.name()), "FunctionSet");
    EXPECT_EQ(set.GetItemFromSymbol("-").Weight, 2);
}
