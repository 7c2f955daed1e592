/*
 * Takes a small run through the evolution engine and back: the engine evolves the run file, its
 * best-models file is read into the run's history, and the run is saved. One test reopens that
 * file and compares models and scores, the other gives typed seeds to the engine to rate. Both are
 * run with and without random constants, and the test parameter picks the engine library, its
 * argument list and the scoring call. Each test starts with evolveAndSave, which gives the run its
 * current model.
 */
#include "objectmodel/FF.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "platform/EngineLibrary.h"

#include "EvolveFF/EngineApi.h"

#include "testruns/ModelExpectations.h"
#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The small run of target = x + y with a testing set, with or without random constants, through
// the engine of its kind.
class EngineRoundTripTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("run.dov");
        run = testruns::createSmallRun(path, {.constants = constants(), .testingSet = true});
    }

    bool constants() const { return GetParam(); }

    // Evolves the run for 40 generations with a testing pass, writing the best-models file.
    int32_t evolve(const QString& bestModels)
    {
        // The engine receives bare pointers into these arrays, so they are named variables that
        // outlive the call.
        const QByteArray runPath = path.toUtf8();
        const QByteArray bestPath = bestModels.toUtf8();
        int32_t count = 0;
        if (constants()) {
            // The two engines export the same name with different signatures: this one takes one
            // more pointer and number before the count. A library or function that is not found
            // gives -1, which evolveAndSave reports as a failure.
            const auto evolveMain =
                platform::engineFunction<EngineExports::Constants::EvolveMainFF>("libOstrelnc.so", "EvolveMainFF");
            if (evolveMain == nullptr)
                return -1;
            return evolveMain(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 40, 0, 0, -1, 0,
                              runPath.constData(), bestPath.constData(), nullptr, 0, nullptr, 0, &count);
        }
        const auto evolveMain =
            platform::engineFunction<EngineExports::Plain::EvolveMainFF>("libOstrel.so", "EvolveMainFF");
        if (evolveMain == nullptr)
            return -1;
        return evolveMain(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 40, 0, 0, -1, 0, runPath.constData(),
                          bestPath.constData(), nullptr, 0, &count);
    }

    // The return value is the engine's status, 0 for success; the score itself comes back through
    // fitness.
    int32_t score(::Run& target, const Model& model, double& fitness)
    {
        std::vector<double> values;
        model.GetRandomConstants(values);
        return constants() ? FF::ScoreModelRand(target, codesOf(model), values, fitness)
                           : FF::ScoreModel(target, codesOf(model), fitness);
    }

    // The run's evolved models, read into its history and saved.
    void evolveAndSave()
    {
        const QString bestModels = dir.filePath("best.bin");
        ASSERT_EQ(evolve(bestModels), 0);
        // FromScratch appends to the history, so it is emptied first and the new models are
        // numbered from 1.
        run->RunModels()->Clear();
        run->RunModels()->FromScratch(run, bestModels);
        EXPECT_FALSE(QFileInfo::exists(bestModels));
        ASSERT_TRUE(run->HasModels());
        ASSERT_TRUE(run->Save(path, pwAllMinusSets));
    }

    // Declared before the run, hence destroyed after it: the run object is gone when the directory
    // and its files are removed.
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<::Run> run;
};

}  // namespace

TEST_P(EngineRoundTripTest, AnEvolvedRunReopensWithTheSameModelsAndScores)
{
    evolveAndSave();
    const Model& best = *run->RunModels()->CurrentModel();
    // Ids count from 1 and the last model read is the current one, so its id equals the count.
    EXPECT_EQ(best.Id(), run->RunModels()->count());
    EXPECT_GT(best.TrainingFitness(), 0);
    EXPECT_EQ(best.TrainingFitnessMax(), 1000);
    EXPECT_EQ(best.TestingFitnessMax(), 500);
    EXPECT_EQ(best.RandomConstantsReady(), constants());
    // The first run gives up its connection before a second one opens the same file.
    run->Disconnect(0);

    auto reopened = std::make_shared<::Run>();
    ASSERT_TRUE(reopened->Load(path, true));
    expectSameModels(*reopened->RunModels(), *run->RunModels());
    EXPECT_EQ(reopened->Algorithm(), constants() ? atBasicRand : atBasic);
    EXPECT_EQ(reopened->GetDataSet(dsTestingSet)->Rows(), 5);

    const Model& current = *reopened->RunModels()->CurrentModel();
    // The stored fitness was checked to be above 0, so a score that was never written would show
    // as -5.
    double fitness = -5;
    EXPECT_EQ(score(*reopened, current, fitness), 0);
    EXPECT_DOUBLE_EQ(fitness, current.TrainingFitness());
}

TEST_P(EngineRoundTripTest, TheEngineRatesTypedSeeds)
{
    evolveAndSave();
    Model& model = *run->RunModels()->CurrentModel();
    const double stored = model.TrainingFitness();
    const auto fromString = [&](const QString& seed, QString& error, double& fitness) {
        return constants() ? model.FromStringRand(seed, error, fitness) : model.FromString(seed, error, fitness);
    };
    QString error;
    double fitness = 0;
    // The model's own expression, written out and typed back in, must be rated exactly as the
    // model was.
    ASSERT_TRUE(fromString(model.ToKarva(BreakGenes), error, fitness)) << error.toStdString();
    EXPECT_DOUBLE_EQ(fitness, stored);
    EXPECT_DOUBLE_EQ(model.TrainingFitness(), stored);

    // Three genes of head 6 and tail 7; in runs with constants the Dc domain follows.
    const QString zero = "-.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0.d0";
    // With a head of 6 the tail starts at position 7. The second plus is symbol 8, inside the
    // tail, where functions are not allowed.
    const QString tailFunction = "+.d0.d1.d0.d1.d0.d1.+.d1.d0.d1.d0.d1";
    const QString linking = "\r\n+\r\n";
    const std::vector<int32_t> codes = codesOf(model);
    // Each gene computes d0 - d0 = 0 and the linking plus adds three zeros, so the structure is
    // valid and only the fitness is refused.
    EXPECT_FALSE(fromString(zero + linking + zero + linking + zero, error, fitness));
    EXPECT_EQ(error, "The seed has zero fitness.");
    EXPECT_FALSE(fromString(tailFunction + linking + zero + linking + zero, error, fitness));
    EXPECT_EQ(error, "Invalid structure.");
    // The codes were copied before the two refused seeds, so this shows that a refusal leaves the
    // model as it was.
    EXPECT_EQ(codesOf(model), codes);
}

// The generator replaces the numeric suffix of the test names, so the parameter false appears as
// "Plain".
INSTANTIATE_TEST_SUITE_P(Engines, EngineRoundTripTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Constants" : "Plain"; });
