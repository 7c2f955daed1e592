/*
 * Tests how a Dictionary is written to and read from the table RunParameters of a run file. A test
 * fills a dictionary, saves it through the fixture's stream(), and then checks the rows by query
 * or loads them into a second dictionary. The order of entries matters throughout, since walk()
 * compares keys in sequence. The later tests cover saves and loads that must answer false, and
 * what remains in the table or the dictionary afterwards.
 */
#include "objectmodel/Dictionary.h"

#include "DictionaryFixtures.h"
#include "testruns/RunFileFixture.h"

#include <QStringList>

namespace {

using DictionaryStoreTest = RunFileFixture;

}  // namespace

TEST_F(DictionaryStoreTest, EveryValueTypeRoundTripsThroughTheRunFile)
{
    // Each case gives a value with its type, the three value columns expected in the row, and the
    // value expected after loading. Types 2 and 3 use intvalue, 4 and 5 floatvalue, and 8, 11 and
    // 100 longtextvalue; the columns not used hold -1, -1.0 and "--".
    struct Case {
        const char* element;
        Quantity value;
        QVariant intvalue, floatvalue, longtextvalue;
        // Differs from the saved value where the column decides the type: the text "7" of type 3
        // comes back as the integer 7, and the float 2.5 as a double.
        QVariant loaded;
    };
    const Case cases[] = {
        {"Head", {QStringLiteral("7"), 3}, 7, -1.0, "--", QVariant(7)},
        {"Precision", {0.01, 5}, -1, 0.01, "--", QVariant(0.01)},
        {"LinkingFunction", {QStringLiteral("43"), 2}, 43, -1.0, "--", QVariant(43)},
        {"Ratio", {QVariant(2.5f), 4}, -1, 2.5, "--", QVariant(2.5)},
        {"Rate", {QStringLiteral("0.25"), 5}, -1, 0.25, "--", QVariant(0.25)},
        {"Name", {QStringLiteral("Iris 'set'"), 8}, -1, -1.0, "Iris 'set'", QVariant(QStringLiteral("Iris 'set'"))},
        {"Empty", {QString(), 8}, -1, -1.0, "", QVariant(QString())},
        {"UseUDFs", {QStringLiteral("1"), 11}, -1, -1.0, "1", QVariant(QStringLiteral("1"))},
        {"Chart", {QStringLiteral("<c/>"), 100}, -1, -1.0, "<c/>", QVariant(QStringLiteral("<c/>"))},
    };
    Dictionary dict = emptyDictionary();
    for (const Case& c : cases)
        dict.Add(key("set_x", c.element), c.value);
    ASSERT_TRUE(dict.Save(stream(), {}));

    // Sorting by rowid gives the order of insertion, so row i belongs to cases[i].
    const platform::Recordset rows = db->query("SELECT * FROM RunParameters ORDER BY rowid");
    // Must be an ASSERT: with more rows than cases the loop below would read past the array.
    ASSERT_EQ(rows.rowCount(), static_cast<int>(std::size(cases)));
    Dictionary back = emptyDictionary();
    ASSERT_TRUE(back.Load(stream(), {}));
    for (int i = 0; i < rows.rowCount(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.element);
        EXPECT_EQ(rows.value(i, "namespace").toString(), "set_x");
        EXPECT_EQ(rows.value(i, "element").toString(), c.element);
        EXPECT_EQ(rows.value(i, "elemtype").toInt(), c.value.Type);
        EXPECT_EQ(rows.value(i, "valtype").toInt(), c.value.Type);
        EXPECT_EQ(rows.value(i, "intvalue").toInt(), c.intvalue.toInt());
        EXPECT_DOUBLE_EQ(rows.value(i, "floatvalue").toDouble(), c.floatvalue.toDouble());
        EXPECT_EQ(rows.value(i, "longtextvalue").toString(), c.longtextvalue.toString());

        const Quantity loaded = back.GetValue(QStringLiteral("set_x#") + c.element);
        EXPECT_EQ(loaded.Type, c.value.Type);
        // The type is compared separately because QVariant's equality converts between numbers, so
        // an integer 7 equals a double 7.0.
        EXPECT_EQ(loaded.Value.typeId(), c.loaded.typeId());
        EXPECT_EQ(loaded.Value, c.loaded);
    }
    EXPECT_EQ(walk(back), walk(dict));
}

// A save replaces the stored parameters instead of adding to them: two saves of two entries leave
// two rows, and saving an empty dictionary leaves none.
TEST_F(DictionaryStoreTest, SavesInARowLeaveOneRowPerParameter)
{
    Dictionary dict = emptyDictionary();
    dict.AddLong(key("set_gen", "Head"), 7);
    dict.AddDouble(key("set_ff", "Precision"), 0.01);
    ASSERT_TRUE(dict.Save(stream(), {}));
    ASSERT_TRUE(dict.Save(stream(), {}));
    EXPECT_EQ(rowCount("RunParameters"), 2);

    Dictionary empty = emptyDictionary();
    ASSERT_TRUE(empty.Save(stream(), {}));
    EXPECT_EQ(rowCount("RunParameters"), 0);
    // An empty table is a valid source, so the load succeeds with no entries.
    ASSERT_TRUE(empty.Load(stream(), {}));
    EXPECT_EQ(empty.Count(), 0);
}

// The entry without a namespace stands between two ordinary ones, so the test would notice if it
// were skipped, moved, or ended the save early.
TEST_F(DictionaryStoreTest, EntryWithAnEmptyNamespaceIsSavedLikeEveryOther)
{
    Dictionary dict = emptyDictionary();
    dict.AddLong(key("set_gen", "Head"), 7);
    dict.AddString(key("", "Loose"), "x");
    dict.AddLong(key("set_gen", "Genes"), 3);
    ASSERT_TRUE(dict.Save(stream(), {}));
    Dictionary back = emptyDictionary();
    ASSERT_TRUE(back.Load(stream(), {}));
    EXPECT_EQ(walk(back), QStringList({"set_gen#Head", "#Loose", "set_gen#Genes"}));
}

TEST_F(DictionaryStoreTest, LoadUpdatesKnownKeysInPlaceAndAppendsTheOthers)
{
    Dictionary saved = emptyDictionary();
    saved.AddLong(key("data", "train_Samples"), 150);
    saved.AddLong(key("set_gen", "Head"), 9);
    saved.AddString(key("run_gen", "RunName"), "Iris");
    ASSERT_TRUE(saved.Save(stream(), {}));

    Dictionary dict = emptyDictionary();
    // Head starts as text here and as a whole number in the file. After loading it keeps its first
    // place but has the stored value 9 and type 3, while the two unknown keys follow in their
    // saved order.
    dict.AddString(key("set_gen", "Head"), "7");
    dict.AddLong(key("set_gen", "Genes"), 3);
    ASSERT_TRUE(dict.Load(stream(), {}));
    EXPECT_EQ(walk(dict), QStringList({"set_gen#Head", "set_gen#Genes", "data#train_Samples", "run_gen#RunName"}));
    EXPECT_EQ(dict.GetValue("set_gen#Head").Value, QVariant(9));
    EXPECT_EQ(dict.GetValue("set_gen#Head").Type, 3);
}

TEST_F(DictionaryStoreTest, FailedSaveAnswersFalseAndKeepsThePreviousRows)
{
    Dictionary good = emptyDictionary();
    good.AddLong(key("set_gen", "Head"), 7);
    ASSERT_TRUE(good.Save(stream(), {}));

    // Three values that do not fit their type: a word as a whole number, a null text as a double,
    // and 3e10, which exceeds the 32-bit range.
    for (const Quantity& bad :
         {Quantity{QStringLiteral("seven"), 3}, Quantity{QString(), 5}, Quantity{QStringLiteral("3e10"), 3}}) {
        SCOPED_TRACE(bad.Value.toString().toStdString());
        Dictionary dict = emptyDictionary();
        // A valid entry comes before the bad one, so a save that stopped halfway without undoing
        // its work would show Genes in the table.
        dict.AddLong(key("set_gen", "Genes"), 3);
        dict.Add(key("set_gen", "Chromosomes"), bad);
        EXPECT_FALSE(dict.Save(stream(), {}));
        Dictionary back = emptyDictionary();
        ASSERT_TRUE(back.Load(stream(), {}));
        EXPECT_EQ(walk(back), QStringList({"set_gen#Head"}));
    }
    // Within an outer transaction the failed save leaves the rows too.
    platform::Transaction transaction(*db);
    Dictionary dict = emptyDictionary();
    dict.Add(key("set_gen", "Chromosomes"), Quantity{QStringLiteral("x"), 3});
    EXPECT_FALSE(dict.Save(stream(), {}));
    // Committing the outer transaction would make any leftovers of the failed save permanent. The
    // count of 1 shows that only the earlier Head row is there.
    transaction.commit();
    EXPECT_EQ(rowCount("RunParameters"), 1);
}

TEST_F(DictionaryStoreTest, UnusableStoredRowsOrConnectionsAnswerFalse)
{
    Dictionary dict = emptyDictionary();
    // Neither a null value nor a plain path stands in for a connection; both calls answer false
    // and do not raise.
    EXPECT_FALSE(dict.Save(QVariant(), {}));
    EXPECT_FALSE(dict.Load(QVariant(path), {}));

    db->execute("INSERT INTO RunParameters VALUES ('set_gen', 'Head', 3, 3, 7, -1, '--')");
    // The NULL in intvalue makes this row unusable. It sits between two good rows to show where
    // loading stops: Head stays in the dictionary, and Chromosomes is never reached.
    db->execute("INSERT INTO RunParameters VALUES ('set_gen', 'Genes', 3, 3, NULL, -1, '--')");
    db->execute("INSERT INTO RunParameters VALUES ('set_gen', 'Chromosomes', 3, 3, 30, -1, '--')");
    EXPECT_FALSE(dict.Load(stream(), {}));
    EXPECT_EQ(walk(dict), QStringList({"set_gen#Head"}));
}
