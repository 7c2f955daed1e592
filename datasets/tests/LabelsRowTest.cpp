// The labels row of a data file as the check, both data sets and a run file read it back.
#include "RunFileFixture.h"

#include "datasets/DataFileChecker.h"
#include "datasets/InMemorySet.h"
#include "datasets/SharedFunctions.h"

namespace {

using LabelsRowTest = RunFileFixture;

// The labels a set answers for, column by column from 0 until one is refused, and at most one
// past its last column: a set with a label per column gives exactly as many as it has columns.
QStringList labelsOf(IDataSet3& set)
{
    QStringList labels;
    for (int32_t c = 0; c <= set.Columns(); ++c) {
        try {
            labels << set.GetLabel(c);
        } catch (const NumberedError&) {
            break;
        }
    }
    return labels;
}

const QString kLabelCountMessage = "The number of labels is different from the number of data columns.";

}  // namespace

TEST_F(LabelsRowTest, TheSeparatorCutsTheLabelsRowAlikeEverywhere)
{
    const struct {
        const char* name;
        QByteArray bytes;
        SeparatorEnum separator;
        QStringList labels;  // empty: the check refuses the file with `tooMany`
    } cases[] = {
        {"Tab", "body mass\theight\ty\r\n70\t1.8\t3\r\n", seTab, {"body mass", "height", "y"}},
        {"comma", " body mass , height,y\r\n70,1.8,3\r\n", seComma, {"body mass", "height", "y"}},
        {"semicolon", "body mass;height ;y\r\n70;1.8;3\r\n", seSemiColon, {"body mass", "height", "y"}},
        {"Tab, inner blanks kept",
         "waist  size\t\xce\xb2\xce\xac\xcf\x81\xce\xbf\xcf\x82 (kg)\ty\r\n1\t2\t3\r\n",
         seTab,
         {"waist  size", QString::fromUtf8("\xce\xb2\xce\xac\xcf\x81\xce\xbf\xcf\x82 (kg)"), "y"}},
        {"comma, empty label", "x,,y\r\n1,2,3\r\n", seComma, {"x", "", "y"}},
        {"space", "body_mass height y\r\n70 1.8 3\r\n", seSpace, {"body_mass", "height", "y"}},
        {"space, a label with a blank", "body mass height y\r\n70 1.8 3\r\n", seSpace, {}},
        {"comma, labels in quotes as R writes them",
         "\"x\",\"body, mass\",\"say \"\"hi\"\"\"\r\n1,2,3\r\n",
         seComma,
         {"x", "body, mass", "say \"hi\""}},
        {"space, labels in quotes", "\"body mass\" \"\" y\r\n70 1.8 3\r\n", seSpace, {"body mass", "", "y"}},
        {"comma, a quote never closed", "\"x,y\r\n1,2\r\n", seComma, {"\"x", "y"}},
        {"Tab, one label too many", "body mass\theight\tage\ty\r\n70\t1.8\t3\r\n", seTab, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeFile("labels.txt", c.bytes);
        DataFileChecker checker;
        SeparatorEnum separator = c.separator;
        QString message;
        const bool valid = checker.IsValidDataSet(file, true, separator, message);
        if (c.labels.isEmpty()) {
            EXPECT_FALSE(valid);
            EXPECT_EQ(message, kLabelCountMessage);
            continue;
        }
        ASSERT_TRUE(valid) << message.toStdString();

        InMemorySet memory;
        IDataSet3& preview = memory;
        preview.Parse(file, c.separator, true, dsTrainingSet);
        EXPECT_EQ(labelsOf(preview), c.labels);

        std::unique_ptr<DataSet3> stored = newSet();
        stored->Parse(file, c.separator, true, dsTrainingSet);
        EXPECT_EQ(labelsOf(*stored), c.labels);
        // The run file keeps them as they are.
        ASSERT_TRUE(stored->Save(stream(), dsTrainingSet));
        EXPECT_EQ(labelsOf(*loadedSet(dsTrainingSet)), c.labels);
    }

    // Labels stored before keep their quotes: only a text file's reading drops them.
    std::unique_ptr<DataSet3> stored = newSet();
    stored->Parse(writeFile("labels.txt", "x,y\r\n1,2\r\n"), seComma, true, dsTrainingSet);
    ASSERT_TRUE(stored->Save(stream(), dsTrainingSet));
    db->execute("UPDATE DataSetLabels SET label = '\"' || label || '\"' WHERE SetId = 1");
    EXPECT_EQ(labelsOf(*loadedSet(dsTrainingSet)), QStringList({"\"x\"", "\"y\""}));
}

// Labels rows with outer, doubled and lone separators, and quoted labels holding the separator, a
// quote and blanks, over rows of one to four columns, at each separator ("_" in the cases stands
// for it). A space cuts as in the data rows, where its outer ones and runs count once; the other
// separators cut at each one. A file the check accepts keeps one label per column in the preview,
// the stored set and the run file opened again; any other is refused with the count message.
TEST_F(LabelsRowTest, AnAcceptedLabelsRowGivesOneLabelPerColumnEverywhere)
{
    // Two data rows of 1 to 4 columns, by their column count.
    const QByteArray rows[] = {"", "5\r\n7\r\n", "1_2\r\n3_4\r\n", "0_1.0_3.0\r\n1_2.0_4.0\r\n",
                               "1_2_3_4\r\n5_6_7_8\r\n"};
    const struct {
        const char* line;
        int columns;
        QStringList spaced;  // the labels at the space separator; empty: refused
        QStringList cut;     // the labels at the others; empty: refused
    } cases[] = {
        {"_x_y", 3, {}, {"", "x", "y"}},
        {"_x_y", 2, {"x", "y"}, {}},
        {"x_y_", 3, {}, {"x", "y", ""}},
        {"x_y_", 2, {"x", "y"}, {}},
        {"x__y", 3, {}, {"x", "", "y"}},
        {"x__y", 2, {"x", "y"}, {}},
        {"___", 4, {}, {"", "", "", ""}},
        {"___", 2, {}, {}},
        {"___", 1, {""}, {}},
        {"   ", 1, {""}, {""}},
        {"   ", 2, {}, {}},
        {R"("a_b"_" say ""hi"" "_y)", 3, {"a_b", R"( say "hi" )", "y"}, {"a_b", R"( say "hi" )", "y"}},
        {R"( "a_b" __ " c " )", 2, {"a_b", " c "}, {}},
        {R"("a_b"_" c ")", 2, {"a_b", " c "}, {"a_b", " c "}},
    };
    for (const SeparatorEnum separator : {seSpace, seTab, seComma, seSemiColon}) {
        const QByteArray text = SeparatorToString(separator).toLatin1();
        for (const auto& c : cases) {
            QByteArray bytes = QByteArray(c.line).replace('_', text) + "\r\n";
            bytes += QByteArray(rows[c.columns]).replace('_', text);
            QStringList expected = separator == seSpace ? c.spaced : c.cut;
            for (QString& label : expected)
                label.replace('_', QString::fromLatin1(text));
            SCOPED_TRACE(QString::fromLatin1(bytes).toStdString());
            const QString file = writeFile("labels.txt", bytes);

            DataFileChecker checker;
            SeparatorEnum given = separator;
            QString message;
            const bool valid = checker.IsValidDataSet(file, true, given, message);
            if (expected.isEmpty()) {
                EXPECT_FALSE(valid);
                // The count message, with a hint after it where the line names no first column.
                EXPECT_TRUE(message.startsWith(kLabelCountMessage)) << message.toStdString();
                continue;
            }
            ASSERT_TRUE(valid) << message.toStdString();
            ASSERT_EQ(expected.size(), c.columns);

            InMemorySet memory;
            IDataSet3& preview = memory;
            preview.Parse(file, separator, true, dsTrainingSet);
            EXPECT_EQ(preview.Columns(), c.columns);
            EXPECT_EQ(labelsOf(preview), expected);

            std::unique_ptr<DataSet3> stored = newSet();
            stored->Parse(file, separator, true, dsTrainingSet);
            EXPECT_EQ(asSet(*stored).Columns(), c.columns);
            EXPECT_EQ(labelsOf(*stored), expected);
            ASSERT_TRUE(stored->Save(stream(), dsTrainingSet));
            stored.reset();
            std::unique_ptr<DataSet3> reopened = loadedSet(dsTrainingSet);
            EXPECT_EQ(asSet(*reopened).Columns(), c.columns);
            EXPECT_EQ(labelsOf(*reopened), expected);
        }
    }
}
