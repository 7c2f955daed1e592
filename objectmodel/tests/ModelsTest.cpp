/*
 * Exercises the history of models a run keeps: numbering and selection on creation, keys and
 * positions, clearing, replacing and the change flag. Googletest builds a new fixture object for
 * each test, so each one starts with an empty history and a run of head 2 and one gene. Models
 * enter mostly through create, and the tests read them back by position, by id or by enumeration.
 * Positions and ids both count from 1.
 */
#include "objectmodel/Models.h"
#include "objectmodel/Errors.h"
#include "objectmodel/Model.h"
#include "objectmodel/Run.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/RunFixtures.h"

namespace {

class ModelsTest : public ::testing::Test {
protected:
    // A history of n models made through CreateModel, model k with generation 10 k.
    void create(int n)
    {
        for (int k = 1; k <= n; ++k)
            history.CreateModel(run)->SetGenerations(10 * k);
    }

    std::vector<int32_t> ids() const
    {
        // Ids are gathered in enumeration order, so comparing the result checks the order of the
        // models as well as their numbers.
        std::vector<int32_t> result;
        for (const std::shared_ptr<Model>& model : history.NewEnum())
            result.push_back(model->Id());
        return result;
    }

    std::shared_ptr<::Run> run = makeRun(2, 1);
    Models history;
};

}  // namespace

TEST_F(ModelsTest, CreateModelNumbersSelectsAndMakesCurrent)
{
    const std::shared_ptr<Model> first = history.CreateModel(run);
    EXPECT_EQ(first->Id(), 1);
    EXPECT_TRUE(first->Selected());
    EXPECT_EQ(history.CurrentModelIndex(), 1);
    EXPECT_EQ(history.CurrentModel(), first);
    // With head 2 and functions of at most two arguments the tail is 2 * (2 - 1) + 1 = 3, so one
    // gene has 5 symbols.
    EXPECT_EQ(first->ChromosomeLength(), 5);

    create(4);
    // The first model and the four from create hold ids 1 to 5, so this one must get 6.
    const std::shared_ptr<Model> sixth = history.CreateModel(run);
    EXPECT_EQ(sixth->Id(), 6);
    EXPECT_FALSE(first->Selected());
    EXPECT_EQ(history.Item(history.count()), sixth);
    EXPECT_TRUE(history.IsDirty());
}

TEST_F(ModelsTest, AddWithoutKeyAnswersTheNewPositionInNineDigits)
{
    create(3);
    QString key;
    // The key goes in empty and Add writes the new position into it, padded with zeros: three
    // models before, so 4 becomes 000000004.
    const std::shared_ptr<Model> added = history.Add(std::make_shared<Model>(), key);
    EXPECT_EQ(key, "000000004");
    EXPECT_EQ(history.Item(4), added);
    // The answered text is not a key of the history; looking a model up by it raises error 5.
    EXPECT_EQ(errorNumber([&] { history.Item(key); }), 5);

    QString named = "best";
    history.Add(std::make_shared<Model>(), named);
    // Lookup by key ignores case, and the named model still has its position, 5.
    EXPECT_EQ(history.Item("BEST"), history.Item(5));
    // A key already in use is refused with error 457, and the count stays at 5.
    EXPECT_EQ(errorNumber([&] { history.Add(std::make_shared<Model>(), named); }), 457);
    EXPECT_EQ(history.count(), 5);
}

TEST_F(ModelsTest, PositionsOutsideTheHistoryRaise)
{
    EXPECT_EQ(errorNumber([&] { history.CurrentModel(); }), ErrorSubscriptOutOfRange);
    create(2);
    // The setter accepts 3 although there are two models; the range is checked when the current
    // model is asked for.
    history.SetCurrentModelIndex(3);
    EXPECT_EQ(errorNumber([&] { history.CurrentModel(); }), ErrorSubscriptOutOfRange);
    EXPECT_EQ(errorNumber([&] { history.Remove(0); }), ErrorSubscriptOutOfRange);
}

TEST_F(ModelsTest, SetModelCurrentSelectsByIdAndKeepsAnUnknownIndex)
{
    create(3);
    history.SetModelCurrent(2);
    EXPECT_FALSE(history.Item(1)->Selected());
    EXPECT_TRUE(history.Item(2)->Selected());
    EXPECT_FALSE(history.Item(3)->Selected());
    // No model has id 9. The index is stored all the same, and the selection is taken from every
    // model.
    history.SetModelCurrent(9);
    EXPECT_EQ(history.CurrentModelIndex(), 9);
    for (const std::shared_ptr<Model>& model : history.NewEnum())
        EXPECT_FALSE(model->Selected());
}

TEST_F(ModelsTest, ClearAllExceptCurrentKeepsTheCurrentModelAsTheFirst)
{
    create(5);
    history.SetModelCurrent(3);
    const std::shared_ptr<Model> third = history.Item(3);
    history.ClearAllExceptCurrent();
    ASSERT_EQ(history.count(), 1);
    // The same object survives, but id 3 becomes 1 and the 30 generations that create gave it go
    // back to 0.
    EXPECT_EQ(history.Item(1), third);
    EXPECT_EQ(third->Id(), 1);
    EXPECT_TRUE(third->Selected());
    EXPECT_EQ(third->Generations(), 0);
    EXPECT_EQ(history.CurrentModelIndex(), 1);
}

TEST_F(ModelsTest, ReplaceKeepsPositionAndId)
{
    create(3);
    history.SetIsDirty(false);
    auto stranger = std::make_shared<Model>();
    stranger->SetId(7);
    // The model to be replaced is not in the history, so Replace answers false and leaves the
    // three models alone.
    EXPECT_FALSE(history.Replace(stranger, std::make_shared<Model>()));
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3}));

    auto fresh = std::make_shared<Model>();
    // The history reports the flags of its models too. A changed replacement would make the last
    // check fail even if Replace itself marks nothing.
    fresh->SetIsDirty(false);
    EXPECT_TRUE(history.Replace(history.Item(2), fresh));
    EXPECT_EQ(history.Item(2), fresh);
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(history.IsDirty());
}

TEST_F(ModelsTest, ChangeFlagCoversTheModels)
{
    create(2);
    history.SetIsDirty(false);
    EXPECT_FALSE(history.IsDirty());
    // A change in one model shows in the history, and clearing the flag of the history clears that
    // of the model.
    history.Item(2)->SetTrainingFitness(3);
    EXPECT_TRUE(history.IsDirty());
    history.SetIsDirty(false);
    EXPECT_FALSE(history.Item(2)->IsDirty());
    history.Remove(1);
    EXPECT_TRUE(history.IsDirty());

    history.SetIsDirty(false);
    // Clear leaves the change flag as it was, unlike Remove above, and puts the current index back
    // to 0.
    history.Clear();
    EXPECT_FALSE(history.HasModels());
    EXPECT_EQ(history.CurrentModelIndex(), 0);
    EXPECT_FALSE(history.IsDirty());
}
