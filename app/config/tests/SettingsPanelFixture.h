#pragma once

#include "config/core/SharedTimeSeries.h"
#include "config/ctlSettings.h"

#include "shell/NumberBox.h"
#include "shelltest/RecordingPanelHost.h"
#include "shelltest/ShellTestContext.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "utilities/IDictionary.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

// The window's side of the panel's events in the tests: every event is recorded, and time-series
// values that the test does not refuse are applied to the run's data as the window does.
class ApplyingHost final : public shell::IPanelHost {
public:
    explicit ApplyingHost(shelltest::RecordingPanelHost& pEvents) : events_(pEvents) {}

    void StatusChanged(shell::IPanel& s, const QString& t) override { events_.StatusChanged(s, t); }
    void ConsistencyBroken(shell::IPanel& s, std::shared_ptr<Run>& r) override { events_.ConsistencyBroken(s, r); }
    void BeforeRunStarts(shell::IPanel& s) override { events_.BeforeRunStarts(s); }
    void RunFinished(shell::IPanel& s, const std::shared_ptr<Run>& r) override { events_.RunFinished(s, r); }
    void BeforeTestingStarts(shell::IPanel& s) override { events_.BeforeTestingStarts(s); }
    void TestingFinishes(shell::IPanel& s) override { events_.TestingFinishes(s); }
    void ModelSelected(shell::IPanel& s, const QString& n) override { events_.ModelSelected(s, n); }
    void Show(shell::IPanel& s, std::optional<int> p) override { events_.Show(s, p); }
    void Hide(shell::IPanel& s, std::optional<int> p) override { events_.Hide(s, p); }
    void MouseDown(shell::IPanel& s, int b, int k, double x, double y) override { events_.MouseDown(s, b, k, x, y); }
    void CreateNewRun(shell::IPanel& s) override { events_.CreateNewRun(s); }
    void OpenRun(shell::IPanel& s, const QString& p) override { events_.OpenRun(s, p); }
    QStringList OpenRunPaths() const override { return events_.OpenRunPaths(); }
    void TimeSeriesValuesChanged(shell::IPanel& s, const std::shared_ptr<Run>& r, std::int32_t e, std::int32_t d,
                                 std::int32_t t, bool& cancel) override
    {
        events_.TimeSeriesValuesChanged(s, r, e, d, t, cancel);
        if (!cancel)
            cancel = !config::ApplyTimeSeriesSettings(*r, e, d, t);
    }

private:
    shelltest::RecordingPanelHost& events_;
};

// A settings panel with its own shell context (scripted prompter, recording error handler) and
// small runs in a folder of the test.
class SettingsPanelTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        panel.reset();
        for (const std::shared_ptr<::Run>& made : runs)
            made->Dispose(true);
    }

    // A small run in a run file of its own (see testruns::createSmallRun).
    std::shared_ptr<::Run> createRun(const testruns::SmallRunOptions& pOptions = {})
    {
        runs.push_back(testruns::createSmallRun(dir.filePath(QStringLiteral("run%1.dov").arg(runs.size())), pOptions));
        return runs.back();
    }
    // Makes a run, loads it into the panel and forgets what loading raised.
    std::shared_ptr<::Run> loadRun(const testruns::SmallRunOptions& pOptions = {})
    {
        run = createRun(pOptions);
        panel->Init(run);
        events.clear();
        return run;
    }
    void addModel() { run->RunModels()->CreateModel(run); }

    template <class Control>
    Control* find(const char* pName, int pIndex = -1) const
    {
        for (Control* control : panel->findChildren<Control*>(QString::fromLatin1(pName)))
            if (pIndex < 0 || control->property("Index").toInt() == pIndex)
                return control;
        ADD_FAILURE() << "no control " << pName << "(" << pIndex << ")";
        return nullptr;
    }
    QLineEdit* opVal(int pIndex) const { return find<QLineEdit>("txtOpVals", pIndex); }
    QScrollBar* spinner(int pIndex) const { return find<QScrollBar>("vsOpVals", pIndex); }
    QLabel* opLabel(int pIndex) const { return find<QLabel>("lblOpVals", pIndex); }
    QComboBox* list(const char* pName) const { return find<QComboBox>(pName); }
    QTimer* timer() const { return panel->findChild<QTimer*>(QStringLiteral("tmrUpdateTS")); }
    // The run parameter as stored.
    QVariant stored(const char* pKey) const { return valueOf(*run, QString::fromLatin1(pKey)); }
    void removeParameter(const char* pKey)
    {
        IDictionary& parameters = *run->Parameters();
        ASSERT_TRUE(parameters.FindOrdinal(QString::fromLatin1(pKey)));
        parameters.Remove();
    }
    // Types the text over the box's whole text, as the user does; an empty text empties the box.
    static void typeOver(QLineEdit& pBox, const char* pText)
    {
        pBox.selectAll();
        QTest::keyClick(&pBox, Qt::Key_Delete);
        QTest::keyClicks(&pBox, QString::fromLatin1(pText));
    }
    // Selects the item whose item data is pData, as a click in the list does.
    void select(QComboBox& pList, int pData) { pList.setCurrentIndex(pList.findData(pData)); }
    int count(const char* pEvent) const { return static_cast<int>(events.names().count(QString::fromLatin1(pEvent))); }

    shelltest::ShellTestContext shell;
    shelltest::RecordingPanelHost events;
    ApplyingHost host{events};
    QTemporaryDir dir;
    std::vector<std::shared_ptr<::Run>> runs;
    std::shared_ptr<::Run> run;
    std::unique_ptr<config::ctlSettings> panel = std::make_unique<config::ctlSettings>(shell.context(), host);
};
