/*
 * Shows a time series run as a strip of controls and statistics above a results grid and a chart.
 * buildControls creates and wires the controls once; Init then binds a run, loads its settings
 * into them with Initializing raised, so that the changes are not saved back, and calls Calculate
 * after lowering it. Samples come in through CalcUpdateScreen and go to the slot numbered
 * SampleCount, so the slots must be sized beforehand. HasCalculationErrors decides how layOut
 * divides the height. Hiding the panel lets the run go, which is why the Predict and Refresh
 * handlers test BoundRun before and after Calculate.
 */
#include "results/ctlTimeSeriesRes.h"

#include "ResultsPanelSupport.h"
#include "TimeSeriesPanelSupport.h"

#include "grid/FlexGridView.h"
#include "shell/ClipboardFunctions.h"
#include "shell/ControlBinding.h"
#include "shell/DisplayFunctions.h"
#include "shell/Hourglass.h"
#include "shell/IPanelHost.h"
#include "shell/NumberBox.h"
#include "shell/ScrolledSurface.h"
#include "shell/TextBoxes.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ShellContext.h"
#include "shell/core/VariantNumbers.h"

#include "objectmodel/Run.h"

#include "datasets/IDataSet3.h"
#include "utilities/IDictionary.h"
#include "utilities/PassOver.h"
#include "utilities/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using results::panel::FlagScope;
using results::timeseries::seriesSource;

namespace {

// The first name binds the controls the user sets, the second the statistics labels.
const QString kSettings = QStringLiteral("tsp_main");
const QString kStatus = QStringLiteral("results_status");

// The statistics labels in the order of their two rows: index, caption, element, format code.
struct SeriesStatSpec {
    // One number with three uses: the slot in lblStats, the slot in lblStatsNames and the position
    // in the results vector. It must stay within 0 to 22.
    int index;
    const char* caption;
    const char* element;
    int format;
};
// The order decides where buildControls puts a label, so moving an entry moves it on screen.
// ShowStatistics and ClearStatistics walk this table as well, because the other slots of the label
// lists are null.
constexpr SeriesStatSpec kStats[] = {
    {4, "Calc. Errors:", "train_CalcErrors", 28},
    {15, "Outliers:", "train_Outliers", 28},
    {22, "Corr. Coef.:", "train_CC", 29},
    {16, "MSE:", "train_MSE", 29},
    {17, "RMSE:", "train_RMSE", 29},
    {18, "MAE:", "train_MAE", 29},
    {19, "RAE:", "train_RAE", 29},
    {20, "RSE:", "train_RSE", 29},
    {21, "RRSE:", "train_RRSE", 29},
};
constexpr int kFirstRowStats = 5;  // Calc. Errors, Outliers or Corr. Coef., MSE, RMSE

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    // The parent widget owns the button and deletes it.
    auto* command = new QPushButton(caption, parent);
    command->setObjectName(QLatin1String(name));
    return command;
}

}  // namespace

ctlTimeSeriesRes::ctlTimeSeriesRes(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent)
    : QWidget(pParent), context_(pContext), host_(pHost), fillers_(pContext.appSettings())
{
    buildControls();
}

ctlTimeSeriesRes::~ctlTimeSeriesRes() = default;

// Makes a caption and its value label, stores both under pIndex and returns the value label for
// placing. The lists must already have a slot at pIndex.
QLabel* ctlTimeSeriesRes::statLabel(int pIndex, const char* pCaption, const char* pElement, int pFormat,
                                    QWidget* pParent)
{
    auto* name = new QLabel(QLatin1String(pCaption), pParent);
    name->setObjectName(QStringLiteral("lblStatsNames"));
    name->setProperty("Index", pIndex);
    lblStatsNames[pIndex] = name;
    auto* value = new QLabel(QStringLiteral("--"), pParent);
    value->setObjectName(QStringLiteral("lblStats"));
    value->setProperty("Index", pIndex);
    shell::SetBinding(*value, kStatus, QLatin1String(pElement), QString::number(pFormat));
    // Reserves room for a long figure from the start, so the strip does not shift when the dashes
    // are replaced.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0.000000000000000")));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblStats[pIndex] = value;
    return value;
}

void ctlTimeSeriesRes::buildControls()
{
    // Makes slots 0 to 22 first, so labels can be stored under their own numbers in whatever order
    // they are made. Slots without a table entry stay null and must not be dereferenced.
    for (int i = 0; i <= 22; ++i) {
        lblStats.append(nullptr);
        lblStatsNames.append(nullptr);
    }
    // The controls lie on a surface that scrolls when the panel is smaller than they need; the
    // layout pass places them on it.
    surface_ = &shell::MakeScrolledSurface(*this, [this] { layOut(); });
    frTop = new QFrame(surface_);
    frTop->setObjectName(QStringLiteral("frTop"));
    auto* top = new QVBoxLayout(frTop);
    top->setContentsMargins(0, 0, 0, 0);

    auto* commands = new QHBoxLayout;
    const auto title = [this](int index, const QString& caption) {
        auto* label = new QLabel(caption, frTop);
        label->setObjectName(QStringLiteral("lblReportTitles"));
        label->setProperty("Index", index);
        lblReportTitles.append(label);
        return label;
    };
    commands->addWidget(title(0, QStringLiteral("Predictions:")));
    txtPrediction = new QLineEdit(QStringLiteral("0"), frTop);
    txtPrediction->setObjectName(QStringLiteral("txtPrediction"));
    // Four digits at most, so the largest number that can be typed is 9999.
    txtPrediction->setMaxLength(4);
    txtPrediction->setMaximumWidth(txtPrediction->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    shell::SetBinding(*txtPrediction, kSettings, QStringLiteral("tsPredictions"), QStringLiteral("3"));
    commands->addWidget(txtPrediction);
    cmdPredict = button("cmdPredict", QStringLiteral("&Predict"), frTop);
    commands->addWidget(cmdPredict);
    commands->addSpacing(12);
    commands->addWidget(title(1, QStringLiteral("Chart:")));
    cmbChartType = new QComboBox(frTop);
    cmbChartType->setObjectName(QStringLiteral("cmbChartType"));
    // The chart type is kept as the entry's data, and cmbChartType_Click reads it from there; the
    // entries can be reordered without changing what they draw.
    cmbChartType->addItem(QStringLiteral("Line"), int{ctLine2d});
    cmbChartType->addItem(QStringLiteral("Area"), int{ctArea2d});
    cmbChartType->addItem(QStringLiteral("3D Line"), int{ctLine3d});
    cmbChartType->addItem(QStringLiteral("3D Area"), int{ctArea3d});
    shell::SetBinding(*cmbChartType, kSettings, QStringLiteral("tsChartType"), QStringLiteral("2"));
    commands->addWidget(cmbChartType);
    cmbResultsToShow = new QComboBox(frTop);
    cmbResultsToShow->setObjectName(QStringLiteral("cmbResultsToShow"));
    cmbResultsToShow->addItem(QStringLiteral("All"), 0);
    cmbResultsToShow->addItem(QStringLiteral("Target"), 1);
    cmbResultsToShow->addItem(QStringLiteral("Model"), 2);
    // Init renames this entry by its position, 3, and selects it by that number too, so it has to
    // stay fourth.
    cmbResultsToShow->addItem(QStringLiteral("Prediction"), 3);
    shell::SetBinding(*cmbResultsToShow, kSettings, QStringLiteral("TSResultsToShow"), QStringLiteral("2"));
    commands->addWidget(cmbResultsToShow);
    cmdRefresh = button("cmdRefresh", QStringLiteral("&Refresh"), frTop);
    cmdSave = button("cmdSave", QStringLiteral("&Save..."), frTop);
    commands->addWidget(cmdRefresh);
    commands->addWidget(cmdSave);
    commands->addStretch(1);
    top->addLayout(commands);
    lnSep = {results::panel::separator(frTop, 0)};
    top->addWidget(lnSep[0]);

    auto* stats = new QGridLayout;
    stats->setHorizontalSpacing(8);
    int k = 0;
    for (const SeriesStatSpec& spec : kStats) {
        // With k from 0 to 4 the places in row 0 are 0, 1, 1, 2, 3; with k from 5 to 8 they are 0
        // to 3 in row 1. A place takes two grid columns, the caption at place * 2 and the value
        // right after it.
        const int row = k < kFirstRowStats ? 0 : 1;
        // Outliers and Corr. Coef. share a place: the error type shows one of them.
        const int place = k < kFirstRowStats ? (k >= 2 ? k - 1 : k) : k - kFirstRowStats;
        QLabel* value = statLabel(spec.index, spec.caption, spec.element, spec.format, frTop);
        stats->addWidget(lblStatsNames[spec.index], row, place * 2);
        stats->addWidget(value, row, place * 2 + 1);
        ++k;
    }
    // Corr. Coef. starts hidden because it lies on top of Outliers; ShowStatistics later picks one
    // of the two by the error type.
    lblStatsNames[22]->setVisible(false);
    lblStats[22]->setVisible(false);
    // Four places use columns 0 to 7; the empty column 8 takes the spare width, so the labels stay
    // together on the left.
    stats->setColumnStretch(8, 1);
    top->addLayout(stats);

    dgData = new FlexGridView(surface_);
    dgData->setObjectName(QStringLiteral("dgData"));
    chrtChart = new ChartControl(surface_);
    chrtChart->setObjectName(QStringLiteral("chrtChart"));
    lblChartRows = new QLabel(surface_);
    lblChartRows->setObjectName(QStringLiteral("lblChartRows"));
    lblChartRows->setTextFormat(Qt::PlainText);
    // layOut shows this label once it has a text.
    lblChartRows->hide();

    shell::AcceptDigitsOnly(*txtPrediction);
    txtPrediction->installEventFilter(this);
    // Return calls the handler directly, not through the button, so the handler itself has to
    // check whether predicting is enabled.
    connect(txtPrediction, &QLineEdit::returnPressed, this, &ctlTimeSeriesRes::cmdPredict_Click);
    connect(cmdPredict, &QPushButton::clicked, this, &ctlTimeSeriesRes::cmdPredict_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &ctlTimeSeriesRes::cmdRefresh_Click);
    connect(cmdSave, &QPushButton::clicked, this, &ctlTimeSeriesRes::cmdSave_Click);
    connect(cmbChartType, &QComboBox::currentIndexChanged, this, &ctlTimeSeriesRes::cmbChartType_Click);
    connect(cmbResultsToShow, &QComboBox::currentIndexChanged, this, &ctlTimeSeriesRes::cmbResultsToShow_Click);
    // The chart follows the grid: scrolling the rows redraws it.
    connect(dgData, &FlexGridView::Scroll, this, &ctlTimeSeriesRes::DrawChart);
    connect(chrtChart, &ChartControl::MouseDown, this, &ctlTimeSeriesRes::raiseMouseDown);
}

// ---- the panel protocol ----

void ctlTimeSeriesRes::PrintContents(QPagedPaintDevice& pPrinter)
{
    // isHidden is true only for a chart that was itself hidden, not for one whose parent is out of
    // view, so a chart on a covered panel still prints.
    if (!chrtChart->isHidden())
        results::panel::PrintChartOrWarn(context_, *chrtChart, pPrinter);
}

void ctlTimeSeriesRes::CopyToClipBoard()
{
    shell::CopyGridToClipboard(*dgData);
}

void ctlTimeSeriesRes::CopyChart()
{
    shell::CopyChartToClipboard(*chrtChart);
}

// Binds the run, brings the controls into line with it and calculates. A null run just clears the
// binding. An empty pStatus keeps the series choice loaded from the settings; otherwise TABLE2
// selects the fourth entry and other texts the first.
void ctlTimeSeriesRes::Init(std::shared_ptr<Run> pRun, const QString& pStatus)
{
    try {
        {
            // Raised for this block only, and lowered on the early return as well. While it is up
            // the combo handlers neither touch the chart nor save.
            const FlagScope initializing(Initializing);
            HasCalculationErrors = false;
            BoundRun = std::move(pRun);
            TrainingSet = BoundRun ? BoundRun->GetDataSet(dsTrainingSet) : nullptr;
            // Leaves before LoadSettings, which uses the run without a check.
            if (!BoundRun)
                return;
            // Both lists go to their first entry before the settings are loaded, so the choice
            // made for the previous run is not the starting point.
            cmbChartType->setCurrentIndex(0);
            cmbResultsToShow->setCurrentIndex(0);
            // A grid holding just its header has no row 1 to scroll to.
            if (dgData->Rows() > 1)
                dgData->SetTopRow(1);
            LoadSettings();
            const bool testing = IsTesting();
            txtPrediction->setEnabled(!testing);
            cmdPredict->setEnabled(!testing);
            cmbResultsToShow->setItemText(3, testing ? QStringLiteral("Testing") : QStringLiteral("Prediction"));
            // When not testing, a count of 0 would give nothing to predict, so the box is raised
            // to 1.
            if (!testing && txtPrediction->text() == QStringLiteral("0"))
                txtPrediction->setText(QStringLiteral("1"));
            if (pStatus.isEmpty()) {
                // The loaded settings may leave the list without a selection; the first entry then
                // stands in, so LastResultsIndex gets a valid position.
                if (cmbResultsToShow->currentIndex() < 0)
                    cmbResultsToShow->setCurrentIndex(0);
                LastResultsIndex = cmbResultsToShow->currentIndex();
            } else {
                cmbResultsToShow->setCurrentIndex(pStatus == QStringLiteral("TABLE2") ? 3 : 0);
            }
        }
        // Runs with Initializing lowered again, so what the calculation changes is handled like a
        // normal change.
        Calculate();
    } catch (...) {
        auto [error, handled] = shell::reportCurrentError(context_.errObj(), seriesSource("Init"));
        // Set before layOut, which reads it and gives the grid the full height.
        HasCalculationErrors = true;
        layOut();
        // Thrown on only if the report did not settle the error, so a handled one is not shown
        // twice.
        if (!handled)
            throw error;
    }
}

// Does the work of Init but turns a failure into a RestoreFailed that carries the description, so
// the caller has one kind of error to expect.
void ctlTimeSeriesRes::Restore(std::shared_ptr<Run>& pData, const QString& pStatus)
{
    try {
        Init(pData, pStatus);
    } catch (...) {
        throw shell::RestoreFailed(seriesSource("Restore"), shell::currentError().description());
    }
}

// Returns how many points to predict: 0 when a number of test samples is set, otherwise what the
// box holds. A blank or non-numeric box is first corrected to 1 on screen, so the user sees the
// number that was used: an empty box gives 1, and 25 gives 25.
std::int32_t ctlTimeSeriesRes::Predictions()
{
    std::int32_t points = 0;
    shell::runReported(context_.errObj(), seriesSource("Predictions"), shell::OnFailure::Raise, [&] {
        if (TestSamplesSetting >= 1)
            return;
        if (!shell::IsNumeric(txtPrediction->text()) || txtPrediction->text().trimmed().isEmpty())
            txtPrediction->setText(QStringLiteral("1"));
        points = shell::toLong(txtPrediction->text());
    });
    return points;
}

// Without a bound run the answer is 0.
std::int32_t ctlTimeSeriesRes::TestSamples() const
{
    return BoundRun ? shell::toLong(shell::GetParameter(QStringLiteral("set_gen#tsTestSamples"), *BoundRun)) : 0;
}

bool ctlTimeSeriesRes::IsTesting() const
{
    // Only the value 1 means testing; no run, or another value, means predicting.
    return BoundRun && shell::toLong(shell::GetParameter(QStringLiteral("set_gen#tsIsTesting"), *BoundRun)) == 1;
}

// ---- sample points ----

void ctlTimeSeriesRes::AddSamplePoint(double pModelVal, std::int16_t pIsError)
{
    shell::runReported(context_.errObj(), seriesSource("AddSamplePoint"), shell::OnFailure::Raise, [&] {
        // A sample beyond the sized slots is an error here, and SampleCount does not move, so it
        // always names the next free slot.
        if (SampleCount < 0 || static_cast<std::size_t>(SampleCount) >= SamplePoints.size())
            throw NumberedError(9, seriesSource("AddSamplePoint"), QStringLiteral("Subscript out of range"));
        // The value is stored even for a sample in error; readers have to look at the flag beside
        // it.
        SamplePoints[static_cast<std::size_t>(SampleCount)] = {pModelVal, pIsError};
        ++SampleCount;
    });
}

// Stores the sample in order of arrival and ignores the index the engine passes. pContinue is left
// untouched, so this panel does not ask the engine to stop.
void ctlTimeSeriesRes::CalcUpdateScreen(std::int32_t /*pSampleIndex*/, double pValue, std::int16_t pIsError,
                                        std::int32_t& /*pContinue*/)
{
    passOver("adding a calculated sample: a sample without a slot is dropped",
             [&] { AddSamplePoint(pValue, pIsError); });
}

// Takes nothing from the closing call; the statistics are put on the labels by ShowStatistics.
void ctlTimeSeriesRes::CalcEnd(const std::vector<double>& /*pResults*/) {}

// ---- settings, statistics, layout ----

void ctlTimeSeriesRes::LoadSettings()
{
    // Needs a bound run with parameters; Init calls it after its test for a null run.
    shell::LoadControls(*BoundRun->Parameters(), *this);
}

void ctlTimeSeriesRes::SaveSettings()
{
    // Without a run or its parameters there is nowhere to save, and the call does nothing.
    if (BoundRun && BoundRun->Parameters())
        shell::SaveControls(*this, *BoundRun->Parameters());
}

void ctlTimeSeriesRes::PersistSettings()
{
    // While Init fills the controls, saving would write half-loaded values over the settings still
    // being read.
    if (Initializing)
        return;
    // A failed save is passed over, so a change of chart type or series is not undone by it.
    passOver("saving the panel's settings: the parameters keep what they held", [&] { SaveSettings(); });
}

// Puts the figures on the labels and shows either Outliers or Corr. Coef. If the vector is too
// short, at() throws and passOver ends the work: labels already written keep the new figures and
// the rest their old ones.
void ctlTimeSeriesRes::ShowStatistics(const std::vector<double>& pResults)
{
    passOver("showing the series statistics: what was shown stays", [&] {
        for (const SeriesStatSpec& spec : kStats)
            if (spec.index != 4)
                shell::FormatStatLabel(*lblStats[spec.index], pResults.at(static_cast<std::size_t>(spec.index)),
                                       spec.index != 22);
        const std::int32_t errorType =
            shell::toLong(BoundRun->Parameters()->GetValue(QStringLiteral("set_ff#ErrorType")).Value);
        // Error types 0 to 3 show Outliers; others show the correlation coefficient in the same
        // place.
        const bool bounded = errorType >= 0 && errorType <= 3;
        lblStatsNames[15]->setVisible(bounded);
        lblStats[15]->setVisible(bounded);
        lblStatsNames[22]->setVisible(!bounded);
        lblStats[22]->setVisible(!bounded);
    });
}

// Blanks the figures but not the captions, and leaves the choice between Outliers and Corr. Coef.
// as it was.
void ctlTimeSeriesRes::ClearStatistics()
{
    for (const SeriesStatSpec& spec : kStats)
        if (spec.index != 4)
            lblStats[spec.index]->setText(QStringLiteral("--"));
}

void ctlTimeSeriesRes::layOut()
{
    passOver("laying out the grid and the chart: the layout keeps what it had", [&] {
        // The top strip, then the grid and the chart sharing the height below it; while the last
        // fill counted calculation errors the grid takes it all and the chart lies below the view.
        const int margin = 4;
        const int gap = twips::toPixels(50);
        const int topHeight = frTop->sizeHint().height();
        // Leaves at least 200 pixels under the strip for grid and chart; on a smaller panel the
        // surface scrolls instead of squeezing them.
        surface_->setMinimumSize(frTop->minimumSizeHint().width() + 2 * margin, topHeight + 200);
        const int width = surface_->width();
        const int height = surface_->height();
        frTop->setGeometry(margin, margin, width - 2 * margin, topHeight);
        // For a height of 600, a strip of 100 and a gap of 3: below is 492, the grid starts at 107
        // and is 243 high, the chart starts at 353 and is 240 high, ending at 593 inside the
        // surface.
        const int below = height - topHeight - 2 * margin;
        const int gridTop = margin + topHeight + gap;
        const int gridHeight = HasCalculationErrors ? below - gap : below / 2 - gap;
        dgData->setGeometry(margin, gridTop, width - twips::toPixels(100), std::max(gridHeight, 0));
        // With calculation errors the chart begins at the surface's lower edge, out of sight but
        // not hidden, so isHidden still answers false for it.
        const int chartTop = HasCalculationErrors ? height : gridTop + gridHeight + gap;
        const int chartWidth = width - twips::toPixels(200);
        const int chartHeight = std::max(below / 2 - 2 * gap, 0);
        // The caption of the rows shown takes a line over the chart, out of the chart's height.
        const bool captioned = !lblChartRows->text().isEmpty() && !HasCalculationErrors;
        // Zero without a caption, which leaves the chart where it was. A caption of 20 pixels
        // moves a chart top of 353 to 373 and cuts its height from 240 to 220.
        const int captionHeight = captioned ? lblChartRows->sizeHint().height() : 0;
        lblChartRows->setVisible(captioned);
        lblChartRows->setGeometry(margin, chartTop, chartWidth, captionHeight);
        chrtChart->setGeometry(margin, chartTop + captionHeight, chartWidth, std::max(chartHeight - captionHeight, 0));

        FlexGridModel& grid = dgData->gridModel();
        // The widths below are for columns 1 to 3, which do not exist before the grid has been set
        // up.
        if (grid.Cols() < 4)
            return;
        const double gridWidth = twips::fromPixels(dgData->width());
        // Shares what the number column leaves, less 150 twips a column: 9550 wide with a first
        // column of 550 gives 3000 - 150 = 2850.
        const int column = static_cast<int>(std::lround((gridWidth - grid.ColWidth(0)) / 3 - 150));
        if (column > 0)
            for (int col = 1; col <= 3; ++col)
                grid.SetColWidth(col, column);
    });
}

void ctlTimeSeriesRes::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, for example when the window is minimised;
    // the run is kept then, so the panel still has it on return.
    if (!event->spontaneous())
        release();
}

// Gives up the panel's share of the run and its training set. Later clicks on Predict or Refresh
// find no run and do nothing.
void ctlTimeSeriesRes::release()
{
    BoundRun.reset();
    TrainingSet.reset();
}

bool ctlTimeSeriesRes::eventFilter(QObject* watched, QEvent* event)
{
    // The whole number is selected on entry, after the click that gave the focus has placed the
    // cursor.
    if (watched == txtPrediction && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtPrediction, [box = txtPrediction] { shell::SelectAllText(box); });
    // The event is only watched, not consumed, so the box still handles its focus as usual.
    return QWidget::eventFilter(watched, event);
}

void ctlTimeSeriesRes::raiseMouseDown(int pButton, int pShift, double pX, double pY)
{
    // The chart reports twips from its corner; the host takes the panel's pixels.
    const QPoint corner = chrtChart->mapTo(this, QPoint(0, 0));
    passOver("passing a chart click to the host: the pop-up menu is the host's", [&] {
        // Divides twips down to pixels and adds the chart's corner: at 15 twips a pixel, a click
        // at 1500 in a chart whose left edge is at 4 reaches the host as 104.
        host_.MouseDown(*this, pButton, pShift, corner.x() + pX / twips::PerPixel, corner.y() + pY / twips::PerPixel);
    });
}

// ---- user actions ----

void ctlTimeSeriesRes::cmdPredict_Click()
{
    shell::runReported(context_.errObj(), seriesSource("cmdPredict_Click"), shell::OnFailure::Clear, [&] {
        // The enabled state is tested because Return in the number box comes here even while the
        // button is disabled for a testing run.
        if (!BoundRun || !cmdPredict->isEnabled())
            return;
        const shell::Hourglass wait;
        Calculate();
        // Tested again, since the panel may have been hidden during the calculation, and hiding
        // releases the run.
        if (BoundRun)
            BoundRun->SetIsDirty(true);
    });
}

void ctlTimeSeriesRes::cmdRefresh_Click()
{
    shell::runReported(context_.errObj(), seriesSource("cmdRefresh_Click"), shell::OnFailure::Clear, [&] {
        if (!BoundRun)
            return;
        // The wait cursor lasts until this object goes out of scope, on a failure too.
        const shell::Hourglass wait;
        Calculate();
        if (BoundRun)
            BoundRun->SetIsDirty(true);
    });
}

void ctlTimeSeriesRes::cmdSave_Click()
{
    shell::runReported(context_.errObj(), seriesSource("cmdSave_Click"), shell::OnFailure::Clear,
                       [&] { results::panel::SaveGridAs(context_, *dgData, host_.OpenRunPaths()); });
}

void ctlTimeSeriesRes::cmbChartType_Click()
{
    shell::runReported(context_.errObj(), seriesSource("cmbChartType_Click"), shell::OnFailure::Clear, [&] {
        if (Initializing)
            return;
        // With the chart hidden or no entry selected the chart is left as it is, but the setting
        // is still saved below.
        if (!chrtChart->isHidden() && cmbChartType->currentIndex() >= 0)
            chrtChart->Data().SetChartType(cmbChartType->currentData().toInt());
        PersistSettings();
    });
}
