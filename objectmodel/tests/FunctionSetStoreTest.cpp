/*
 * Checks how a FunctionSet is kept in the table of the same name in a run file: Save writes one
 * row per item, and Load rebuilds the XML document from the rows. RunFileFixture supplies the open
 * database, the stream given to both calls and the row count. The two report trouble differently:
 * Save answers false and leaves the earlier rows, while Load without a connection raises.
 */
#include "objectmodel/FunctionSet.h"

#include "testruns/FunctionSetFixtures.h"
#include "testruns/RunFileFixture.h"

namespace {

using FunctionSetStoreTest = RunFileFixture;

}  // namespace

TEST_F(FunctionSetStoreTest, SaveAndLoadKeepPartsAttributeOrderAndTexts)
{
    FunctionSet set;
    initEmpty(set);
    set.AddFunction(functionItem(0, "+", 2, true, ftNative), ftNative);
    set.AddFunction(functionItem(3, "/", 2, false, ftNative), ftNative);
    // The apostrophe, the less-than sign, the ampersands and the line end would each be damaged by
    // careless quoting in SQL or XML.
    FunctionItem udf = functionItem(100, "it's", 0, true, ftUDF, "{ return d0 < 1 && d1 > 2; }\r\n");
    udf.ShortDefinition.clear();
    set.AddFunction(udf, ftUDF);
    ASSERT_TRUE(set.Save(stream(), {}));

    const platform::Recordset rows = db->query("SELECT * FROM FunctionSet ORDER BY Id");
    ASSERT_EQ(rows.rowCount(), 3);
    // The type column names the part an item sits in, 0 for dynamic and 1 for static; the item's
    // own type has the separate column itemtype.
    EXPECT_EQ(rows.value(0, "type").toInt(), 0);
    EXPECT_EQ(rows.value(1, "type").toInt(), 0);
    EXPECT_EQ(rows.value(2, "type").toInt(), 1);
    EXPECT_EQ(rows.value(2, "paramlst").toString(), "");
    EXPECT_FALSE(rows.value(2, "paramlst").isNull());
    EXPECT_EQ(rows.value(2, "definition").toString(), "{ return d0 < 1 && d1 > 2; }\r\n");

    FunctionSet back;
    ASSERT_TRUE(back.Load(stream(), {}));
    EXPECT_EQ(back.ToString(), set.ToString());
    EXPECT_EQ(back.GetItemFromIndex(100), udf);
    EXPECT_STREQ(back.FromIndex(0).attribute("paramlst").value(), "");
    EXPECT_FALSE(back.IsDirty());

    ASSERT_TRUE(back.Save(stream(), {}));
    // Saving replaces the rows: a second save still leaves 3, not 6.
    EXPECT_EQ(rowCount("FunctionSet"), 3);
}

TEST_F(FunctionSetStoreTest, EmptyTableLoadsAnEmptySet)
{
    FunctionSet set;
    // Filled beforehand, so loading from the empty table has to clear the set.
    initSample(set);
    ASSERT_TRUE(set.Load(stream(), {}));
    EXPECT_EQ(set.ToString(), "<FunctionSet><Dynamic></Dynamic><Static></Static></FunctionSet>");
}

TEST_F(FunctionSetStoreTest, NullColumnsLoadAsEmptyTexts)
{
    // The short definition, the parameter list and the definition are not named here and are
    // therefore NULL.
    db->execute("INSERT INTO FunctionSet (type, \"index\", name, arity, selected, editable, symbol, weight, itemtype) "
                "VALUES (0, 4, 'Abs', 1, '1', '0', 'Abs', 1, 0)");
    FunctionSet set;
    ASSERT_TRUE(set.Load(stream(), {}));
    const FunctionItem item = set.GetItemFromIndex(4);
    EXPECT_EQ(item.ShortDefinition, "");
    EXPECT_EQ(item.ParameterList, "");
    EXPECT_EQ(item.Body, "");
    // The empty paramlst attribute is still written, which matters because turning an item without
    // it into a record raises an error.
    EXPECT_EQ(set.ToString(),
              "<FunctionSet><Dynamic><item index=\"4\" name=\"Abs\" arity=\"1\" selected=\"1\" editable=\"0\" "
              "shortdef=\"\" symbol=\"Abs\" weight=\"1\" itemtype=\"0\" paramlst=\"\"></item></Dynamic>"
              "<Static></Static></FunctionSet>");
}

TEST_F(FunctionSetStoreTest, FailedSaveAnswersFalseAndKeepsThePreviousRows)
{
    FunctionSet saved;
    initSample(saved);
    ASSERT_TRUE(saved.Save(stream(), {}));

    // An attribute without a column of its name cannot be stored.
    FunctionSet set;
    initSample(set);
    set.FromIndex(100).append_attribute("colour").set_value("red");
    EXPECT_FALSE(set.Save(stream(), {}));
    // The sample's four rows are still there, so a save that fails midway takes back whatever it
    // had changed.
    EXPECT_EQ(rowCount("FunctionSet"), 4);

    FunctionSet withoutDocument;
    // Without Init there is no document to save; the next line has a document but no connection.
    EXPECT_FALSE(withoutDocument.Save(stream(), {}));
    EXPECT_FALSE(set.Save(QVariant(), {}));
    EXPECT_EQ(rowCount("FunctionSet"), 4);
}

TEST_F(FunctionSetStoreTest, LoadWithoutAConnectionRaises)
{
    FunctionSet set;
    EXPECT_THROW(set.Load(QVariant(path), {}), platform::DatabaseError);
}
