/*
 * Checks three shell helpers against real Qt widgets: one that swaps numeric texts for their
 * strings, one that fills a keyed tree, and one that stacks wait cursors. Each test builds its own
 * objects, drives the helper and reads the outcome back through Qt's getters. The cursor tests
 * share the application-wide stack of override cursors, so each must leave it empty for the next
 * one's null check to hold. They also need a running QApplication, because they queue calls on it.
 */
#include "shell/Hourglass.h"
#include "shell/LoadResStrings.h"
#include "shell/TreeView.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

TEST(LoadResStringsTest, NumbersBecomeTheirStringsAndOtherTextsStay)
{
    QWidget form;
    auto* label = new QLabel("design", &form);
    // For labels and buttons the number sits in the Tag property, and the visible text is only a
    // placeholder: 1087 turns "design" into "Status".
    label->setProperty("Tag", "1087");
    auto* plain = new QLabel("kept", &form);
    // A Tag that is not a number is left for other uses and must not touch the text.
    plain->setProperty("Tag", "@;RUN;0");
    auto* button = new QPushButton("x", &form);
    button->setProperty("Tag", "1029");
    button->setToolTip("1026");
    auto* unknown = new QPushButton("unknown", &form);
    // A number without a string keeps the old text instead of blanking it.
    unknown->setProperty("Tag", "99999");
    unknown->setToolTip("Print");
    auto* tabs = new QTabBar(&form);
    tabs->addTab("t");
    // A tab has no properties of its own, so its number travels in the tab data.
    tabs->setTabData(0, "2001");
    // Menus and actions carry the number as their text, so "1001" itself is replaced by
    // "&Open...".
    auto* menu = new QMenu("1000", &form);
    QAction* open = menu->addAction("1001");
    QAction* copyChart = menu->addAction("&Copy chart");

    shell::LoadResStrings(form);

    EXPECT_EQ(label->text(), "Status");
    EXPECT_EQ(plain->text(), "kept");
    EXPECT_EQ(button->text(), "Copy");
    EXPECT_EQ(button->toolTip(), "Open");
    EXPECT_EQ(unknown->text(), "unknown");
    EXPECT_EQ(unknown->toolTip(), "Print");
    EXPECT_EQ(tabs->tabText(0), "&Training Data");
    EXPECT_EQ(menu->title(), "&Run");
    EXPECT_EQ(open->text(), "&Open...");
    EXPECT_EQ(copyChart->text(), "&Copy chart");
    EXPECT_EQ(form.font().pointSize(), 8);
    EXPECT_EQ(label->font().pointSize(), 8);
}

TEST(TreeViewTest, NodesKeepKeysTagsAndPictures)
{
    shell::TreeView tree;
    // The pictures go in before any node, since a node naming a picture the list lacks is refused.
    tree.setImageList(shell::ImageList::treeImages());
    QTreeWidgetItem* root =
        shell::AddRootNode(tree, "theRoot", "Runs", "", "CLOSED_FOLDER", "OPEN_FOLDER", "", false, false, Qt::black);
    ASSERT_NE(root, nullptr);
    QTreeWidgetItem* child =
        shell::AddNode(tree, root, "A", "Alpha", "@;MAIN;A", "DATA", "", "", true, true, Qt::black);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(shell::TreeView::key(child), "A");
    EXPECT_EQ(shell::TreeView::tag(child), "@;MAIN;A");
    EXPECT_EQ(shell::TreeView::image(child), "DATA");
    EXPECT_TRUE(child->font(0).bold());
    EXPECT_FALSE(child->icon(0).isNull());

    // A duplicate key, a picture the list lacks and a missing parent add nothing.
    EXPECT_EQ(shell::AddNode(tree, root, "A", "again", "", "", "", "", false, false, Qt::black), nullptr);
    EXPECT_EQ(shell::AddNode(tree, root, "B", "Beta", "", "NO_SUCH_PICTURE", "", "", false, false, Qt::black), nullptr);
    EXPECT_EQ(shell::AddNode(tree, nullptr, "C", "Gamma", "", "", "", "", false, false, Qt::black), nullptr);
    EXPECT_EQ(root->childCount(), 1);
    EXPECT_EQ(tree.findNode("A"), child);
    // The refused node must not leave its key behind either.
    EXPECT_EQ(tree.findNode("B"), nullptr);

    shell::ClearNodes(tree);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST(HourglassTest, EachTakesOffItsOwnCursorAndNoOther)
{
    // A cursor of someone else's (a message box's normal pointer) below the hourglasses.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    {
        bool ran = false;
        // A queued call runs only when events are processed, so a true flag right after the
        // constructor shows that the constructor processed them.
        QMetaObject::invokeMethod(
            qApp, [&] { ran = true; }, Qt::QueuedConnection);
        shell::Hourglass outer;
        EXPECT_TRUE(ran) << "pending events run once";
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            shell::Hourglass inner;
            // Default changes only the inner object's own cursor; the outer one's wait cursor
            // stays beneath it and shows again when the inner scope ends.
            inner.Default();
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
            inner.Wait();
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor) << "the outer one still waits";
        outer.Default();
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    }
    // Both hourglasses are gone, so the arrow set at the start must be on top again. The assertion
    // also guards the dereference that follows.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(HourglassTest, OneThatHoldsEventsRunsNoneOfThem)
{
    bool ran = false;
    // The call holds a reference to the local flag, so it has to run before the test returns;
    // processEvents at the end sees to that.
    QMetaObject::invokeMethod(
        qApp, [&] { ran = true; }, Qt::QueuedConnection);
    {
        shell::Hourglass holding(shell::Hourglass::Events::Hold);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Changing the cursor back and forth must hold events too, not just the constructor.
        holding.Default();
        holding.Wait();
        EXPECT_FALSE(ran) << "a pending event ran under the hourglass";
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}
