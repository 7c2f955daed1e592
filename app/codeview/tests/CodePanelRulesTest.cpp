// The code panel's failure pages and its layout in twips.
#include "codeview/CodePanelRules.h"

#include "translator/FFBasic.h"

#include "testruns/QtPrinting.h"

#include <gtest/gtest.h>

using namespace codeview;

TEST(CodePanelRulesTest, FailurePagesAsTheBrowserReceivesThem)
{
    // The comparison is exact, so the CR LF inside the sentence counts too. This error number has
    // a text of its own; the loop below covers numbers that fall to the general page.
    EXPECT_EQ(FailurePage(Pelgrane::PARSER_E_INVALID_MODEL),
              "<html><body><font color='Red' face='Arial' size='2'>The last evolved model and the current function set "
              "do not match.\r\nEvolve a new model or restore the previous function set.</font></body></html>");
    // Both signs, another parser error and zero end in the same general page. The streamed number
    // tells which pass failed, since the two texts alone would not.
    for (const long number : {-32000L, 27500L, Pelgrane::PARSER_E_INVALID_GRAMMAR, 0L})
        EXPECT_EQ(
            FailurePage(number),
            "<html><body><font color='Red' face='Arial' size='2'>Error drawing tree. Either the last evolved model "
            "and the current settings do not match or there was an unknown error.\r\nEvolve a new model or "
            "restore the previous settings.</font></body></html>")
            << number;
}

TEST(CodePanelRulesTest, ResizingPlacesTheControlsRowByRow)
{
    // Each box reads left, top, width, height.
    const CodePanelBoxes design{{0, 0, 9000, 735},     {7000, 195, 1815, 375}, {0, 720, 9000, 4000},
                                {0, 720, 9000, 4000},  {0, 720, 9000, 4000},   {0, 4720, 8745, 255},
                                {8745, 720, 255, 4000}};
    CodePanelBoxes boxes = design;
    SizeCodePanel(boxes, 12000, 8000);
    EXPECT_EQ(boxes.frLanTop.width, 12000);
    EXPECT_EQ(boxes.cmdSaveCode.left, 10000);
    EXPECT_EQ(boxes.wbCode.width, 12000);
    EXPECT_EQ(boxes.wbCode.height, 8000 - 735);
    EXPECT_EQ(boxes.ctlTree.width, 12000 - 255 - 35);
    // The tree's height is the browser's new height less 280: 8000 - 735 = 7265, then 6985.
    EXPECT_EQ(boxes.ctlTree.height, 8000 - 735 - 255 - 25);
    EXPECT_EQ(boxes.txtCode.width, 12000 - 30);
    EXPECT_EQ(boxes.txtCode.height, 8000 - 735 - 10);
    EXPECT_EQ(boxes.hScroll.left, 0);
    EXPECT_EQ(boxes.hScroll.top, 8000 - 255 - 40);
    EXPECT_EQ(boxes.hScroll.width, 12000 - 255 - 40);
    EXPECT_EQ(boxes.vScroll.left, 12000 - 255 - 40);
    EXPECT_EQ(boxes.vScroll.height, 8000 - 255 - 40 - 735);
    EXPECT_EQ(boxes.vScroll.top, 720);  // kept

    // A tiny panel: the sizes that would be negative keep their values, the rest is set.
    boxes = design;
    // At 200 by 600 the browser's height would be 600 - 735 = -135 and the tree's width 200 - 255
    // - 35 = -90, so both keep their design values.
    SizeCodePanel(boxes, 200, 600);
    EXPECT_EQ(boxes.frLanTop.width, 200);
    // The keep rule is for sizes. A position may go negative: 200 - 2000 = -1800.
    EXPECT_EQ(boxes.cmdSaveCode.left, -1800);
    EXPECT_EQ(boxes.wbCode.height, 4000);
    EXPECT_EQ(boxes.ctlTree.width, 9000);
    // The tree's height starts from the browser's kept 4000, not from the panel's 600, so the
    // browser must be sized before the tree.
    EXPECT_EQ(boxes.ctlTree.height, 4000 - 255 - 25);
    EXPECT_EQ(boxes.txtCode.width, 170);
    EXPECT_EQ(boxes.hScroll.top, 600 - 255 - 40);
    EXPECT_EQ(boxes.hScroll.width, 8745);
    EXPECT_EQ(boxes.vScroll.height, 4000);
}
