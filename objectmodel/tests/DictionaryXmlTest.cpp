/*
 * Pins the XML form of a Dictionary in both directions: ToXml writes one element per namespace
 * below a named root, and FromXml replaces the entries with what such a text holds. The tests
 * compare the exact text written, then read texts back and look at the entries, the count and the
 * cursor. Failures are checked together with the entries that remain, because a text that cannot
 * be parsed and a text that breaks off at a bad element leave different states behind.
 */
#include "objectmodel/Dictionary.h"

#include "DictionaryFixtures.h"
#include "testruns/ErrorMatchers.h"

#include <gtest/gtest.h>

TEST(DictionaryXmlTest, EmptyDictionaryGivesAnEmptyRoot)
{
    const Dictionary dict = emptyDictionary();
    EXPECT_EQ(dict.ToXml(""), "<root/>");
    EXPECT_EQ(dict.ToXml(), "<root/>");
    EXPECT_EQ(dict.ToXml("Parameters"), "<Parameters/>");
}

TEST(DictionaryXmlTest, OneElementPerNamespaceInOrderOfFirstUse)
{
    Dictionary dict = emptyDictionary();
    dict.AddLong(key("set_gen", "Head"), 7);
    dict.AddDouble(key("set_ff", "Precision"), 0.01);
    // Added after a set_ff key, yet it lands in the set_gen element already begun, so a namespace
    // is not split in two.
    dict.AddLong(key("set_gen", "Genes"), 3);
    dict.Add(key("run_gen", "RunName"), Quantity{QStringLiteral("a<b & \"c\""), 8});
    // Keys that cannot name an element are left out without an error.
    dict.AddLong(key("set gen", "Head"), 1);
    // A leading digit and, below, an empty namespace are as unusable as the space above, since XML
    // names allow none of them.
    dict.AddLong(key("set_gen", "1Head"), 1);
    dict.AddLong(key("", "Head"), 1);
    EXPECT_EQ(
        dict.ToXml(""),
        "<root>"
        "<set_gen><Head elemtype=\"\" valtype=\"3\">7</Head><Genes elemtype=\"\" valtype=\"3\">3</Genes></set_gen>"
        "<set_ff><Precision elemtype=\"\" valtype=\"5\">0.01</Precision></set_ff>"
        "<run_gen><RunName elemtype=\"\" valtype=\"8\">a&lt;b &amp; \"c\"</RunName></run_gen>"
        "</root>");
}

TEST(DictionaryXmlTest, RoundTripKeepsKeysOrderTypesAndValueTexts)
{
    Dictionary dict = emptyDictionary();
    dict.AddLong(key("set_gen", "Head"), 7);
    dict.AddDouble(key("set_ff", "Precision"), 0.01);
    dict.AddString(key("run_gen", "Comments"), "two\nlines");
    dict.AddString(key("run_gen", "Author"), "");
    dict.Add(key("run_status", "RTData"), Quantity{QStringLiteral("<chart><series n=\"1\">4</series></chart>"), 100});

    // Other sizes, an old entry and a moved cursor let the checks below show that FromXml resets
    // all of them.
    Dictionary back;
    back.Init(10, 50);
    back.AddLong(key("old", "Entry"), 1);
    back.MoveLast();
    back.FromXml(dict.ToXml("Run"));
    EXPECT_EQ(back.Count(), 5);
    EXPECT_EQ(back.Current(), 0);
    EXPECT_EQ(back.ToString(), dict.ToString());
    // The long 7 comes back as the text "7": the type number survives the trip, the native value
    // type does not.
    EXPECT_EQ(back.GetValue("set_gen#Head").Value.typeId(), QMetaType::QString);
    EXPECT_EQ(back.GetValue("run_status#RTData").Value.toString(), "<chart><series n=\"1\">4</series></chart>");
    EXPECT_EQ(back.GetValue("run_status#RTData").Type, 100);
    // FromXml starts afresh with room for 500 entries.
    EXPECT_EQ(back.SlotCount(), 501);
    EXPECT_FALSE(back.FindOrdinal("old#Entry"));
}

TEST(DictionaryXmlTest, TextThatIsNoXmlKeepsTheEntries)
{
    Dictionary dict = emptyDictionary();
    dict.AddLong(key("set_gen", "Head"), 7);
    for (const char* text : {"", "not xml", "<root><a></root>"}) {
        SCOPED_TRACE(text);
        expectNumberedError([&] { dict.FromXml(text); }, 42900, "Invalid XML.", "Invalid XML.");
        EXPECT_EQ(dict.Count(), 1);
    }
}

TEST(DictionaryXmlTest, RepeatedElementRaisesUnlessDuplicatesAreIgnored)
{
    const QString xml = "<root><set_gen>"
                        "<Head elemtype=\"\" valtype=\"3\">7</Head>"
                        "<Head elemtype=\"\" valtype=\"3\">8</Head>"
                        "<Genes elemtype=\"\" valtype=\"3\">3</Genes>"
                        "</set_gen></root>";
    Dictionary dict = emptyDictionary();
    expectNumberedError([&] { dict.FromXml(xml); }, 12000, "Marrowin", "Key already exists in dictionary.");
    // Entries read before the repeated key stay: the first Head is in, and Genes is never reached.
    EXPECT_EQ(dict.Count(), 1);

    dict.FromXml(xml, true);
    EXPECT_EQ(dict.Count(), 2);
    // With duplicates ignored the first element wins, so 7 stays, 8 is dropped and reading goes on
    // to Genes.
    EXPECT_EQ(dict.GetValue("set_gen#Head").Value.toString(), "7");
}

TEST(DictionaryXmlTest, MissingOrNonNumericTypeIsAnError)
{
    for (const char* xml : {"<root><data><Path>x</Path><Name valtype=\"8\">n</Name></data></root>",
                            "<root><data><Path valtype=\"eight\">x</Path><Name valtype=\"8\">n</Name></data></root>"}) {
        SCOPED_TRACE(xml);
        Dictionary dict = emptyDictionary();
        EXPECT_EQ(errorNumber([&] { dict.FromXml(xml); }), 13);
        EXPECT_EQ(dict.Count(), 0);
        // The flag covers more than duplicates: the element without a usable type is skipped and
        // Name is still read.
        dict.FromXml(xml, true);
        EXPECT_EQ(dict.Count(), 1);
        EXPECT_EQ(dict.GetValue("data#Name").Value.toString(), "n");
    }
}
