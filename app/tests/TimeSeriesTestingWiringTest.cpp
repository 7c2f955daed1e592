// The program's time-series testing, as the components install it: the run panel's figures after
// an evolution, and the per-sample reports that only the history's test of a model receives.
#include "Components.h"

#include "runcontrol/DLLcomm.h"
#include "runcontrol/ctlRun.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ShellTestContext.h"
#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Takes the place of the history while a model is tested, counting the per-sample calls and
// keeping the closing figures. The test below hands it to the engine link before an evolution on
// the run panel, when the count must stay 0, and again before a direct test of the current model,
// when it must rise.
class CountingHistory final : public runcontrol::IHistoryTarget {
public:
    int samples = 0;
    QStringList ends;
    void TestUpdateScreen(std::int32_t, std::int32_t& pContinue) override
    {
        ++samples;
        pContinue = 1;
    }
    void TestEnd(double pFitness, double pRSquare, double pMaxFitness) override
    {
        // The default number format gives six significant digits, so -11111 is written in full and
        // the string comparison at the end of the test can match it.
        ends << QStringLiteral("%1 %2 %3").arg(pFitness).arg(pRSquare).arg(pMaxFitness);
    }
};

// Children here share one object name and differ by their "index" property. A child without that
// property reads as 0, so it would match index 0; with no match the result is null.
template <class T>
T* indexed(QWidget& parent, const char* name, int index)
{
    for (T* child : parent.findChildren<T*>(QLatin1String(name)))
        if (child->property("index").toInt() == index)
            return child;
    return nullptr;
}

TEST(TimeSeriesTestingWiring, TheRunPanelShowsTestingFiguresAndOnlyTheHistoryHearsTheSamples)
{
    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost host;
    const shell::Components components = programComponents();
    QTemporaryDir dir;
    const std::shared_ptr<::Run> run =
        testruns::createSmallRun(dir.filePath(QStringLiteral("series.dov")), {.testingSet = true, .timeSeries = true});
    putValue(*run, "set_gen", "tsIsTesting", 1, vbInteger);
    putValue(*run, "set_gen", "tsTestSamples", 4, vbLong);
    run->Save(run->Path(), pwParameters);

    runcontrol::DLLcomm& comm = runcontrol::DLLcomm::Program();
    CountingHistory history;
    // Registered before the evolution, so that a count of 0 afterwards means the target was passed
    // over, not that there was none.
    comm.InitEngineCall(&history, run);

    runcontrol::ctlRun panel(shell.context(), host);
    panel.resize(1200, 800);
    panel.show();
    panel.Init(run);
    panel.findChild<QComboBox*>(QStringLiteral("cmbStopCondition"))->setCurrentIndex(0);
    panel.findChild<QLineEdit*>(QStringLiteral("txtStopValue"))->setText(QStringLiteral("10"));
    // The checks follow without a wait, so they need the evolution and its testing to be over when
    // the click returns.
    indexed<QPushButton>(panel, "cmdResAction", 0)->click();

    const QString shown = panel.findChild<QLabel*>(QStringLiteral("lblTestFitness"))->text();
    EXPECT_NE(shown, " --");
    EXPECT_NE(run->RunModels()->CurrentModel()->TestingFitnessMax(), -11111);
    EXPECT_EQ(history.samples, 0);

    comm.InitEngineCall(&history, run);
    comm.TestCurrentModel(dsTestingSet, run->Algorithm());
    EXPECT_GE(history.samples, 4);
    ASSERT_EQ(history.ends.size(), 1);
    EXPECT_NE(history.ends[0], "-11111 -11111 -11111");
    comm.Reset();
    EXPECT_TRUE(shell.errors().reports.empty());
}

}  // namespace
