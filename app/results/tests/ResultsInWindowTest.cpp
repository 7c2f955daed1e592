// The results panel hosted by the main window: the menu entries follow the panel's own view
// switch, so that their shortcuts act without the menu being dropped down first.
#include "ResultsPanelFixture.h"
#include "shelltest/TreeClicks.h"

#include "shell/Components.h"
#include "shell/HostedPanels.h"
#include "shell/TreeView.h"
#include "shell/core/SettingsKeys.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QPageLayout>
#include <QTest>

namespace {

class ResultsInWindowTest : public ResultsPanelTest {
protected:
    void openWindow()
    {
        components.panels[shell::PanelKind::ctlResults] =
            [](const shell::PanelSetup& setup) -> std::unique_ptr<QWidget> {
            return std::make_unique<ctlResults>(setup.context, setup.host);
        };
        window = std::make_unique<shell::frmMain>(shell.context(), components);
        window->Init();
        window->PostInitResise();
        window->resize(1400, 900);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void clickNode(const QString& suffix) { shelltest::clickRunNode(*window, suffix); }

    QRadioButton& hostedOption(int index) const
    {
        for (QRadioButton* button :
             window->panelWidget(shell::PanelKind::ctlResults).findChildren<QRadioButton*>("optMode"))
            if (button->property("Index").toInt() == index)
                return *button;
        ADD_FAILURE() << "no optMode " << index;
        static QRadioButton none;
        return none;
    }

    // The key as the user presses it in the window (the wait boxes of the evaluation have taken
    // the activation away in the test's platform).
    void pressCtrlP()
    {
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    }

    shell::Components components;
    std::unique_ptr<shell::frmMain> window;
};

}  // namespace

// Grid, then Chart with the panel's own option: Ctrl+P at once asks for the printer and prints
// the chart; back on the grid it does nothing.
TEST_F(ResultsInWindowTest, CtrlPPrintsTheChartRightAfterTheSwitchFromTheGrid)
{
    const std::shared_ptr<::Run> run = makeRun();
    const QString path = run->Path();
    run->Save(path, pwAll);
    run->Dispose(true);
    shell.context().settings().write(shell::settings::ResultsMode, QStringLiteral("TABLE"));
    openWindow();
    window->OpenRunCommand(path);
    ASSERT_NE(window->currentRun(), nullptr) << reported();
    clickNode(QStringLiteral("Results"));
    auto* print = window->findChild<QAction*>(QStringLiteral("mnuFilePrint"));
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(hostedOption(0).isChecked());
    EXPECT_FALSE(print->isEnabled());

    QTest::mouseClick(&hostedOption(1), Qt::LeftButton);
    ASSERT_TRUE(hostedOption(1).isChecked());
    EXPECT_TRUE(print->isEnabled());
    EXPECT_EQ(print->text(), QStringLiteral("&Print Chart..."));
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    shell.prompter().printToPdf(pdf, 1, QPageLayout::Landscape);
    pressCtrlP();
    ASSERT_EQ(shell.prompter().prompts().size(), 1u);
    EXPECT_EQ(shell.prompter().prompts()[0].kind, shelltest::Prompt::Kind::PrintDialog);
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(5) == "%PDF-");

    QTest::mouseClick(&hostedOption(0), Qt::LeftButton);
    EXPECT_FALSE(print->isEnabled());
    pressCtrlP();
    EXPECT_EQ(shell.prompter().prompts().size(), 1u);
    EXPECT_TRUE(shell.errors().reports.empty()) << reported();
}
