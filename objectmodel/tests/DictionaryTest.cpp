/*
 * Tests the in-memory behaviour of Dictionary: its cursor, lookup by key, growth, removal, copying
 * and merging. Many tests start from threeEntries(), whose entries stand at positions 0 to 2, with
 * -1 before the first and 3 after the last. The cursor is state shared by nearly all operations:
 * lookups, additions and walks can move it. The tests therefore place it before an action and
 * check it before calling walk(), which leaves it after the last entry.
 */
#include "objectmodel/Dictionary.h"

#include "DictionaryFixtures.h"
#include "testruns/ErrorMatchers.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString kMarrowin = QStringLiteral("Marrowin");

// A dictionary after Init(200, 50) holding set_gen#Head 7, set_gen#Genes 3 and set_ff#Precision 0.01.
Dictionary threeEntries()
{
    Dictionary dict = emptyDictionary();
    dict.AddLong(key("set_gen", "Head"), 7);
    dict.AddLong(key("set_gen", "Genes"), 3);
    dict.AddDouble(key("set_ff", "Precision"), 0.01);
    return dict;
}

}  // namespace

TEST(DictionaryTest, NewDictionaryHasAnEmptyCursorAfterItsEnd)
{
    Dictionary dict = emptyDictionary();
    EXPECT_EQ(dict.Count(), 0);
    EXPECT_FALSE(dict.BOF());
    EXPECT_TRUE(dict.EOF_());
    // With no entries, position 0 is already the one after the last, so EOF_ is true. BOF would
    // need position -1, and SetCurrent(0) is refused because no entry stands there.
    EXPECT_EQ(dict.Current(), 0);
    EXPECT_EQ(dict.Growth(), 50);
    expectNumberedError([&] { dict.SetCurrent(0); }, 12001, kMarrowin, "Out of bounds.");
    // The slot after the last entry reads as an empty key and an empty value of type 0.
    EXPECT_EQ(dict.KeyOrdinal(), "#");
    EXPECT_EQ(dict.Value().Type, 0);
    EXPECT_FALSE(dict.Value().Value.isValid());
}

TEST(DictionaryTest, CursorAfterEachKindOfAdd)
{
    struct Case {
        const char* name;
        std::function<void(Dictionary&, const Key&)> add;
        int32_t type;
        // Only AddLong leaves the cursor on the entry it added, here position 3. The other ways of
        // adding leave it at 4, after the last entry.
        bool cursorOnNewEntry;
    };
    const Case cases[] = {
        {"Add",
         [](Dictionary& d, const Key& k) {
             d.Add(k, Quantity{QStringLiteral("x"), 8});
         },
         8, false},
        {"AddLong", [](Dictionary& d, const Key& k) { d.AddLong(k, 5); }, 3, true},
        {"AddDouble", [](Dictionary& d, const Key& k) { d.AddDouble(k, 2.5); }, 5, false},
        {"AddString", [](Dictionary& d, const Key& k) { d.AddString(k, QStringLiteral("s")); }, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dictionary dict = threeEntries();
        c.add(dict, key("data", "New"));
        EXPECT_EQ(dict.Count(), 4);
        if (c.cursorOnNewEntry) {
            EXPECT_EQ(dict.Current(), 3);
            EXPECT_EQ(dict.KeyOrdinal(), "data#New");
        } else {
            EXPECT_EQ(dict.Current(), 4);
            EXPECT_TRUE(dict.EOF_());
        }
        EXPECT_EQ(dict.GetValue("data#New").Type, c.type);

        // The same key again is refused and changes nothing.
        dict.SetCurrent(1);
        // The cursor was moved to 1 beforehand, away from both the new entry and the end, so a
        // refused addition that moved it would be noticed.
        expectNumberedError([&] { c.add(dict, key("data", "New")); }, 12000, kMarrowin,
                            "Key already exists in dictionary.");
        EXPECT_EQ(dict.Count(), 4);
        EXPECT_EQ(dict.Current(), 1);
        // Comes last because the walk itself moves the cursor.
        EXPECT_EQ(walk(dict), QStringList({"set_gen#Head", "set_gen#Genes", "set_ff#Precision", "data#New"}));
    }
}

TEST(DictionaryTest, ArrayGrowsInStepsOfFiftyWhateverGrowthSays)
{
    Dictionary dict = emptyDictionary();
    dict.SetGrowth(7);
    // Init(200, 50) gives 201 slots, since one empty slot is kept after the last entry for a
    // cursor at the end.
    EXPECT_EQ(dict.SlotCount(), 201);
    for (int i = 0; i < 200; ++i)
        dict.AddLong(Key{"set_gen", QString::number(i)}, i);
    EXPECT_EQ(dict.SlotCount(), 201);
    dict.AddLong(Key{"set_gen", "200"}, 200);
    // Entry 201 needs 202 slots with the spare one, so the array grows by 50 to 251. The next 50
    // additions make 251 entries, which need 252 slots and bring it to 301. The growth of 7 is
    // stored and reported but does not change the steps.
    EXPECT_EQ(dict.SlotCount(), 251);
    for (int i = 201; i < 251; ++i)
        dict.AddLong(Key{"set_gen", QString::number(i)}, i);
    EXPECT_EQ(dict.SlotCount(), 301);
    EXPECT_EQ(dict.Count(), 251);
    EXPECT_EQ(dict.Growth(), 7);
    // Reads every fiftieth entry, 0 to 250, to show that values survive both enlargements.
    for (int i = 0; i < 251; i += 50)
        EXPECT_EQ(dict.GetValue("set_gen#" + QString::number(i)).Value.toInt(), i);
}

TEST(DictionaryTest, KeysAreFoundByExactText)
{
    Dictionary dict = threeEntries();
    // The cursor column gives the position after a lookup that starts from 2: a hit moves to the
    // entry found, a miss stays at 2. Text after a second "#" is ignored, while case and the
    // namespace must match.
    struct Case {
        const char* text;
        bool found;
        int32_t cursor;
    };
    const Case cases[] = {
        {"set_gen#Genes", true, 1},
        {"set_ff#Precision#ignored", true, 2},
        {"SET_GEN#genes", false, 2},
        {"Genes", false, 2},
        {"", false, 2},
        {"#Genes", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dict.SetCurrent(2);
        EXPECT_EQ(dict.FindOrdinal(c.text), c.found);
        EXPECT_EQ(dict.Current(), c.cursor);
    }
    dict.SetCurrent(2);
    // Find takes a Key instead of text but follows the same rules, including the cursor that stays
    // put after a miss.
    EXPECT_TRUE(dict.Find(key("set_gen", "Head")));
    EXPECT_EQ(dict.Current(), 0);
    EXPECT_FALSE(dict.Find(key("set_gen", "head")));
    EXPECT_EQ(dict.Current(), 0);

    const Quantity genes = dict.GetValue("set_gen#Genes");
    EXPECT_EQ(genes.Value.toInt(), 3);
    EXPECT_EQ(genes.Type, 3);
    // GetValue moves the cursor to the entry it reads, here from 0 to 1.
    EXPECT_EQ(dict.Current(), 1);
    // Where FindOrdinal answers false, GetValue raises an error.
    expectNumberedError([&] { dict.GetValue("Head"); }, 12002, kMarrowin, "Key not found.");
    expectNumberedError([&] { dict.GetValue("set_gen#head"); }, 12002, kMarrowin, "Key not found.");
}

TEST(DictionaryTest, WalkVisitsEveryEntryOnceInInsertionOrder)
{
    Dictionary dict = threeEntries();
    const QStringList expected = {"set_gen#Head", "set_gen#Genes", "set_ff#Precision"};
    EXPECT_EQ(walk(dict), expected);
    // The second walk starts with the cursor at the end and must still give every key, so
    // MoveFirst has to reset it.
    EXPECT_EQ(walk(dict), expected);

    Dictionary empty = emptyDictionary();
    EXPECT_TRUE(walk(empty).isEmpty());

    // Moving stops one step outside the entries.
    dict.MoveLast();
    dict.MoveNext();
    dict.MoveNext();
    // From position 2, two steps forward would reach 4, but the cursor stops at 3. Backwards it
    // stops at -1 in the same way.
    EXPECT_EQ(dict.Current(), 3);
    dict.MoveFirst();
    dict.MovePrevious();
    dict.MovePrevious();
    EXPECT_EQ(dict.Current(), -1);
    EXPECT_TRUE(dict.BOF());
}

TEST(DictionaryTest, CursorOffTheEntries)
{
    Dictionary dict = threeEntries();
    dict.MoveFirst();
    dict.MovePrevious();
    // Before the first entry even reading raises error 9, unlike after the last one, where an
    // empty slot can be read.
    for (auto read : std::initializer_list<std::function<void()>>{[&] { dict.Key(); }, [&] { dict.Value(); },
                                                                  [&] { dict.Namespace(); }, [&] { dict.Element(); },
                                                                  [&] { dict.KeyOrdinal(); }})
        EXPECT_EQ(errorNumber(read), 9);

    // Writing or removing needs an entry at the cursor; the slot after the last one stays empty.
    for (int32_t cursor : {-1, 3}) {
        SCOPED_TRACE(cursor);
        // The comma expressions put the cursor one step outside the entries, at -1 or at 3.
        cursor < 0 ? (dict.MoveFirst(), dict.MovePrevious()) : (dict.MoveLast(), dict.MoveNext());
        EXPECT_EQ(errorNumber([&] { dict.SetValue(Quantity{1, 3}); }), 9);
        EXPECT_EQ(errorNumber([&] { dict.SetKey(key("a", "b")); }), 9);
        EXPECT_EQ(errorNumber([&] { dict.Remove(); }), 9);
        EXPECT_EQ(dict.Count(), 3);
    }
    dict.MoveLast();
    dict.MoveNext();
    // Checks that the refused writes left nothing in the slot after the last entry.
    EXPECT_EQ(dict.KeyOrdinal(), "#");
}

TEST(DictionaryTest, RemovingEntries)
{
    Dictionary dict = threeEntries();
    dict.MoveLast();
    dict.Remove();
    EXPECT_EQ(dict.Count(), 2);
    // Removing the last entry leaves the cursor at 2, which is now the position after the end, and
    // the slot there reads as empty.
    EXPECT_EQ(dict.Current(), 2);
    EXPECT_TRUE(dict.EOF_());
    EXPECT_EQ(dict.KeyOrdinal(), "#");

    dict.AddDouble(key("set_ff", "Precision"), 0.01);
    dict.MoveFirst();
    dict.Remove();
    // Removing the first entry keeps the cursor at 0, where the following entry has moved up.
    EXPECT_EQ(dict.Current(), 0);
    EXPECT_EQ(dict.KeyOrdinal(), "set_gen#Genes");

    dict.AddLong(key("set_gen", "Head"), 7);
    dict.MoveLast();
    // The order is now Genes, Precision, Head, so the two entries to remove are not neighbours.
    // The cursor stands at 2 beforehand and must come back to 0, the only position left.
    dict.RemoveNameSpace("set_gen");
    EXPECT_EQ(dict.Current(), 0);
    EXPECT_EQ(walk(dict), QStringList({"set_ff#Precision"}));
    // The namespace is compared by exact case, so this call removes nothing.
    dict.RemoveNameSpace("SET_FF");
    EXPECT_EQ(dict.Count(), 1);
}

TEST(DictionaryTest, LetReplacesKeyAndValueAtTheCursor)
{
    Dictionary dict = threeEntries();
    ASSERT_TRUE(dict.FindOrdinal("set_gen#Genes"));
    dict.SetValue(Quantity{QStringLiteral("4"), 8});
    EXPECT_EQ(dict.GetValue("set_gen#Genes").Value.toString(), "4");
    EXPECT_EQ(dict.GetValue("set_gen#Genes").Type, 8);
    // The GetValue calls above left the cursor on Genes, so that entry is renamed. It keeps its
    // place between the other two.
    dict.SetKey(key("set_gen", "Chromosomes"));
    EXPECT_EQ(walk(dict), QStringList({"set_gen#Head", "set_gen#Chromosomes", "set_ff#Precision"}));
}

TEST(DictionaryTest, TextFormHasOneLinePerEntry)
{
    Dictionary dict = emptyDictionary();
    EXPECT_EQ(dict.ToString(), "");
    dict.AddLong(key("set_gen", "Head"), 7);
    dict.AddDouble(key("set_ff", "Precision"), 0.01);
    dict.AddString(key("run_gen", "RunName"), "Iris");
    // Each line holds position, type and key separated by tabs, then four tabs and the value, and
    // ends in "\r\n".
    EXPECT_EQ(dict.ToString(), "0\t3\tset_gen#Head\t\t\t\t7\r\n"
                               "1\t5\tset_ff#Precision\t\t\t\t0.01\r\n"
                               "2\t8\trun_gen#RunName\t\t\t\tIris\r\n");
}

TEST(DictionaryTest, CloneIsIndependent)
{
    Dictionary dict = threeEntries();
    dict.SetGrowth(20);
    dict.SetCurrent(1);
    const auto copy = std::dynamic_pointer_cast<IDictionary>(dict.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Count(), 3);
    // Checked before the walks below, which move the cursors of both dictionaries.
    EXPECT_EQ(copy->Current(), 1);
    EXPECT_EQ(copy->Growth(), 20);
    EXPECT_EQ(walk(*copy), walk(dict));

    copy->SetCurrent(0);
    // Changes an existing entry and then adds one, so both shared values and a shared entry list
    // would show up in the original.
    copy->SetValue(Quantity{99, 3});
    copy->AddLong(key("data", "train_Samples"), 10);
    EXPECT_EQ(dict.GetValue("set_gen#Head").Value.toInt(), 7);
    EXPECT_EQ(dict.Count(), 3);
    EXPECT_EQ(copy->GetValue("set_gen#Head").Value.toInt(), 99);
}

TEST(DictionaryTest, BulkUpdateAddReplacesKnownKeysAndAppendsNewOnes)
{
    Dictionary dict = threeEntries();
    Dictionary other;
    other.Init(10, 50);
    // One key that the target knows and two that it lacks. Head is text here, to show that the
    // type is replaced along with the value.
    other.AddString(key("set_gen", "Head"), "9");
    other.AddLong(key("data", "train_Samples"), 100);
    other.AddLong(key("data", "test_Samples"), 20);

    // The other cursor is put back wherever it stood, also after its last entry.
    for (int32_t cursor : {1, -1, 3}) {
        SCOPED_TRACE(cursor);
        if (cursor == -1) {
            other.MoveFirst();
            other.MovePrevious();
        } else if (cursor == 3) {
            other.MoveLast();
            other.MoveNext();
        } else {
            other.SetCurrent(cursor);
        }
        Dictionary target = threeEntries();
        // The result counts replaced entries, not appended ones: 1 for Head, while the two new
        // keys raise the count from 3 to 5.
        EXPECT_EQ(target.BulkUpdateAdd(other), 1);
        EXPECT_EQ(other.Current(), cursor);
        EXPECT_EQ(target.Count(), 5);
        const Quantity head = target.GetValue("set_gen#Head");
        EXPECT_EQ(head.Value.toString(), "9");
        EXPECT_EQ(head.Type, 8);
        EXPECT_EQ(walk(target).last(), "data#test_Samples");
    }
    // Merging a dictionary into itself finds all three keys known, so it answers 3 and appends
    // nothing.
    EXPECT_EQ(dict.BulkUpdateAdd(dict), 3);
    EXPECT_EQ(dict.Count(), 3);
}

TEST(DictionaryTest, KeyHelpers)
{
    Dictionary dict;
    // Making and comparing keys needs no Init, as neither touches the entries.
    const Key made = dict.CreateKey("set_gen", "Head");
    EXPECT_EQ(made.Namespace, "set_gen");
    EXPECT_EQ(made.Element, "Head");
    EXPECT_TRUE(dict.KeyIsEqual(made, key("set_gen", "Head")));
    EXPECT_FALSE(dict.KeyIsEqual(made, key("set_gen", "head")));
    // Both keys join to "set_genHead", so namespace and element have to be compared separately.
    EXPECT_FALSE(dict.KeyIsEqual(made, key("set_ge", "nHead")));
}
