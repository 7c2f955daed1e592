/*
 * Checks how a run bound to a run file shares its database connection with its data sets, and what
 * reaches the file when a set is installed. The tests parse text into sets over that connection,
 * then look at the run's parameters, at the tables seen through the fixture's db, or at a second
 * dictionary loaded from the file.
 */
#include "objectmodel/Dictionary.h"
#include "objectmodel/Run.h"

#include "datasets/DataSet3.h"

#include "testruns/RunFileFixture.h"
#include "testruns/RunFixtures.h"

namespace {

// A run bound to the empty run file of the fixture.
class RunFileSetsTest : public RunFileFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the run then opens the path that it provides.
        RunFileFixture::SetUp();
        run->OpenConnection(path);
    }

    std::shared_ptr<::Run> run = std::make_shared<::Run>();
};

}  // namespace

TEST_F(RunFileSetsTest, InitDataSetLendsTheRunsConnection)
{
    run->InitDataSet(dsTrainingSet);
    const std::shared_ptr<IDataSet3> training = run->GetDataSet(dsTrainingSet);
    ASSERT_TRUE(std::dynamic_pointer_cast<DataSet3>(training));
    training->Parse(textFile("1 2 3\r\n4 5 6\r\n"), seSpace, false, dsTrainingSet);
    // Parse was called on the set, not on the run, so the sample and terminal counts are copied
    // over here. Three columns give two terminals, since the last column is not one.
    run->ReadSetsInformation();
    EXPECT_EQ(valueOf(*run, "data#train_Samples"), QVariant(2));
    EXPECT_EQ(valueOf(*run, "data#train_TerminalCount"), QVariant(2));
    EXPECT_TRUE(db->tableExists("TrainingSet000000"));
}

TEST_F(RunFileSetsTest, SetDataSetKeepsTheConnectionOpenAndSavesTheParameters)
{
    run->InitDataSet(dsTrainingSet);
    run->GetDataSet(dsTrainingSet)->Parse(textFile("1 2 3\r\n4 5 6\r\n"), seSpace, false, dsTrainingSet);

    // The data panel builds a testing set into the file and installs it; then a new training set.
    for (const auto& [type, text] : {std::pair{dsTestingSet, QByteArray("7 8 9\r\n")},
                                     std::pair{dsTrainingSet, QByteArray("1 1 1\r\n2 2 2\r\n3 3 3\r\n")}}) {
        auto set = std::make_shared<DataSet3>();
        set->Init({runConnection(*run->Connection())});
        set->Parse(textFile(text), seSpace, false, type);
        run->SetDataSet(set, type);
        // Installing a set replaces an earlier one, and that must not close the connection the run
        // still needs.
        ASSERT_NE(run->Connection(), nullptr);
        EXPECT_EQ(run->GetDataSet(type), set);
    }
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Rows(), 3);
    EXPECT_EQ(run->GetDataSet(dsTestingSet)->Rows(), 1);

    // No Save is called in this test, so the values found by a fresh dictionary were stored by
    // SetDataSet itself.
    Dictionary stored;
    stored.Init(200, 50);
    ASSERT_TRUE(stored.Load(stream(), {}));
    EXPECT_EQ(stored.GetValue("data#train_Samples").Value, QVariant(3));
    EXPECT_EQ(stored.GetValue("data#test_Samples").Value, QVariant(1));
    EXPECT_EQ(stored.GetValue("data#UseTestSet").Value, QVariant(1));
}
