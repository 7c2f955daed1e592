#pragma once

#include "dataview/ScoringServices.h"

#include "dataview/SharedScoring.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QBoxLayout;
class QCheckBox;
class QIODevice;
class QPushButton;
class Run;

namespace dataview {

class ScoringOutputFrame;
class ScoringResults;

// What both scoring forms share: the run and its script engine, chkUseLabels, the output frame,
// Start, Stop and Close, the result boxes, the stop flag, the running and idle states, and closing.
// Closing the window (or Escape, or Close) during a run stops it at the row then shown; closing it
// while the run stops lets go of the run's source (OnLetGo). The dialog closes once the run has
// ended, never under the running loop.
class ScoringDialog : public QDialog {
    Q_OBJECT

public:
    // Prepares the form for the run's current model; raises 42001 when that model is not ready.
    virtual void Init(std::shared_ptr<Run> pRun) = 0;
    bool IsRunning() const { return running_; }
    // The files of the open runs (their own files and their work files), which an output may not be.
    void SetOpenRunFiles(QStringList pFiles) { openRunFiles_ = std::move(pFiles); }

protected:
    // pFormName names the form in the sources of its failure reports; pChooserHandler is the handler
    // name under which the output chooser reports.
    ScoringDialog(const ScoringServices& pContext, const QString& pFormName, const QString& pChooserHandler,
                  QWidget* pParent);

    // "DOVRegressionTool_" + the form's name + "_" + pHandler.
    QString source(const char* pHandler) const;
    // Keeps pRun and shows its name; raises 42001 when the run has no ready current model (reported
    // first with the form's Init source).
    void InitRun(std::shared_ptr<Run> pRun, const std::function<void()>& pMore = {});
    // The form's frames above the result boxes, beside the column of Start, Stop and Close.
    void Arrange(QBoxLayout* pFrames, QWidget* pBelow = nullptr);
    // A Start refusal: the message with the critical icon, then the focus.
    void Refuse(const QString& pMessage, QWidget* pFocus);
    // Clears the stop flag and the row boxes (Sample No and Output) and runs pRun in the running
    // state, then returns to idle, also when pRun fails (the failure goes on to the caller).
    void RunScoring(const std::function<void()>& pRun);
    // The row number and the output of a row just written. The window takes its messages and shows
    // the row at once or, during a run, at most every ShowInterval ms; the last row written shows
    // when the run ends. Stop is seen only when a row shows, so a stopped run ends at a shown row.
    void ShowRow(int64_t pRow, const QVariant& pResult);
    // Reads rows with pReadRow (false at the end of the input) a block at a time, scores each block
    // with pCode and writes and shows its rows in order, until the input ends or the run is
    // stopped. A failed read passes on once the rows read before it are written, unless the run
    // was stopped first.
    void ScoreBlocks(SharedScoring::SampleBlock& pBlock, const QString& pCode, QIODevice& pOutput,
                     const std::function<bool(SharedScoring::SampleBlock&)>& pReadRow);
    // Writes the output file at pPath whole or not at all with pWrite (writeOutputFile, whose
    // failures name pSource; the file of an open run is refused). A failure of pWrite other than
    // the file's own ends the run there: the lines written so far are kept, and the failure passes
    // on.
    void WriteOutput(const QString& pSource, const QString& pPath, const std::function<void(QIODevice&)>& pWrite);
    // Whether the output path names the file of an open run, here or in another running instance (isOpenRunFile).
    bool OutputIsOpenRunFile() const;
    // The data source's own controls, disabled while a run goes on.
    virtual void SetInputEnabled(bool pEnabled) = 0;
    // Told each time the run is asked to stop (Stop, Close, closing the window), once the stop
    // flag is set.
    virtual void OnStop() {}
    // Told when the form is closed while its run stops: the run's source is left to end on its own,
    // so that the run ends at once, whenever the source would.
    virtual void OnLetGo() {}

    void closeEvent(QCloseEvent* pEvent) override;
    void reject() override;
    // Grows the form where its wrapped lines (the separator note, the message line) need more
    // height at its width than its layout asks for, so that they stand whole, and shrinks it back
    // to the height it grew from once they need less (unless the user sized it since).
    bool event(QEvent* pEvent) override;

    ScoringServices context_;
    std::shared_ptr<Run> run_;
    ScoringScript sctModel_;
    bool stop_ = false;

    QCheckBox* chkUseLabels_;
    ScoringOutputFrame* frOutFile_;
    QPushButton* cmdStart_;
    QPushButton* cmdStop_;
    QPushButton* cmdClose_;
    ScoringResults* results_;

private:
    static constexpr int ShowInterval = 50;
    static inline const QString StopText = QStringLiteral("St&op");
    static inline const QString StoppingText = QStringLiteral("Stopping...");

    void SetIdleState();
    void SetRunningState();
    // Shows the last row given to ShowRow, unless it shows already.
    void DrawLastRow();
    void chkUseLabels_Click();
    // Sets the stop flag and tells OnStop; a running form shows that it stops.
    void Stop();
    // A close of the running form: the first stops the run, one while it stops lets go of it; the
    // form closes at the run's end.
    void CloseWhileRunning();

    QString sourcePrefix_;
    QStringList openRunFiles_;
    QElapsedTimer shown_;
    int64_t lastRow_ = 0;
    QVariant lastResult_;
    bool rowShown_ = true;
    bool running_ = false;
    bool closeAfterRun_ = false;
    // The height the form had before it grew for its lines, and the height it grew to; 0 when it
    // has not grown.
    int grownFrom_ = 0;
    int grownTo_ = 0;
};

}  // namespace dataview
