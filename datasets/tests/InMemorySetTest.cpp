/*
 * Checks InMemorySet, which keeps a data set as the text its user wrote and turns it into numbers
 * when they are asked for. Parse fills the rows from a file, FormatDataAs turns a one-column
 * series into windows and moves its last samples to the extra set, and Save writes both parts out
 * as text. The properties TestingSamples, EmbeddingDimension and DelayTime steer the windows and
 * must be set before FormatDataAs. One object serves several interfaces, so the tests reach it
 * through one reference for each.
 */
#include "DataFileFixture.h"

#include "datasets/DataSetErrors.h"
#include "datasets/InMemorySet.h"

namespace {

class InMemorySetTest : public DataFileFixture {
protected:
    // Parses bytes written to a file into `set`.
    void parse(const QByteArray& bytes, SeparatorEnum separator, bool hasLabels = false,
               DataSetEnum type = dsTrainingSet)
    {
        data.Parse(writeFile("data.txt", bytes), separator, hasLabels, type);
    }

    // The rows of a data set as text, values joined by single spaces.
    static QStringList rowTexts(IDataSet3& set)
    {
        // GetItemString takes the column first, so rows are the outer loop here and the second
        // argument.
        QStringList rows;
        for (int r = 0; r < set.Rows(); ++r) {
            QStringList values;
            for (int c = 0; c < set.Columns(); ++c)
                values.append(set.GetItemString(c, r));
            rows.append(values.join(' '));
        }
        return rows;
    }

    // The same for the extra set, but made from its numbers: QString::number writes a decimal
    // point whatever the user's locale is.
    static QStringList extraTexts(IExtraSet& extra)
    {
        QStringList rows;
        for (int r = 0; r < extra.Rows(); ++r) {
            QStringList values;
            for (int c = 0; c < extra.Columns(); ++c)
                values.append(QString::number(extra.GetItem(c, r)));
            rows.append(values.join(' '));
        }
        return rows;
    }

    // A series 1..count, one value per line.
    void parseSeries(int count)
    {
        QByteArray bytes;
        for (int i = 1; i <= count; ++i)
            bytes += QByteArray::number(i) + "\r\n";
        parse(bytes, seNone);
    }

    // SetProperty takes the value before the name. The values are text, so a test can also pass
    // something that is no number.
    void setEmbedding(const char* testing, const char* dimension, const char* delay)
    {
        set.SetProperty(testing, "TestingSamples");
        set.SetProperty(dimension, "EmbeddingDimension");
        set.SetProperty(delay, "DelayTime");
    }

    // The object has to be declared before the references bound to it. The references choose
    // between members of the same name, such as Rows and Columns, which the data set and its extra
    // set both have.
    InMemorySet data;
    IDataSet3& set = data;
    IExtraSet& extra = data;
    IIterator& iterator = data;
    IIsDirty& dirty = data;
};

}  // namespace

TEST_F(InMemorySetTest, ParsesASpaceSeparatedFile)
{
    EXPECT_FALSE(dirty.IsDirty());
    // Double, leading and trailing spaces must not make empty values when the space is the
    // separator.
    parse("1.50 2 3\r\n4  5 6\r\n 7 8 9 \r\n", seSpace, false, dsTestingSet);
    EXPECT_EQ(set.Rows(), 3);
    EXPECT_EQ(set.Columns(), 3);
    // The last of the three columns is the target, which leaves two terminals.
    EXPECT_EQ(set.TerminalCount(), 2);
    EXPECT_FALSE(set.HasLabels());
    EXPECT_EQ(set.DataSetType(), dsTestingSet);
    EXPECT_EQ(set.GetLabel(0), "d0");
    EXPECT_EQ(set.GetLabel(1), "d1");
    EXPECT_EQ(set.GetLabel(2), "D.V.");
    EXPECT_EQ(set.GetItem(0, 0), 1.5);
    // The text keeps its trailing zero, while GetItem gives 1.5 for the same place.
    EXPECT_EQ(set.GetItemString(0, 0), "1.50");
    EXPECT_EQ(set.GetItem(2, 2), 9.0);
    EXPECT_EQ(set.GetProperty("Separator"), " ");
    EXPECT_TRUE(dirty.IsDirty());
    dirty.SetIsDirty(false);
    EXPECT_FALSE(dirty.IsDirty());
}

TEST_F(InMemorySetTest, LabelsLineEndsAndDecimalComma)
{
    useLocale(QLocale::German, QLocale::Germany);
    // Lines end in LF alone, one line is empty, and the comma is the decimal sign, so 3E1 reads as
    // 30 and 6,25 as 6.25.
    parse(";Temperatur;Druck\n1,5;-2;3E1\n\n4;5;6,25\n", seSemiColon, true);
    EXPECT_TRUE(set.HasLabels());
    // The labels line keeps a leading separator: an empty first label.
    EXPECT_EQ(set.GetLabel(0), "");
    EXPECT_EQ(set.GetLabel(1), "Temperatur");
    EXPECT_EQ(set.GetLabel(2), "Druck");
    // With labels an index past the last one raises; without labels a name is made up from the
    // number.
    EXPECT_EQ(raised([&] { set.GetLabel(3); }).number(), 41001);
    EXPECT_EQ(set.Rows(), 2);
    EXPECT_EQ(set.GetItem(0, 0), 1.5);
    EXPECT_EQ(set.GetItem(2, 0), 30.0);
    EXPECT_EQ(set.GetItem(2, 1), 6.25);
    EXPECT_EQ(set.GetItemString(2, 1), "6,25");
    EXPECT_EQ(set.GetProperty("Separator"), ";");
}

TEST_F(InMemorySetTest, ParseFailures)
{
    NumberedError e = raised([&] { parse("1 2 3\r\n4 x 6\r\n7 8 9\r\n", seSpace); });
    EXPECT_EQ(e.number(), 41011);
    EXPECT_EQ(e.source(), "Init2");
    EXPECT_EQ(e.description(), "Sample 2 in row 2 is invalid: x");
    EXPECT_EQ(set.Rows(), 3);  // the rows keep what was read

    // A field holding only a tab counts as empty, which has a message of its own.
    e = raised([&] { parse("1,\t,3\r\n", seComma); });
    EXPECT_EQ(e.number(), 41011);
    EXPECT_EQ(e.description(), "Sample 2 in row 1 is empty.");

    // The message quotes at most the first 15 characters of a bad value: "1234567890" and "abcde".
    e = raised([&] { parse("1\r\n2\r\n1234567890abcdefghij\r\n", seNone); });
    EXPECT_EQ(e.description(), "Sample 1 in row 3 is invalid: 1234567890abcde");

    e = raised([&] { set.Parse("", seSpace, false, dsTrainingSet); });
    EXPECT_EQ(e.number(), 41001);
    EXPECT_EQ(e.description(), genericErrorDescription());
    // A bad separator and a missing file have numbers of their own here, 41012 and 41007. The
    // missing file is tried with and without labels, and both must report the same.
    EXPECT_EQ(raised([&] { parse("1\r\n", static_cast<SeparatorEnum>(9)); }).number(), 41012);
    EXPECT_EQ(raised([&] { set.Parse(path("missing.txt"), seSpace, true, dsTrainingSet); }).number(), 41007);
    EXPECT_EQ(raised([&] { set.Parse(path("missing.txt"), seSpace, false, dsTrainingSet); }).number(), 41007);
}

TEST_F(InMemorySetTest, ASecondParseCountsColumnsAgain)
{
    parse("1 2 3\r\n", seSpace);
    EXPECT_EQ(set.Columns(), 3);
    // A column count kept from the first parse would still say 3.
    parse("1 2\r\n", seSpace);
    EXPECT_EQ(set.Columns(), 2);
}

TEST_F(InMemorySetTest, MembersOfAnEmptySetFailUnderTheirNumbers)
{
    EXPECT_EQ(set.DataSetType(), 0);
    EXPECT_EQ(raised([&] { set.Rows(); }).number(), 41002);
    EXPECT_EQ(raised([&] { set.Columns(); }).number(), 41000);
    // The number is the member's own, but the description is passed on from the failure inside it.
    const NumberedError terminals = raised([&] { set.TerminalCount(); });
    EXPECT_EQ(terminals.number(), 41004);
    EXPECT_EQ(terminals.description(), "The data set holds no samples.");  // the inner failure's
    EXPECT_EQ(raised([&] { set.GetLabel(0); }).number(), 41001);
    EXPECT_EQ(raised([&] { set.GetItem(0, 0); }).number(), 41001);
    EXPECT_EQ(raised([&] { set.FormatDataAs(dtTimeSeries); }).number(), 41009);
    EXPECT_EQ(extra.Rows(), 0);
    EXPECT_EQ(extra.Columns(), 0);
    EXPECT_FALSE(extra.Exists());
    // Both start at -1 so that the check proves they were written.
    std::int32_t column = -1, row = -1;
    set.InvalidPosition(column, row);
    EXPECT_EQ(std::pair(column, row), std::pair(0, 0));
}

TEST_F(InMemorySetTest, PositionsOutsideTheSet)
{
    parse("1 2\r\n3 4\r\n", seSpace);
    // Column, then row: one past the end and one before the start, for each of the two.
    for (const auto& position : {std::pair(2, 0), std::pair(-1, 0), std::pair(0, 2), std::pair(0, -1)}) {
        const auto [column, row] = position;
        // A lambda cannot capture structured bindings before C++20, so they are copied into
        // captures of the same names.
        const NumberedError e = raised([&, column = column, row = row] { set.GetItem(column, row); });
        EXPECT_EQ(e.number(), 41001);
        EXPECT_EQ(e.description(), "Invalid Row or Column");
        EXPECT_EQ(raised([&, column = column, row = row] { set.GetItemString(column, row); }).number(), 41001);
    }
    // Without labels every other column is named by its number.
    EXPECT_EQ(set.GetLabel(5), "d5");
}

TEST_F(InMemorySetTest, Properties)
{
    EXPECT_EQ(set.SetProperty("2", "EmbeddingDimension"), "2");
    set.SetProperty("1", "DelayTime");
    // Setting a name again replaces its value.
    set.SetProperty("3", "EmbeddingDimension");
    EXPECT_EQ(set.GetProperty("EmbeddingDimension"), "3");
    EXPECT_TRUE(dirty.IsDirty());
    const NumberedError e = raised([&] { set.GetProperty("TestingSamples"); });
    EXPECT_EQ(e.number(), 41005);
    dirty.SetIsDirty(false);
    set.ResetProperties();
    EXPECT_TRUE(dirty.IsDirty());
    EXPECT_EQ(raised([&] { set.GetProperty("DelayTime"); }).number(), 41005);
}

TEST_F(InMemorySetTest, Iterator)
{
    parse("1 2\r\n3 4\r\n", seSpace);
    std::vector<double> sample(2);
    // The position is -1 until ResetIterator is called, and reading before that raises.
    EXPECT_EQ(iterator.CurrentRow(), -1);
    EXPECT_EQ(raised([&] { iterator.GetCurrentSample(sample); }).number(), 41000);
    iterator.ResetIterator();
    EXPECT_EQ(iterator.CurrentRow(), 0);
    ASSERT_TRUE(iterator.GetCurrentSample(sample));
    EXPECT_EQ(sample, std::vector<double>({1, 2}));
    ASSERT_TRUE(iterator.GetCurrentSample(sample));
    EXPECT_EQ(sample, std::vector<double>({3, 4}));
    // At the end the call answers false and leaves the buffer alone, so it still holds the last
    // sample.
    EXPECT_FALSE(iterator.GetCurrentSample(sample));
    EXPECT_EQ(iterator.CurrentRow(), 2);
    EXPECT_EQ(sample, std::vector<double>({3, 4}));

    iterator.ResetIterator();
    std::vector<double> tooSmall(1);
    EXPECT_EQ(raised([&] { iterator.GetCurrentSample(tooSmall); }).number(), 41000);
    // The failed read does not move on: a large enough buffer would still get the first sample.
    EXPECT_EQ(iterator.CurrentRow(), 0);
}

TEST_F(InMemorySetTest, EmbedsASeries)
{
    parseSeries(10);
    // 2 samples for testing, dimension 2, delay 1. The last two, 9 and 10, go to the extra set; a
    // window is 2 inputs and the target, so the 8 samples left give 8 - 2 = 6 windows, from "1 2
    // 3" to "6 7 8".
    setEmbedding("2", "2", "1");
    // Cleared after the properties were set, so that only FormatDataAs can set the flag again.
    dirty.SetIsDirty(false);
    ASSERT_TRUE(set.FormatDataAs(dtTimeSeries));
    EXPECT_TRUE(dirty.IsDirty());
    EXPECT_EQ(rowTexts(set), QStringList({"1 2 3", "2 3 4", "3 4 5", "4 5 6", "5 6 7", "6 7 8"}));
    EXPECT_EQ(set.Columns(), 3);
    EXPECT_EQ(set.TerminalCount(), 2);
    EXPECT_TRUE(extra.Exists());
    EXPECT_EQ(extra.Columns(), 1);
    EXPECT_EQ(extraTexts(extra), QStringList({"9", "10"}));
}

TEST_F(InMemorySetTest, EmbedsWithADelay)
{
    // Every second sample, ending with the last one; the last kept for testing.
    parseSeries(10);
    // The delayed series is 2, 4, 6, 8, 10. The 10 is kept for testing and the rest gives 10 / 2 -
    // 2 = 3 windows of one input and the target.
    setEmbedding("1", "1", "2");
    ASSERT_TRUE(set.FormatDataAs(dtTimeSeries));
    EXPECT_EQ(rowTexts(set), QStringList({"2 4", "4 6", "6 8"}));
    EXPECT_EQ(extraTexts(extra), QStringList({"10"}));
    // A half rounds to the even neighbour: 9 samples, delay 2, 1 + 1 set aside: 4.5 - 2 = 2.5 -> 2.
    parseSeries(9);
    // The properties outlive a new Parse, so they are not set again. Two windows and one testing
    // sample use up 3, 5, 7 and 9, counted from the end; the 1 is left out.
    ASSERT_TRUE(set.FormatDataAs(dtTimeSeries));
    EXPECT_EQ(rowTexts(set), QStringList({"3 5", "5 7"}));
    EXPECT_EQ(
        extraTexts(extra),
        QStringList(
            {"9"}));  // 7 samples, delay 2, dimension 2: 3.5 - 2 = 1.5 asks for 2 windows, the delayed series of 3
    // (2.5 - 1 -> 2, + 1) holds 1.
    parseSeries(7);
    setEmbedding("0", "2", "2");
    // The delayed series is 3, 5, 7, and a window of 2 inputs and the target takes all of it.
    ASSERT_TRUE(set.FormatDataAs(dtTimeSeries));
    EXPECT_EQ(rowTexts(set), QStringList({"3 5 7"}));
}

TEST_F(InMemorySetTest, WindowsThatDoNotFitChangeNothing)
{
    // Samples / delay - (testing + dimension) gives the number of windows: 5 - 5, 3 - 3 and 6 / 3
    // - 2 are all 0, and the delay of -1 makes it negative.
    struct Case {
        int samples;
        const char *testing, *dimension, *delay;
    };
    // Fewer than one window; a delay below 0.
    for (const Case& c :
         {Case{5, "1", "4", "1"}, Case{3, "0", "3", "1"}, Case{6, "0", "2", "3"}, Case{5, "0", "1", "-1"}}) {
        parseSeries(c.samples);
        setEmbedding(c.testing, c.dimension, c.delay);
        dirty.SetIsDirty(false);
        EXPECT_FALSE(set.FormatDataAs(dtTimeSeries)) << c.samples << " " << c.delay;
        // The attempt marks the set as changed although the rows stay as they were.
        EXPECT_TRUE(dirty.IsDirty());
        EXPECT_EQ(set.Rows(), c.samples);
        EXPECT_EQ(set.Columns(), 1);
        EXPECT_FALSE(extra.Exists());
    }
}

TEST_F(InMemorySetTest, EmbeddingFailuresRaise41009AndChangeNothing)
{
    parseSeries(10);
    set.SetProperty("1", "DelayTime");
    set.SetProperty("2", "EmbeddingDimension");
    // TestingSamples was left out on purpose, and the message has to name it.
    NumberedError e = raised([&] { set.FormatDataAs(dtTimeSeries); });
    EXPECT_EQ(e.number(), 41009);
    EXPECT_EQ(e.description(), "The property \"TestingSamples\" is not set.");
    // Testing, dimension, delay: a delay of 0, a text that is no number, a negative testing count
    // and a negative dimension. These raise, unlike the delay of -1 above, which only answers
    // false.
    for (const auto& [testing, dimension, delay] : {std::tuple("0", "2", "0"), std::tuple("x", "2", "1"),
                                                    std::tuple("-1", "2", "1"), std::tuple("1", "-2", "1")}) {
        setEmbedding(testing, dimension, delay);
        EXPECT_EQ(raised([&] { set.FormatDataAs(dtTimeSeries); }).number(), 41009) << testing << dimension << delay;
        EXPECT_EQ(set.Rows(), 10);
    }
    // Any other layout leaves the rows as they are.
    EXPECT_TRUE(set.FormatDataAs(dtFunctionFinding));
    EXPECT_EQ(set.Rows(), 10);
}

TEST_F(InMemorySetTest, ExtraSetItems)
{
    useLocale(QLocale::German, QLocale::Germany);
    parseSeries(6);
    setEmbedding("2", "1", "1");
    ASSERT_TRUE(set.FormatDataAs(dtTimeSeries));
    // The extra set holds 5 and 6 in one column; this replaces the 6 in row 1.
    extra.SetItem(0, 1, -2.5);
    EXPECT_EQ(extra.GetItem(0, 1), -2.5);
    EXPECT_EQ(raised([&] { extra.GetItem(1, 0); }).number(), 41001);
    EXPECT_EQ(raised([&] { extra.SetItem(0, 2, 1.0); }).number(), 41001);
    // The value is kept as the user's text and saved so.
    ASSERT_TRUE(data.Save(path("saved.txt"), {}));
    // The extra set is saved beside the data under the same name with ".extra" added. The new
    // value is written with the user's decimal comma.
    EXPECT_EQ(readFile(path("saved.txt.extra")), "5\r\n-2,5\r\n");
}

TEST_F(InMemorySetTest, RoundTripsThroughText)
{
    useLocale(QLocale::German, QLocale::Germany);
    parse("a,b\n1,5;2\n\n3;-4E-3\r\n", seSemiColon, true);  // LF and CR LF mixed, decimal comma
    const QString saved = path("saved.txt");
    ASSERT_TRUE(data.Save(saved, {}));
    // Values are saved as they were typed, so -4E-3 stays as it is. The separator becomes a space,
    // line ends become CR LF, and the labels are not written.
    EXPECT_EQ(readFile(saved), "1,5 2\r\n3 -4E-3\r\n");
    // Without an extra set the second file is still written, holding one line end.
    EXPECT_EQ(readFile(saved + ".extra"), "\r\n");

    InMemorySet copy;
    // The copy is read with the separator that Save writes, not the original's, and without
    // labels.
    copy.Parse(saved, seSpace, false, dsTrainingSet);
    EXPECT_EQ(rowTexts(copy), rowTexts(set));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(static_cast<IDataSet3&>(copy).GetItem(c, r), set.GetItem(c, r));

    // A failed save is no error.
    EXPECT_FALSE(data.Save(path("no/such/folder/x.txt"), {}));
    EXPECT_FALSE(data.Save(QString(), {}));
    // Load answers false even for a file that Save has just written; text comes in through Parse.
    EXPECT_FALSE(data.Load(saved, {}));
}

TEST_F(InMemorySetTest, CloneIsIndependent)
{
    parse("x y\r\n1 2\r\n3 4\r\n", seSpace, true, dsTestingSet);
    set.SetProperty("b", "Second");
    iterator.ResetIterator();
    std::vector<double> sample(2);
    // One sample is read so that the position is 1, which the clone has to take over.
    iterator.GetCurrentSample(sample);

    const std::shared_ptr<IDataSet3> clone = data.Clone();
    EXPECT_EQ(clone->DataSetType(), dsTestingSet);
    EXPECT_TRUE(clone->HasLabels());
    EXPECT_EQ(clone->GetLabel(0), "x");
    EXPECT_EQ(rowTexts(*clone), rowTexts(set));
    EXPECT_EQ(clone->GetProperty("Separator"), " ");
    EXPECT_EQ(clone->GetProperty("Second"), "b");
    EXPECT_EQ(std::dynamic_pointer_cast<IIterator>(clone)->CurrentRow(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<IIsDirty>(clone)->IsDirty());

    // Changes the clone only; shared properties or a shared type would show in the original.
    clone->SetProperty("changed", "Second");
    clone->SetDataSetType(dsTrainingSet);
    EXPECT_EQ(set.GetProperty("Second"), "b");
    EXPECT_EQ(set.DataSetType(), dsTestingSet);
}

TEST_F(InMemorySetTest, CompanionInterfacesKeepTheirOwnMembers)
{
    // Held by a shared pointer because the companions are reached by casting it, and each cast
    // shares ownership of the same object.
    auto created = std::make_shared<InMemorySet>();
    std::shared_ptr<IDataSet3> asSet = created;
    created->Parse(writeFile("series.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n"), seNone, false, dsTrainingSet);
    asSet->SetProperty("1", "TestingSamples");
    asSet->SetProperty("2", "EmbeddingDimension");
    asSet->SetProperty("1", "DelayTime");
    ASSERT_TRUE(asSet->FormatDataAs(dtTimeSeries));
    const auto asExtra = std::dynamic_pointer_cast<IExtraSet>(asSet);
    ASSERT_TRUE(asExtra);
    EXPECT_TRUE(std::dynamic_pointer_cast<IPersistable>(asSet));
    // 5 samples less 1 for testing and dimension 2 leave 2 windows, "1 2 3" and "2 3 4"; the extra
    // set holds the 5. Each interface must report its own size.
    EXPECT_EQ(asSet->Rows(), 2);
    EXPECT_EQ(asSet->Columns(), 3);
    EXPECT_EQ(asExtra->Rows(), 1);
    EXPECT_EQ(asExtra->Columns(), 1);
    EXPECT_EQ(asSet->GetItem(2, 1), 4.0);
    EXPECT_EQ(asExtra->GetItem(0, 0), 5.0);
    EXPECT_EQ(asSet->SeparatorToString(seComma), ",");
}

TEST_F(InMemorySetTest, AFileThatPassesTheCheckParses)
{
    // Ties IsValidDataSet to Parse: a file accepted by the check must parse, and each of its
    // values must be readable. A refused file proves nothing and is skipped.
    struct Case {
        QByteArray bytes;
        SeparatorEnum separator;
        bool hasLabels;
    };
    const Case cases[] = {
        {"1,2,3\r\n4,5,6\r\n", seComma, false},
        {" 1, 2,3\r\n4 ,5, 6\r\n", seComma, false},
        {"1\t2\r\n3\t\t4\r\n", seTab, false},
        {"a b\r\n1 2\r\n\r\n3 4\r\n", seSpace, true},
        {"1;2\r3;4\r", seSemiColon, false},
        {"1,5;2\n-3,25;4E-2\n", seSemiColon, false},
        {"\xEF\xBB\xBFy\r\n1\r\n2\r\n", seNone, true},
        {"1,2\r\n3,4,\r\n", seComma, false},
        {"1 2\r\n;3 4\r\n", seSpace, false},
    };
    // The locale decides whether "1,5" is a number, so the same files are judged under a decimal
    // point and a decimal comma.
    for (const auto& [language, territory] :
         {std::pair(QLocale::English, QLocale::UnitedStates), std::pair(QLocale::German, QLocale::Germany)}) {
        useLocale(language, territory);
        int passed = 0;
        for (const Case& c : cases) {
            const QString file = writeFile("case.txt", c.bytes);
            // The table is const, so the check gets a variable of its own; Parse is then given the
            // table's value.
            SeparatorEnum separator = c.separator;
            QString message;
            if (!set.IsValidDataSet(file, c.hasLabels, separator, message))
                continue;
            ++passed;
            InMemorySet parsed;
            ASSERT_NO_THROW(parsed.Parse(file, c.separator, c.hasLabels, dsTrainingSet)) << c.bytes.toStdString();
            IDataSet3& p = parsed;
            // The values are also read one by one, since parsing without an error does not show
            // that GetItem can convert them.
            for (int r = 0; r < p.Rows(); ++r)
                for (int col = 0; col < p.Columns(); ++col)
                    EXPECT_NO_THROW(p.GetItem(col, r));
        }
        // Without a lower limit the test would pass even if the check refused everything; at least
        // 6 of the 9 files must get through under each locale.
        EXPECT_GE(passed, 6);
    }
}
