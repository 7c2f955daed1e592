/*
 * Renders the program's windows into PNG files under SCREENSHOT_DIR. The images are not compared
 * with a reference: the tests check that the windows reach the wanted state and that the pictures
 * can be written. Each picture follows the same order: bring the window into its state, let Qt
 * handle the pending events, then grab and save.
 */
#include "MainWindowFixture.h"

#include "shell/frmAbout.h"
#include "shell/frmSplash.h"

#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>

// The main window with the sample run open, as build/screenshots/main-window.png.
TEST_F(MainWindowTest, Screenshot)
{
    // The run is opened from a copy in the fixture's folder, so the sample in the program folder
    // is not the file the window works on.
    const QString sample = dir.filePath("Var1_01.dov");
    ASSERT_TRUE(QFile::copy(platform::programFile("Var1_01.dov"), sample));
    window->OpenRunCommand(sample);
    ASSERT_TRUE(window->currentRun());
    window->resize(900, 600);
    // Posted layout and paint events are handled before the grab, so that it shows the window
    // settled at its new size.
    QCoreApplication::processEvents();
    // QPixmap::save does not create folders; mkpath also succeeds when the folder is already
    // there.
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
    // Nodes are found by key: the run's hash code, then "|" and the node's name. The hash code
    // ties the key to this run.
    QTreeWidgetItem* settings = window->tvTreeView().findNode(window->currentRun()->HashCode() + "|Settings");
    window->tvTreeView().setCurrentItem(settings);
    // Selecting an item in code is not a mouse click, so the click handler is called directly.
    window->tvTreeView_NodeClick(settings);
    QCoreApplication::processEvents();
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(window->grab().save(SCREENSHOT_DIR "/panel-placeholder.png"));
}

// The splash window and the About box, as build/screenshots/splash.png and about.png.
TEST_F(MainWindowTest, SplashAndAboutScreenshots)
{
    QDir().mkpath(SCREENSHOT_DIR);
    shell::frmSplash splash;
    splash.show();
    QCoreApplication::processEvents();
    // The version is spelled out here, so this text has to change together with the program's
    // version.
    EXPECT_EQ(splash.findChild<QLabel*>("lblVersion")->text(), "Ver. 3.0.2054");
    EXPECT_TRUE(splash.grab().save(SCREENSHOT_DIR "/splash.png"));
    shell::frmAbout about(prompter(), window.get());
    about.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(about.grab().save(SCREENSHOT_DIR "/about.png"));
}
