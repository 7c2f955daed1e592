/*
 * Shows a run's training or testing set in a data panel with a grid, two charts and an editable
 * sample count. Init and Restore pass through initOn to FillData, which fills the panel under
 * loading_ and then sets filled_; until then, tab and follow handlers stay idle. currentSet_ names
 * the shown set, and SetCurrentSet points the bound controls at that set's parameters. A typed
 * count is validated, stored, announced and used to rescore the models before the view is redrawn.
 * The panel also notices when the run replaces its sets and follows it, until hiding releases the
 * run.
 */
#include "dataview/ctlData.h"

#include "shell/core/LoadingScope.h"

#include "utilities/PassOver.h"

#include "grid/FlexGridView.h"

#include "results/CurrentModelScoring.h"

#include "shell/ClipboardFunctions.h"
#include "shell/ControlBinding.h"
#include "shell/Hourglass.h"
#include "shell/IPanelHost.h"
#include "shell/NumberBox.h"
#include "shell/ScrolledSurface.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/Prompter.h"
#include "shell/core/RunFiles.h"
#include "shell/core/ScoringBasis.h"
#include "shell/core/ShellContext.h"
#include "shell/core/VariantNumbers.h"

#include <datasets/IDataSet3.h>
#include <objectmodel/Run.h>
#include <objectmodel/RunEnums.h>
#include <utilities/IDictionary.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>

namespace {

// Builds the name under which a handler's errors are reported: "Init" gives
// "DOVRegressionTool_ctlData_Init".
QString source(const char* pHandler)
{
    return QStringLiteral("DOVRegressionTool_ctlData_") + QLatin1String(pHandler);
}

// A whole number from 1 up, digits only: what the samples box takes.
std::optional<std::int64_t> samplesValue(const QString& pText)
{
    // Ten digits at most keep the sum far inside 64 bits, while still allowing values above the
    // 32-bit range, so the comparison with the row count is made without overflow.
    if (pText.isEmpty() || pText.size() > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (const QChar c : pText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    // Leading zeros are accepted, so "007" gives 7, but "0" and "000" stop here.
    if (value < 1)
        return std::nullopt;
    return value;
}

}  // namespace

ctlData::ctlData(shell::ShellContext& pContext, shell::IPanelHost& pHost,
                 std::shared_ptr<platform::ProgIdFactory> pFactory, QWidget* pParent)
    : QWidget(pParent),
      context_(pContext),
      host_(pHost),
      factory_(std::move(pFactory)),
      fillers_(pContext.appSettings())
{
    surface_ = &shell::MakeScrolledSurface(*this, [this] {
        // The surface may ask for a layout before any data has been filled in; filled_ holds it
        // off until FillData is done.
        if (filled_)
            layOut();
    });
    // Small enough for the narrowest place the window gives the panel, large enough for every
    // control and charts whose scales can be read.
    surface_->setMinimumSize(520, 460);
    tsData = new QTabBar(surface_);
    tsData->setObjectName(QStringLiteral("tsData"));
    tsData->addTab(QStringLiteral(" Training Set "));
    tsData->addTab(QStringLiteral(" Testing Set "));
    // Without focus the tab bar takes no arrow keys, which would change the tab without the
    // question asked in tsData_BeforeClick.
    tsData->setFocusPolicy(Qt::NoFocus);
    tsData->installEventFilter(this);

    frGeneral = new QFrame(surface_);
    frGeneral->setObjectName(QStringLiteral("frGeneral"));
    lblData[0] = new QLabel(QStringLiteral("&Samples:"), frGeneral);
    lblData[0]->setObjectName(QStringLiteral("lblData_0"));
    txtSamples = new QLineEdit(frGeneral);
    txtSamples->setObjectName(QStringLiteral("txtSamples"));
    // Bound to the training parameter at first; SetCurrentSet switches the prefix between "train"
    // and "test" as the shown set changes.
    shell::SetBinding(*txtSamples, QStringLiteral("data"), QStringLiteral("train_Samples"), QStringLiteral("3"));
    lblData[0]->setBuddy(txtSamples);
    lblData[1] = new QLabel(QStringLiteral("Independent Variables:"), frGeneral);
    lblData[1]->setObjectName(QStringLiteral("lblData_1"));
    txtTerminalCount = new QLineEdit(frGeneral);
    txtTerminalCount->setObjectName(QStringLiteral("txtTerminalCount"));
    txtTerminalCount->setReadOnly(true);

    frControls = new QFrame(surface_);
    frControls->setObjectName(QStringLiteral("frControls"));
    cmdReset = new QPushButton(QStringLiteral("&Reset"), frControls);
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    cmdRefresh = new QPushButton(QStringLiteral("Re&fresh"), frControls);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));

    frChangeSet = new QFrame(surface_);
    frChangeSet->setObjectName(QStringLiteral("frChangeSet"));
    cmdChangeSet = new QPushButton(QStringLiteral("&Change data set"), frChangeSet);
    cmdChangeSet->setObjectName(QStringLiteral("cmdChangeSet"));

    dgData = new FlexGridView(surface_);
    dgData->setObjectName(QStringLiteral("dgData"));
    dgData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgData->SetFixedRows(1);
    dgData->SetFixedCols(1);
    dgData->viewport()->installEventFilter(this);

    createCharts();

    shell::AcceptDigitsOnly(*txtSamples);
    shell::OnNumberChange(*txtSamples, [this] { txtSamples_Change(); });
    // Also raised when code changes the tab, as selectTab does, so the handler relies on loading_
    // to ignore such changes.
    connect(tsData, &QTabBar::currentChanged, this, [this] { tsData_Click(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdChangeSet, &QPushButton::clicked, this, [this] { cmdChangeSet_Click(); });
    connect(dgData, &FlexGridView::Scroll, this, [this] { dgData_Scroll(); });

    resize(800, 600);
}

ctlData::~ctlData() = default;

// Without a run, or when the run fails to tell its category, the panel behaves as for an ordinary
// data set.
bool ctlData::isTimeSeries() const
{
    if (!run_)
        return false;
    try {
        return run_->ProblemCategory() == TimeSeries;
    } catch (...) {
        return false;
    }
}

// Tabs are numbered from 1 here: 1 for training, 2 for testing. The same numbers are used for
// currentSet_, Status and the choice of set.
int ctlData::selectedTab() const
{
    return tsData->currentIndex() + 1;
}

void ctlData::selectTab(int pTab)
{
    tsData->setCurrentIndex(pTab - 1);
}

// The testing count may be missing from the parameters, so its key is looked up first and 0 is
// returned when it is absent. The training key is read without that check.
std::int32_t ctlData::samplesOf(int pSet) const
{
    if (!parameters_)
        return 0;
    if (pSet != 1 && !parameters_->Find(parameters_->CreateKey(QStringLiteral("data"), QStringLiteral("test_Samples"))))
        return 0;
    const QString key = pSet == 1 ? QStringLiteral("data#train_Samples") : QStringLiteral("data#test_Samples");
    return shell::toLong(parameters_->GetValue(key).Value);
}

void ctlData::Init(std::shared_ptr<Run> pRun)
{
    initOn(std::move(pRun), 1);
}

// A null run is kept, but leaves the shown data as it was. Asking for set 2 falls back to 1 when
// the run has no testing set. Failures are raised to the caller, which lets Restore turn them into
// its own error.
void ctlData::initOn(std::shared_ptr<Run> pRun, int pSet)
{
    shell::runReported(context_.errObj(), source("Init"), shell::OnFailure::Raise, [&] {
        run_ = std::move(pRun);
        if (!run_)
            return;
        parameters_ = run_->Parameters();
        const std::shared_ptr<IDataSet3> testing = run_->GetDataSet(dsTestingSet);
        FillData(run_->GetDataSet(dsTrainingSet), testing, parameters_, pSet == 2 && testing ? 2 : 1);
        // Comes after FillData, because the captions for a time series depend on the selected tab.
        ConfigureForCategory();
    });
}

void ctlData::FillData(std::shared_ptr<IDataSet3> pTrainingSet, std::shared_ptr<IDataSet3> pTestingSet,
                       std::shared_ptr<IDictionary> pParameters, int pWhich)
{
    {
        // Selecting the tab and loading the controls raise the same signals as a user would. The
        // scope makes those handlers return, and ends before the layout and the charts are redone
        // below.
        const shell::LoadingScope loading(loading_);
        trainingSet_ = std::move(pTrainingSet);
        testingSet_ = std::move(pTestingSet);
        parameters_ = std::move(pParameters);
        // Notes the sets the run holds, which may differ from the ones just passed in; followRun
        // needs the difference to tell a set installed by the panel from the run's own.
        rememberRunSets();
        selectTab(pWhich);
        Clear();
        const std::shared_ptr<IDataSet3>& set = pWhich == 1 ? trainingSet_ : testingSet_;
        if (set) {
            // Set before GridFilled is emitted, so that listeners find the count of the set being
            // shown.
            samplesCount_ = samplesOf(pWhich);
            emit GridFilled();
            SetCurrentSet(pWhich);
            tsData->setEnabled(true);
            dgData->setEnabled(true);
            txtTerminalCount->setText(QString::number(set->TerminalCount()));
            BuildChartView(0);
            BuildChartView(1);
        }
        LoadBinding();
        UpdateChartVisibility();
        filled_ = true;
    }
    layOut();
    RefreshCharts();
}

// Only redirects the bindings, for instance from train_Samples to test_Samples. The controls keep
// their old values until LoadBinding or ReloadBinding reads the parameters.
void ctlData::SetCurrentSet(int pValue)
{
    currentSet_ = pValue;
    const QString prefix = pValue == 1 ? QStringLiteral("train") : QStringLiteral("test");
    samplesCount_ = samplesOf(pValue);
    passOver("binding the controls to the chosen set: they keep the bindings they had",
             [&] { shell::SwitchBindingPrefix(prefix, *this); });
}

// More than a getter: it first takes over sets the run has replaced, which may refresh the grid,
// and reads the sample count again. The result is null when the shown tab has no set.
std::shared_ptr<IDataSet3> ctlData::CurrentDataSet()
{
    followRun();
    samplesCount_ = samplesOf(currentSet_);
    return currentSet_ == 1 ? trainingSet_ : testingSet_;
}

void ctlData::SetParameters(std::shared_ptr<IDictionary> pParameters)
{
    parameters_ = std::move(pParameters);
}

void ctlData::ConfigureForCategory()
{
    // The ordinary captions and states are restored first, because a time series hides or disables
    // different controls on each tab and the method runs again on every change of tab.
    lblData[0]->setText(QStringLiteral("&Samples:"));
    lblData[1]->setText(QStringLiteral("Independent Variables:"));
    lblData[1]->setVisible(true);
    cmdChangeSet->setText(QStringLiteral("&Change data set"));
    cmdChangeSet->setEnabled(true);
    txtTerminalCount->setVisible(true);
    const bool series = isTimeSeries();
    txtSamples->setEnabled(!series);
    cmdReset->setEnabled(!series);
    cmdRefresh->setEnabled(!series);
    if (!series) {
        tsData->setTabText(0, QStringLiteral("Training Set"));
        tsData->setTabText(1, QStringLiteral("Testing Set"));
        return;
    }
    lblData[0]->setText(QStringLiteral("Samples:"));
    cmdChangeSet->setText(QStringLiteral("&Change Time Series"));
    tsData->setTabText(0, QStringLiteral("Transformed Time Series"));
    tsData->setTabText(1, QStringLiteral("Original Time Series"));
    if (selectedTab() == 1) {
        lblData[1]->setText(QStringLiteral("Embedding Dimension:"));
        cmdChangeSet->setEnabled(false);
    } else {
        lblData[1]->setVisible(false);
        txtTerminalCount->setVisible(false);
    }
}

// Sets no loading scope of its own; FillData calls it inside one, so the loaded values are not
// taken for typed ones.
void ctlData::LoadBinding()
{
    SetCurrentSet(currentSet_);
    if (parameters_)
        shell::LoadControls(*parameters_, *this);
}

void ctlData::ReloadBinding()
{
    // The sample box is rewritten from the parameters here, and without the scope that would run
    // txtSamples_Change again.
    const shell::LoadingScope loading(loading_);
    if (parameters_)
        shell::LoadControls(*parameters_, *this);
    lblData[1]->setText(QStringLiteral("Independent Variables:"));
    const bool series = isTimeSeries();
    txtSamples->setEnabled(!series);
    if (series && selectedTab() == 1)
        lblData[1]->setText(QStringLiteral("Embedding Dimension:"));
}

void ctlData::SaveBinding()
{
    if (parameters_)
        passOver("saving the bound controls: the parameters keep what they held",
                 [&] { shell::SaveControls(*this, *parameters_); });
}

// The parameters are saved before listeners hear of the change, so they read the new count. While
// loading, the values are saved but nothing is announced.
void ctlData::OnSamplesChanged()
{
    passOver("announcing changed settings: a listener's failure is not the panel's", [&] {
        SaveBinding();
        if (!loading_)
            emit SettingsChanged(parameters_);
    });
}

// Needs a run; the caller checks for one. pBefore must be taken before the new count is stored,
// since the sets to rescore are found by comparing it with the run's present state.
void ctlData::ScoreOnNewBasis(const shell::ScoringBases& pBefore)
{
    if (isTimeSeries() || !run_->HasModels())
        return;
    const std::vector<DataSetEnum> sets = shell::SetsOfNewBasis(*run_, pBefore);
    if (sets.empty())
        return;
    // No model's figure on the former number of samples stays; the current model is scored anew.
    shell::SetFiguresOfNewBasis(*run_, sets);
    results::ScoreCurrentModelAnew(run_, sets);
}

// A refused value: the box is set to the set's rows, and that change is taken like a typed one, so
// the parameter, the grid and the charts follow the box.
void ctlData::showRefused(std::int32_t pRows)
{
    // With 150 rows and 200 typed, the box becomes "150", and the change this causes stores 150
    // and redraws the panel.
    txtSamples->setText(QString::number(pRows));
}

// Takes a new sample count from the box. A count outside 1 to the number of rows is reported and
// replaced by the row count. An accepted one is stored, the run is marked changed, models are
// rescored where the basis differs, and the view is rebuilt.
void ctlData::txtSamples_Change()
{
    if (loading_)
        return;
    shell::runReported(context_.errObj(), source("txtSamples_Change"), shell::OnFailure::Clear, [&] {
        const std::shared_ptr<IDataSet3> set = CurrentDataSet();
        const std::int32_t rows = set ? set->Rows() : 0;
        const std::optional<std::int64_t> value = samplesValue(txtSamples->text());
        if (!value) {
            shell::MsgBox(context_.prompter(), QStringLiteral("Invalid samples value."), shell::MsgButtons::OK,
                          shell::MsgIcon::Information);
            showRefused(rows);
            return;
        }
        // A count equal to the number of rows is accepted: with 150 rows, 150 passes and 151 is
        // refused.
        if (*value > rows) {
            shell::MsgBox(context_.prompter(),
                          QStringLiteral("Invalid number of samples. It must be lower than %1.").arg(rows),
                          shell::MsgButtons::OK, shell::MsgIcon::Information);
            showRefused(rows);
            return;
        }
        if (txtSamples->text() != QString::number(*value)) {
            // Leading zeros: the box shows the number it stores.
            txtSamples->setText(QString::number(*value));
            // Nothing is stored in this pass: turning "007" into "7" raises the change again, and
            // that pass finds text and number in agreement and goes on.
            return;
        }
        // What the models were scored with before the count is stored.
        const shell::ScoringBases before = run_ ? shell::ScoringBasesOf(*run_) : shell::ScoringBases{};
        OnSamplesChanged();
        if (run_) {
            // A failure here must not stop the rescoring and redrawing that follow.
            passOver("marking the run changed: the new sample count stands either way",
                     [&] { run_->SetIsDirty(true); });
            ScoreOnNewBasis(before);
        }
        const shell::Hourglass wait;
        UpdateChartVisibility();
        layOut();
        ReloadBinding();
        RefreshCharts();
    });
}

// Decides whether a press on another tab may go on; eventFilter calls it before the tab bar sees
// the press. False means the press is swallowed. If a step fails, the error is reported and the
// answer stays as last set, which is true at the start.
bool ctlData::tsData_BeforeClick()
{
    if (loading_ || !filled_)
        return true;
    bool allowed = true;
    shell::runReported(context_.errObj(), source("tsData_BeforeClick"), shell::OnFailure::Clear, [&] {
        const shell::Hourglass wait;
        // The bar has two tabs, so leaving tab 1 means going to the testing set. If the run has
        // none, the user may add one; declining, or a change that does not succeed, keeps tab 1.
        if (selectedTab() == 1 && run_ && !run_->GetDataSet(dsTestingSet)) {
            const shell::MsgAnswer answer = shell::MsgBox(
                context_.prompter(), QStringLiteral("This run does not have a testing set. Do you want to add one?"),
                shell::MsgButtons::YesNo, shell::MsgIcon::Question);
            if (answer != shell::MsgAnswer::Yes || !ChangeDataSet(2)) {
                allowed = false;
                return;
            }
            // The wizard's change selected and showed tab 2 itself.
            allowed = selectedTab() != 2;
            // With the press swallowed, the tab bar makes no change of its own, so the host is
            // told of the new tab from here.
            if (!allowed)
                host_.StatusChanged(*this, Status());
            return;
        }
        const shell::LoadingScope loading(loading_);
        // Settles the controls of the tab being left while they are still bound to its parameters;
        // after the switch they would be saved under the other set's names.
        SaveBinding();
    });
    return allowed;
}

void ctlData::tsData_Click()
{
    if (loading_ || !filled_)
        return;
    shell::runReported(context_.errObj(), source("tsData_Click"), shell::OnFailure::Clear, [&] {
        const shell::Hourglass wait;
        const int i = selectedTab();
        // Redraws only when the tab differs from the set already shown; the host is told the
        // status either way.
        if (i != currentSet_) {
            dgData->SetTopRow(1);
            // Must precede CurrentDataSet, which picks the set by currentSet_, and ReloadBinding,
            // which reads through the new binding.
            SetCurrentSet(i);
            if (!CurrentDataSet()) {
                Clear();
            } else {
                ConfigureForCategory();
                UpdateChartVisibility();
                layOut();
                ReloadBinding();
                RefreshCharts();
            }
        }
        host_.StatusChanged(*this, Status());
    });
}

// Brings the controls back in line with the stored parameters and lays the panel out again; the
// sample count itself is not changed.
void ctlData::cmdRefresh_Click()
{
    shell::runReported(context_.errObj(), source("cmdRefresh_Click"), shell::OnFailure::Clear, [&] {
        const shell::Hourglass wait;
        UpdateChartVisibility();
        ConfigureForCategory();
        ReloadBinding();
        layOut();
    });
}

void ctlData::cmdReset_Click()
{
    shell::runReported(context_.errObj(), source("cmdReset_Click"), shell::OnFailure::Clear, [&] {
        if (!run_)
            return;
        // The tab number is used directly as the set type, so DataSetEnum has to number training 1
        // and testing 2.
        const std::shared_ptr<IDataSet3> set = run_->GetDataSet(static_cast<DataSetEnum>(selectedTab()));
        if (set)
            txtSamples->setText(QString::number(set->Rows()));
        cmdRefresh_Click();
        SaveBinding();
        // Unlike a typed count, which only marks the run as changed, a reset is saved to the run's
        // path at once.
        shell::SavePersistable(run_.get(), run_->Path(), static_cast<int>(pwParameters));
    });
}

void ctlData::CopyToClipBoard()
{
    const std::shared_ptr<IDataSet3> set = CurrentDataSet();
    if (!set)
        return;
    shell::CopyDataSetToClipboard(*set, lastHeader());
}

// The text is "1" or "2", and Restore reads it back to reopen the same tab.
QString ctlData::Status() const
{
    return QString::number(selectedTab());
}

void ctlData::Restore(std::shared_ptr<Run>& pData, const QString& pStatus)
{
    // The panel comes up on the saved tab; the testing tab needs a testing set.
    bool isNumber = false;
    const int tab = pStatus.toInt(&isNumber);
    // Anything but a valid tab number, such as an empty text, "0" or "3", opens the training tab.
    const int set = isNumber && tab >= 1 && tab <= tsData->count() ? tab : 1;
    try {
        initOn(pData, set);
    } catch (const NumberedError& error) {
        throw shell::RestoreFailed(source("Restore"), error.description());
    } catch (const std::exception& error) {
        throw shell::RestoreFailed(source("Restore"), QString::fromUtf8(error.what()));
    }
}

// Without a run both remembered sets become null.
void ctlData::rememberRunSets()
{
    runTraining_ = run_ ? run_->GetDataSet(dsTrainingSet) : nullptr;
    runTesting_ = run_ ? run_->GetDataSet(dsTestingSet) : nullptr;
}

void ctlData::followRun()
{
    // Also called from painting, so it stays idle while the panel is being filled and the sets are
    // only partly in place.
    if (!run_ || !filled_ || loading_)
        return;
    bool followed = false;
    const auto follow = [&](DataSetEnum pType, std::shared_ptr<IDataSet3>& pRemembered,
                            std::shared_ptr<IDataSet3>& pShown) {
        std::shared_ptr<IDataSet3> live = run_->GetDataSet(pType);
        // Compares the objects, not their contents: a set altered in place is not noticed here,
        // only one that was replaced.
        if (live == pRemembered)
            return;
        // A set the panel installed itself (a changed data set) is kept until the run holds it.
        if (pShown == pRemembered) {
            pShown = live;
            followed = true;
        }
        // Updated even when the shown set was kept. Say the run held A while the panel installed
        // B: once the run holds B too, both agree, and a later C is followed. If the run moves to
        // C instead, B stays on show.
        pRemembered = std::move(live);
    };
    follow(dsTrainingSet, runTraining_, trainingSet_);
    follow(dsTestingSet, runTesting_, testingSet_);
    // One refresh serves both sets when the run has replaced them together.
    if (followed)
        RefreshGrid();
}

bool ctlData::eventFilter(QObject* watched, QEvent* event)
{
    // The tab bar has this filter before the grid is created, so events can arrive while dgData is
    // still null. Painting is the moment to look for replaced sets, just before they are drawn.
    if (dgData != nullptr && watched == dgData->viewport() && event->type() == QEvent::Paint)
        followRun();
    if (watched == tsData) {
        // The wheel would switch tabs without tsData_BeforeClick, so it is swallowed.
        if (event->type() == QEvent::Wheel)
            return true;
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int index = tsData->tabAt(mouse->position().toPoint());
            // Only a left press on a tab other than the current one asks whether to switch; other
            // presses go on to the tab bar unasked.
            if (mouse->button() == Qt::LeftButton && index >= 0 && index != tsData->currentIndex() &&
                !tsData_BeforeClick())
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Only a panel put away lets its run go; a window minimised keeps it.
void ctlData::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    // A sample count typed is settled while the panel still holds its run.
    shell::CommitNumberBoxes(*this);
    // The data sets and the parameters stay held. With no run, followRun does nothing and
    // isTimeSeries returns false until Init or Restore brings a run again.
    run_.reset();
}
