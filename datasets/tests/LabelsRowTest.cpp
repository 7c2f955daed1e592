// The labels row of a data file as the check, both data sets and a run file read it back.
#include "RunFileFixture.h"

#include "datasets/DataFileChecker.h"
#include "datasets/InMemorySet.h"

namespace {

using LabelsRowTest = RunFileFixture;

QStringList labelsOf(IDataSet3& set)
{
    QStringList labels;
    for (int32_t c = 0; c < set.Columns(); ++c)
        labels << set.GetLabel(c);
    return labels;
}

}  // namespace

TEST_F(LabelsRowTest, TheSeparatorCutsTheLabelsRowAlikeEverywhere)
{
    const QString tooMany = "The number of labels is different from the number of data columns.";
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
            EXPECT_EQ(message, tooMany);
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
