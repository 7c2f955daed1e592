// What is saved is what the settings panel shows: a time-series value still being typed, and so
// still waiting for its commit and its timer, reaches the run, with the data laid out for it,
// before Save, Save As, Close and Exit write the file; and an empty drop-down choice invents no key.
#include "ProgramWindowFixture.h"

#include "config/core/SharedTimeSeries.h"

#include "datasets/IDataSet3.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "utilities/IDictionary.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

using shell::MsgAnswer;

namespace {

class PendingEditsSavedTest : public ProgramWindowTest {
protected:
    // A closed small run file of the test's folder; a time series has embedding dimension 3.
    QString seriesRunFile(const QString& name, bool timeSeries = true)
    {
        testruns::SmallRunOptions options;
        options.timeSeries = timeSeries;
        const QString path = dir.filePath(name);
        QFile::remove(path);
        testruns::createSmallRun(path, options)->Dispose(true);
        return path;
    }

    // Opens the file and shows its settings panel.
    QWidget& settingsOf(const QString& path)
    {
        window->OpenRunCommand(path);
        click(nodeOf("SETTINGS"));
        QWidget* panel = shownPanel();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }

    static QLineEdit* opVal(QWidget& panel, int index)
    {
        for (QLineEdit* box : panel.findChildren<QLineEdit*>("txtOpVals"))
            if (box->property("Index").toInt() == index)
                return box;
        return nullptr;
    }

    // The run in the file, read from a copy.
    std::shared_ptr<::Run> reread(const QString& path)
    {
        const QString copy = dir.filePath("reread.dov");
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(path, copy));
        auto run = std::make_shared<::Run>();
        run->Load(copy, true);
        return run;
    }
};

}  // namespace

TEST_F(PendingEditsSavedTest, ATimeSeriesEditSavedAtOnceIsSavedWithTheDataLaidOutForIt)
{
    // What the apply step makes of the series for embedding dimension 4.
    const QString reference = seriesRunFile("Reference.dov");
    std::shared_ptr<::Run> expected = reread(reference);
    ASSERT_TRUE(config::ApplyTimeSeriesSettings(*expected, 4, 1, 0));
    const int expectedRows = expected->GetDataSet(dsTrainingSet)->Rows();
    const int expectedColumns = expected->GetDataSet(dsTrainingSet)->Columns();
    expected->Dispose(true);

    struct Case {
        const char* command;
        std::function<void(const QString& path)> save;  // saves into path
    };
    const Case cases[] = {
        {"Ctrl+S", [&](const QString&) { QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier); }},
        {"Save As",
         [&](const QString& path) {
             const QString other = dir.filePath("Other.dov");
             prompter().chooseFile(other);
             window->mnuFileSaveAs_Click();
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(other, path));
         }},
        {"Close, Yes",
         [&](const QString&) {
             prompter().answer(MsgAnswer::Yes);
             window->mnuFileClose_Click();
         }},
        {"Exit, Yes",
         [&](const QString&) {
             prompter().answer(MsgAnswer::Yes);
             window->close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const QString path = seriesRunFile("Series.dov");
        QWidget& panel = settingsOf(path);
        window->activateWindow();
        QLineEdit* dimension = opVal(panel, 3);
        ASSERT_NE(dimension, nullptr);
        dimension->selectAll();
        QTest::keyClicks(dimension, "4");
        // Typed, the value waits for its commit, which the save makes first.
        EXPECT_FALSE(panel.findChild<QTimer*>("tmrUpdateTS")->isActive());
        EXPECT_EQ(valueOf(*window->currentRun(), "set_gen#tsEmbeddDim").toInt(), 3);
        c.save(path);

        const std::shared_ptr<::Run> saved = reread(path);
        EXPECT_EQ(valueOf(*saved, "set_gen#tsEmbeddDim").toInt(), 4);
        EXPECT_EQ(saved->GetDataSet(dsTrainingSet)->Rows(), expectedRows);
        EXPECT_EQ(saved->GetDataSet(dsTrainingSet)->Columns(), expectedColumns);
        EXPECT_EQ(valueOf(*saved, "data#train_Samples").toInt(), expectedRows);
        saved->Dispose(true);
        EXPECT_TRUE(shell.errors().reports.empty());
        if (!window->isVisible())
            makeWindow();
        else if (window->openRuns().count() > 0)
            window->mnuFileClose_Click();
    }
}

TEST_F(PendingEditsSavedTest, ARunWithoutAProblemCategoryGetsNoneFromAnEdit)
{
    const QString path = seriesRunFile("Uncategorised.dov", false);
    {
        const std::shared_ptr<::Run> run = reread(path);
        IDictionary& parameters = *run->Parameters();
        ASSERT_TRUE(parameters.FindOrdinal("set_gen#ProblemCategory"));
        parameters.Remove();
        run->Save(dir.filePath("reread.dov"), pwAll);
        run->Dispose(true);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(dir.filePath("reread.dov"), path));
    }
    QWidget& panel = settingsOf(path);
    QLineEdit* population = opVal(panel, 2);
    ASSERT_NE(population, nullptr);
    population->selectAll();
    QTest::keyClicks(population, "60");
    window->mnuFileSave_Click();

    const std::shared_ptr<::Run> saved = reread(path);
    EXPECT_FALSE(saved->Parameters()->FindOrdinal("set_gen#ProblemCategory"));
    saved->Dispose(true);
}
