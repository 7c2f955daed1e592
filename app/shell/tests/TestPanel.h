/*
 * Lets one widget fill several panel roles at once, with public fields in place of real behaviour.
 * A test sets the flags and captions before the window asks for them, and afterwards reads the
 * requests from calls, in the order they came. The run given to Init or Restore stays in run.
 * Control goes back to the host only from SetModeByName, in the middle of the window's own call.
 */
#pragma once

#include "shell/IPanel.h"
#include "shell/IPanelHost.h"

#include <QStringList>
#include <QWidget>

#include <memory>

// A hosted panel for the window's tests: it answers as told, records what the window calls, and
// raises the events the test asks for through its host.
class TestPanel final : public QWidget,
                        public shell::IPanel,
                        public shell::IResultsPanel,
                        public shell::ICodePanel,
                        public shell::ITimeSeriesResultsPanel,
                        public shell::IDataPanel,
                        public shell::IPendingEdits,
                        public shell::IStartPage {
public:
    // Only a reference is kept, so the host has to outlive the panel.
    explicit TestPanel(shell::IPanelHost& pHost) : host(pHost) {}

    bool IsActive() const override { return active; }
    // Leaves no entry in calls; a test reads active instead.
    void SetIsActive(bool pValue) override { active = pValue; }
    bool ModelRequired() const override { return modelRequired; }
    bool CanPrint() const override { return canPrint; }
    QString PrintCaption() const override { return printCaption; }
    void PrintContents(QPagedPaintDevice&) override { calls.append("PrintContents"); }
    bool CanCopy() const override { return canCopy; }
    QString CopyCaption() const override { return copyCaption; }
    void CopyToClipBoard() override { calls.append("CopyToClipBoard"); }
    void Init(std::shared_ptr<Run> pRun) override
    {
        // The entry is chosen before the move below, which leaves pRun empty.
        calls.append(pRun ? "Init(run)" : "Init()");
        run = std::move(pRun);
    }
    void Restore(std::shared_ptr<Run>& pData, const QString& pStatus) override
    {
        calls.append("Restore(" + pStatus + ")");
        // Copied, not moved as in Init: pData is the caller's own pointer and must keep its run.
        run = pData;
    }
    QString Status() const override { return status; }

    void SetModeByName(const QString& pModeName) override
    {
        calls.append("SetModeByName(" + pModeName + ")");
        // Mode "Chart" gives status "Chart1", so a test can tell the two apart. It is set before
        // the event, so a host that asks for Status() while handling it gets the new one.
        status = pModeName + "1";
        host.StatusChanged(*this, status);
    }
    void ReInitialiseGrammars() override { calls.append("ReInitialiseGrammars"); }
    void CopyChart() override { calls.append("CopyChart"); }
    bool ChangeDataSet(int pDataset) override
    {
        calls.append(QString("ChangeDataSet(%1)").arg(pDataset));
        return true;
    }
    void UpdateMRU() override { calls.append("UpdateMRU"); }
    // Kept apart from calls: the window commits before every command and switch.
    void CommitPendingEdits() override { ++commits; }

    shell::IPanelHost& host;
    bool active = false;
    bool modelRequired = false;
    bool canPrint = false;
    bool canCopy = false;
    QString printCaption = "Print";
    QString copyCaption = "Copy Data";
    QString status;
    std::shared_ptr<Run> run;
    QStringList calls;
    int commits = 0;
};
