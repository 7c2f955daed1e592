#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class Run;

// The events of the hosted panels: what a panel tells the main window. The window implements
// IPanelHost and hands itself to every panel when the panel is made (shell/Components.h); tests
// of a panel hand it a shelltest::RecordingPanelHost instead.
//
// A panel raises an event by calling the member directly, passing itself as pSender:
//
//   host_.StatusChanged(*this, Status());
//
// These are plain calls, not signals: the window's handler runs before the call returns, and a
// failure of the handler comes back to the panel as an exception (NumberedError) at the call,
// for the panel's own error handling to treat. Only TimeSeriesValuesChanged catches its failures
// and answers through pCancel instead.
//
// Who raises what, and what the window does:
//   StatusChanged        ctlData, ctlSettings, ctlFunctions, ctlCode: the state goes into field 2
//                        of the selected node's tag; ctlResults: also presses CHART or TABLE
//                        ("CHART..." enables Print, "TABLE..." disables it).
//   ConsistencyBroken    ctlData, ctlSettings, ctlFunctions: the run's model history is cleared
//                        and saved, its "Run" node shows no results.
//   BeforeRunStarts,     ctlRun: the tree, the menus and the toolbar go off, and the program
//   RunFinished          refuses to exit, until RunFinished (which also updates the status bar).
//   BeforeTestingStarts, ctlHistory: the tree, the menus and the toolbar go off until
//   TestingFinishes      TestingFinishes.
//   ModelSelected        ctlHistory: the status bar names the new current model.
//   Show, Hide           ctlCode (no status): Show enables Copy and Print, Hide disables Print.
//                        ctlResults (pStatus 0 table, 1 chart): the CHART and TABLE buttons follow
//                        the mode and Show enables them, Hide disables them; any other pStatus
//                        raises 40001 back to the panel. Panels raise them when their widget is
//                        shown or hidden.
//   MouseDown            ctlTimeSeriesRes, passed on from its chart: the right button pops up
//                        the "&Copy chart" menu at (pX, pY), in the panel's pixels.
//   TimeSeriesValuesChanged  ctlSettings: applies the three values to the data of pRun, the run
//                        the panel is bound to; pCancel comes back True when they were refused.
//   CreateNewRun, OpenRun    WdWebBrowser (the start page's links): Run > New; the run file at
//                        pPath, or Run > Open's dialog when pPath is empty.
// An event that the window has no handler for (for example StatusChanged of ctlRun) does nothing.
//
// One question goes the same way: OpenRunPaths, the files that a panel's output (Save Code, Save
// Image, a grid's Save...) may not replace.
namespace shell {

class IPanel;

class IPanelHost {
public:
    virtual ~IPanelHost() = default;

    // The panel's view state changed; pStatus is what its Status() now answers.
    virtual void StatusChanged(IPanel& pSender, const QString& pStatus) = 0;
    // An edit invalidated the models of pRun's history.
    virtual void ConsistencyBroken(IPanel& pSender, std::shared_ptr<Run>& pRun) = 0;

    // An evolution starts on the current run / has ended on pRun.
    virtual void BeforeRunStarts(IPanel& pSender) = 0;
    virtual void RunFinished(IPanel& pSender, const std::shared_ptr<Run>& pRun) = 0;
    // Models are about to be tested again / the test has ended.
    virtual void BeforeTestingStarts(IPanel& pSender) = 0;
    virtual void TestingFinishes(IPanel& pSender) = 0;
    // A model of the history became the current model.
    virtual void ModelSelected(IPanel& pSender, const QString& pName) = 0;

    // The panel became visible / hidden; pStatus is the results panel's mode (0 table, 1 chart),
    // empty for panels that report none.
    virtual void Show(IPanel& pSender, std::optional<int> pStatus) = 0;
    virtual void Hide(IPanel& pSender, std::optional<int> pStatus) = 0;

    // A mouse button went down on the panel's chart: pButton 1 left, 2 right, 4 middle; pShift 1
    // Shift, 2 Ctrl, 4 Alt, added; pX and pY in the panel's pixels.
    virtual void MouseDown(IPanel& pSender, int pButton, int pShift, double pX, double pY) = 0;

    // New time-series values were typed for pRun: embedding dimension, delay time, testing
    // predictions. pCancel comes back True when the run's data refused them; the panel then puts
    // the old values back.
    virtual void TimeSeriesValuesChanged(IPanel& pSender, const std::shared_ptr<Run>& pRun,
                                         std::int32_t pEmbeddingDimension, std::int32_t pDelayTime,
                                         std::int32_t pTestingSamples, bool& pCancel) = 0;

    // The start page asks for a new run / for the run file at pPath ("" asks with the Open dialog).
    virtual void CreateNewRun(IPanel& pSender) = 0;
    virtual void OpenRun(IPanel& pSender, const QString& pPath) = 0;

    // The files of the open runs and their work files (writeOutputFile's openRunFiles).
    virtual QStringList OpenRunPaths() const = 0;
};

}  // namespace shell
