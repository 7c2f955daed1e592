#pragma once

#include "shell/IPanelHost.h"

#include "utilities/NumberedError.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A host for the tests of a panel without the main window: it records every event the panel
// raises, can refuse time-series values, and can make any event fail, as the window's handler
// does, to try the panel's handling of a failure coming back.
//
//   shelltest::RecordingPanelHost host;
//   ctlCode panel(shell.context(), host);
//   panel.Restore(run, "0");
//   EXPECT_EQ(host.names(), QStringList({"Show", "StatusChanged"}));
namespace shelltest {

// One event a panel raised, with its arguments (those the event has).
struct PanelEvent {
    QString name;
    shell::IPanel* sender = nullptr;
    // StatusChanged's status, ModelSelected's name, OpenRun's path.
    QString text;
    // ConsistencyBroken's, RunFinished's and TimeSeriesValuesChanged's run.
    std::shared_ptr<Run> run;
    // Show's and Hide's status.
    std::optional<int> status;
    // MouseDown.
    int button = 0;
    int shift = 0;
    double x = 0;
    double y = 0;
    // TimeSeriesValuesChanged: embedding dimension, delay time, testing predictions.
    std::int32_t embeddingDimension = 0;
    std::int32_t delayTime = 0;
    std::int32_t testingSamples = 0;
};

class RecordingPanelHost final : public shell::IPanelHost {
public:
    // Every event raised, in order.
    const std::vector<PanelEvent>& events() const { return events_; }
    // Their names, in order.
    QStringList names() const;
    // The last event of that name; fails the test and gives an empty event when there is none.
    PanelEvent last(const QString& pName) const;
    void clear() { events_.clear(); }

    // TimeSeriesValuesChanged answers pCancel so.
    bool cancelTimeSeries = false;
    // The next event of that name throws pError back into the panel after it was recorded.
    void failNext(const QString& pName, NumberedError pError);
    // What OpenRunPaths answers: the files that the panel's outputs may not replace.
    QStringList openRunPaths;

    void StatusChanged(shell::IPanel& pSender, const QString& pStatus) override;
    void ConsistencyBroken(shell::IPanel& pSender, std::shared_ptr<Run>& pRun) override;
    void BeforeRunStarts(shell::IPanel& pSender) override;
    void RunFinished(shell::IPanel& pSender, const std::shared_ptr<Run>& pRun) override;
    void BeforeTestingStarts(shell::IPanel& pSender) override;
    void TestingFinishes(shell::IPanel& pSender) override;
    void ModelSelected(shell::IPanel& pSender, const QString& pName) override;
    void Show(shell::IPanel& pSender, std::optional<int> pStatus) override;
    void Hide(shell::IPanel& pSender, std::optional<int> pStatus) override;
    void MouseDown(shell::IPanel& pSender, int pButton, int pShift, double pX, double pY) override;
    void TimeSeriesValuesChanged(shell::IPanel& pSender, const std::shared_ptr<Run>& pRun,
                                 std::int32_t pEmbeddingDimension, std::int32_t pDelayTime,
                                 std::int32_t pTestingSamples, bool& pCancel) override;
    void CreateNewRun(shell::IPanel& pSender) override;
    void OpenRun(shell::IPanel& pSender, const QString& pPath) override;
    QStringList OpenRunPaths() const override { return openRunPaths; }

private:
    void record(PanelEvent pEvent);

    std::vector<PanelEvent> events_;
    std::map<QString, NumberedError> failures_;
};

}  // namespace shelltest
