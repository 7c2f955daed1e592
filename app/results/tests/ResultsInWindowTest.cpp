// The results panel hosted by the main window: the menu entries follow the panel's own view
// switch, so that their shortcuts act without the menu being dropped down first.
#include "ResultsPanelFixture.h"
#include "filetest/UserWithoutRoot.h"
#include "shelltest/TreeClicks.h"

#include "filetest/FileSizeLimit.h"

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

    // A saved run opened in the window, its Results panel shown in the view mode given.
    void openRunOnResults(const QString& mode)
    {
        const std::shared_ptr<::Run> run = makeRun();
        const QString path = run->Path();
        run->Save(path, pwAll);
        run->Dispose(true);
        shell.context().settings().write(shell::settings::ResultsMode, mode);
        openWindow();
        window->OpenRunCommand(path);
        ASSERT_NE(window->currentRun(), nullptr) << reported();
        clickNode(QStringLiteral("Results"));
    }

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
    ASSERT_NO_FATAL_FAILURE(openRunOnResults(QStringLiteral("TABLE")));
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

// The chart printed into a PDF file over an older one, on a disk that fills up and onto a file its
// owner protected: the older file stays byte for byte, nothing stays beside it, and the message
// names the file and the cause; with room the new file replaces it whole, keeping its mode.
TEST_F(ResultsInWindowTest, PrintingIntoAFileKeepsTheOldOneWhereTheNewDoesNotFit)
{
    if (filetest::ranAsUserWithoutRoot())
        return;
    ASSERT_NO_FATAL_FAILURE(openRunOnResults(QStringLiteral("CHART1")));
    ASSERT_TRUE(window->findChild<QAction*>(QStringLiteral("mnuFilePrint"))->isEnabled());

    const QByteArray old = "%PDF-1.4 the old report, whole\n%%EOF\n";
    const QString full = fileWith("full.pdf", old);
    const QString readOnly = fileWith("read-only.pdf", old);
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QStringList before = filetest::namesIn(dir.path());

    shell.prompter().printToPdf(full, 1, QPageLayout::Landscape);
    {
        const filetest::FileSizeLimit disk(4096);
        pressCtrlP();
    }
    shell.prompter().printToPdf(readOnly, 1, QPageLayout::Landscape);
    pressCtrlP();
    expectKeptAndTold(full, readOnly, old, before);

    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(full, mode));
    shell.prompter().printToPdf(full, 1, QPageLayout::Landscape);
    pressCtrlP();
    const QByteArray printed = bytesOf(full);
    EXPECT_TRUE(printed.startsWith("%PDF-"));
    EXPECT_TRUE(printed.trimmed().endsWith("%%EOF"));
    EXPECT_GT(printed.size(), 4096);
    EXPECT_EQ(QFile::permissions(full) & QFile::Permissions(0x7077), mode);
    EXPECT_EQ(filetest::namesIn(dir.path()), before);
    EXPECT_EQ(shell.errors().reports.size(), 2u) << reported();
}
