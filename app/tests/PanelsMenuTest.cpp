// The Panels menu's data entries bring up the real data panel on the set they name.
#include "ProgramWindowFixture.h"

#include "dataview/ctlData.h"

#include <QAction>
#include <QLineEdit>
#include <QTabBar>

TEST_F(ProgramWindowTest, PanelsTrainingAndTestingDataOpenTheirSets)
{
    const QString path = dir.filePath("sets.dov");
    testruns::createSmallRun(path, {.testingSet = true})->Dispose(true);
    window->OpenRunCommand(path);
    ASSERT_TRUE(window->currentRun());

    const struct {
        int entry;
        const char* status;
        const char* samples;  // ten training rows, five testing rows
    } cases[] = {{3, "2", "5"}, {2, "1", "10"}, {3, "2", "5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        QAction* action = nullptr;
        for (QAction* candidate : window->findChildren<QAction*>("mnuPanelsSel"))
            if (candidate->property("Index").toInt() == c.entry)
                action = candidate;
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        QCoreApplication::processEvents();

        auto* data = dynamic_cast<ctlData*>(shownPanel());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Status(), c.status);
        EXPECT_EQ(data->tabs()->currentIndex() + 1, QString(c.status).toInt());
        EXPECT_EQ(data->samplesBox()->text(), c.samples);
    }
    EXPECT_TRUE(shell.errors().reports.empty());
    EXPECT_FALSE(window->currentRun()->IsDirty());
}
