/*
 * Checks the shell's helpers that work on plain values: tags, tree keys, window layout and
 * captions. None of the tests needs a window. Most run a table of inputs with the expected results
 * through one function, and the sizes in the layout tables follow from a few fixed margins, so a
 * changed margin shows up in many rows at once.
 */
#include "shell/core/MainLayout.h"
#include "shell/core/StringTable.h"
#include "shell/core/TagParser.h"
#include "shell/core/TreeKeys.h"

#include "utilities/NumberedError.h"

#include "TestText.h"

#include <gtest/gtest.h>

TEST(TagParserTest, TagsAreReadAndWrittenByField)
{
    // Fields are split at semicolons and counted from 0, the "@" being field 0; MakeTag's second
    // argument is therefore field 2.
    EXPECT_EQ(shell::MakeTag("DATA", "1"), "@;DATA;1");
    EXPECT_EQ(shell::GetTagField2(shell::MakeTag("RESULTS", "TABLE1")), "TABLE1");
    EXPECT_EQ(shell::GetTagField2("RESULTS;TABLE1"), "");
    EXPECT_EQ(shell::GetTagField("@;RUN;5", 1), "RUN");

    // Field 2 is replaced only in a text that starts with "@" and already has that field.
    // "SETTINGS;0;x" has three fields but no "@", and "@;MAIN" is not extended.
    const struct {
        QString tag;
        QString value;
        QString expected;
    } field2[] = {
        {"@;SETTINGS;0", "2", "@;SETTINGS;2"},
        {"SETTINGS;0;x", "2", "SETTINGS;0;x"},
        {"@;MAIN", "2", "@;MAIN"},
        {"", "2", ""},
    };
    // Each case is copied because SetTagField2 changes the tag in place and the table is const.
    for (auto c : field2) {
        shell::SetTagField2(c.value, c.tag);
        EXPECT_EQ(c.tag, c.expected);
    }

    // Only the field asked for counts, so the differing 0 and 5 do not matter. Letter case does,
    // and a field that one side lacks makes them unequal instead of raising an error.
    EXPECT_TRUE(shell::CompareTagField("@;RUN;0", "@;RUN;5", 1));
    EXPECT_FALSE(shell::CompareTagField("@;RUN;0", "@;run;0", 1));
    EXPECT_FALSE(shell::CompareTagField("@;RUN", "@;RUN;0", 2));
    EXPECT_TRUE(shell::IsTag("@;MAIN;Sales"));
    EXPECT_FALSE(shell::IsTag(""));
    EXPECT_FALSE(shell::IsTag("MAIN"));

    QString tag = "@;RUN;0";
    shell::SetTagField("CODE", 1, tag);
    EXPECT_EQ(tag, "@;CODE;0");
    // GetTagField raises error 9 for a missing field, where GetTagField2 answers with an empty
    // text.
    try {
        shell::GetTagField("@;RUN", 2);
        FAIL() << "no error beyond the last field";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 9);
    }
}

TEST(TreeKeysTest, KeysOfTheNodes)
{
    // The index is the node number. Node 0 has a fixed key without the run's, node 1 is the run
    // key alone, and numbers outside 0 to 9 give an empty key.
    const char* expected[] = {"theRoot",   "Sales",         "Sales|Samples", "Sales|Settings",    "Sales|Functions",
                              "Sales|Run", "Sales|Results", "Sales|Code",    "Sales|Predictions", "Sales|History",
                              ""};
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(shell::NodeKey("Sales", i), expected[i]) << i;
    EXPECT_EQ(shell::NodeKey("Sales", -1), "");
    EXPECT_EQ(shell::RunKeyFromNodeKey("Sales001|Run"), "Sales001");
    EXPECT_EQ(shell::RunKeyFromNodeKey("Sales001"), "Sales001");
    // The cut is at the first bar, not the last.
    EXPECT_EQ(shell::RunKeyFromNodeKey("a|b|c"), "a");
}

TEST(MainLayoutTest, SizeControlsKeepsTheSplitterInsideAndFillsTheRest)
{
    // The splitter is held between 1500 and outerWidth - 1500: at width 9000, 1000 becomes 1500
    // and 8000 becomes 7500. The tree starts below the toolbar and title strip, 420 + 300 = 720,
    // and ends above the status bar: 6000 - 720 - 300 = 4980.
    const struct {
        double x, outerWidth;
        bool toolbar, statusBar;
        double expectedX, treeTop, treeHeight;
    } cases[] = {
        {2310, 9000, true, true, 2310, 720, 4980},
        {1000, 9000, true, true, 1500, 720, 4980},
        {8000, 9000, true, true, 7500, 720, 4980},
        // A window narrower than 3000: the right bound wins, left of 1500.
        {2310, 2800, true, true, 1300, 720, 4980},
        {2310, 9000, false, true, 2310, 300, 5400},
        {2310, 9000, true, false, 2310, 720, 5280},
        {2310, 9000, false, false, 2310, 300, 5700},
    };
    for (const auto& c : cases) {
        shell::MainLayoutInput in;
        in.x = c.x;
        in.outerWidth = c.outerWidth;
        in.clientHeight = 6000;
        in.toolbarVisible = c.toolbar;
        in.toolbarHeight = 420;
        in.titleStripTop = c.toolbar ? 420 : 0;
        in.titleStripHeight = 300;
        in.statusBarVisible = c.statusBar;
        in.statusBarHeight = 300;
        const shell::MainLayout out = shell::SizeControls(in);
        SCOPED_TRACE(testing::Message() << "x " << c.x << " width " << c.outerWidth << " toolbar " << c.toolbar
                                        << " status " << c.statusBar);
        EXPECT_EQ(out.x, c.expectedX);
        EXPECT_EQ(out.tree.width, c.expectedX);
        EXPECT_EQ(out.splitter.left, c.expectedX);
        EXPECT_EQ(out.placeholder.left, c.expectedX + 40);
        // At x 2310 and width 9000 this is 9000 - 2450 - 20 = 6530.
        EXPECT_EQ(out.placeholder.width, c.outerWidth - (c.expectedX + 140) - 20);
        EXPECT_EQ(out.title0Width, c.expectedX);
        EXPECT_EQ(out.title1Left, c.expectedX + 60);
        EXPECT_EQ(out.title1Width, out.placeholder.width - 40);
        EXPECT_EQ(out.tree.top, c.treeTop);
        EXPECT_EQ(out.placeholder.top, c.treeTop);
        EXPECT_EQ(out.tree.height, c.treeHeight);
        EXPECT_EQ(out.placeholder.height, c.treeHeight);
        EXPECT_EQ(out.splitter.top, c.treeTop);
        EXPECT_EQ(out.splitter.height, c.treeHeight - 50);
    }
}

// The placeholder keeps its fractions and only the panel is rounded: 2350.5 goes down to 2350 and
// 6529.5 up to 6530, the even neighbour each time. The expected height also rests on the defaults
// of the input fields left unset here.
TEST(MainLayoutTest, ThePanelGetsWholeTwipsRoundedHalfToEven)
{
    shell::MainLayoutInput in;
    in.x = 2310.5;
    in.outerWidth = 9000;
    in.clientHeight = 6000.5;
    const shell::MainLayout out = shell::SizeControls(in);
    EXPECT_EQ(out.placeholder.left, 2350.5);
    EXPECT_EQ(out.panel.left, 2350);
    EXPECT_EQ(out.placeholder.width, 6529.5);
    EXPECT_EQ(out.panel.width, 6530);
    EXPECT_EQ(out.panel.height, 5700);
}

TEST(MainLayoutTest, TheFirstWindowScalesToTheFontGrowsToThePanelsAndFitsTheScreen)
{
    // The start is 9000 by 7000 times the font scale. A panel widens that to splitter + panel +
    // 160 if larger, as 2310 + 10000 + 160 = 12470, and heightens it to panel + chromeHeight, as
    // 9000 + 1500 = 10500. The room bounds the result last, and a room of 0 sets no bound.
    const struct {
        const char* what;
        double fontScale, splitter, panelWidth, panelHeight, roomWidth, roomHeight;
        double width, height;
    } cases[] = {
        {"the design size", 1, 2310, 0, 0, 0, 0, 9000, 7000},
        {"a larger font", 1.25, 2310, 0, 0, 0, 0, 11250, 8750},
        {"a panel wider and higher than that", 1, 2310, 10000, 9000, 0, 0, 12470, 10500},
        {"the splitter counts at least 1500", 1, 600, 10000, 0, 0, 0, 11660, 7000},
        {"bounded by the screen", 1.25, 2310, 10000, 9000, 12000, 8000, 12000, 8000},
        {"a screen with room to spare", 1, 2310, 0, 0, 20000, 15000, 9000, 7000},
    };
    for (const auto& c : cases) {
        shell::FirstWindowInput in;
        in.fontScale = c.fontScale;
        in.splitter = c.splitter;
        in.panelWidth = c.panelWidth;
        in.panelHeight = c.panelHeight;
        in.chromeHeight = 1500;
        in.roomWidth = c.roomWidth;
        in.roomHeight = c.roomHeight;
        const shell::WindowSize size = shell::FirstWindowSize(in);
        EXPECT_EQ(size.width, c.width) << c.what;
        EXPECT_EQ(size.height, c.height) << c.what;
    }
}

TEST(MainLayoutTest, TheDraggedBarFollowsThePointerInsideTheWindow)
{
    // The bar is half as wide as the splitter, 151 giving 75 with the half dropped, and 20 lower.
    const shell::TwipsRect bar = shell::SplitterBar({2310, 300, 151, 5000});
    EXPECT_EQ(bar.left, 2310);
    EXPECT_EQ(bar.top, 300);
    EXPECT_EQ(bar.width, 75);
    EXPECT_EQ(bar.height, 4980);
    // A width of halves is taken as a whole number first, halves to even.
    EXPECT_EQ(shell::SplitterBar({0, 0, 150.5, 20}).width, 75);
    // 151.5 becomes 152 before halving, hence 76; halving first and dropping the fraction would
    // give 75.
    EXPECT_EQ(shell::SplitterBar({0, 0, 151.5, 20}).width, 76);

    // The left edge stays between 250 and the width less 250, here 9000 - 250 = 8750. The rows on
    // either side of each bound pin down that the bounds themselves are allowed.
    const struct {
        double position;
        double left;
    } cases[] = {{-4000, 250}, {249, 250}, {250, 250}, {4000, 4000}, {8750, 8750}, {8751, 8750}, {20000, 8750}};
    for (const auto& c : cases)
        EXPECT_EQ(shell::SplitterBarLeft(c.position, 9000), c.left) << c.position;
}

TEST(StringTableTest, CaptionsByNumber)
{
    const struct {
        int id;
        const char* text;
    } cases[] = {{20, "Tahoma"},        {21, "8"},        {1000, "&Run"},
                 {1069, "Save &as..."}, {1087, "Status"}, {2016, "Change Testin&g Data..."}};
    for (const auto& c : cases)
        EXPECT_EQ(shell::LoadResString(c.id), QString(c.text)) << c.id;
    // A number without a caption gives no value, which callers can tell from an empty caption.
    EXPECT_EQ(shell::LoadResString(1005), std::nullopt);
}
