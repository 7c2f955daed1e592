/*
 * Checks that a statistics label is formatted by its DataField property and that HTML written to a
 * browser replaces the earlier page.
 */
#include "shell/DisplayFunctions.h"

#include "TestText.h"

#include <QLabel>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace shell;

TEST(DisplayFunctionsTest, StatLabelsFormatByTheirDataField)
{
    // Without a DataField the label keeps its text.
    QLabel label("before");
    FormatStatLabel(label, 3.5, false);
    EXPECT_EQ(label.text(), "before");
    label.setProperty("DataField", "28");
    FormatStatLabel(label, 3.5, false);
    EXPECT_EQ(label.text(), "4");
    // The field may be a number as well as text.
    label.setProperty("DataField", 26);
    FormatStatLabel(label, 100, false);
    EXPECT_EQ(label.text(), "100%");
    // The flag overrides the value and the field's format.
    FormatStatLabel(label, -1, true);
    EXPECT_EQ(label.text(), "UNDEFINED");
}

TEST(DisplayFunctionsTest, HtmlReplacesTheBrowsersDocument)
{
    QTextBrowser browser;
    WriteHtmlToBrowser("<p>first</p>", browser);
    WriteHtmlToBrowser("<h1>Run</h1><p>second</p>", browser);
    EXPECT_EQ(browser.toPlainText(), "Run\nsecond");
}
