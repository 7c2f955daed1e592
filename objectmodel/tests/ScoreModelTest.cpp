/*
 * Scores a model's codes directly against a run and watches the run's file and dirty flag. The
 * fixture saves the run once, so each test starts with a file to compare against. A run marked as
 * changed is written out before scoring and still counts as changed afterwards.
 */
#include "objectmodel/Dictionary.h"
#include "objectmodel/FF.h"

#include "testruns/ProgramFolderWithoutEngines.h"
#include "testruns/RunStoreFixture.h"

namespace {

class ScoreModelTest : public RunStoreFixture {
protected:
    void SetUp() override
    {
        RunStoreFixture::SetUp();
        addSets();
        addModels({0, 5});
        ASSERT_TRUE(run->Save(path, pwAllMinusSets));
    }

    QString storedName()
    {
        Dictionary stored;
        stored.Init(200, 50);
        EXPECT_TRUE(stored.Load(stream(), {}));
        return stored.GetValue("run_gen#RunName").Value.toString();
    }
};

}  // namespace

TEST_F(ScoreModelTest, OnlyAChangedRunIsSavedFirstAndStaysChanged)
{
    const std::shared_ptr<Model> model = run->RunModels()->Item(1);
    std::vector<double> constants;
    model->GetRandomConstants(constants);
    double fitness = 0;

    run->SetIsDirty(false);
    run->SetName("unsaved");
    // Clearing the flag after the rename leaves a name in memory that the file lacks, so an
    // unwanted save would change the hash.
    run->SetIsDirty(false);
    const QByteArray before = fileHash();
    FF::ScoreModelRand(*run, codesOf(*model), constants, fitness);
    EXPECT_EQ(fileHash(), before);
    EXPECT_FALSE(run->IsDirty());

    run->SetIsDirty(true);
    FF::ScoreModelRand(*run, codesOf(*model), constants, fitness);
    EXPECT_EQ(storedName(), "unsaved");
    EXPECT_TRUE(run->IsDirty());
}

TEST_F(ScoreModelTest, AMissingEngineLibraryGivesMinus3AndLeavesTheFitness)
{
    const ProgramFolderWithoutEngines folder;
    const std::shared_ptr<Model> model = run->RunModels()->Item(1);
    // A start value that a failed call must leave alone.
    double fitness = 7.5;
    EXPECT_EQ(FF::ScoreModel(*run, codesOf(*model), fitness), -3);
    EXPECT_EQ(FF::ScoreModelRand(*run, codesOf(*model), {1, 2, 3, 4, 5, 6}, fitness), -3);
    EXPECT_EQ(fitness, 7.5);
}
