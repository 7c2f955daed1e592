/*
 * Checks the tree of runs: how it is built from the runs, which view and picture its nodes carry,
 * and how the current run is marked in bold. The nodes are found by key, the key of the run alone
 * or followed by "|" and the name of the child node. BuildRunTree has to come before the calls
 * that change pictures or bold type, as these work on nodes already in the tree.
 */
#include "shell/SharedUIFunctions.h"
#include "shell/TreeView.h"

#include "shell/core/RunFiles.h"
#include "shell/core/SettingsStore.h"

#include "shelltest/ShellTestContext.h"

#include "testruns/RunFixtures.h"

#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "objectmodel/Runs.h"

#include "TestText.h"

#include <gtest/gtest.h>

namespace {

// Runs held in memory, named and keyed as the main window keeps them.
class RunTreeTest : public ::testing::Test {
protected:
    RunTreeTest() { tree.setImageList(shell::ImageList::treeImages()); }

    // Returns the run that AddRun gives back. A name already taken gets a key of its own: the
    // second "Sales" becomes "Sales001".
    std::shared_ptr<::Run> add(const QString& name, int category = 0)
    {
        std::shared_ptr<::Run> run = makeRun(6, 3);
        putValue(*run, "run_gen", "RunName", name, 8);
        putValue(*run, "set_gen", "ProblemCategory", static_cast<int16_t>(category), 2);
        return shell::AddRun(run, runs);
    }

    QTreeWidgetItem* node(const QString& key) { return tree.findNode(key); }
    // The key has to be in the tree, because the node is used without a check.
    bool bold(const QString& key) { return node(key)->font(0).bold(); }

    // Members are constructed in this order and destroyed in reverse, so the folder is there
    // before the settings store and outlasts it.
    shelltest::SettingsFolder folder;
    shell::SettingsStore settings;
    shell::TreeView tree;
    Runs runs;
};

}  // namespace

TEST_F(RunTreeTest, ATimeSeriesShowsPredictionsAndTheResultsNodeTheStoredView)
{
    add("Sales");
    add("Weather", 2);
    // The stored view goes into the tag of the Results node only; the Predictions node of a time
    // series has 0 in its place.
    settings.write(shell::settings::ResultsMode, "CHART1");

    QTreeWidgetItem* last = shell::BuildRunTree(runs, tree, "Weather", settings);

    EXPECT_EQ(shell::TreeView::key(last), "Weather");
    EXPECT_EQ(node("Sales|Results")->text(0), "Results");
    EXPECT_EQ(shell::TreeView::tag(node("Sales|Results")), "@;RESULTS;CHART1");
    EXPECT_EQ(node("Weather|Results")->text(0), "Predictions");
    EXPECT_EQ(shell::TreeView::tag(node("Weather|Results")), "@;PREDICTIONS;0");
    EXPECT_FALSE(bold("Sales"));
    EXPECT_TRUE(bold("Weather"));
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);

    // Without runs there is no node to return, and the old tree is cleared together with its root.
    EXPECT_EQ(shell::BuildRunTree(*std::make_unique<Runs>(), tree, "Weather", settings), nullptr);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_F(RunTreeTest, TheRunNodePictureFollowsTheHistory)
{
    const std::shared_ptr<::Run> run = add("Sales");
    shell::BuildRunTree(runs, tree, "Sales", settings);
    EXPECT_EQ(shell::TreeView::image(node("Sales|Run")), "RESULTSOFF");

    // The 39 entries match 3 genes of 13 positions each, a head of 6 and a tail of 7.
    run->RunModels()->Add(makeModel(run, std::vector<int32_t>(39, -1)));
    // Changes the picture in the tree as it stands; building the tree again has to reach the same
    // picture from the history.
    shell::UpdateRunNodeImage(*run, tree);
    EXPECT_EQ(shell::TreeView::image(node("Sales|Run")), "RESULTSON");
    shell::BuildRunTree(runs, tree, "Sales", settings);
    EXPECT_EQ(shell::TreeView::image(node("Sales|Run")), "RESULTSON");
    // Turns the picture off although the model is still in the history.
    shell::SetRunNodeResultsOff(*run, tree);
    EXPECT_EQ(shell::TreeView::image(node("Sales|Run")), "RESULTSOFF");

    // Without a tree to show it, nothing happens.
    shell::ClearNodes(tree);
    shell::UpdateRunNodeImage(*run, tree);
}

TEST_F(RunTreeTest, BoldMarksTheRunOfANode)
{
    add("Sales");
    const std::shared_ptr<::Run> second = add("Sales");
    shell::BuildRunTree(runs, tree, "Sales", settings);
    EXPECT_TRUE(bold("Sales"));

    // A child node stands for its run: the run's node becomes bold, the child does not.
    shell::MarkCurrentRunNode(node("Sales001|Settings"), tree);
    EXPECT_FALSE(bold("Sales"));
    EXPECT_TRUE(bold("Sales001"));
    EXPECT_FALSE(bold("Sales001|Settings"));

    // The root belongs to no run, so no run is left in bold.
    shell::MarkCurrentRunNode(node("theRoot"), tree);
    EXPECT_FALSE(bold("Sales001"));

    shell::SelectRunNode("Samples", *second, tree);
    EXPECT_EQ(tree.currentItem(), node("Sales001|Samples"));
    EXPECT_TRUE(bold("Sales001"));
    EXPECT_FALSE(bold("Sales"));

    shell::BoldNode(node("Sales"), tree);
    EXPECT_TRUE(bold("Sales"));
    EXPECT_FALSE(bold("Sales001"));
    EXPECT_EQ(shell::FindNodeByKey("Sales|History", tree), node("Sales|History"));
    // Keys are compared with their case.
    EXPECT_EQ(shell::FindNodeByKey("sales|History", tree), nullptr);
}
