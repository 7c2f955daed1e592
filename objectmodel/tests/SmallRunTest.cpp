/*
 * Creates small run files of several kinds, loads them back and lets the matching engine evolve
 * each one. Every case goes through the same file: it is written and disconnected, loaded to check
 * algorithm, category and row counts, disconnected again and then handed to the engine by path. A
 * case passes when the engine reports Done and a count above zero.
 */
#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "platform/EngineLibrary.h"

#include "EvolveFF/EngineApi.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include <QTemporaryDir>

namespace {

// Evolves the run file for five generations through the engine of its kind.
int32_t evolveFile(const QString& path, bool constants, int32_t& count)
{
    // Named variables keep the bytes alive during the engine call, which gets bare pointers into
    // them.
    const QByteArray runPath = path.toUtf8();
    const QByteArray bestPath = (path + ".best").toUtf8();
    // The two libraries export the same name with different signatures: the constants engine takes
    // one more pointer and number before the count.
    if (constants) {
        const auto evolve =
            platform::engineFunction<EngineExports::Constants::EvolveMainFF>("libOstrelnc.so", "EvolveMainFF");
        return evolve(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 5, 0, 0, 0, 0, runPath.constData(),
                      bestPath.constData(), nullptr, 0, nullptr, 0, &count);
    }
    const auto evolve = platform::engineFunction<EngineExports::Plain::EvolveMainFF>("libOstrel.so", "EvolveMainFF");
    return evolve(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 5, 0, 0, 0, 0, runPath.constData(),
                  bestPath.constData(), nullptr, 0, &count);
}

}  // namespace

TEST(SmallRunTest, EveryKindIsSavedWholeAndEvolves)
{
    struct Case {
        testruns::SmallRunOptions options;
        int32_t trainingRows;
        int32_t testingRows;  // -1: no testing set
        int32_t heldBack;
    };
    // The last case holds back 4 samples from the training rows, 21 - 4 = 17. A time series has 24
    // testing rows even without the testingSet option.
    const Case cases[] = {
        {{}, 10, -1, 0},
        {{.constants = true}, 10, -1, 0},
        {{.testingSet = true}, 10, 5, 0},
        {{.constants = true, .testingSet = true}, 10, 5, 0},
        {{.timeSeries = true}, 21, 24, 0},
        {{.constants = true, .testingSet = true, .timeSeries = true}, 17, 24, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.options.constants << c.options.testingSet << c.options.timeSeries);
        QTemporaryDir dir;
        const QString path = dir.filePath("run.dov");
        testruns::createSmallRun(path, c.options)->Disconnect(0);

        auto run = std::make_shared<::Run>();
        ASSERT_TRUE(run->Load(path, true));
        EXPECT_EQ(run->Algorithm(), c.options.constants ? atBasicRand : atBasic);
        EXPECT_EQ(run->ProblemCategory(), c.options.timeSeries ? TimeSeries : FunctionFinding);
        EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Rows(), c.trainingRows);
        EXPECT_EQ(run->GetDataSet(dsTestingSet) ? run->GetDataSet(dsTestingSet)->Rows() : -1, c.testingRows);
        if (c.options.timeSeries) {
            EXPECT_EQ(valueOf(*run, "set_gen#tsTestSamples").toInt(), c.heldBack);
            EXPECT_EQ(valueOf(*run, "set_gen#tsEmbeddDim").toInt(), 3);
        }
        // Lets go of the file before the engine opens it.
        run->Disconnect(0);

        int32_t count = 0;
        EXPECT_EQ(evolveFile(path, c.options.constants, count), EngineResult::Done);
        EXPECT_GT(count, 0);
    }
}
