#pragma once

#include "runcontrol/DLLcomm.h"
#include "shell/IPanel.h"

#include "datasets/DataSetEnums.h"

#include <QList>
#include <QWidget>

#include <cstdint>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Run;

namespace shell {
class frmWait;
class IPanelHost;
class ShellContext;
}  // namespace shell

// The model history panel (hosted as ctRunHistory): lists every model of a run's history with its
// generation and its training and testing figures, makes the checked (or clicked) row the current
// model, and re-evaluates the current model or every model through the run control's model
// testing, with a progress dialog that can stop it. A summary names the best model of each figure.
//
// Loading the panel never marks the run changed; choosing a model and a re-evaluation do. While a
// re-evaluation runs the panel keeps its run and the dialog, whatever happens to its binding.
class ctlHistory final : public QWidget, public shell::IPanel, public runcontrol::IHistoryTarget {
    Q_OBJECT

public:
    ctlHistory(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent = nullptr);
    ~ctlHistory() override;

    // shell::IPanel
    bool IsActive() const override { return isActive_; }
    void SetIsActive(bool pValue) override { isActive_ = pValue; }
    bool ModelRequired() const override { return true; }
    bool CanPrint() const override { return false; }
    QString PrintCaption() const override { return QString(); }
    bool CanCopy() const override { return BoundRun != nullptr; }
    QString CopyCaption() const override { return QStringLiteral("Copy History"); }
    // The column captions and every row, tab-separated lines.
    void CopyToClipBoard() override;
    void Init(std::shared_ptr<Run> pRun) override;
    // Init with the run; pStatus is not used. A failure raises 40001.
    void Restore(std::shared_ptr<Run>& pData, const QString& pStatus) override;
    QString Status() const override { return QString(); }

    // runcontrol::IHistoryTarget: a sample of the model under test moves the progress on (pContinue
    // 0 once the user cancelled); its figures go onto the current model and its row.
    void TestUpdateScreen(std::int32_t pSampleIndex, std::int32_t& pContinue) override;
    void TestEnd(double pFitness, double pRSquare, double pMaxFitness) override;

    // Removes every row.
    void Clear();

signals:
    // A re-evaluation ended without error.
    void ModelsChanged(std::shared_ptr<Run> pRun);

protected:
    void hideEvent(QHideEvent* event) override;
    // The columns share the list's width whenever its viewport changes size.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void FillModelList();
    void SelectModelRow(QTreeWidgetItem* pItem);
    void UncheckAllRows();
    bool TestAllRows(Run& pRun, DataSetEnum pSet, const QString& pCaption);
    void NotifyModelsChanged(const std::shared_ptr<Run>& pRun);
    void SizeColumns();
    void showWaitForm(const QString& pText);
    void closeWaitForm();

    void lstModels_ItemCheck(QTreeWidgetItem* pItem);
    void cmdResAction_Click(int pIndex);
    void reEvaluate(int pIndex, const std::shared_ptr<Run>& pRun);

    shell::ShellContext& context_;
    shell::IPanelHost& host_;
    bool isActive_ = false;

    std::shared_ptr<Run> BoundRun;
    std::unique_ptr<shell::frmWait> WaitForm;
    bool Cancelled = false;
    DataSetEnum SetUnderTest = dsTrainingSet;
    bool Initializing = false;
    // The panel sets checks and selections itself: the check handler stays out.
    bool filling_ = false;
    // A re-evaluation runs; releaseAfter_: the panel was hidden meanwhile.
    bool testing_ = false;
    bool releaseAfter_ = false;

    QFrame* frTop = nullptr;
    QList<QPushButton*> cmdResAction;  // 0 Test Current, 1 Test All, 2 Refresh All
    QList<QLabel*> lblReportTitles;    // 7 Training, 8 Testing; null elsewhere
    QList<QLabel*> lblFitness;         // 1 training, 2 testing; 0 unused
    QList<QLabel*> lblRsquare;
    QList<QLabel*> lblMaxFitness;
    QFrame* frHist = nullptr;
    QTreeWidget* lstModels = nullptr;
};
