// Every panel is whole at the first-start window and at the narrowest splitter position: each
// control is in view or reachable by scroll bars, and the code panel's strip wraps.
#include "ProgramWindowFixture.h"

#include "shelltest/Reachability.h"

#include "shell/ScrolledSurface.h"
#include "shell/SharedUIFunctions.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "utilities/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

namespace {

class WholePanelsTest : public ProgramWindowTest {
protected:
    // Lays the window out with the splitter asked at pX twips, as a release of the splitter does.
    void splitAt(double pX)
    {
        window->SizeControls(pX);
        QCoreApplication::processEvents();
    }

    // Every node of the open run shown: each shown panel's unreachable controls, by node.
    QStringList unreachableOnEveryNode()
    {
        QStringList found;
        for (QTreeWidgetItem* node : nodes()) {
            click(node);
            if (QWidget* panel = shownPanel())
                for (const QString& control : shelltest::UnreachableControls(*panel))
                    found << node->text(0) + ": " + control;
        }
        return found;
    }

    void screenshot(const char* name)
    {
        QDir().mkpath(SCREENSHOT_DIR);
        EXPECT_TRUE(window->grab().save(QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name))));
    }
};

}  // namespace

TEST_F(WholePanelsTest, TheFirstWindowShowsEveryPanelWholeAsFarAsTheScreenHasRoom)
{
    // No placement stored. A time series with a ready model: every landed panel shows.
    openModelledRun(true);
    ASSERT_TRUE(window->currentRun());
    const QRect room = window->screen()->availableGeometry();
    const bool roomWide = window->width() < room.width() - 40;
    const bool roomHigh = window->height() < room.height() - 60;
    QStringList cut;
    for (QTreeWidgetItem* node : nodes()) {
        click(node);
        QWidget* panel = shownPanel();
        if (panel == nullptr)
            continue;
        const QSize whole = shell::WholeSize(*panel);
        if ((roomWide && panel->width() < whole.width()) || (roomHigh && panel->height() < whole.height()))
            cut << QStringLiteral("%1: %2x%3 of %4x%5")
                       .arg(node->text(0))
                       .arg(panel->width())
                       .arg(panel->height())
                       .arg(whole.width())
                       .arg(whole.height());
    }
    EXPECT_EQ(cut, QStringList());
    screenshot("first-window");
}

TEST_F(WholePanelsTest, EveryControlOfEveryPanelIsReachableAtTheFirstStartAndTheNarrowestSplitter)
{
    openModelledRun(true);
    ASSERT_TRUE(window->currentRun());
    // The first start's size and the design's 9000 x 7000 twips, the splitter at 2310 and at its
    // rightmost.
    for (const QSize size : {window->size(), QSize(twips::toPixels(9000), twips::toPixels(7000))}) {
        window->resize(size);
        for (const double x : {2310.0, 1e9}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " splitter " << x);
            splitAt(x);
            EXPECT_EQ(unreachableOnEveryNode(), QStringList());
        }
    }
    EXPECT_TRUE(shell.errors().reports.empty());
}

TEST_F(WholePanelsTest, TheCodePanelsStripWrapsAndItsButtonsActAtTheFirstStart)
{
    openModelledRun(false);
    ASSERT_TRUE(window->currentRun());
    QTreeWidgetItem* code = nodeOf("CODE");
    QTreeWidgetItem* run = nodeOf("RUN");
    ASSERT_NE(code, nullptr);
    ASSERT_NE(run, nullptr);
    click(run);
    screenshot("first-start-run-panel");
    click(code);
    QWidget* panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    screenshot("first-start-code-panel");

    ASSERT_EQ(panel->objectName(), "ctlRunCode");
    auto* textOnly = panel->findChild<QCheckBox*>("chkTextOnly");
    auto* save = panel->findChild<QPushButton*>("cmdSaveCode");
    ASSERT_NE(textOnly, nullptr);
    ASSERT_NE(save, nullptr);
    // Two rows: the check boxes and the button under the language list.
    EXPECT_GT(textOnly->mapTo(panel, QPoint(0, 0)).y(),
              panel->findChild<QWidget*>("cmbLang")->mapTo(panel, QPoint(0, 0)).y());
    EXPECT_TRUE(shelltest::UnreachableControls(*panel).isEmpty());

    // Karva as text: the click on "Text only" switches the view.
    auto* list = panel->findChild<QComboBox*>("cmbLang");
    list->setCurrentIndex(list->findText("Karva"));
    QTest::mouseClick(textOnly, Qt::LeftButton);
    EXPECT_TRUE(textOnly->isChecked());
    EXPECT_TRUE(panel->findChild<QPlainTextEdit*>("txtCode")->isVisible());
    // The save button asks for a file.
    prompter().cancelFile();
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_FALSE(prompter().prompts().empty());
    EXPECT_EQ(prompter().prompts().back().kind, shelltest::Prompt::Kind::FileDialog);
    screenshot("first-start-code-panel-text");
}

// At a window of 600 x 467, Tab through the settings panel and Shift+Tab back: the scrolled
// surface shows each box that takes the focus whole, and its label with it where both fit.
TEST_F(WholePanelsTest, TabAndShiftTabShowTheFocusedBoxWholeWithItsLabel)
{
    openModelledRun(false);
    ASSERT_TRUE(window->currentRun());
    window->resize(600, 467);
    splitAt(2310);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    click(nodeOf("SETTINGS"));
    QWidget& panel = *shownPanel();
    auto* scroller = panel.findChild<QScrollArea*>(QStringLiteral("surfaceScroller"));
    ASSERT_NE(scroller, nullptr);
    auto* tabs = panel.findChild<QTabWidget*>(QStringLiteral("sstSettings"));
    QLineEdit* first = nullptr;
    for (QLineEdit* box : panel.findChildren<QLineEdit*>(QStringLiteral("txtGeneOps")))
        if (box->property("Index").toInt() == 0)
            first = box;
    ASSERT_NE(first, nullptr);
    tabs->setCurrentIndex(2);
    first->setFocus(Qt::TabFocusReason);
    QWidget& viewport = *scroller->viewport();
    const auto seen = [&viewport](const QWidget& control) {
        return QRect(control.mapTo(&viewport, QPoint(0, 0)), control.size());
    };
    const auto expectWhole = [&](const char* way, int step) {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr || !panel.isAncestorOf(focused) || !qobject_cast<QLineEdit*>(focused))
            return;
        SCOPED_TRACE(testing::Message() << way << " " << step << " " << focused->objectName().toStdString() << "("
                                        << focused->property("Index").toInt() << ")");
        EXPECT_TRUE(viewport.rect().contains(seen(*focused))) << "the box is cut";
        for (const QLabel* label : panel.findChildren<QLabel*>())
            if (label->buddy() == focused && label->isVisible() &&
                seen(*label).united(seen(*focused)).width() <= viewport.width()) {
                EXPECT_TRUE(viewport.rect().contains(seen(*label))) << "the label is cut";
            }
    };
    // Past the last rate to the Defaults button and back.
    for (int step = 0; step < 9; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        expectWhole("Tab", step);
    }
    for (int step = 0; step < 9; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        expectWhole("Shift+Tab", step);
    }
    EXPECT_EQ(QApplication::focusWidget(), first);
    screenshot("settings-shift-tab");
}
