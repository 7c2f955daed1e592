/*
 * Builds and runs the panel that shows one run's figures, with its data as a grid or a chart. Init
 * binds the run, loads the control values bound to its parameters, settles set and view, then
 * calls Refresh. User actions go through the click handlers, which update the display and report
 * onward through the host's StatusChanged and NotifyResultsChanged. The flags Initializing,
 * evaluating_, filling_ and paging_ keep signals raised by the panel's own changes from being
 * taken for user input. Hiding the panel releases the run, so Init must bind one again.
 */
#include "results/ctlResults.h"

#include "ResultsPanelSupport.h"

#include "grid/FlexGridView.h"
#include "shell/ClipboardFunctions.h"
#include "shell/ControlBinding.h"
#include "shell/Hourglass.h"
#include "shell/IPanelHost.h"
#include "shell/ScrolledSurface.h"
#include "shell/SharedPrintFunctions.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/SettingsKeys.h"
#include "shell/core/ShellContext.h"
#include "shell/core/VariantNumbers.h"
#include "shell/frmWait.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "utilities/IDictionary.h"
#include "utilities/PassOver.h"
#include "utilities/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

using results::panel::FlagScope;
using results::panel::source;

namespace {

// Bindings made here pair this namespace with an element name; together they name the stored
// value, so changing either points the control at another one.
const QString kNamespace = QStringLiteral("results_status");
constexpr int kIntegerType = 2;

// The statistics labels: index, caption, element of the key, format code.
struct StatSpec {
    // Used directly as the position in lblStats and lblStatsNames, so it must stay unique and
    // within 1 to 22.
    int index;
    const char* caption;
    const char* element;
    // Handed to the binding as text, along with the element.
    int format;
};

constexpr StatSpec kTopStats[] = {
    {1, "Best Fitness:", "Fitness", 27},
    {2, "R-square:", "RSquare", 27},
    {3, "Max. Fitness:", "MaxFitness", 27},
};
// The order sets the place in the matrix, two to a row: TP and FN above, FP and TN below. Indexes
// 12 and 13 are also the two operands of the FP+FN sum in lblStats_Change.
constexpr StatSpec kConfusionCells[] = {
    {11, "TP", "train_TP", 28},
    {12, "FN", "train_FN", 28},
    {13, "FP", "train_FP", 28},
    {14, "TN", "train_TN", 28},
};
// Elements are lookup keys, not display text: a caption can be reworded freely, but a changed
// element, Sensivity included, binds the label to a different value.
constexpr StatSpec kClassifStats[] = {
    {5, "Accuracy:", "ClassifAcc", 26},
    {6, "Error:", "ClassifError", 26},
    {7, "Sensitivity:", "Sensivity", 26},
    {8, "Specificity:", "Specificity", 26},
    {9, "PPV:", "PPV", 26},
    {10, "NPV:", "NPV", 26},
};
constexpr StatSpec kFFStats[] = {
    {16, "MSE:", "train_MSE", 29}, {17, "RMSE:", "train_RMSE", 29}, {18, "MAE:", "train_MAE", 29},
    {19, "RAE:", "train_RAE", 29}, {20, "RSE:", "train_RSE", 29},   {21, "RRSE:", "train_RRSE", 29},
};
constexpr StatSpec kBandStats[] = {
    {4, "Calc. Errors:", "train_CalcErrors", 28},
    {15, "Outliers:", "train_Outliers", 28},
    {22, "Corr. Coef:", "train_CC", 29},
};

QRadioButton* option(const char* name, int index, const QString& caption, QWidget* parent)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // The buttons of a pair share one object name, so this property is what tells them apart.
    button->setProperty("Index", index);
    return button;
}

}  // namespace

// The body runs after fillers_ is constructed, which matters because buildControls asks it for the
// largest chart page.
ctlResults::ctlResults(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent)
    : QWidget(pParent), context_(pContext), host_(pHost), fillers_(pContext.appSettings())
{
    buildControls();
    // This signal reports focus moves in the whole application, so the slot has to work out
    // whether the panel is concerned.
    connect(qApp, &QApplication::focusChanged, this, &ctlResults::focusChanged);
}

ctlResults::~ctlResults()
{
    // An evaluation cannot outlive the panel's callbacks: the engine calls no target any more.
    if (evaluating_)
        runcontrol::DLLcomm::Program().Reset();
    // closeWaitForm catches what it meets, so no exception leaves the destructor from here.
    closeWaitForm();
}

// Creates a value label, binds it and files it under its index. The slot must already exist, so
// buildControls fills the lists before the first call.
QLabel* ctlResults::statLabel(int pIndex, const QString& pElement, int pFormat, QWidget* pParent)
{
    auto* label = new QLabel(pParent);
    label->setObjectName(QStringLiteral("lblStats"));
    label->setProperty("Index", pIndex);
    shell::SetBinding(*label, kNamespace, pElement, QString::number(pFormat));
    // Both placeholders are non-numeric to lblStats_Change; they differ only in the leading space.
    // Index 12 starts as " --", index 5 as "--".
    const bool blank = pIndex <= 3 || (pIndex >= 11 && pIndex <= 14);
    label->setText(blank ? QStringLiteral(" --") : QStringLiteral("--"));
    // Reserves room for a long decimal, so the columns do not jump when a figure replaces the
    // dashes.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("0.00000000000000")));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblStats[pIndex] = label;
    return label;
}

QLabel* ctlResults::nameLabel(int pIndex, const QString& pCaption, QWidget* pParent)
{
    auto* label = new QLabel(pCaption, pParent);
    label->setObjectName(QStringLiteral("lblStatsNames"));
    label->setProperty("Index", pIndex);
    lblStatsNames[pIndex] = label;
    return label;
}

void ctlResults::buildControls()
{
    // Slots 0 to 22 start as null so that a spec's index can be used without an offset. Slot 0
    // stays null in both lists, and so do name slots 11 to 14, because the matrix cells get a
    // tooltip instead of a name label.
    for (int i = 0; i <= 22; ++i) {
        lblStats.append(nullptr);
        lblStatsNames.append(nullptr);
    }
    // Each spec takes two grid columns, name then value. With two columns of specs, the fourth one
    // (k = 3) lands in row 1, with its name in grid column 2 and its value in column 3.
    const auto statGrid = [this](QGridLayout& grid, const auto& specs, int columns, QWidget* parent) {
        int k = 0;
        for (const StatSpec& spec : specs) {
            const int row = k / columns;
            const int col = (k % columns) * 2;
            grid.addWidget(nameLabel(spec.index, QLatin1String(spec.caption), parent), row, col);
            grid.addWidget(statLabel(spec.index, QLatin1String(spec.element), spec.format, parent), row, col + 1);
            ++k;
        }
    };

    // The panel's controls lie on a surface that scrolls when the panel is smaller than they need.
    QWidget* surface = &shell::MakeScrolledSurface(*this);

    // Top band: the set, the three fitness figures, the confusion matrix.
    frTop = new QFrame(surface);
    frTop->setObjectName(QStringLiteral("frTop"));
    auto* top = new QHBoxLayout(frTop);
    top->setContentsMargins(0, 0, 0, 0);

    frSetSel = new QGroupBox(frTop);
    frSetSel->setObjectName(QStringLiteral("frSetSel"));
    auto* sets = new QVBoxLayout(frSetSel);
    // The null first entry lets the list be indexed by set number, 1 for training and 2 for
    // testing. Code that picks an entry must never arrive with 0.
    optSet = {nullptr, option("optSet", 1, QStringLiteral("&Training"), frSetSel),
              option("optSet", 2, QStringLiteral("T&esting"), frSetSel)};
    optSet[1]->setChecked(true);
    sets->addWidget(optSet[1]);
    sets->addWidget(optSet[2]);
    top->addWidget(frSetSel);

    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(12);
    statGrid(*figures, kTopStats, 1, frTop);
    top->addLayout(figures);

    Frame2 = new QGroupBox(QStringLiteral(" Confusion Matrix "), frTop);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* matrix = new QGridLayout(Frame2);
    for (int k = 0; k < 4; ++k) {
        const StatSpec& spec = kConfusionCells[k];
        QLabel* cell = statLabel(spec.index, QLatin1String(spec.element), spec.format, Frame2);
        cell->setToolTip(QLatin1String(spec.caption));
        cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        cell->setAlignment(Qt::AlignCenter);
        cell->setMinimumWidth(cell->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
        matrix->addWidget(cell, k / 2, k % 2);
    }
    top->addWidget(Frame2);
    top->addStretch(1);

    // A hidden field that carries the chosen set number as text. Being a bound control, it is
    // saved and loaded with the others, and Status reads the set from it.
    txtLastStatus = new QLineEdit(frTop);
    txtLastStatus->setObjectName(QStringLiteral("txtLastStatus"));
    shell::SetBinding(*txtLastStatus, kNamespace, QStringLiteral("LastStatus"), QString::number(kIntegerType));
    txtLastStatus->setText(QStringLiteral("1"));
    txtLastStatus->setVisible(false);

    // Middle band: the error measures or the classification figures, the view, the commands and
    // the chart's lists.
    frMiddle = new QFrame(surface);
    frMiddle->setObjectName(QStringLiteral("frMiddle"));
    auto* middle = new QHBoxLayout(frMiddle);
    middle->setContentsMargins(0, 0, 0, 0);

    frFF = new QGroupBox(frMiddle);
    frFF->setObjectName(QStringLiteral("frFF"));
    auto* ff = new QGridLayout(frFF);
    statGrid(*ff, kFFStats, 2, frFF);
    middle->addWidget(frFF);

    frClassif = new QGroupBox(frMiddle);
    frClassif->setObjectName(QStringLiteral("frClassif"));
    auto* classif = new QGridLayout(frClassif);
    statGrid(*classif, kClassifStats, 2, frClassif);
    frClassif->setVisible(false);
    middle->addWidget(frClassif);

    // Calc. Errors above one of Outliers, Corr. Coef and FP+FN: the error type shows exactly one.
    auto* band = new QGridLayout;
    for (const StatSpec& spec : kBandStats) {
        // Calc. Errors has row 0 to itself; the others share the cells of row 1, so two of them
        // visible at once would overlap.
        const int row = spec.index == 4 ? 0 : 1;
        band->addWidget(nameLabel(spec.index, QLatin1String(spec.caption), frMiddle), row, 0);
        band->addWidget(statLabel(spec.index, QLatin1String(spec.element), spec.format, frMiddle), row, 1);
    }
    // Corr. Coef and FP+FN start hidden, which leaves Outliers as the one shown at first.
    lblStatsNames[22]->setVisible(false);
    lblStats[22]->setVisible(false);
    lblFPFNNames = new QLabel(QStringLiteral("FP+FN:"), frMiddle);
    lblFPFNNames->setObjectName(QStringLiteral("lblFPFNNames"));
    // Kept outside lblStats because its text is worked out from cells 12 and 13 rather than set by
    // index.
    lblFPFN = new QLabel(QStringLiteral(" --"), frMiddle);
    lblFPFN->setObjectName(QStringLiteral("lblFPFN"));
    shell::SetBinding(*lblFPFN, kNamespace, QStringLiteral("train_FPFN"), QStringLiteral("28"));
    lblFPFNNames->setVisible(false);
    lblFPFN->setVisible(false);
    band->addWidget(lblFPFNNames, 1, 0);
    band->addWidget(lblFPFN, 1, 1);
    band->setRowStretch(2, 1);
    middle->addLayout(band);

    // Radio buttons exclude one another among siblings, so the view pair gets a parent of its own,
    // as the set pair has frSetSel.
    auto* view = new QWidget(frMiddle);
    view->setObjectName(QStringLiteral("frMode"));
    auto* modes = new QVBoxLayout(view);
    optMode = {option("optMode", 0, QStringLiteral("&Grid"), view),
               option("optMode", 1, QStringLiteral("&Chart"), view)};
    optMode[0]->setChecked(true);
    modes->addWidget(optMode[0]);
    modes->addWidget(optMode[1]);
    middle->addWidget(view);

    auto* commands = new QVBoxLayout;
    cmdRefresh = new QPushButton(QStringLiteral("&Refresh"), frMiddle);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdSave = new QPushButton(QStringLiteral("&Save..."), frMiddle);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    commands->addWidget(cmdRefresh);
    commands->addWidget(cmdSave);
    middle->addLayout(commands);

    auto* lists = new QVBoxLayout;
    cmbChartType = new QComboBox(frMiddle);
    cmbChartType->setObjectName(QStringLiteral("cmbChartType"));
    // The chart type travels as item data, which cmbChartType_Click reads back, so entries can be
    // reordered or renamed without touching the handler.
    cmbChartType->addItem(QStringLiteral("Line"), int{ctLine2d});
    cmbChartType->addItem(QStringLiteral("Area"), int{ctArea2d});
    cmbChartType->addItem(QStringLiteral("3D Line"), int{ctLine3d});
    cmbChartType->addItem(QStringLiteral("3D Area"), int{ctArea3d});
    shell::SetBinding(*cmbChartType, kNamespace, QStringLiteral("train_ChartType"), QString::number(kIntegerType));
    cmbResultsToShow = new QComboBox(frMiddle);
    cmbResultsToShow->setObjectName(QStringLiteral("cmbResultsToShow"));
    cmbResultsToShow->addItem(QStringLiteral("Both"), 0);
    cmbResultsToShow->addItem(QStringLiteral("Model"), 1);
    cmbResultsToShow->addItem(QStringLiteral("Target"), 2);
    shell::SetBinding(*cmbResultsToShow, kNamespace, QStringLiteral("train_ResultsToShow"),
                      QString::number(kIntegerType));
    lists->addWidget(cmbChartType);
    lists->addWidget(cmbResultsToShow);
    middle->addLayout(lists);
    middle->addStretch(1);

    // The grid and the chart share one place; the page scroll bar sits under the chart.
    dgData = new FlexGridView(surface);
    dgData->setObjectName(QStringLiteral("dgData"));
    chrtChart = new ChartControl(surface);
    chrtChart->setObjectName(QStringLiteral("chrtChart"));
    // Matches the Grid button checked above; SetMode keeps button and visibility in step from here
    // on.
    chrtChart->setVisible(false);
    hScroll = new QScrollBar(Qt::Horizontal, surface);
    hScroll->setObjectName(QStringLiteral("hScroll"));
    hScroll->setVisible(false);
    // The first range, until a set is read.
    hScroll->setRange(1, fillers_.MaxDataChartItems());

    auto* panel = new QVBoxLayout(surface);
    panel->setContentsMargins(4, 4, 4, 4);
    panel->addWidget(frTop);
    lnSep = {results::panel::separator(surface, 0), results::panel::separator(surface, 1)};
    panel->addWidget(lnSep[0]);
    panel->addWidget(frMiddle);
    panel->addWidget(lnSep[1]);
    // Grid and chart have the same stretch, and a hidden widget takes no room in the layout, so
    // whichever is shown fills the space.
    panel->addWidget(dgData, 1);
    panel->addWidget(chrtChart, 1);
    panel->addWidget(hScroll);

    // Connected last, so the initial checks and list entries above run no handler. A switch
    // toggles both buttons of a pair; only the one turned on calls the handler, so each change is
    // handled once.
    for (int i = 1; i <= 2; ++i)
        connect(optSet[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optSet_Click(i);
        });
    for (int i = 0; i <= 1; ++i)
        connect(optMode[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optMode_Click(i);
        });
    connect(cmbChartType, &QComboBox::currentIndexChanged, this, &ctlResults::cmbChartType_Click);
    connect(cmbResultsToShow, &QComboBox::currentIndexChanged, this, &ctlResults::cmbResultsToShow_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &ctlResults::cmdRefresh_Click);
    connect(cmdSave, &QPushButton::clicked, this, &ctlResults::cmdSave_Click);
    connect(hScroll, &QScrollBar::valueChanged, this, &ctlResults::hScroll_Change);
    connect(dgData, &FlexGridView::Scroll, this, &ctlResults::dgData_Scroll);
}

// ---- the panel protocol ----

bool ctlResults::CanPrint() const
{
    // isHidden reports the widget's own hide state, unlike isVisible, which is also false while a
    // parent is off screen. The answer therefore depends on the chosen view, not on whether the
    // panel is showing.
    return BoundRun != nullptr && !chrtChart->isHidden();
}

void ctlResults::PrintContents(QPagedPaintDevice& pPrinter)
{
    if (!chrtChart->isHidden())
        results::panel::PrintChartOrWarn(context_, *chrtChart, pPrinter);
}

QString ctlResults::CopyCaption() const
{
    return dgData->isHidden() ? QStringLiteral("Copy Chart") : QStringLiteral("Copy Data");
}

void ctlResults::CopyToClipBoard()
{
    if (!dgData->isHidden())
        shell::CopyGridToClipboard(*dgData);
    else
        shell::CopyChartToClipboard(*chrtChart);
}

// Works in two stages. With Initializing set, the run is bound and controls are put in place
// without their handlers acting; once that scope ends, Refresh fills the display and the host
// hears the status. A null run leaves the panel unbound and skips everything after, including the
// second stage.
void ctlResults::Init(std::shared_ptr<Run> pRun, const QString& pStatus)
{
    shell::runReported(context_.errObj(), source("Init"), shell::OnFailure::Raise, [&] {
        {
            const FlagScope initializing(Initializing);
            // A run bound while an evaluation is in the engine: that evaluation's outcome goes.
            if (evaluating_)
                abandoned_ = true;
            BoundRun = std::move(pRun);
            DataSet.reset();
            if (!BoundRun)
                return;
            // Defaults go in before LoadSettings, so values loaded from the run's parameters
            // replace them. The handlers these calls trigger return at once because Initializing
            // is set.
            cmbChartType->setCurrentIndex(0);
            cmbResultsToShow->setCurrentIndex(0);
            const bool ready = modelReady();
            cmdRefresh->setEnabled(ready);
            cmbChartType->setEnabled(ready);
            cmbResultsToShow->setEnabled(ready);
            frSetSel->setEnabled(false);
            txtLastStatus->setText(QStringLiteral("1"));
            LoadSettings();
            ReadRunValues();

            const bool testingSet = BoundRun->GetDataSet(dsTestingSet) != nullptr;
            if (!testingSet) {
                const QSignalBlocker blocker(optSet[1]);
                optSet[1]->setChecked(true);
                frSetSel->setEnabled(false);
            }
            // A status in the form Status builds, such as CHART2, takes precedence over the set
            // just loaded from the parameters: it selects the chart and set 2, subject to the
            // testing set check below.
            if (const std::optional<results::panel::View> view = results::panel::ParseStatus(pStatus)) {
                SetMode(view->mode);
                txtLastStatus->setText(QString::number(view->set));
            }
            // Only the training set can be evaluated on a run without a testing set.
            if (!testingSet || txtLastStatus->text() != QStringLiteral("2"))
                txtLastStatus->setText(QStringLiteral("1"));
            const int set = txtLastStatus->text().toInt();
            const QSignalBlocker blocker(optSet[set]);
            optSet[set]->setChecked(true);
            // The exclusive partner was unchecked without its signal; nothing else to do.
        }
        {
            const results::panel::LookingAtRun looking(BoundRun);
            Refresh();
        }
        host_.StatusChanged(*this, Status());
    });
}

void ctlResults::Restore(std::shared_ptr<Run>& pData, const QString& pStatus)
{
    // The failure is held back so that the Save button is set to suit the view even when Init
    // fails, and only then raised again as RestoreFailed.
    std::optional<NumberedError> failure;
    try {
        Init(pData, pStatus);
    } catch (...) {
        failure = shell::currentError();
    }
    cmdSave->setEnabled(Mode() == 0);
    if (failure)
        throw shell::RestoreFailed(source("Restore"), failure->description());
}

QString ctlResults::Status() const
{
    // Gives the view word followed by the set number, such as TABLE1 or CHART2; Init accepts the
    // same text to return to that view.
    return (Mode() == 1 ? QStringLiteral("CHART") : QStringLiteral("TABLE")) + txtLastStatus->text();
}

void ctlResults::SetModeByName(const QString& pModeName)
{
    shell::runReported(context_.errObj(), source("SetModeByName"), shell::OnFailure::Raise, [&] {
        // Only the exact text CHART selects the chart; any other name gives the grid. The setting
        // is written afterwards, so an exception from SetMode leaves the stored name as it was.
        SetMode(pModeName == QStringLiteral("CHART") ? 1 : 0);
        context_.settings().write(shell::settings::ResultsMode, pModeName);
        host_.StatusChanged(*this, Status());
    });
}

int ctlResults::Mode() const
{
    // The radio buttons are the sole record of the view; no separate field needs to be kept in
    // step.
    return optMode[0]->isChecked() ? 0 : 1;
}

// Any nonzero mode means the chart. When the button has to change, both buttons' signals are
// blocked and optMode_Click is called by hand. That handler calls back into SetMode, which now
// finds the button checked and goes no deeper. Under Initializing the handler returns at once, and
// the visibility is set by the lines below.
void ctlResults::SetMode(int pMode)
{
    shell::runReported(context_.errObj(), source("Mode"), shell::OnFailure::Raise, [&] {
        const bool chart = pMode != 0;
        QRadioButton* chosen = optMode[chart ? 1 : 0];
        if (!chosen->isChecked()) {
            {
                const QSignalBlocker first(optMode[0]);
                const QSignalBlocker second(optMode[1]);
                chosen->setChecked(true);
            }
            optMode_Click(chart ? 1 : 0);
        }
        chrtChart->setVisible(chart);
        dgData->setVisible(!chart);
        cmdSave->setEnabled(!chart);
        // The chart lists need both the chart view and a ready model; cmbResultsToShow_Click
        // relies on this state to decide whether to draw.
        const bool lists = chart && modelReady();
        cmbChartType->setEnabled(lists);
        cmbResultsToShow->setEnabled(lists);
        UpdateScrollBar();
        if (!Initializing) {
            NotifyResultsChanged();
            layOut();
        }
    });
}

void ctlResults::Clear()
{
    shell::runReported(context_.errObj(), source("Clear"), shell::OnFailure::Raise, [&] {
        // Covers every value label. Passing 12 and 13 through setStatCaption also turns the FP+FN
        // sum back to dashes.
        for (int i = 1; i <= 22; ++i)
            setStatCaption(i, QStringLiteral(" --"));
        dgData->setVisible(false);
        chrtChart->setVisible(true);
        UpdateScrollBar();
        host_.Show(*this, 1);
    });
}

// ---- settings, events, layout ----

void ctlResults::LoadSettings()
{
    // Needs a bound run; Init returns before this call when there is none.
    shell::LoadControls(*BoundRun->Parameters(), *this);
    // Loading writes the labels without going through setStatCaption, so the sum has to be
    // recalculated here.
    lblStats_Change();
}

void ctlResults::SaveSettings()
{
    passOver("saving the panel's settings: the parameters keep what they held", [&] {
        if (BoundRun && BoundRun->Parameters())
            shell::SaveControls(*this, *BoundRun->Parameters());
    });
}

void ctlResults::NotifyResultsChanged()
{
    if (Initializing || !BoundRun)
        return;
    passOver("announcing changed results: a listener's failure is not the panel's", [&] {
        // Saved before the signal goes out, so listeners receive parameters that already hold what
        // the controls show.
        SaveSettings();
        emit ResultsChanged(BoundRun->Parameters());
        BoundRun->SetIsDirty(true);
    });
}

void ctlResults::UpdateScrollBar()
{
    // Paging serves the chart; the grid scrolls by itself.
    hScroll->setVisible(Mode() == 1 && fillers_.MaxDataChartItems() <= dgData->Rows());
}

void ctlResults::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when the window is minimised or restored.
    // Only shows and hides made by the program reach the host.
    if (event->spontaneous())
        return;
    shell::runReported(context_.errObj(), source("UserControl_Show"), shell::OnFailure::Clear,
                       [&] { host_.Show(*this, Mode()); });
}

void ctlResults::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Without this return, minimising the window would release the run and leave an empty panel on
    // restoring.
    if (event->spontaneous())
        return;
    shell::runReported(context_.errObj(), source("UserControl_Hide"), shell::OnFailure::Clear,
                       [&] { host_.Hide(*this, Mode()); });
    // Marks the outcome of the running evaluation as unwanted, since the run it belongs to is
    // released below.
    if (evaluating_)
        abandoned_ = true;  // the dialog stays until the engine has returned
    else
        closeWaitForm();
    release();
}

void ctlResults::release()
{
    BoundRun.reset();
    DataSet.reset();
}

void ctlResults::closeWaitForm()
{
    try {
        shell::CloseWaitForm(WaitForm);
    } catch (...) {
        // Drops the form when closing it fails, so callers such as the destructor need no handling
        // of their own.
        WaitForm.reset();
    }
}

void ctlResults::focusChanged(QWidget* pOld, QWidget* pNow)
{
    // While a run is being bound or evaluated the controls do not show what the run holds.
    if (Initializing || evaluating_)
        return;
    const bool leaving = pOld != nullptr && isAncestorOf(pOld);
    // A null new widget, as when the application loses focus, counts as leaving. Moves between the
    // panel's own controls save nothing.
    const bool staying = pNow != nullptr && isAncestorOf(pNow);
    if (leaving && !staying)
        SaveSettings();
}

void ctlResults::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void ctlResults::layOut()
{
    passOver("laying out the grid's columns: the layout keeps what it had", [&] {
        // Columns 1 to 3 share the grid's width beside the row numbers.
        FlexGridModel& grid = dgData->gridModel();
        // The row number column and the three data columns must exist before widths can be set.
        if (grid.Cols() < 4)
            return;
        const double gridWidth = twips::fromPixels(width()) - 50;
        // In twips, with a margin taken off each column. A grid width of 9000 and a first column
        // of 600 leave 8400, a third is 2800, and each column gets 2650.
        const int column = static_cast<int>(std::lround((gridWidth - grid.ColWidth(0)) / 3 - 150));
        // A very narrow panel gives zero or less, in which case the columns keep their former
        // widths.
        if (column <= 0)
            return;
        for (int col = 1; col <= 3; ++col)
            grid.SetColWidth(col, column);
    });
}

// Captions set by index should come through here, because a direct setText on cells 12 or 13 would
// leave the FP+FN sum stale.
void ctlResults::setStatCaption(int pIndex, const QString& pCaption)
{
    lblStats[pIndex]->setText(pCaption);
    if (pIndex == 12 || pIndex == 13)
        lblStats_Change();
}

// Shows FN plus FP, so 12 and 30 give 42. While either cell holds dashes or other non-numeric
// text, the sum shows dashes too.
void ctlResults::lblStats_Change()
{
    const QString fn = lblStats[12]->text();
    const QString fp = lblStats[13]->text();
    if (!shell::IsNumeric(fn) || !shell::IsNumeric(fp)) {
        lblFPFN->setText(QStringLiteral(" --"));
        return;
    }
    try {
        // The first operand is widened to 64 bits before adding, so two large counts do not
        // overflow a narrower type.
        const qint64 sum = qint64{shell::toLong(fn)} + shell::toLong(fp);
        lblFPFN->setText(QString::number(sum));
    } catch (...) {
        // Text can pass the numeric test and still fail to convert; that also ends as dashes.
        lblFPFN->setText(QStringLiteral(" --"));
    }
}

DataSetEnum ctlResults::chosenSet() const
{
    return optSet[1]->isChecked() ? dsTrainingSet : dsTestingSet;
}

// An absent run, an empty model list or an exception while asking all count as not ready. The
// count is checked before CurrentModel is called.
bool ctlResults::modelReady() const
{
    try {
        return BoundRun && BoundRun->RunModels() && BoundRun->RunModels()->count() > 0 &&
               BoundRun->RunModels()->CurrentModel()->IsReady();
    } catch (...) {
        return false;
    }
}

// ---- handlers ----

void ctlResults::optSet_Click(int pIndex)
{
    shell::runReported(context_.errObj(), source("optSet_Click"), shell::OnFailure::Clear, [&] {
        if (Initializing)
            return;
        const results::panel::LookingAtRun looking(BoundRun);
        const shell::Hourglass wait;
        // The radio button has already changed, so chosenSet gives the new set here. If Refresh
        // throws, the steps below are skipped and the hidden field keeps the former set.
        Refresh();
        // Must precede the next two calls: Status reads this field, and NotifyResultsChanged saves
        // it.
        txtLastStatus->setText(QString::number(pIndex));
        host_.StatusChanged(*this, Status());
        NotifyResultsChanged();
    });
}

void ctlResults::optMode_Click(int pIndex)
{
    shell::runReported(context_.errObj(), source("optMode_Click"), shell::OnFailure::Clear, [&] {
        if (Initializing)
            return;
        const results::panel::LookingAtRun looking(BoundRun);
        SetMode(pIndex);
        UpdateScrollBar();
        NotifyResultsChanged();
        host_.StatusChanged(*this, Status());
    });
}

void ctlResults::cmbChartType_Click()
{
    shell::runReported(context_.errObj(), source("cmbChartType_Click"), shell::OnFailure::Clear, [&] {
        if (Initializing)
            return;
        const results::panel::LookingAtRun looking(BoundRun);
        // With the chart hidden or no entry selected, the chart is left alone, but the choice is
        // still saved and announced below.
        if (!chrtChart->isHidden() && cmbChartType->currentIndex() >= 0)
            chrtChart->Data().SetChartType(cmbChartType->currentData().toInt());
        NotifyResultsChanged();
    });
}

void ctlResults::cmbResultsToShow_Click()
{
    shell::runReported(context_.errObj(), source("cmbResultsToShow_Click"), shell::OnFailure::Clear, [&] {
        if (Initializing)
            return;
        const results::panel::LookingAtRun looking(BoundRun);
        if (cmbResultsToShow->isEnabled())
            DrawChart();
        NotifyResultsChanged();
    });
}

void ctlResults::cmdRefresh_Click()
{
    shell::runReported(context_.errObj(), source("cmdRefresh_Click"), shell::OnFailure::Clear, [&] {
        const shell::Hourglass wait;
        Refresh();
    });
}

void ctlResults::hScroll_Change(int pValue)
{
    shell::runReported(context_.errObj(), source("hScroll_Change"), shell::OnFailure::Clear, [&] {
        // Recorded even while filling, when the draw below is skipped, so the position is not
        // lost.
        chartTopRow_ = pValue;
        if (filling_)
            return;
        // Moving the grid raises its Scroll signal, and paging_ makes dgData_Scroll ignore it,
        // which stops the two from driving each other. When the grid started the move, paging_ is
        // already set and only the chart is drawn. The row check keeps the top row within the
        // grid.
        if (!paging_ && pValue < dgData->Rows()) {
            const FlagScope paging(paging_);
            passOver("putting a row at the grid's top: the chart pages all the same",
                     [&] { dgData->SetTopRow(pValue); });
        }
        DrawChart();
    });
}

void ctlResults::dgData_Scroll()
{
    shell::runReported(context_.errObj(), source("dgData_Scroll"), shell::OnFailure::Clear, [&] {
        if (paging_ || filling_)
            return;
        const FlagScope paging(paging_);
        // Setting the bar runs hScroll_Change, which redraws the chart. The bar clamps the value
        // to its range, and an unchanged value sends no signal, so nothing is redrawn then.
        hScroll->setValue(dgData->TopRow());
    });
}
