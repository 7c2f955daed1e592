/*
 * Lists the models of a bound run with their fitness figures, lets the user choose the current
 * model, and re-evaluates one or all models through the engine. A button click runs reEvaluate,
 * which makes the engine calls; the engine reports back through TestUpdateScreen for progress and
 * TestEnd for figures. Flags hold this together: filling_ silences the list's signals while code
 * changes it, testing_ blocks clicks during a test, and releaseAfter_ puts off letting go of the
 * run. The row number, counted from 1, is also the model's number in the run.
 */
#include "results/ctlHistory.h"

#include "ResultsPanelSupport.h"

#include "shell/core/HistoryBest.h"

#include "shell/ClipboardFunctions.h"
#include "shell/IPanelHost.h"
#include "shell/ScrolledSurface.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/ListItemRoles.h"
#include "shell/core/RunFiles.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ShellContext.h"
#include "shell/core/VariantNumbers.h"
#include "shell/frmWait.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"

#include "datasets/LocaleNumber.h"
#include "utilities/IDictionary.h"
#include "utilities/PassOver.h"
#include "utilities/Twips.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using results::panel::FlagScope;

namespace {

constexpr int kTopHeight = 1575;  // twips
// These three are both positions in cmdResAction and the cases of reEvaluate, so they must match
// the order of the captions in buildControls.
constexpr int kTestCurrent = 0;
constexpr int kTestAll = 1;
constexpr int kRefreshAll = 2;

// The list's columns.
enum Column : int { colModel, colGeneration, colTrainFit, colTestFit, colTrainRsq, colTestRsq, kColumns };

struct ColumnSpec {
    const char* caption;
    const char* key;
};
// Indexed by Column, so the entries must stay in the order of that enum. The key is stored as item
// data in the header and in the cells.
constexpr ColumnSpec kColumnSpecs[kColumns] = {
    {"Model", ""},
    {"Generation", "Generation"},
    {"Training Fitness", "TrainFit"},
    {"Testing Fitness", "TestFit"},
    {"Training R-square", "TrainRsq"},
    {"Testing R-square", "TestRsq"},
};

// Row texts are built with this prefix, and SelectModelRow strips it again to find the model
// number.
const QString kModelPrefix = QStringLiteral("Model ");
const QString kSamplesText = QStringLiteral(" processed samples.");
const QString kIterationsText = QStringLiteral(" recursive iterations.");

QString source(const char* pMember)
{
    return QStringLiteral("DOVRegressionTool_ctlHistory_") + QLatin1String(pMember);
}

// A figure label that starts out as " --". The minimum width fits a three-digit model number with
// a long value, so filling in such texts does not shift the layout.
QLabel* valueLabel(const char* name, int index, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral(" --"), parent);
    label->setObjectName(QLatin1String(name));
    label->setProperty("Index", index);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral(" Model 000: 0.00000000000000")));
    return label;
}

}  // namespace

ctlHistory::ctlHistory(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent)
    : QWidget(pParent), context_(pContext), host_(pHost)
{
    // The font is changed only where Tahoma is installed; elsewhere the inherited font stays.
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
        QFont tahoma = font();
        tahoma.setFamily(QStringLiteral("Tahoma"));
        setFont(tahoma);
    }
    buildControls();
}

ctlHistory::~ctlHistory()
{
    // The engine was given a pointer to this panel when the test began, so it has to be reset
    // before the panel is gone.
    if (testing_)
        runcontrol::DLLcomm::Program().Reset();
    closeWaitForm();
}

void ctlHistory::buildControls()
{
    // The controls lie on a surface that scrolls when the panel is smaller than they need.
    QWidget* surface = &shell::MakeScrolledSurface(*this);
    frTop = new QFrame(surface);
    frTop->setObjectName(QStringLiteral("frTop"));
    frTop->setFixedHeight(twips::toPixels(kTopHeight));
    auto* top = new QHBoxLayout(frTop);
    top->setContentsMargins(4, 4, 4, 4);

    const char* captions[] = {"Test &Current", "Test &All", "&Refresh All"};
    for (int i = 0; i < 3; ++i) {
        auto* command = new QPushButton(QLatin1String(captions[i]), frTop);
        command->setObjectName(QStringLiteral("cmdResAction"));
        command->setProperty("Index", i);
        // The index is captured by value; it tells the shared handler which button was pressed.
        connect(command, &QPushButton::clicked, this, [this, i] { cmdResAction_Click(i); });
        cmdResAction.append(command);
    }
    auto* commands = new QVBoxLayout;
    // The order on screen differs from the index order: Test All stands above Test Current.
    for (const int i : {kTestAll, kTestCurrent, kRefreshAll})
        commands->addWidget(cmdResAction[i]);
    top->addLayout(commands);
    top->addSpacing(16);

    // Nine slots, so that a title can be reached by its index; only 7 and 8 are filled below, and
    // 0 to 6 stay null.
    for (int i = 0; i <= 8; ++i)
        lblReportTitles.append(nullptr);
    auto* summary = new QGridLayout;
    summary->setHorizontalSpacing(12);
    const auto title = [this](int index, const QString& caption) {
        auto* label = new QLabel(caption, frTop);
        label->setObjectName(QStringLiteral("lblReportTitles"));
        label->setProperty("Index", index);
        lblReportTitles[index] = label;
        return label;
    };
    summary->addWidget(title(7, QStringLiteral("Training")), 0, 1);
    summary->addWidget(title(8, QStringLiteral("Testing")), 0, 2);
    // Ties each caption to the member list that receives its labels. In these lists 1 is training
    // and 2 is testing, while 0 is null, so loops over them have to start at 1.
    const struct {
        const char* caption;
        const char* name;
        QList<QLabel*>* labels;
    } rows[] = {
        {"Best Fitness:", "lblFitness", &lblFitness},
        {"Best R-square:", "lblRsquare", &lblRsquare},
        {"Max. Fitness:", "lblMaxFitness", &lblMaxFitness},
    };
    int r = 1;
    for (const auto& row : rows) {
        summary->addWidget(new QLabel(QLatin1String(row.caption), frTop), r, 0);
        *row.labels = {nullptr, valueLabel(row.name, 1, frTop), valueLabel(row.name, 2, frTop)};
        summary->addWidget((*row.labels)[1], r, 1);
        summary->addWidget((*row.labels)[2], r, 2);
        ++r;
    }
    top->addLayout(summary);
    top->addStretch(1);

    frHist = new QFrame(surface);
    frHist->setObjectName(QStringLiteral("frHist"));
    auto* hist = new QVBoxLayout(frHist);
    hist->setContentsMargins(0, 0, 0, 0);
    lstModels = new QTreeWidget(frHist);
    lstModels->setObjectName(QStringLiteral("lstModels"));
    lstModels->setRootIsDecorated(false);
    lstModels->setUniformRowHeights(true);
    lstModels->setColumnCount(kColumns);
    QTreeWidgetItem* header = lstModels->headerItem();
    for (int col = 0; col < kColumns; ++col) {
        header->setText(col, QLatin1String(kColumnSpecs[col].caption));
        header->setData(col, shell::ListItemKeyRole, QLatin1String(kColumnSpecs[col].key));
    }
    lstModels->header()->setStretchLastSection(false);
    // The viewport is watched instead of the list, because its width is what the columns share;
    // see eventFilter.
    lstModels->viewport()->installEventFilter(this);
    hist->addWidget(lstModels);

    auto* panel = new QVBoxLayout(surface);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addWidget(frTop);
    panel->addWidget(frHist, 1);

    // This signal also comes when code changes a text or check mark. Other columns are filtered
    // out here, and changes made by code are filtered by filling_ in the handler.
    connect(lstModels, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == colModel)
            lstModels_ItemCheck(item);
    });
    // A click anywhere in a row chooses its model, not only one on the check box.
    connect(lstModels, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { lstModels_ItemCheck(item); });
}

// ---- the panel protocol ----

void ctlHistory::CopyToClipBoard()
{
    shell::CopyListViewToClipboard(*lstModels);
}

void ctlHistory::Init(std::shared_ptr<Run> pRun)
{
    shell::runReported(context_.errObj(), source("Init"), shell::OnFailure::Raise, [&] {
        BoundRun = std::move(pRun);
        // While this is set, NotifyModelsChanged stays silent, since loading a run changes none of
        // its models.
        const FlagScope initializing(Initializing);
        Clear();
        // Without a run the list simply stays empty.
        if (BoundRun)
            FillModelList();
    });
}

void ctlHistory::Restore(std::shared_ptr<Run>& pData, const QString& /*pStatus*/)
{
    // Whatever goes wrong in here reaches the caller as RestoreFailed, with the description of the
    // original error.
    try {
        {
            const FlagScope initializing(Initializing);
            BoundRun.reset();
            BoundRun = pData;
        }
        Init(pData);
    } catch (...) {
        throw shell::RestoreFailed(source("Restore"), shell::currentError().description());
    }
}

void ctlHistory::Clear()
{
    // Keeps list signals raised during the clearing from being taken for a choice by the user.
    const FlagScope filling(filling_);
    lstModels->clear();
}

// ---- the list ----

void ctlHistory::FillModelList()
{
    // Needs a bound run. Init checks for one first, and during a re-evaluation hideEvent puts off
    // the release.
    Run& run = *BoundRun;
    const LocaleNumber number;
    const auto text = [&number](double value) { return number.write(value); };

    // A testing set normally decides whether testing figures are shown. For a time series the
    // parameter read below replaces that answer, whatever data set is present.
    bool testing = run.GetDataSet(dsTestingSet) != nullptr;
    if (!testing)
        for (QList<QLabel*>* labels : {&lblFitness, &lblRsquare, &lblMaxFitness})
            for (int i = 1; i <= 2; ++i)
                (*labels)[i]->setText(QStringLiteral(" --"));
    if (run.ProblemCategory() == TimeSeries)
        testing = shell::toLong(shell::GetParameter(QStringLiteral("set_gen#tsIsTesting"), run)) == 1;
    // This also gives back the buttons that reEvaluate switched off, so the list has to be
    // refilled after every test.
    cmdResAction[kTestCurrent]->setEnabled(testing);
    cmdResAction[kTestAll]->setEnabled(testing);
    cmdResAction[kRefreshAll]->setEnabled(true);

    const std::shared_ptr<Models> models = run.RunModels();
    shell::BestFigure trainFit, trainRsq, testFit, testRsq;
    {
        // Setting check marks and texts below raises itemChanged; without this flag each row would
        // be taken for a choice and saved.
        const FlagScope filling(filling_);
        lstModels->clear();
        const std::int32_t current = models->CurrentModelIndex();
        // Counts from 1 like CurrentModelIndex, so the two can be compared directly.
        int n = 1;
        for (const std::shared_ptr<Model>& model : models->NewEnum()) {
            auto* item = new QTreeWidgetItem(lstModels);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(colModel, n == current ? Qt::Checked : Qt::Unchecked);
            item->setText(colModel, kModelPrefix + QString::number(n));
            for (int col = colGeneration; col < kColumns; ++col)
                item->setData(col, shell::ListItemKeyRole, QLatin1String(kColumnSpecs[col].key));
            item->setText(colGeneration, shell::GenerationText(model->Generations()));
            item->setText(colTrainFit, shell::ValueText(text(model->TrainingFitness())));
            item->setText(colTrainRsq, shell::FitnessText(text(model->TrainingRSquare())));
            // The raw numbers are offered together with their row, so the summary can name the
            // model; the cell texts play no part in the comparison.
            trainFit.offer(model->TrainingFitness(), n);
            trainRsq.offer(model->TrainingRSquare(), n);
            // Guarded row by row, so that one model whose testing figures cannot be read does not
            // stop the rest of the list.
            try {
                testFit.offer(model->TestingFitness(), n);
                testRsq.offer(model->TestingRSquare(), n);
                item->setText(colTestFit,
                              testing ? shell::ValueText(text(model->TestingFitness())) : QStringLiteral("--"));
                item->setText(colTestRsq,
                              testing ? shell::FitnessText(text(model->TestingRSquare())) : QStringLiteral("--"));
            } catch (...) {
                // A testing part that cannot be shown has no value; the model keeps its figures.
                item->setText(colTestFit, QStringLiteral("--"));
                item->setText(colTestRsq, QStringLiteral("--"));
            }
            // The current row has to agree with the run's current model, because Test Current
            // names this row and TestEnd writes its figures there.
            if (n == current) {
                lstModels->setCurrentItem(item);
                item->setSelected(true);
            }
            ++n;
        }
    }

    // " Model n: value" of the best row; " --" where no model has a figure of at least 0.
    const auto best = [&text](const shell::BestFigure& b) {
        // Row 0 means that no figure was taken. With a best value of 0.9 in the third row the text
        // is " Model 3: 0.9".
        return b.row == 0 ? QStringLiteral(" --") : QStringLiteral(" Model %1: %2").arg(b.row).arg(text(b.value));
    };
    const std::shared_ptr<Model> current = models->CurrentModel();
    lblFitness[1]->setText(best(trainFit));
    lblRsquare[1]->setText(best(trainRsq));
    lblMaxFitness[1]->setText(QLatin1Char(' ') + shell::ValueText(text(current->TrainingFitnessMax())));
    if (testing) {
        lblFitness[2]->setText(best(testFit));
        lblRsquare[2]->setText(best(testRsq));
        lblMaxFitness[2]->setText(QLatin1Char(' ') + shell::ValueText(text(current->TestingFitnessMax())));
    } else {
        for (QList<QLabel*>* labels : {&lblFitness, &lblRsquare, &lblMaxFitness})
            (*labels)[2]->setText(QStringLiteral(" --"));
    }
    // Run after filling, so the widths are set even if the viewport has not been resized since.
    SizeColumns();
}

// Clears all check marks, so that the boxes behave like a choice of one; SelectModelRow then sets
// the single new mark.
void ctlHistory::UncheckAllRows()
{
    const FlagScope filling(filling_);
    for (int i = 0; i < lstModels->topLevelItemCount(); ++i)
        lstModels->topLevelItem(i)->setCheckState(colModel, Qt::Unchecked);
}

// Makes a row the only checked one, the list's current item and the run's current model in one go.
// Both a user's choice and TestAllRows come through here. Saving and marking the run as changed
// are left to lstModels_ItemCheck.
void ctlHistory::SelectModelRow(QTreeWidgetItem* pItem)
{
    UncheckAllRows();
    {
        const FlagScope filling(filling_);
        pItem->setCheckState(colModel, Qt::Checked);
        lstModels->setCurrentItem(pItem);
        pItem->setSelected(true);
    }
    // The number is taken from the row's text: "Model 12" without its prefix gives 12.
    QString name = pItem->text(colModel);
    const std::int32_t n = shell::toLong(name.remove(kModelPrefix));
    BoundRun->RunModels()->SetModelCurrent(n);
    // The model is already chosen at this point, so a failure in the host does not undo the
    // choice.
    passOver("telling the host of the chosen model: the status bar is the window's",
             [&] { host_.ModelSelected(*this, kModelPrefix + QString::number(n)); });
}

void ctlHistory::lstModels_ItemCheck(QTreeWidgetItem* pItem)
{
    // Ignores changes made by code, and user clicks during a test, which would move the current
    // row away from the model being tested.
    if (filling_ || testing_ || pItem == nullptr)
        return;
    shell::runReported(context_.errObj(), source("lstModels_ItemCheck"), shell::OnFailure::Clear, [&] {
        if (!BoundRun)
            return;
        // The choice has to be made before saving, so that the saved selection is the new one.
        SelectModelRow(pItem);
        shell::SavePersistable(BoundRun.get(), BoundRun->Path(), static_cast<int>(pwModelsUpdateSelected));
        BoundRun->SetIsDirty(true);
    });
}

void ctlHistory::SizeColumns()
{
    passOver("sizing the columns: they keep their widths", [&] {
        // Each column gets an equal share less a small allowance: a viewport of 600 pixels gives
        // 100 for each of the six, minus 20 twips in pixels. A share of 0 or less, as in a very
        // narrow panel, leaves the widths alone.
        const int width = lstModels->viewport()->width() / kColumns - twips::toPixels(20);
        if (width > 0)
            for (int col = 0; col < kColumns; ++col)
                lstModels->setColumnWidth(col, width);
    });
}

bool ctlHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (lstModels != nullptr && watched == lstModels->viewport() && event->type() == QEvent::Resize)
        SizeColumns();
    // The event is only observed and goes on to its normal handling.
    return QWidget::eventFilter(watched, event);
}

void ctlHistory::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, for example when the window is minimised;
    // the panel is still in use then and keeps its run.
    if (event->spontaneous())
        return;
    // A re-evaluation keeps its run to its end.
    if (testing_)
        releaseAfter_ = true;
    else
        BoundRun.reset();
}

// ---- re-evaluation ----

void ctlHistory::cmdResAction_Click(int pIndex)
{
    // Without this check a second click during a test would start another one on the same engine
    // and wait form.
    if (testing_ || !BoundRun)
        return;
    // The run and the panel's state stay for the whole re-evaluation.
    const std::shared_ptr<Run> run = BoundRun;
    testing_ = true;
    // A request left from an earlier test must not release the run after this one.
    releaseAfter_ = false;
    // The lines after this call put the panel back in order and do not depend on how far the test
    // got.
    shell::runReported(context_.errObj(), source("cmdResAction_Click"), shell::OnFailure::Clear,
                       [&] { reEvaluate(pIndex, run); });
    closeWaitForm();
    runcontrol::DLLcomm::Program().Reset();
    // After a test that ran through, the list has been filled already. This second filling serves
    // one that broke off, whose buttons would otherwise stay disabled.
    passOver("filling the model list after a test: the list shows what it had", [&] { FillModelList(); });
    frHist->setEnabled(true);
    testing_ = false;
    // Carries out the release that hideEvent put off. The local pointer still holds the run until
    // this method returns.
    if (std::exchange(releaseAfter_, false))
        BoundRun.reset();
    // Comes last, so that the host finds the panel idle, with testing_ already cleared.
    passOver("telling the host the test is over: the menus are the window's", [&] { host_.TestingFinishes(*this); });
}

// Runs the chosen kind of test. The caller sets testing_ beforehand and does the cleaning up, so
// an exception may leave from any point here.
void ctlHistory::reEvaluate(int pIndex, const std::shared_ptr<Run>& pRun)
{
    Run& run = *pRun;
    host_.BeforeTestingStarts(*this);
    // The run is saved to its own path before the first model is tested.
    shell::SavePersistable(&run, run.Path(), static_cast<int>(pwModelsAndParams));
    // Left over from an earlier test, a cancel would end TestAllRows after its first row.
    Cancelled = false;
    for (QPushButton* command : cmdResAction)
        command->setEnabled(false);
    frHist->setEnabled(false);
    // The old summary is blanked for the duration of the test; FillModelList writes it again.
    for (QList<QLabel*>* labels : {&lblFitness, &lblRsquare, &lblMaxFitness})
        for (int i = 1; i <= 2; ++i)
            (*labels)[i]->setText(QString());

    const bool timeSeries = run.ProblemCategory() == TimeSeries;
    const std::int32_t trainingCount =
        shell::toLong(run.Parameters()->GetValue(QStringLiteral("data#train_Samples")).Value);
    // A run without a testing set may hold no testing count: it is then 0.
    const std::int32_t testingCount = shell::toLong(shell::GetParameter(
        timeSeries ? QStringLiteral("set_gen#tsTestSamples") : QStringLiteral("data#test_Samples"), run));
    // A time series counts iterations in its testing pass. The training pass of Refresh All counts
    // samples in either case and so passes its own text.
    const QString progressText = timeSeries ? kIterationsText : kSamplesText;

    runcontrol::DLLcomm& comm = runcontrol::DLLcomm::Program();
    switch (pIndex) {
    case kTestCurrent: {
        showWaitForm(progressText);
        // Set before the engine starts, since TestEnd uses it to choose the columns and model
        // fields it writes.
        SetUnderTest = dsTestingSet;
        WaitForm->SetMaxValue(testingCount);
        // Hands this panel to the engine as the receiver of its progress and results.
        comm.InitEngineCall(this, pRun);
        const QTreeWidgetItem* selected = lstModels->currentItem();
        WaitForm->SetFormCaption(QStringLiteral("Testing ") + (selected ? selected->text(colModel) : QString()));
        comm.TestCurrentModel(dsTestingSet, run.Algorithm());
        break;
    }
    case kTestAll:
        showWaitForm(progressText);
        WaitForm->SetMaxValue(testingCount);
        TestAllRows(run, dsTestingSet, QStringLiteral("Testing "));
        break;
    case kRefreshAll: {
        showWaitForm(kSamplesText);
        WaitForm->SetMaxValue(trainingCount);
        // A cancelled training pass skips the testing pass, but the code after the switch still
        // announces and lists the figures gathered so far.
        if (!TestAllRows(run, dsTrainingSet, QStringLiteral("Training: Refreshing ")))
            break;
        bool testingPass = run.GetDataSet(dsTestingSet) != nullptr;
        if (timeSeries) {
            // The testing pass of a time series counts something else, so the form is opened anew
            // with the other text.
            closeWaitForm();
            showWaitForm(kIterationsText);
            testingPass = shell::toLong(shell::GetParameter(QStringLiteral("set_gen#tsIsTesting"), run)) == 1;
        }
        if (testingPass) {
            WaitForm->SetMaxValue(testingCount);
            TestAllRows(run, dsTestingSet, QStringLiteral("Testing: Refreshing "));
        }
        break;
    }
    default:
        // An unknown index tests nothing, so there is nothing to announce.
        return;
    }
    NotifyModelsChanged(pRun);
    FillModelList();
}

// Tests the models in row order and returns false once the user has cancelled. Each row is made
// current first, because the engine tests the current model and TestEnd writes to the current row.
bool ctlHistory::TestAllRows(Run& pRun, DataSetEnum pSet, const QString& pCaption)
{
    SetUnderTest = pSet;
    runcontrol::DLLcomm& comm = runcontrol::DLLcomm::Program();
    comm.InitEngineCall(this, pRun.shared_from_this());
    const int rows = lstModels->topLevelItemCount();
    for (int r = 0; r < rows; ++r) {
        QTreeWidgetItem* item = lstModels->topLevelItem(r);
        SelectModelRow(item);
        if (WaitForm)
            WaitForm->SetFormCaption(pCaption + item->text(colModel));
        comm.TestCurrentModel(pSet, pRun.Algorithm());
        // The progress goes back to its start, so the next model counts from the beginning.
        if (WaitForm)
            WaitForm->Reset();
        // TestUpdateScreen sets this during the engine call. The loop stops at the row just
        // tested, which remains the current model.
        if (Cancelled)
            return false;
    }
    return true;
}

// Called by the engine during a test. pContinue is the answer: 1 to go on, 0 to stop. Without a
// wait form it is left as the engine passed it.
void ctlHistory::TestUpdateScreen(std::int32_t /*pSampleIndex*/, std::int32_t& pContinue)
{
    passOver("counting a tested sample: the progress is not the evaluation's", [&] {
        if (!WaitForm)
            return;
        WaitForm->Increment();
        // Asked again because the form may be gone once the count has been raised.
        if (!WaitForm)
            return;
        pContinue = WaitForm->KeepRunning ? 1 : 0;
        Cancelled = WaitForm->Cancelled;
    });
}

// Receives the figures of the model just tested and writes them to the current row and the run's
// current model. The two belong together because SelectModelRow and FillModelList set them to the
// same number.
void ctlHistory::TestEnd(double pFitness, double pRSquare, double pMaxFitness)
{
    passOver("showing a tested model's figures: the figures stay as they were", [&] {
        // A cancelled test gives no figures: the model and its row keep theirs.
        if (WaitForm && !WaitForm->KeepRunning)
            return;
        const LocaleNumber number;
        // Whatever is not the training set counts as testing, both for the columns here and for
        // the model's fields below.
        const bool training = SetUnderTest == dsTrainingSet;
        if (QTreeWidgetItem* item = lstModels->currentItem()) {
            item->setText(training ? colTrainFit : colTestFit, shell::ValueText(number.write(pFitness)));
            item->setText(training ? colTrainRsq : colTestRsq, shell::FitnessText(number.write(pRSquare)));
            lstModels->scrollToItem(item);
        }
        // The figures are stored in the model as unrounded numbers; the formatted texts go to the
        // list only.
        const std::shared_ptr<Model> model = BoundRun ? BoundRun->RunModels()->CurrentModel() : nullptr;
        if (model) {
            // A failed test has no maximum: the model keeps its own.
            const bool hasMaximum = pMaxFitness != shell::NoValue;
            if (training) {
                model->SetTrainingFitness(pFitness);
                model->SetTrainingRSquare(pRSquare);
                if (hasMaximum)
                    model->SetTrainingFitnessMax(pMaxFitness);
            } else {
                model->SetTestingFitness(pFitness);
                model->SetTestingRSquare(pRSquare);
                if (hasMaximum)
                    model->SetTestingFitnessMax(pMaxFitness);
            }
        }
        if (WaitForm)
            WaitForm->Reset();
        lstModels->viewport()->update();
    });
}

void ctlHistory::NotifyModelsChanged(const std::shared_ptr<Run>& pRun)
{
    // Filling the list for a newly bound run is no change to its models and must not mark it as
    // changed.
    if (Initializing)
        return;
    passOver("announcing changed models: a listener's failure is not the panel's", [&] {
        // Listeners are told first; the run is marked as changed afterwards.
        emit ModelsChanged(pRun);
        pRun->SetIsDirty(true);
    });
}

void ctlHistory::showWaitForm(const QString& pText)
{
    shell::ShowWaitForm(WaitForm, 0, 0, QStringLiteral("Initializing"), pText, this);
}

void ctlHistory::closeWaitForm()
{
    // The destructor calls this too, so no exception may leave it. If closing fails, the form is
    // let go, and the checks for WaitForm elsewhere then find none.
    try {
        shell::CloseWaitForm(WaitForm);
    } catch (...) {
        WaitForm.reset();
    }
}
