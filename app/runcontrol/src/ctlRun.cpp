// The run panel: its controls, layout and binding of a run.
#include "runcontrol/ctlRun.h"

#include "runcontrol/Chart.h"
#include "runcontrol/RunPanelLayout.h"
#include "runcontrol/RunParameters.h"
#include "runcontrol/RunTexts.h"
#include "runcontrol/StopCondition.h"
#include "runcontrol/StoredFigures.h"

#include "StatusBanner.h"

#include "shell/ControlBinding.h"
#include "shell/IPanelHost.h"
#include "shell/NumberBox.h"
#include "shell/ScrolledSurface.h"
#include "shell/SharedPrintFunctions.h"
#include "shell/TextBoxes.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/HistoryBest.h"
#include "shell/core/InputFilters.h"
#include "shell/core/LoadingScope.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ShellContext.h"
#include "shell/frmWait.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"

#include "utilities/PassOver.h"
#include "utilities/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace runcontrol {

namespace {

const QString NoValue = QStringLiteral(" -- ");
const QColor ValueBack(255, 255, 255);
const QColor ChangeBack(253, 247, 200);
const QColor TitleBack(128, 128, 128);

// The banner's full width.
constexpr int BannerTwips = 3915;

void setIndex(QWidget& control, int index)
{
    control.setProperty("index", index);
}

// An index below 0 marks a control that belongs to no array and gets no "index" property.
QLabel* caption(const QString& name, int index, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (index >= 0)
        setIndex(*label, index);
    return label;
}

void paint(QLabel& label, const QColor& back, const QColor& fore = Qt::black)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::WindowText, fore);
    label.setPalette(palette);
    // A label does not fill its background by itself, so without this the Window colour would not
    // show.
    label.setAutoFillBackground(true);
}

}  // namespace

ctlRun::ctlRun(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent)
    : QWidget(pParent), context_(pContext), host_(pHost)
{
    // The control pointers are null until buildControls has run, so it comes before any step that
    // touches a control.
    buildControls();
    SetIdleState();
}

// Defined here because the header just forward-declares StatusBanner and frmWait, and the
// unique_ptr members need the complete types to delete them.
ctlRun::~ctlRun() = default;

// The label is born on surface_, which must exist by then; callers that want it in a frame give it
// a new parent afterwards.
QLabel* ctlRun::valueLabel(const QString& pName, int pIndex, const QColor& pBack, const QString& pText)
{
    QLabel* label = caption(pName, pIndex, pText, surface_);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(twips::toPixels(1200));
    paint(*label, pBack);
    return label;
}

// Builds from the outside in: the surface, the report frame, the " Run " frame, then the chart.
// Bindings follow once the bound controls exist, and most signals are connected after that, so
// that filling in the starting values does not run the handlers.
void ctlRun::buildControls()
{
    // The designed layout scrolls in a panel smaller than it.
    surface_ = &shell::MakeScrolledSurface(*this, [this] { layOut(); });

    // The report frame: the buttons, then the best-of-run report.
    frReport_ = new QFrame(surface_);
    frReport_->setObjectName(QStringLiteral("frReport"));
    auto* report = new QHBoxLayout(frReport_);
    report->setContentsMargins(6, 4, 6, 4);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    // The position is the index passed to cmdResAction_Click: 0 is Evolve and 1 is Optimize, which
    // other methods reach as cmdResAction_[1].
    const QString actions[] = {QStringLiteral("&Evolve"), QStringLiteral("&Optimize")};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(actions[i], frReport_);
        button->setObjectName(QStringLiteral("cmdResAction"));
        setIndex(*button, i);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdResAction_Click(i); });
        cmdResAction_ << button;
        buttons->addWidget(button);
    }
    cmdStop_ = new QPushButton(QStringLiteral("&Stop"), frReport_);
    cmdStop_->setObjectName(QStringLiteral("cmdStop"));
    connect(cmdStop_, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
    buttons->addWidget(cmdStop_);
    buttons->addStretch();
    report->addLayout(buttons);
    report->addSpacing(twips::toPixels(300));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    const struct {
        int index;
        const char* text;
    } titles[] = {{0, "Fitness"},
                  {1, "R-square"},
                  {2, "Max. Fitness"},
                  {7, "Best of Run - Training"},
                  {8, "Best of Run - Testing"}};
    for (const auto& t : titles) {
        QLabel* title = caption(QStringLiteral("lblReportTitles"), t.index, QString::fromLatin1(t.text), frReport_);
        // Indexes 7 and 8 head the two value columns in row 0, since 7 - 6 = 1 and 8 - 6 = 2. The
        // lower ones name the rows in column 0, so "Max. Fitness" with index 2 goes to row 3,
        // beside the values placed there below.
        if (t.index >= 7) {
            title->setAlignment(Qt::AlignCenter);
            paint(*title, TitleBack, Qt::white);
            grid->addWidget(title, 0, t.index - 6);
        } else {
            grid->addWidget(title, t.index + 1, 0);
        }
        if (t.index == 7)
            trainingTitle_ = title;
        else if (t.index == 8)
            testingTitle_ = title;
        lblReportTitles_ << title;
    }
    // The table holds the addresses of the member pointers, so the loop can create each label and
    // store it in its member in one pass.
    const struct {
        QLabel** label;
        const char* name;
        int row;
        int column;
    } values[] = {{&lblTrainFitness_, "lblTrainFitness", 1, 1},       {&lblTrainRsquare_, "lblTrainRsquare", 2, 1},
                  {&lblTrainMaxFitness_, "lblTrainMaxFitness", 3, 1}, {&lblTestFitness_, "lblTestFitness", 1, 2},
                  {&lblTestRsquare_, "lblTestRsquare", 2, 2},         {&lblTestMaxFitness_, "lblTestMaxFitness", 3, 2}};
    for (const auto& v : values) {
        *v.label = valueLabel(QString::fromLatin1(v.name), -1, ValueBack, {});
        (*v.label)->setParent(frReport_);
        (*v.label)->setMinimumWidth(twips::toPixels(2400));
        grid->addWidget(*v.label, v.row, v.column);
    }
    report->addLayout(grid);
    report->addStretch();

    // The " Run " frame: the stop condition and the live values.
    frRunRepInt_ = new QGroupBox(QStringLiteral(" Run "), surface_);
    frRunRepInt_->setObjectName(QStringLiteral("frRunRepInt"));
    auto* run = new QGridLayout(frRunRepInt_);
    run->setContentsMargins(8, 6, 8, 6);
    run->setHorizontalSpacing(6);
    run->setVerticalSpacing(3);
    run->setColumnStretch(1, 1);

    // The labels are created in screen order (0, 7, 1, 2, 6, 3, 4, 5), not by index, so the list
    // gets its eight places first and value() fills them in.
    for (int i = 0; i < 8; ++i)
        lblVal_ << nullptr;
    auto row = [&](QWidget* left, QWidget* right) {
        // The row number is read before anything is added, so both widgets of a call land in the
        // same new row.
        const int r = run->rowCount();
        if (left != nullptr)
            run->addWidget(left, r, 0);
        run->addWidget(right, r, 1);
    };
    auto label1 = [&](int index, const char* text) {
        QLabel* label = caption(QStringLiteral("Label1"), index, QString::fromLatin1(text), frRunRepInt_);
        Label1_ << label;
        return label;
    };
    auto value = [&](int index, const QColor& back, const QString& text) {
        QLabel* label = valueLabel(QStringLiteral("lblVal"), index, back, text);
        label->setParent(frRunRepInt_);
        lblVal_[index] = label;
        return label;
    };

    cmbStopCondition_ = new QComboBox(frRunRepInt_);
    cmbStopCondition_->setObjectName(QStringLiteral("cmbStopCondition"));
    // The item's position doubles as the stop condition's number, so the order of
    // StopConditionItems matters.
    for (int i = 0; i < 4; ++i)
        cmbStopCondition_->addItem(StopConditionItems[i], i);
    row(label1(5, "Evolve until:"), cmbStopCondition_);
    txtStopValue_ = new QLineEdit(frRunRepInt_);
    txtStopValue_->setObjectName(QStringLiteral("txtStopValue"));
    row(nullptr, txtStopValue_);

    lblActualGeneration_ =
        caption(QStringLiteral("lblActualGeneration"), -1, QStringLiteral("Generation:"), frRunRepInt_);
    row(lblActualGeneration_, value(0, ValueBack, QStringLiteral(" --")));
    row(label1(3, "Avg. Fitness:"), value(7, ValueBack, QStringLiteral(" --")));
    fitnessCaption_ = label1(1, "Best Fitness:");
    row(fitnessCaption_, value(1, ValueBack, QStringLiteral(" --")));
    row(label1(2, "R-square:"), value(2, ValueBack, QStringLiteral(" --")));
    row(label1(0, "Max. Fitness:"), value(6, ValueBack, QStringLiteral(" --")));

    lblConfMatrixTitle_ =
        caption(QStringLiteral("lblConfMatrixTitle"), -1, QStringLiteral("Confusion Matrix:"), frRunRepInt_);
    auto* matrix = new QGridLayout;
    matrix->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        QLabel* cell = valueLabel(QStringLiteral("lblConfMatrix"), i, ValueBack, QStringLiteral("--"));
        cell->setParent(frRunRepInt_);
        cell->setAlignment(Qt::AlignCenter);
        cell->setMinimumWidth(twips::toPixels(600));
        // The four cells form a square: index 2 goes to row 2 / 2 = 1 and column 2 % 2 = 0. By
        // their bindings the rows read TP, FN and FP, TN.
        matrix->addWidget(cell, i / 2, i % 2);
        lblConfMatrix_ << cell;
    }
    const int matrixRow = run->rowCount();
    run->addWidget(lblConfMatrixTitle_, matrixRow, 0, Qt::AlignTop);
    run->addLayout(matrix, matrixRow, 1);

    // The banner keeps its row's height while it is hidden, so nothing below it moves.
    QLabel* banner = value(3, ValueBack, {});
    QFont bold = banner->font();
    bold.setBold(true);
    banner->setFont(bold);
    auto* bannerRow = new QWidget(frRunRepInt_);
    bannerRow->setFixedHeight(banner->sizeHint().height() + 4);
    auto* bannerLayout = new QHBoxLayout(bannerRow);
    bannerLayout->setContentsMargins(0, 2, 0, 2);
    bannerLayout->addWidget(banner, 0, Qt::AlignCenter);
    run->addWidget(bannerRow, run->rowCount(), 0, 1, 2);
    // The banner keeps a reference to the label and sets its width itself, so the label must
    // outlive it and no other code should size it.
    banner_ = std::make_unique<StatusBanner>(*banner, twips::toPixels(BannerTwips));

    for (const auto& [index, text] : {std::pair{0, "Changed at generation:"}, std::pair{1, "Time of last change:"}}) {
        QLabel* label = caption(QStringLiteral("lblChartChanges"), index, QString::fromLatin1(text), frRunRepInt_);
        label->setEnabled(false);
        lblChartChanges_ << label;
        // The captions 0 and 1 belong to the values 4 and 5, hence index + 4.
        row(label, value(index + 4, ChangeBack, QStringLiteral("--")));
    }
    lblRunNote_ = caption(QStringLiteral("lblRunNote"), -1, {}, frRunRepInt_);
    lblRunNote_->setWordWrap(true);
    lblRunNote_->hide();
    run->addWidget(lblRunNote_, run->rowCount(), 0, 1, 2);

    chkShowGraph_ = new QCheckBox(QStringLiteral("Show &Chart"), frRunRepInt_);
    chkShowGraph_->setObjectName(QStringLiteral("chkShowGraph"));
    chkShowGraph_->setChecked(true);
    run->addWidget(chkShowGraph_, run->rowCount(), 0, 1, 2);
    chkBackupOnChange_ = new QCheckBox(QStringLiteral("Save Run on all fitness changes"), frRunRepInt_);
    chkBackupOnChange_->setObjectName(QStringLiteral("chkBackupOnChange"));
    // The box is hidden and placed in no layout, but it is still bound to BackupOnChange like the
    // visible settings.
    chkBackupOnChange_->hide();
    // The empty row after the last one takes the spare height, so the rows above stay together at
    // the top.
    run->setRowStretch(run->rowCount(), 1);

    // The chart is in no layout; layOut sets its geometry, and until this line layOut returns at
    // once.
    rtChart_ = new Chart(context_.errObj(), surface_);
    rtChart_->setObjectName(QStringLiteral("rtChart"));
    bindControls();

    // Adding the first item to an empty combo box already changes its current index, so connecting
    // earlier would have run the handler during construction.
    connect(cmbStopCondition_, &QComboBox::currentIndexChanged, this, [this] { cmbStopCondition_Click(); });
    // The decimal separator is asked for at each key, so the filter follows a change of it while
    // the panel is open.
    shell::InstallKeyFilter(*txtStopValue_,
                            [this](int key) { return shell::FilterFloatKey(key, context_.decimalSeparator()); });
    shell::OnNumberChange(*txtStopValue_, [this] { txtStopValue_Change(); });
    shell::OnNumberCommit(*txtStopValue_, [this] { txtStopValue_Left(); });
    connect(chkShowGraph_, &QCheckBox::toggled, this, [this] { chkShowGraph_Click(); });
    connect(chkBackupOnChange_, &QCheckBox::toggled, this, [this] { chkBackupOnChange_Click(); });

    // Calls of layOut before the chart existed did nothing, so the first real placing happens
    // here.
    layOut();
}

// The controls whose values the run keeps in its parameters.
void ctlRun::bindControls()
{
    // Each row ties a control to one value of the run. Two labels share train_MaxFitness, the
    // report's maximum and the live one, so loading gives both the same stored text. Captions and
    // titles are left out, which keeps them out of the loops over bound labels.
    const struct {
        QWidget* control;
        const char* dataMember;
        const char* tag;
        const char* dataField;
    } bindings[] = {
        {lblTrainFitness_, "run_status", "BestOfRunTrainFitness", "8"},
        {lblTrainRsquare_, "run_status", "BestOfRunTrainRsquare", "8"},
        {lblTrainMaxFitness_, "set_calc", "train_MaxFitness", "8"},
        {lblTestFitness_, "run_status", "BestOfRunTestFitness", "8"},
        {lblTestRsquare_, "run_status", "BestOfRunTestRsquare", "8"},
        {lblTestMaxFitness_, "set_calc", "test_MaxFitness", "8"},
        {cmbStopCondition_, "run_status", "EvolveUntil", "2"},
        {txtStopValue_, "run_status", "StopValue", "5"},
        {lblVal_[0], "run_status", "Generation", "8"},
        {lblVal_[7], "run_status", "AverageFitness", "8"},
        {lblVal_[1], "run_status", "BestFitness", "8"},
        {lblVal_[2], "run_status", "RSquare", "8"},
        {lblVal_[6], "set_calc", "train_MaxFitness", "8"},
        {lblConfMatrix_[0], "results_status", "train_TP", "8"},
        {lblConfMatrix_[1], "results_status", "train_FN", "8"},
        {lblConfMatrix_[2], "results_status", "train_FP", "8"},
        {lblConfMatrix_[3], "results_status", "train_TN", "8"},
        {lblVal_[4], "run_status", "ChangedGen", "8"},
        {lblVal_[5], "run_status", "ChangeTime", "8"},
        {chkShowGraph_, "run_status", "PlotChart", "11"},
        {chkBackupOnChange_, "run_status", "BackupOnChange", "11"},
        {rtChart_, "run_status", "RTData", "3"},
    };
    for (const auto& b : bindings)
        shell::SetBinding(*b.control, QString::fromLatin1(b.dataMember), QString::fromLatin1(b.tag),
                          QString::fromLatin1(b.dataField));
}

// Escape, which no control of the panel takes, presses Stop.
void ctlRun::keyPressEvent(QKeyEvent* pEvent)
{
    // A plain Escape is used up here even when Stop is disabled, so it does not travel on to the
    // parent. With a modifier it is handled as any other key.
    if (pEvent->key() == Qt::Key_Escape && pEvent->modifiers() == Qt::NoModifier) {
        if (cmdStop_->isEnabled())
            cmdStop_->click();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}

void ctlRun::layOut()
{
    // The surface can ask for a layout while the controls are still being built; the chart comes
    // last, so its pointer tells whether all of them exist.
    if (rtChart_ == nullptr)
        return;
    // The frames take at least their design sizes, more when the font needs it.
    const double reportHeight = std::max(ReportDesignHeight, double(twips::fromPixels(frReport_->sizeHint().height())));
    const double runWidth = std::max(RunFrameDesignWidth, double(twips::fromPixels(frRunRepInt_->sizeHint().width())));
    // The surface keeps room for the chart at its minimum: a smaller panel scrolls.
    const RunPanelSize least = RunPanelMinimum(reportHeight, runWidth);
    const QSize minimum(twips::toPixels(least.width), twips::toPixels(least.height));
    // A new minimum can resize the surface, so it is set before the surface's size is read below,
    // and only when it differs, to avoid needless rounds of layout.
    if (surface_->minimumSize() != minimum)
        surface_->setMinimumSize(minimum);
    const RunPanelLayout layout = LayOutRunPanel(twips::fromPixels(surface_->width()),
                                                 twips::fromPixels(surface_->height()), reportHeight, runWidth);
    auto place = [](QWidget& widget, const shell::TwipsRect& r) {
        widget.setGeometry(twips::toPixels(r.left), twips::toPixels(r.top), twips::toPixels(r.width),
                           twips::toPixels(r.height));
    };
    place(*frReport_, layout.frReport);
    place(*frRunRepInt_, layout.frRunRepInt);
    place(*rtChart_, layout.rtChart);
}

void ctlRun::Init(std::shared_ptr<Run> pRun)
{
    // A run in progress keeps its run and its state until it has ended.
    if (running_)
        return;
    shell::runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ctlRunner_Init"), shell::OnFailure::Raise,
                       [&] { fill(std::move(pRun)); });
}

void ctlRun::fill(std::shared_ptr<Run> pRun)
{
    // The new run is bound before anything is shown, because the steps below read boundRun_. A
    // null run leaves an empty panel.
    boundRun_ = std::move(pRun);
    // Clear and the loading of stored values change check boxes, whose handlers end in
    // PanelSettingChanged. Without loading_ set, that would mark the new run changed and write
    // half-filled panel values into its parameters.
    const shell::LoadingScope loading(loading_);
    // Clearing comes first, so a value that the new run does not hold cannot remain from the run
    // shown before.
    Clear();
    InitChart();
    if (!boundRun_)
        return;
    Run& run = *boundRun_;
    ShowRunValues(run.Parameters());

    const QString trainMax = NumberText(run.MaxFitness(dsTrainingSet));
    // The shown text is replaced when it is empty, is no number or differs from the run's maximum.
    // A text showing 1000 stays for a maximum of 1000 and gives way for one of 2000.
    if (lblTrainMaxFitness_->text().isEmpty() || NumberIn(lblTrainMaxFitness_->text()) != run.MaxFitness(dsTrainingSet))
        lblTrainMaxFitness_->setText(trainMax);
    // This runs before FormatLabels, which puts "--" over the testing figures when the run has
    // none to show.
    lblTestMaxFitness_->setText(TestingMaximumText(run, lblTestMaxFitness_->text()));
    FormatLabels();
    if (run.HasModels()) {
        if (hasReadyModel())
            cmdResAction_[1]->setEnabled(true);
    } else {
        cmdResAction_[1]->setEnabled(false);
        // Without models the figures just loaded are wiped again. Clear does not touch the stop
        // condition or the stop value, so those two still show what the run holds.
        Clear();
    }
    ContinueFlag_ = 1;
    // The loading scope is still open, so this call just brings ShowChart_ and the change captions
    // in line with the check box; the run is neither marked nor written.
    PanelSettingChanged();
}

void ctlRun::Restore(std::shared_ptr<Run>& pData, const QString& /*pStatus*/)
{
    if (running_)
        return;
    std::optional<NumberedError> failure;
    // Each step runs even if the one before it failed, so the panel shows as much as it can. The
    // first failure is remembered, later ones are dropped, and the caller learns of it after the
    // last step.
    auto step = [&](auto&& body) {
        try {
            body();
        } catch (...) {
            if (!failure)
                failure = shell::currentError();
        }
    };
    step([&] {
        // This scope ends with the step; Init opens its own when it fills the panel a second time.
        const shell::LoadingScope loading(loading_);
        boundRun_ = pData;
        if (boundRun_)
            ShowRunValues(boundRun_->Parameters());
    });
    step([&] { Init(pData); });
    if (failure)
        throw shell::RestoreFailed(QStringLiteral("DOVRegressionTool_ctlRunner_Restore"), failure->description());
}

void ctlRun::Clear()
{
    shell::runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ctlRunner_Clear"), shell::OnFailure::Raise,
                       [&] {
                           cmdStop_->setEnabled(false);
                           cmdResAction_[1]->setEnabled(false);
                           for (QLabel* label : {lblTrainFitness_, lblTrainRsquare_, lblTrainMaxFitness_,
                                                 lblTestFitness_, lblTestRsquare_, lblTestMaxFitness_})
                               label->clear();
                           // Reset drops the points and wipes the curves, but the series keep
                           // their names and colours.
                           rtChart_->Reset();
                           // The banner (index 3) stays hidden and empty at rest.
                           for (int index = 0; index < lblVal_.size(); ++index)
                               if (index != 3)
                                   lblVal_[index]->setText(NoValue);
                           // If the box was off, this runs its handler and so PanelSettingChanged,
                           // which writes to a bound run unless loading_ is set, as it is while
                           // fill calls Clear.
                           chkShowGraph_->setChecked(true);
                           showCaptions(true, true, 0);
                           showNote({});
                       });
}

// The panel's bound controls take the stored values; the report and the live values follow the
// run's current model.
void ctlRun::ShowRunValues(const std::shared_ptr<IDictionary>& pParameters)
{
    // A run without parameters leaves the controls as the caller set them, and the steps below
    // still run.
    if (pParameters)
        shell::LoadControls(*pParameters, *this);
    // The kept figures are texts of the locale that saved the run: shown in the user's.
    for (QLabel* label : findChildren<QLabel*>())
        if (!label->property(shell::DataMemberProperty).toString().isEmpty())
            label->setText(label == lblVal_[5] ? LocalDateText(label->text()) : LocalFigureText(label->text()));
    // The stop field depends on the condition that was just loaded, so it is updated after the
    // loading.
    UpdateStopValueField();
    // The caller must have bound a run: the pointer is followed without a test.
    Run& run = *boundRun_;
    // Without a model there is nothing to score, so the loaded values stand as they are and no
    // caption or note is set.
    if (run.RunModels()->count() == 0)
        return;
    const std::shared_ptr<Model> current = run.RunModels()->CurrentModel();
    const Models& models = *run.RunModels();
    // "Best" heads a model the evolution found that no model beats on the current data; a seed
    // typed by the user, or a model beside others not yet scored on new data, is headed by its
    // place in the history.
    const bool bestOnTraining = shell::MadeByEvolution(*current) && shell::CurrentIsBest(models, dsTrainingSet);
    // A run without testing figures counts as best on testing, because there is no testing score
    // that could contradict the caption.
    const bool bestOnTesting = !hasTestingFigures() || shell::NoneBeatsCurrent(models, dsTestingSet);
    showCaptions(bestOnTraining, bestOnTesting, models.CurrentModelIndex());
    const CurrentModelFigures figures = CurrentModelFiguresOf(run);
    lblVal_[1]->setText(figures.trainingFitness);
    lblVal_[2]->setText(figures.trainingRSquare);
    // When the training figures could not be computed, the stored average fitness is withdrawn as
    // well.
    if (figures.trainingFailed)
        lblVal_[7]->setText(QStringLiteral(" --"));
    // The report copies the live labels, so both frames show the same text for the same model.
    lblTrainFitness_->setText(lblVal_[1]->text());
    lblTrainRsquare_->setText(lblVal_[2]->text());
    lblVal_[6]->setText(NumberText(current->TrainingFitnessMax()));
    lblTrainMaxFitness_->setText(lblVal_[6]->text());
    lblTestFitness_->setText(figures.testingFitness);
    lblTestRsquare_->setText(figures.testingRSquare);
    lblTestMaxFitness_->setText(figures.testingMaxFitness);
    // The three cases exclude each other. A changed basis is tested first, because then the stored
    // evolution figures must go even if the current model is the best one.
    if (shell::EvolutionBasisChanged(run)) {
        hideEvolutionFigures();
        showNote(QStringLiteral("The data, the fitness function or a user function changed after the last "
                                "evolution: its figures and chart are not shown. Fitness and R-square are those of "
                                "Model %1 on the current data.")
                     .arg(models.CurrentModelIndex()));
    } else if (bestOnTraining) {
        showFirstPopulationNote();
    } else {
        showNote(QStringLiteral("Fitness and R-square are those of Model %1; the other figures, of the last "
                                "evolution.")
                     .arg(models.CurrentModelIndex()));
    }
}

// The last evolution's own figures were scored on a basis the run no longer holds: its generation,
// average fitness, changes, confusion counts and chart give way to "--" and an empty chart scaled
// to the current maximum.
void ctlRun::hideEvolutionFigures()
{
    // Indexes 1, 2 and 6 are left alone: they hold the current model's fitness, R-square and
    // maximum, which ShowRunValues has just set.
    for (const int index : {0, 7, 4, 5})
        lblVal_[index]->setText(QStringLiteral(" --"));
    for (QLabel* cell : lblConfMatrix_)
        cell->setText(QStringLiteral("--"));
    // Loading may have filled the chart with stored points, so it has to be set up anew after the
    // load.
    InitChart();
}

// ---- printing, copying, hiding ----

void ctlRun::CopyToClipBoard()
{
    // There is no test for visibility here, unlike in PrintContents; on the way to the clipboard
    // the chart's size is checked.
    rtChart_->EditCopy();
}

// The chart's picture on the printer the window chose; any failure, a missing printer included,
// is told in a message.
void ctlRun::PrintContents(QPagedPaintDevice& pPrinter)
{
    // The chart also counts as not visible when the panel around it is hidden; in both cases
    // nothing is printed and no message appears.
    if (!rtChart_->isVisible())
        return;
    try {
        shell::PrintChart(*rtChart_, pPrinter);
    } catch (...) {
        showMessage(QStringLiteral("Printer error. Please check that the printer is installed and ready."),
                    static_cast<int>(shell::MsgIcon::Exclamation));
    }
}

// The window hides the panel to show another: the testing dialog closes and the run is let go.
// A run in progress keeps both until it has ended; a window that is only minimised keeps them.
void ctlRun::hideEvent(QHideEvent* pEvent)
{
    // The base class gets the event in every case, before the early return.
    QWidget::hideEvent(pEvent);
    if (pEvent->spontaneous() || running_)
        return;
    closeTestingProgress();
    // The panel gives up its share of the run, which lives on if others hold it. Until Init or
    // Restore binds a run again, FormatLabels, PanelSettingChanged and SavePanelValues return
    // early.
    boundRun_.reset();
}

// ---- report ----

void ctlRun::FormatLabels()
{
    if (!boundRun_)
        return;
    Run& run = *boundRun_;
    if (!hasTestingFigures())
        for (QLabel* label : {lblTestFitness_, lblTestRsquare_, lblTestMaxFitness_})
            label->setText(QStringLiteral(" --"));
    // The confusion counts are shown for classification runs with models; other runs get "--" even
    // if old counts were stored.
    if (!run.HasModels() || run.ProblemCategory() != Classification)
        for (QLabel* cell : lblConfMatrix_)
            cell->setText(QStringLiteral("--"));
    // Each bound label ends with exactly one leading blank however often this runs: "12.5" and "
    // 12.5 " both become " 12.5", and an empty text becomes a single blank.
    for (QLabel* label : findChildren<QLabel*>())
        if (!label->property(shell::DataMemberProperty).toString().isEmpty())
            label->setText(QLatin1Char(' ') + label->text().trimmed());
    // The confusion cells are bound too and got the blank above. They are centred, so it is taken
    // off again, which is why this loop comes second.
    for (QLabel* cell : lblConfMatrix_)
        cell->setText(cell->text().trimmed());
}

bool ctlRun::hasTestingFigures() const
{
    if (!boundRun_)
        return false;
    Run& run = *boundRun_;
    // A testing set is enough for other categories. A time series is refused just when tsIsTesting
    // reads exactly "0"; a different text there lets the figures show.
    return run.GetDataSet(dsTestingSet) != nullptr &&
           !(run.ProblemCategory() == TimeSeries &&
             ParameterText(QStringLiteral("set_gen#tsIsTesting"), run) == QLatin1String("0"));
}

void ctlRun::PanelSettingChanged()
{
    passOver("keeping the chart setting: a setting not kept now is written at the next change", [&] {
        // This part runs even while the panel is being filled, so ShowChart_ follows the box that
        // was loaded. Only the steps after the loading test touch the run.
        ShowChart_ = chkShowGraph_->isChecked();
        for (QLabel* label : lblChartChanges_)
            label->setEnabled(ShowChart_);
        // Filling the panel is no change of the run: only the user's own setting marks it.
        if (!boundRun_ || loading_)
            return;
        // The mark is set before the values are written, so it stands even if the writing fails.
        // The signal comes last, so that its receivers find the new values in the parameters.
        boundRun_->SetIsDirty(true);
        SavePanelValues();
        emit SettingsChanged(boundRun_->Parameters());
    });
}

// A stop value that is no number (an empty box) is not written: the run keeps its last one, as
// the run file takes only numbers under that key.
void ctlRun::SavePanelValues()
{
    // Both the run and its parameters may be absent; then there is nowhere to write and the call
    // does nothing.
    if (!boundRun_ || !boundRun_->Parameters())
        return;
    QList<QWidget*> controls = findChildren<QWidget*>();
    // The test asks whether the text is a number at all, not whether it differs from zero: "0" is
    // written, while an empty box is taken off the list.
    if (!NumberIn(txtStopValue_->text()))
        controls.removeOne(txtStopValue_);
    shell::SaveControls(controls, *boundRun_->Parameters());
}

void ctlRun::chkShowGraph_Click()
{
    // A failure is reported and ends here, as an exception must not pass through Qt's signal
    // handling.
    shell::runReported(context_.errObj(), QStringLiteral("DOVRegressionTool_ctlRunner_chkShowGraph_Click"),
                       shell::OnFailure::Clear, [&] { PanelSettingChanged(); });
}

void ctlRun::chkBackupOnChange_Click()
{
    // The loading test stands here because this setting has no part to refresh during loading,
    // whereas the chart box must still update ShowChart_ then.
    if (!loading_)
        PanelSettingChanged();
}

}  // namespace runcontrol
