/*
 * Checks how run settings and the function set are read back from a run file. Rows are written
 * through the fixture's connection and read by a RunSettingsReader, either key by key or after
 * ReadAllSettings; both ways must give the same values and the same failures. The function set is
 * checked as XML, by parsing it or, when it is empty, by its exact text.
 */
#include "TestRunFile.h"

#include "runreaders/RunReaderError.h"
#include "runreaders/RunSettingsReader.h"

#include <pugixml.hpp>

#include <string>

using platform::RunReaderError;
using platform::RunSettingsReader;

namespace {

class RunSettingsReaderTest : public TestRunFile {
protected:
    void addParameter(const QString& element, int valtype, const QVariant& intValue, const QVariant& floatValue,
                      const QVariant& text)
    {
        // The type number is bound twice, for elemtype and valtype; the tests here depend on which
        // value column it selects.
        db->execute("INSERT INTO RunParameters (namespace, element, elemtype, valtype, intvalue, floatvalue, "
                    "longtextvalue) VALUES ('set_gen', ?, ?, ?, ?, ?, ?)",
                    {element, valtype, valtype, intValue, floatValue, text});
    }

    void addItem(int type, const QVariantList& attributes, const QString& definition)
    {
        // The list must fill twelve placeholders by position: the type, ten attributes from index
        // to paramlst, then the definition. With fewer attributes the definition would land in an
        // earlier column.
        QVariantList values{type};
        values += attributes;
        values.append(definition);
        db->execute("INSERT INTO FunctionSet (type, \"index\", name, arity, selected, editable, shortdef, symbol, "
                    "weight, itemtype, paramlst, definition) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    values);
    }

    RunSettingsReader openReader()
    {
        RunSettingsReader reader;
        // The writing connection is still open here. Its inserts ran outside a transaction, so
        // each is already committed and visible to the reader.
        reader.Open(path);
        return reader;
    }
};

struct ValueCase {
    const char* element;
    int valtype;
    QVariant intValue, floatValue, text;
    // An empty optional means that the getter must throw, not that it returns some default.
    std::optional<int32_t> asLong;
    std::optional<double> asDouble;
};

TEST_F(RunSettingsReaderTest, ValuesAreTakenFromTheColumnOfTheirTypeAndConverted)
{
    // Columns that a type does not use hold -1 or "--", so a value taken from the wrong column
    // shows up as a wrong result.
    const QVariant none(-1);
    // Types 2 and 3 are expected from intvalue, 4 and 5 from floatvalue, 8 and 11 from
    // longtextvalue. Halves round to the even neighbour as whole numbers: 2.5 gives 2, 3.5 gives
    // 4, and the text "1.5" gives 2. 3e10 is a valid double but exceeds the int32_t maximum of
    // 2147483647, so only GetLong fails.
    const ValueCase cases[] = {
        {"Whole", 3, 7, none, "--", 7, 7.0},
        {"Short", 2, 43, none, "--", 43, 43.0},
        {"Double", 5, none, 0.01, "--", 0, 0.01},
        {"HalfDown", 5, none, 2.5, "--", 2, 2.5},
        {"HalfUp", 5, none, 3.5, "--", 4, 3.5},
        {"Single", 4, none, -1.25, "--", -1, -1.25},
        {"NumberText", 8, none, none, " 12 ", 12, 12.0},
        {"DecimalText", 8, none, none, "1.5", 2, 1.5},
        {"BooleanTrue", 11, none, none, "True", 1, 1.0},
        {"BooleanFalse", 11, none, none, "False", 0, 0.0},
        {"Word", 8, none, none, "abc", std::nullopt, std::nullopt},
        {"EmptyText", 8, none, none, "", std::nullopt, std::nullopt},
        {"NullWhole", 3, QVariant(), none, "--", std::nullopt, std::nullopt},
        {"TooLarge", 5, none, 3e10, "--", std::nullopt, 3e10},
    };
    for (const ValueCase& c : cases)
        addParameter(c.element, c.valtype, c.intValue, c.floatValue, c.text);

    // Key by key, and from all settings read at once.
    for (const bool readAll : {false, true}) {
        RunSettingsReader reader = openReader();
        if (readAll)
            reader.ReadAllSettings();
        for (const ValueCase& c : cases) {
            // Names the case and the way of reading in a failure message, as the same checks run
            // for every row of the table.
            SCOPED_TRACE(std::string(c.element) + (readAll ? " (read at once)" : ""));
            if (c.asLong)
                EXPECT_EQ(reader.GetLong("set_gen", c.element), *c.asLong);
            else
                EXPECT_THROW(reader.GetLong("set_gen", c.element), RunReaderError);
            if (c.asDouble)
                EXPECT_DOUBLE_EQ(reader.GetDouble("set_gen", c.element), *c.asDouble);
            else
                EXPECT_THROW(reader.GetDouble("set_gen", c.element), RunReaderError);
        }
    }
}

TEST_F(RunSettingsReaderTest, AMissingKeyIsAFailureNeverZero)
{
    // One real key is stored, so the failures below come from the key asked for and not from an
    // empty table.
    addParameter("Head", 3, 7, -1, "--");
    for (const bool readAll : {false, true}) {
        RunSettingsReader reader = openReader();
        if (readAll)
            reader.ReadAllSettings();
        EXPECT_THROW(reader.GetLong("set_gen", "Genes"), RunReaderError);
        EXPECT_THROW(reader.GetDouble("set_gen", "head"), RunReaderError);  // keys are case-sensitive
        EXPECT_THROW(reader.GetString("set_ff", "Head"), RunReaderError);
        // A namespace that already contains the joined form "set_gen#Head" must not find the
        // element Head.
        EXPECT_THROW(reader.GetLong("set_gen#Head", ""), RunReaderError);
    }
}

TEST_F(RunSettingsReaderTest, TextsComeBackAsStored)
{
    // Quotes, the tab-free line end \r\n and the final line break must survive unchanged, as
    // nothing may trim or normalise a script.
    addParameter("Script", 8, -1, -1, "return 'a' + \"b\";\r\n");
    addParameter("Whole", 3, 7, -1, "--");
    RunSettingsReader reader = openReader();
    EXPECT_EQ(reader.GetString("set_gen", "Script").toStdString(), "return 'a' + \"b\";\r\n");
    // A whole number asked for as text comes from its own column, as "7" and not as the "--" in
    // the text column.
    EXPECT_EQ(reader.GetString("set_gen", "Whole").toStdString(), "7");
}

TEST_F(RunSettingsReaderTest, FailsWithoutARunFile)
{
    RunSettingsReader reader;
    EXPECT_THROW(reader.GetLong("set_gen", "Head"), RunReaderError);
    EXPECT_THROW(reader.Open(dir.filePath("missing.dov")), platform::DatabaseError);
    // A failed open must not leave a new, empty file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.dov")));
}

TEST_F(RunSettingsReaderTest, FunctionSetXmlKeepsTheAttributeOrderAndTheParts)
{
    // Items of type 0 are expected under Dynamic and those of type 1 under Static. The "<" in the
    // second definition would break the XML if it were not escaped, and the weight "2x" shows that
    // an attribute which is no number is passed on as text.
    addItem(0, {3, "Div", 2, "1", "0", "x/y", "/", 2, 0, ""}, "");
    addItem(1, {7, "MyUdf", 0, "1", "1", "", "u", 1, 2, ""}, "{ return a < b; }");
    addItem(0, {100, "Add3", 3, "0", "1", "", "f1", "2x", 1, "(a, b, c)"}, "{ return a + b + c; }");

    RunSettingsReader reader = openReader();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(reader.GetFunctionSetXml().toUtf8().constData()));
    const pugi::xml_node first = doc.select_node("//Dynamic/item").node();
    ASSERT_TRUE(first);
    std::vector<std::string> names, values;
    for (const pugi::xml_attribute& a : first.attributes()) {
        names.emplace_back(a.name());
        values.emplace_back(a.value());
    }
    // Compared as ordered lists, because looking attributes up by name would not notice a changed
    // order.
    EXPECT_EQ(names, (std::vector<std::string>{"index", "name", "arity", "selected", "editable", "shortdef", "symbol",
                                               "weight", "itemtype", "paramlst"}));
    EXPECT_EQ(values, (std::vector<std::string>{"3", "Div", "2", "1", "0", "x/y", "/", "2", "0", ""}));
    const pugi::xml_node second = first.next_sibling();
    EXPECT_STREQ(second.attribute("weight").value(), "2x");
    EXPECT_STREQ(second.text().get(), "{ return a + b + c; }");
    // Two items of type 0 were added, so a third sibling would mean that the static item had
    // slipped in.
    EXPECT_FALSE(second.next_sibling());
    EXPECT_STREQ(doc.select_node("/FunctionSet/Static/item").node().text().get(), "{ return a < b; }");

    pugi::xml_document udfs;
    ASSERT_TRUE(udfs.load_string(reader.GetUdfXml().toUtf8().constData()));
    const pugi::xml_node root = udfs.document_element();
    // The UDF document holds just the static item, directly below its root.
    ASSERT_EQ(std::distance(root.children().begin(), root.children().end()), 1);
    EXPECT_STREQ(root.first_child().attribute("symbol").value(), "u");
}

TEST_F(RunSettingsReaderTest, AnEmptyFunctionSetGivesEmptyParts)
{
    RunSettingsReader reader = openReader();
    // The text is compared exactly: empty parts keep separate opening and closing tags, not the
    // short form <Static/>.
    EXPECT_EQ(reader.GetFunctionSetXml().toStdString(),
              "<FunctionSet><Dynamic></Dynamic><Static></Static></FunctionSet>");
    EXPECT_EQ(reader.GetUdfXml().toStdString(), "<Static></Static>");
}

}  // namespace
