// The navigation tree's files dropped on it and its pop-up menu, and the dragged splitter.
#include "PanelWindowFixture.h"

#include "utilities/Twips.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

// Drags pData over the widget and drops it; whether the widget took the drag and the drop.
std::pair<bool, bool> dragAndDrop(QWidget& pTarget, const QMimeData& pData)
{
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, &pData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&pTarget, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &pData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&pTarget, &drop);
    QCoreApplication::processEvents();
    return {enter.isAccepted(), drop.isAccepted()};
}

// A mouse event of the left button at pX pixels on the widget.
void mouse(QWidget& pWidget, QEvent::Type pType, int pX)
{
    const QPointF at(pX, 10);
    const Qt::MouseButtons held = pType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(pType, at, pWidget.mapToGlobal(at), pType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QCoreApplication::sendEvent(&pWidget, &event);
}

}  // namespace

TEST_F(PanelWindowTest, DroppedRunFilesOpenInTheirOrder)
{
    const QString first = runFile("First.dov");
    const QString second = runFile("Second.dov");
    QWidget& viewport = *window->tvTreeView().viewport();

    QMimeData text;
    text.setText(first);
    EXPECT_EQ(dragAndDrop(viewport, text), std::pair(false, false));
    EXPECT_EQ(window->openRuns().count(), 0);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(first), QUrl("https://example.org/Remote.dov"), QUrl::fromLocalFile(second)});
    EXPECT_EQ(dragAndDrop(viewport, files), std::pair(true, true));
    ASSERT_EQ(window->openRuns().count(), 2);
    EXPECT_EQ(window->openRuns().Item(1)->OriginalPath(), first);
    EXPECT_EQ(window->openRuns().Item(2)->OriginalPath(), second);
    EXPECT_EQ(window->currentRun()->OriginalPath(), second);
    EXPECT_TRUE(shell.errors().reports.empty());

    // A file that is no run file is reported by the opening, as any other.
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(writeFile("notes.txt", QByteArray(3000, 'n')))});
    dragAndDrop(viewport, other);
    ASSERT_EQ(shell.errors().reports.size(), 1u);
    EXPECT_EQ(shell.errors().reports[0].number, 42000);
    EXPECT_EQ(window->openRuns().count(), 2);
}

TEST_F(PanelWindowTest, TheRightButtonPopsTheRunMenuUpAndSelectsNothing)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    shell::TreeView& tree = window->tvTreeView();
    QTreeWidgetItem* selected = tree.currentItem();
    QTreeWidgetItem* other = node(run, "Settings");
    ASSERT_NE(selected, other);

    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(other).center());
    auto* menu = window->findChild<QMenu*>("mnuFile");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(tree.currentItem(), selected);
    // The menu's state is that of the selected node: the run's "Run" node cannot be renamed.
    EXPECT_TRUE(window->findChild<QAction*>("mnuFileClose")->isEnabled());
    EXPECT_FALSE(window->findChild<QAction*>("mnuFileRename")->isEnabled());
    menu->close();
}

TEST_F(PanelWindowTest, TheTreeKeepsTheKeyboardAfterANodeIsClicked)
{
    const std::shared_ptr<::Run> run = openRun("Alpha");
    shell::TreeView& tree = window->tvTreeView();
    QApplication::setActiveWindow(window.get());
    tree.setFocus();
    click(node(run, "Settings"));
    EXPECT_TRUE(tree.hasFocus());
    // The arrow keys go on from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(tree.currentItem(), node(run, "Functions"));
}

TEST_F(MainWindowTest, TheDraggedSplitterStopsShortOfTheEdgesAndLaysOutWhereItIsReleased)
{
    auto* grip = window->findChild<QWidget*>("imgSplitter");
    auto* bar = window->findChild<QWidget*>("picSplitter");
    ASSERT_TRUE(grip && bar);
    EXPECT_FALSE(bar->isVisible());
    const double windowWidth = twips::fromPixels(window->width());
    const double start = window->splitterLeft();

    // Released where it was grasped, the layout stays.
    mouse(*grip, QEvent::MouseButtonPress, 3);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(window->splitterBar().left, start);
    // Half the handle's width (150), 20 shorter.
    EXPECT_EQ(window->splitterBar().width, 75);
    EXPECT_EQ(bar->x(), twips::toPixels(start));
    EXPECT_EQ(bar->y(), grip->y());
    EXPECT_EQ(bar->width(), twips::toPixels(75));
    EXPECT_NEAR(bar->height(), grip->height() - 1, 1);
    mouse(*grip, QEvent::MouseButtonRelease, 3);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(window->splitterLeft(), start);

    // The bar follows the pointer, at least 250 from either edge.
    mouse(*grip, QEvent::MouseButtonPress, 3);
    const struct {
        int pixels;
        double left;
    } moves[] = {{-1000, 250}, {2000, windowWidth - 250}, {100, start + 1500}};
    for (const auto& move : moves) {
        mouse(*grip, QEvent::MouseMove, move.pixels);
        EXPECT_EQ(window->splitterBar().left, move.left) << move.pixels;
        EXPECT_EQ(bar->x(), twips::toPixels(move.left));
    }
    mouse(*grip, QEvent::MouseButtonRelease, 100);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(window->splitterLeft(), start + 1500);
    EXPECT_EQ(window->tvTreeView().width(), twips::toPixels(start + 1500));

    // Moves without the button held do nothing.
    mouse(*grip, QEvent::MouseMove, -1000);
    EXPECT_EQ(window->splitterBar().left, start + 1500);
}
