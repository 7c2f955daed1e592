/*
 * Shows the sample run in the panel and saves a picture of each tab for people to look at; the
 * checks cover loading, saving and error reports, not what the pictures show.
 */
#include "SettingsPanelFixture.h"

#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>

// The panel with the sample run, one picture per tab: build/screenshots/settings-<tab>.png.
TEST_F(SettingsPanelTest, Screenshots)
{
    // The run is loaded from a copy, so the program's own file is not the one opened.
    const QString sample = dir.filePath(QStringLiteral("Var1_01.dov"));
    ASSERT_TRUE(QFile::copy(platform::programFile(QStringLiteral("Var1_01.dov")), sample));
    run = std::make_shared<::Run>();
    ASSERT_TRUE(run->Load(sample, true));
    runs.push_back(run);
    panel->resize(760, 430);
    panel->Init(run);
    panel->show();
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    QTabWidget& tabs = *panel->findChild<QTabWidget*>(QStringLiteral("sstSettings"));
    for (int tab = 0; tab < tabs.count(); ++tab) {
        tabs.setCurrentIndex(tab);
        // Lets the tab switch's pending events run before the picture is taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(panel->grab().save(QStringLiteral(SCREENSHOT_DIR "/settings-%1.png").arg(tab)));
    }
    EXPECT_TRUE(shell.errors().reports.empty());
}
