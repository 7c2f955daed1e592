/*
 * Opens each sample run twice: first through RunSettingsReader, which looks up single values by
 * section and key, then through OpenRunFile, which builds the whole Run. One table row per sample
 * holds the figures expected from both passes, so a sample whose stored parameters and loaded data
 * sets disagree fails here.
 */
#include "shell/core/RunFiles.h"

#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "utilities/FileShared.h"

#include "platform/ProgramFolder.h"

#include "runreaders/RunSettingsReader.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <QFile>

// The five sample runs of the program folder open in the program and read as the engines read them.
TEST(SampleRunsTest, EverySampleOpensAndReadsThroughTheSettingsReader)
{
    const struct {
        const char* name;
        int category;
        int trainingSamples;
        int terminals;
        // Compared with the rows of the loaded testing set, not with a stored parameter. For
        // Sunspots_01 that is 309, the count of yearly values, while its training figure counts
        // windows: 309 - 10 = 299, less the 20 held back = 279.
        int testingSamples;
        int tsIsTesting;
        bool labels;  // the data files' labels row, as the wizard records it
    } samples[] = {
        {"Production_01", 0, 40, 2, 20, 0, true},
        {"Var1_01", 0, 41, 1, 14, 0, true},
        {"SI_01", 0, 10, 1, 10, 0, true},
        {"Cancer1_01", 1, 380, 30, 189, 0, true},
        // 309 yearly values in windows of ten, the last 20 windows held back: 279 training samples.
        {"Sunspots_01", 2, 279, 10, 309, 1, false},
    };
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.name);
        const QString path = platform::programFile(QLatin1String(sample.name) + QStringLiteral(".dov"));
        platform::RunSettingsReader reader;
        reader.Open(path);
        EXPECT_EQ(reader.GetLong("set_gen", "ProblemCategory"), sample.category);
        EXPECT_EQ(reader.GetLong("data", "train_Samples"), sample.trainingSamples);
        EXPECT_EQ(reader.GetLong("data", "train_TerminalCount"), sample.terminals);
        EXPECT_EQ(reader.GetLong("set_gen", "tsIsTesting"), sample.tsIsTesting);
        // A row with false leaves the label parameters unchecked; it does not demand that they are
        // 0.
        if (sample.labels) {
            EXPECT_EQ(reader.GetLong("data", "train_Labels"), 1);
            EXPECT_EQ(reader.GetLong("data", "test_Labels"), 1);
        }
        EXPECT_FALSE(reader.GetFunctionSetXml().isEmpty());

        const std::shared_ptr<::Run> run = shell::OpenRunFile(FileShared(), path);
        EXPECT_EQ(run->Name(), QLatin1String(sample.name));
        EXPECT_FALSE(run->Comments().isEmpty());
        // An assertion, as the next line dereferences the set; a failure ends the test, and later
        // samples are not tried.
        ASSERT_NE(run->GetDataSet(dsTestingSet), nullptr);
        EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), sample.testingSamples);
        if (sample.labels) {
            EXPECT_TRUE(run->GetDataSet(dsTrainingSet)->HasLabels());
        }
        // The path is taken before Dispose, so the removal below asks nothing of a disposed run.
        const QString work = run->Path();
        run->Dispose(true);
        QFile::remove(work);
    }
}
