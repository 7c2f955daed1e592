// The panel's frame: the panel protocol, loading a run, the write-back of every edit, the two
// lists of fixed items, the Defaults button and the range of the maximum complexity.
#include "SettingsPanel.h"

#include "FocusOut.h"

#include "config/core/SettingsFields.h"
#include "config/core/SettingsRules.h"

#include "results/CurrentModelScoring.h"

#include "shell/ComboBinding.h"
#include "shell/ControlBinding.h"
#include "shell/IPanelHost.h"
#include "shell/NumberBox.h"
#include "shell/ProgramHelp.h"
#include "shell/TextBoxes.h"
#include "shell/core/NumberEntry.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ScoringBasis.h"
#include "shell/core/VariantNumbers.h"

#include "datasets/IDataSet3.h"
#include "datasets/LocaleNumber.h"
#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "platform/ScriptHost.h"
#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

namespace config {

namespace {

// Restore accepts tab numbers from 0 up to but not including this, so 3 passes and 4 is refused.
constexpr int TabCount = 4;

// The text as a 32-bit whole number; nullopt when it is none.
std::optional<std::int32_t> WholeNumber(const QString& pText)
{
    return shell::enteredWholeNumber(pText, LocaleNumber());
}

}  // namespace

// The handlers are connected before the linking functions are filled in, so filling that list
// already sets off its signal. loading_ stays set for the whole constructor, which makes
// SettingsEdited and RaiseConsistencyBroken return at once while no run is bound. BuildControls
// has to come first, since the later steps dereference the controls it makes.
ctlSettings::ctlSettings(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent)
    : QWidget(pParent), context_(pContext), host_(pHost)
{
    const FlagScope loading(loading_);
    BuildControls();
    InstallKeyFilters();
    ConnectHandlers();
    LoadLinkingFunctions();
    sstSettings->setCurrentIndex(GeneralTab);
    UpdateDefaultsButton();
}

ctlSettings::~ctlSettings() = default;

// Joins the controls to their handlers. The result of FindSettingsField is dereferenced without a
// test, so a number box wired here needs an entry in the settings table under the same name and
// index.
void ctlSettings::ConnectHandlers()
{
    const QString zero = QStringLiteral("0");
    for (const auto& [index, box] : txtOpVals) {
        // The index is copied into the closure because the handler outlives the loop variable.
        shell::OnNumberChange(*box, [this, index = index] { txtOpVals_Change(index); });
        OnNumberBoxLeft(*box, *FindSettingsField(u"txtOpVals", index), zero);
    }
    for (const auto& [index, bar] : vsOpVals) {
        connect(bar, &QScrollBar::valueChanged, this, [this, index = index] { vsOpVals_Change(index); });
        shell::CommitBeforeUse(*OpVal(index), *bar);
    }
    for (const auto& [index, button] : cmdSamplesReset)
        connect(button, &QPushButton::clicked, this, [this, index = index] { cmdSamplesReset_Click(index); });
    connect(tmrUpdateTS, &QTimer::timeout, this, &ctlSettings::tmrUpdateTS_Timer);
    connect(sstSettings, &QTabWidget::currentChanged, this, &ctlSettings::sstSettings_Click);
    connect(cmdDefaults, &QPushButton::clicked, this, &ctlSettings::cmdDefaults_Click);

    connect(cmbLinkFunction, &QComboBox::currentIndexChanged, this, &ctlSettings::cmbLinkFunction_Click);
    connect(cmbTimeSeriesMode, &QComboBox::currentIndexChanged, this, &ctlSettings::cmbTimeSeriesMode_Click);
    connect(cmbErrorType, &QComboBox::currentIndexChanged, this, &ctlSettings::cmbErrorType_Click);
    connect(chkAGC, &QCheckBox::toggled, this, &ctlSettings::chkAGC_Click);
    connect(txtCustomFitnessFunction, &QPlainTextEdit::textChanged, this,
            &ctlSettings::txtCustomFitnessFunction_Change);
    OnFocusOut(*txtCustomFitnessFunction, [this] { txtCustomFitnessFunction_Left(); });
    connect(cmdTestFunction, &QPushButton::clicked, this, &ctlSettings::cmdTestFunction_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &ctlSettings::cmdHelp_Click);

    for (int index = 0; index < static_cast<int>(txtGeneOps.size()); ++index) {
        shell::OnNumberChange(*txtGeneOps[index], [this, index] { txtGeneOps_Change(index); });
        OnNumberBoxLeft(*txtGeneOps[index], *FindSettingsField(u"txtGeneOps", index), zero);
        shell::OnNumberCommit(*txtGeneOps[index], [this] { txtGeneOps_Validate(); });
    }
    connect(chkUseNCs, &QCheckBox::toggled, this, &ctlSettings::chkUseNCs_Click);
    connect(cmbNCType, &QComboBox::currentIndexChanged, this, &ctlSettings::cmbNCType_Click);
    shell::OnNumberChange(*txtNCncs, [this] { txtNCncs_Change(); });
    // The fallback here is the bar's minimum, not the zero the other boxes get. It is read once,
    // at this point, so the range of the bar must be set before the handlers are connected; a
    // later change of the minimum would not reach this text.
    OnNumberBoxLeft(*txtNCncs, *FindSettingsField(u"txtNCncs"), QString::number(vsNCnsc->minimum()));
    connect(vsNCnsc, &QScrollBar::valueChanged, this, &ctlSettings::vsNCnsc_Change);
    shell::CommitBeforeUse(*txtNCncs, *vsNCnsc);
    for (int index = 0; index < static_cast<int>(txtNCVals.size()); ++index) {
        shell::OnNumberChange(*txtNCVals[index], [this, index] { txtNCVals_Change(index); });
        OnNumberBoxLeft(*txtNCVals[index], *FindSettingsField(u"txtNCVals", index), zero);
    }
    for (int index = 0; index < static_cast<int>(txtNCGeneOps.size()); ++index) {
        shell::OnNumberChange(*txtNCGeneOps[index], [this, index] { txtNCGeneOps_Change(index); });
        OnNumberBoxLeft(*txtNCGeneOps[index], *FindSettingsField(u"txtNCGeneOps", index), zero);
        shell::OnNumberCommit(*txtNCGeneOps[index], [this, index] { txtNCGeneOps_Left(index); });
    }
}

// Works from the settings table instead of the controls: an entry names its control, the index
// within the array and the kind of filter. An entry whose control name is not in the chain below
// gets no filter, so a new filtered box needs both a table entry and a branch here.
void ctlSettings::InstallKeyFilters()
{
    for (const SettingsField& field : SettingsFields()) {
        if (field.keys == KeyFilterKind::None)
            continue;
        const QString name = QLatin1String(field.control);
        const auto at = [&](const std::vector<QLineEdit*>& pArray) {
            // The checked access throws when the table names an index the panel has no box for,
            // instead of reading past the array.
            return pArray.at(static_cast<std::size_t>(field.index));
        };
        const KeyFilterKind kind = field.keys;
        // The kind is captured by value because the filter outlives the loop. The decimal
        // separator is asked for at each key, so a separator changed in the context takes effect
        // without installing the filters again.
        const shell::KeyFilter fixed = [this, kind](int key) {
            return FilterKey(kind, key, context_.decimalSeparator());
        };
        if (name == u"txtOpVals")
            shell::InstallKeyFilter(*OpVal(field.index),
                                    [this, index = field.index](int key) { return txtOpVals_KeyPress(index, key); });
        else if (name == u"txtNCVals")
            shell::InstallKeyFilter(*at(txtNCVals), [this](int key) { return txtNCVals_KeyPress(key); });
        else if (name == u"txtNCncs")
            shell::InstallKeyFilter(*txtNCncs, fixed);
        else if (name == u"txtGeneOps")
            shell::InstallKeyFilter(*at(txtGeneOps), fixed);
        else if (name == u"txtNCGeneOps")
            shell::InstallKeyFilter(*at(txtNCGeneOps), fixed);
    }
}

// ---- the panel protocol ----

void ctlSettings::Init(std::shared_ptr<Run> pRun)
{
    // A time-series edit still waiting is applied to the run it was made for; nothing of it
    // follows the panel to the run bound now.
    CommitPendingEdits();
    tsEdit_.reset();
    // The flags go up before the run is exchanged, so a handler set off by the loading below
    // cannot write old screen contents into the new run.
    loading_ = true;
    initialised_ = false;
    run_ = std::move(pRun);
    // Whatever fails, the panel takes edits again afterwards.
    struct Finish {
        ctlSettings& panel;
        ~Finish()
        {
            // Runs on return and on an exception alike. Left at true, loading_ would make
            // SettingsEdited ignore the user's edits from then on.
            panel.loading_ = false;
            panel.initialised_ = true;
        }
    } finish{*this};
    shell::runReported(context_.errObj(), SettingsSource("Init"), shell::OnFailure::Raise, [&] {
        // The flag is raised anew before each step, since a step may end by clearing it, as
        // RefreshAll does, and the next would then write half-loaded fields back to the run.
        loading_ = true;
        ResetFields();
        loading_ = true;
        ResetGeneOperatorFields();
        loading_ = true;
        ResetRandomConstantFields();
        loading_ = true;
        RefreshAll();
    });
}

// Both halves are tried whatever happens to the first, so a bad status does not keep the run from
// being loaded. With the status "4", error 380 is kept, the tab stays as it was, Init still binds
// the run, and RestoreFailed is thrown at the end. If Init fails too, its error replaces the first
// one.
void ctlSettings::Restore(std::shared_ptr<Run>& pData, const QString& pStatus)
{
    std::optional<NumberedError> failure;
    try {
        const FlagScope loading(loading_);
        const std::int32_t tab = shell::toLong(pStatus);
        if (tab < 0 || tab >= TabCount)
            throw NumberedError(380, QString(), QStringLiteral("Invalid property value"));
        sstSettings->setCurrentIndex(tab);
    } catch (...) {
        failure = shell::currentError();
    }
    try {
        Init(pData);
    } catch (...) {
        failure = shell::currentError();
    }
    if (failure)
        throw shell::RestoreFailed(SettingsSource("Restore"), failure->description());
}

// The counterpart of Restore, which reads this text back as a tab number.
QString ctlSettings::Status() const
{
    return QString::number(sstSettings->currentIndex());
}

QList<QWidget*> ctlSettings::Controls() const
{
    // The search is recursive, so controls nested in tabs and frames are found as well.
    // SaveSettings hands this list, less the time-series boxes where they have to wait, to
    // SaveControls.
    return findChildren<QWidget*>();
}

void ctlSettings::hideEvent(QHideEvent* pEvent)
{
    QWidget::hideEvent(pEvent);
    // A window minimised is no panel hidden.
    if (pEvent->spontaneous())
        return;
    // A number typed and a time-series edit still waiting are applied now, while the panel still
    // holds its run.
    CommitPendingEdits();
    tsEdit_.reset();
    // Without a run, SaveSettings and ScoreCurrentModel return quietly while BoundRun raises error
    // 91. The panel needs a new Init before it can be edited again.
    run_.reset();
}

// Settles what is still open, in the order number, time series, scoring, because each step can
// leave work for the next. Init calls it before it exchanges the run and hideEvent before it lets
// go of it; called later, the edits would land in the wrong run or be lost.
void ctlSettings::CommitPendingEdits()
{
    // A number typed into a box is settled first: it may start the time-series timer.
    if (run_)
        shell::CommitNumberBoxes(*this);
    if (tsEdit_)
        ApplyTimeSeriesEdit();
    // A typed body of the custom fitness function is the one edit that waits for its scoring.
    ScoreCurrentModel();
}

// ---- loading and writing back ----

void ctlSettings::RefreshAll()
{
    // Remembers whether a caller such as Init is loading. The final write-back is left to calls
    // made outside a load.
    const bool wasLoading = loading_;
    loading_ = true;
    // Whatever fails, the panel takes edits again afterwards.
    struct Finish {
        ctlSettings& panel;
        ~Finish() { panel.loading_ = false; }
    } finish{*this};

    FillCategoryList();
    ApplyCategoryRules();
    ApplyErrorTypeRules();
    SyncLabelStates();
    SyncSpinnerStates();
    UpdateDefaultsButton();
    LoadSettings();

    loading_ = true;
    // The error types depend on the category, which is known only after the first LoadSettings.
    // LoadErrorTypes then empties the list and selects its first item, so LoadSettings has to run
    // a second time to bring back the stored choice. With no category selected, SelectedData gives
    // -1 and the list for 0 is used.
    const std::int32_t category = SelectedData(*cmbCategoria);
    LoadErrorTypes(category >= 0 ? category : 0);
    LoadSettings();
    EnableRandomConstantFields(chkUseNCs->isChecked());

    // The spinners follow their boxes. A box shows what the run stores, also a value outside the
    // range, which Evolve then names and the user's edit settles; a box whose value the run lacks
    // is brought into the range.
    loading_ = true;
    const auto follow = [this](QLineEdit& pBox, QScrollBar& pBar, const SettingsField& pField) {
        if (StoredValue(FieldKey(pField)).isValid())
            shell::SyncSpinnerToText(pBox, pBar);
        else
            shell::SyncSpinnerFromText(pBox, pBar);
    };
    // An index without a spinner is passed over, so the list may name boxes that have none.
    for (const int index : {1, 0, 2, 13, 14, 3, 4, 16, 14, 13, 15})
        if (QScrollBar* bar = OpSpinner(index))
            follow(*OpVal(index), *bar, *FindSettingsField(u"txtOpVals", index));
    follow(*txtNCncs, *vsNCnsc, *FindSettingsField(u"txtNCncs"));

    // Cleared before the call below, because SettingsEdited does nothing while the flag is set.
    loading_ = false;
    // During Init the flag was already set on entry, so merely opening a run does not reach
    // SaveSettings and does not mark the run dirty.
    if (!wasLoading)
        SettingsEdited();
}

// The common end of an edit: the fields go to the run first, then the current model is scored if
// the change asks for it. Handlers may call it freely during a load, when it does nothing.
void ctlSettings::SettingsEdited()
{
    if (loading_)
        return;
    // A failed write-back is reported: the edit stays on screen, and the run must not seem to hold it.
    shell::runReported(context_.errObj(), SettingsSource("SettingsEdited"), shell::OnFailure::Clear,
                       [&] { SaveSettings(); });
    // Every edit but a keystroke in the body of the custom fitness function is committed here.
    if (!typingFunction_)
        ScoreCurrentModel();
}

// Writes the controls to the run's parameters, then carries linking function, genes and head over
// to the current model. A run without parameters skips the first part, and one without models ends
// after it.
void ctlSettings::SaveSettings()
{
    if (!run_)
        return;
    if (const std::shared_ptr<IDictionary> parameters = run_->Parameters()) {
        QList<QWidget*> controls = Controls();
        // A time series stores its three values when its data are laid out with them
        // (TimeSeriesValuesChanged), never before.
        if (run_->ProblemCategory() == TimeSeries)
            for (const int index : opvals::TimeSeries)
                controls.removeOne(OpVal(index));
        // Has to be taken before SaveControls overwrites the parameters, since TakeNewBasis finds
        // the affected data sets by comparing the run with this earlier state.
        const shell::ScoringBases before = shell::ScoringBasesOf(*run_);
        shell::SaveControls(controls, *parameters);
        run_->SetIsDirty(true);
        TakeNewBasis(before);
    }
    const std::shared_ptr<Models> models = run_->RunModels();
    if (!models || models->count() < 1)
        return;
    // The current model takes the structure the run now holds (not a number still being typed);
    // without a linking function or whole numbers of genes and head it stays as it is.
    const auto stored = [this](int pIndex) {
        return WholeNumber(StoredText(FieldKey(*FindSettingsField(u"txtOpVals", pIndex))));
    };
    // Taken from the list on screen, unlike genes and head, which come from the stored parameters.
    // It is -1 when nothing is selected, and the model is then left alone.
    const std::int32_t linking = SelectedData(*cmbLinkFunction);
    const std::optional<std::int32_t> genes = stored(opvals::Genes);
    const std::optional<std::int32_t> head = stored(opvals::Head);
    if (linking < 0 || !genes || !head)
        return;
    if (const std::shared_ptr<Model> model = models->CurrentModel())
        model->SetSpecialValues(QString::number(linking), *genes, *head);
}

// Updates the figures of the data sets whose scoring basis has changed and queues them for
// ScoreCurrentModel. A set with just a new maximum has that maximum set and is not queued for it.
// SaveSettings calls this after the parameters are written.
void ctlSettings::TakeNewBasis(const shell::ScoringBases& pBefore)
{
    if (!HasModels())
        return;
    const std::vector<DataSetEnum> sets = shell::SetsOfNewBasis(*run_, pBefore);
    shell::SetFiguresOfNewBasis(*run_, sets);
    unscoredSets_.insert(sets.begin(), sets.end());
    for (const DataSetEnum set : shell::SetsOfNewMaximum(*run_, pBefore))
        shell::SetMaximumOfSet(*run_, set);
}

// Scores the current model on the sets TakeNewBasis has queued. While the user types a custom
// function the queue only grows, and CommitPendingEdits empties it before the run is let go.
void ctlSettings::ScoreCurrentModel()
{
    if (unscoredSets_.empty() || !run_)
        return;
    const std::vector<DataSetEnum> sets(unscoredSets_.begin(), unscoredSets_.end());
    // Emptied before the scoring starts, so a scoring that fails is reported once and not repeated
    // at the next edit.
    unscoredSets_.clear();
    shell::runReported(context_.errObj(), SettingsSource("SettingsEdited"), shell::OnFailure::Clear,
                       [&] { results::ScoreCurrentModelAnew(run_, sets); });
}

// Tells the host that the run no longer fits its settings; silent during a load, when the fields
// change without an edit by the user.
void ctlSettings::RaiseConsistencyBroken()
{
    if (loading_)
        return;
    host_.ConsistencyBroken(*this, run_);
}

// ---- the fixed lists ----

void ctlSettings::LoadLinkingFunctions()
{
    // Emptying the list and adding its first item already move the current index and so emit the
    // signal. The constructor keeps loading_ set around this call for that reason.
    cmbLinkFunction->clear();
    for (const ChoiceItem& item : LinkingFunctionItems())
        cmbLinkFunction->addItem(item.text, item.data);
    cmbLinkFunction->setCurrentIndex(0);
}

// Rebuilds the list for one category and selects the first item, so an earlier choice is lost.
// RefreshAll loads the settings again afterwards to restore it.
void ctlSettings::LoadErrorTypes(std::int32_t pCategory)
{
    cmbErrorType->clear();
    for (const ChoiceItem& item : ErrorTypeItems(pCategory))
        cmbErrorType->addItem(item.text, item.data);
    cmbErrorType->setCurrentIndex(0);
}

// ---- the Defaults button ----

void ctlSettings::UpdateDefaultsButton()
{
    const int tab = sstSettings->currentIndex();
    const bool shown = tab == GeneticOperatorsTab || tab == NumericalConstantsTab;
    cmdDefaults->setVisible(shown);
    // On the tab of the numerical constants the button can be seen but not pressed until chkUseNCs
    // is checked, so this has to be called again when the check box or the tab changes.
    cmdDefaults->setEnabled(tab == GeneticOperatorsTab || (tab == NumericalConstantsTab && chkUseNCs->isChecked()));
}

void ctlSettings::cmdDefaults_Click()
{
    Handle("cmdDefaults_Click", [&] {
        const LocaleNumber number;
        const auto write = [&](const std::vector<QLineEdit*>& pBoxes, const std::vector<double>& pRates) {
            // Stops at the shorter of the two lists, so a box without a default keeps its text.
            for (std::size_t i = 0; i < pBoxes.size() && i < pRates.size(); ++i)
                pBoxes[i]->setText(number.write(pRates[i]));
        };
        if (sstSettings->currentIndex() == GeneticOperatorsTab)
            write(txtGeneOps, DefaultGeneOperatorRates());
        else if (sstSettings->currentIndex() == NumericalConstantsTab)
            write(txtNCGeneOps, DefaultRandomConstantRates());
    });
}

void ctlSettings::cmdHelp_Click()
{
    // The main window's help window, the one Help > Contents shows, takes the page.
    shell::ShowProgramHelp(context_.prompter(), window(), QStringLiteral("fitness.htm"));
}

// ---- the range of the maximum complexity ----

void ctlSettings::KeepMaxComplexityInRange()
{
    if (loading_)
        return;
    QLineEdit& maxComplexity = *OpVal(opvals::MaxComplexity);
    const QString before = maxComplexity.text();
    {
        // The scope ends before the write-back below, since SettingsEdited returns while loading_
        // is set. Within it, a handler set off by setText cannot enter this method's work again.
        const FlagScope loading(loading_);
        if (OpValue(opvals::MaxComplexity) < OpValue(opvals::Genes)) {
            maxComplexity.setText(OpVal(opvals::Genes)->text());
            SyncSpinner(opvals::MaxComplexity);
        }
        // Despite its name, this holds the maximum complexity. ReduceChromosome changes it in
        // place, and only this value goes back to a field; head is a local copy.
        std::int32_t genes = OpValue(opvals::MaxComplexity);
        std::int32_t head = OpValue(opvals::Head);
        Run& run = BoundRun();
        const std::int32_t maxArity = run.FunctionSet()->MaxArity();
        const std::int32_t algorithm = run.Algorithm();
        if (shell::ChromosomeLength(genes, head, maxArity, algorithm) > shell::ChromosomeLimit) {
            shell::ReduceChromosome(genes, head, maxArity, true, algorithm);
            maxComplexity.setText(QString::number(genes));
            SyncSpinner(opvals::MaxComplexity);
        }
    }
    // The run holds what the field shows.
    if (maxComplexity.text() != before && initialised_)
        SettingsEdited();
}

// ---- helpers ----

Run& ctlSettings::BoundRun() const
{
    if (!run_)
        throw NumberedError(91, QString(), QStringLiteral("Object variable or With block variable not set"));
    return *run_;
}

// A run whose model list is missing counts as having no models, but a missing run raises error 91.
bool ctlSettings::HasModels() const
{
    const std::shared_ptr<Models> models = BoundRun().RunModels();
    return models && models->count() > 0;
}

QVariant ctlSettings::StoredValue(const QString& pKey) const
{
    return shell::GetParameter(pKey, BoundRun());
}

// Gives a stored number in the form LocaleNumber writes, so that SaveSettings can read it back
// with the same locale through WholeNumber. A parameter the run lacks gives an empty text.
QString ctlSettings::StoredText(const QString& pKey) const
{
    const QVariant value = StoredValue(pKey);
    if (!value.isValid())
        return {};
    if (const std::optional<double> number = shell::numberOf(value))
        return LocaleNumber().write(*number);
    return value.toString();
}

// Returns the data of the selected item, not its position. Callers take -1 as nothing selected, so
// an item's own data must not be negative.
std::int32_t ctlSettings::SelectedData(const QComboBox& pList)
{
    return pList.currentIndex() < 0 ? -1 : pList.currentData().toInt();
}

void ctlSettings::SelectData(QComboBox& pList, const QVariant& pData)
{
    shell::SetComboFromXml(pData, pList);
}

void ctlSettings::SyncSpinner(int pIndex)
{
    if (QScrollBar* bar = OpSpinner(pIndex))
        shell::SyncSpinnerFromText(*OpVal(pIndex), *bar);
}

// The boxes are kept in a map because their indexes need not be consecutive. An unknown index
// gives null, which OpValue and KeepMaxComplexityInRange do not test for, so they must be given an
// index that exists.
QLineEdit* ctlSettings::OpVal(int pIndex) const
{
    const auto found = txtOpVals.find(pIndex);
    return found == txtOpVals.end() ? nullptr : found->second;
}

QScrollBar* ctlSettings::OpSpinner(int pIndex) const
{
    const auto found = vsOpVals.find(pIndex);
    return found == vsOpVals.end() ? nullptr : found->second;
}

QLabel* ctlSettings::OpLabel(int pIndex) const
{
    const auto found = lblOpVals.find(pIndex);
    return found == lblOpVals.end() ? nullptr : found->second;
}

// The text is first read as a whole number in the user's locale, and toLong deals with it only if
// that fails.
std::int32_t ctlSettings::OpValue(int pIndex) const
{
    const QString text = OpVal(pIndex)->text();
    if (const std::optional<std::int32_t> whole = shell::enteredWholeNumber(text, LocaleNumber()))
        return *whole;
    return shell::toLong(text);
}

// An empty result means the run has no such data set, which is different from a set of 0 rows.
std::optional<std::int32_t> ctlSettings::SetRows(DataSetEnum pSet) const
{
    const std::shared_ptr<IDataSet3> set = BoundRun().GetDataSet(pSet);
    if (!set)
        return std::nullopt;
    return set->Rows();
}

}  // namespace config
