#include "MainWindowFixture.h"

#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>

// The main window with the sample run open, as build/screenshots/main-window.png.
TEST_F(MainWindowTest, Screenshot)
{
    const QString sample = dir.filePath("Var1_01.dov");
    ASSERT_TRUE(QFile::copy(platform::programFile("Var1_01.dov"), sample));
    window->OpenRunCommand(sample);
    ASSERT_TRUE(window->currentRun());
    window->resize(900, 600);
    QCoreApplication::processEvents();
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(window->grab().save(SCREENSHOT_DIR "/main-window.png"));
}

// The sample run's Settings node clicked while its panel is not built yet, as
// build/screenshots/panel-placeholder.png.
TEST_F(MainWindowTest, PlaceholderScreenshot)
{
    const QString sample = dir.filePath("Var1_01.dov");
    ASSERT_TRUE(QFile::copy(platform::programFile("Var1_01.dov"), sample));
    window->OpenRunCommand(sample);
    ASSERT_TRUE(window->currentRun());
    window->resize(900, 600);
    QTreeWidgetItem* settings = window->tvTreeView().findNode(window->currentRun()->HashCode() + "|Settings");
    window->tvTreeView().setCurrentItem(settings);
    window->tvTreeView_NodeClick(settings);
    QCoreApplication::processEvents();
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(window->grab().save(SCREENSHOT_DIR "/panel-placeholder.png"));
}
