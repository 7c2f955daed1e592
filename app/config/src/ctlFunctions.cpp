// The functions panel's frame: the panel protocol, its controls, loading a run and writing every
// edit back into it.
#include "FunctionsPanel.h"

#include "config/ctlFunctionList.h"

#include "results/CurrentModelScoring.h"

#include "shell/ControlBinding.h"
#include "shell/IPanelHost.h"
#include "shell/ScrolledSurface.h"
#include "shell/core/RunFiles.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ScoringBasis.h"
#include "shell/core/VariantNumbers.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"
#include "utilities/IDictionary.h"
#include "utilities/Twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QHideEvent>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

#include <pugixml.hpp>

#include <algorithm>
#include <set>
#include <sstream>

namespace config {

namespace {

// The XML text of a node of the function set; "" for none.
QString NodeXml(const pugi::xml_node& pNode)
{
    // A null node gives an empty text, which LoadFunctionSet hands to the list like any other.
    if (!pNode)
        return {};
    std::ostringstream text;
    // Raw format adds no indentation or line breaks to the markup.
    pNode.print(text, "", pugi::format_raw);
    return QString::fromStdString(text.str());
}

// Both lines share one object name; the Index property tells them apart.
QFrame* SeparatorLine(int pIndex)
{
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("Line1"));
    line->setProperty("Index", pIndex);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

// Maps Index to Body for DDFs and UDFs only; natives are left out. FunctionSetEdited takes this
// map before storing, and ScoreOnNewBodies compares it with a fresh one to find the bodies that
// changed.
ctlFunctions::FunctionBodies ctlFunctions::BodiesOf(const FunctionSet& pSet)
{
    FunctionBodies bodies;
    for (const FunctionItem& item : pSet.FunctionItems())
        if (item.ItemType == ftDDF || item.ItemType == ftUDF)
            bodies.emplace(item.Index, item.Body);
    return bodies;
}

ctlFunctions::ctlFunctions(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent)
    : QWidget(pParent), context_(pContext), host_(pHost)
{
    // The check box handlers test loading_, so it is held while the controls are made and
    // connected.
    const QScopedValueRollback loading(loading_, true);
    BuildControls();
}

ctlFunctions::~ctlFunctions() = default;

void ctlFunctions::BuildControls()
{
    chkUseMathFunctions = new QCheckBox(QStringLiteral("Use Math Functions"));
    chkUseMathFunctions->setObjectName(QStringLiteral("chkUseMathFunctions"));
    shell::SetBinding(*chkUseMathFunctions, QStringLiteral("FF"), QStringLiteral("UseMathFunctions"),
                      QStringLiteral("11"));
    chkUseUdfFunctions = new QCheckBox(QStringLiteral("&Use UDFs"));
    chkUseUdfFunctions->setObjectName(QStringLiteral("chkUseUdfFunctions"));
    shell::SetBinding(*chkUseUdfFunctions, QStringLiteral("UDF"), QStringLiteral("UseUDFs"), QStringLiteral("11"));
    ctlMathFuncs = new ctlFunctionList;
    ctlMathFuncs->setObjectName(QStringLiteral("ctlMathFuncs"));
    ctlUdfFuncs = new ctlFunctionList;
    ctlUdfFuncs->setObjectName(QStringLiteral("ctlUdfFuncs"));
    for (ctlFunctionList* list : {ctlMathFuncs, ctlUdfFuncs})
        list->SetEvents(this);

    // Builds one tab page: the check box on top, a line below it, and the list, whose stretch of 1
    // gives it the spare height.
    const auto tab = [](QCheckBox* pBox, int pLine, ctlFunctionList* pList) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        const int margin = twips::toPixels(125);
        layout->setContentsMargins(margin, margin, margin, margin);
        layout->addWidget(pBox);
        layout->addWidget(SeparatorLine(pLine));
        layout->addWidget(pList, 1);
        return page;
    };
    sstFunctionSetType = new QTabWidget;
    sstFunctionSetType->setObjectName(QStringLiteral("sstFunctionSetType"));
    sstFunctionSetType->addTab(tab(chkUseMathFunctions, 2, ctlMathFuncs), QStringLiteral(" Functions (Math)"));
    sstFunctionSetType->addTab(tab(chkUseUdfFunctions, 3, ctlUdfFuncs), QStringLiteral("Static UDFs "));
    // The tabs lie on a surface that scrolls when the panel is smaller than they need.
    auto* layout = new QVBoxLayout(&shell::MakeScrolledSurface(*this));
    const int margin = twips::toPixels(125);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(sstFunctionSetType);

    // Connected after the pages are in: adding the first tab makes it current and emits
    // currentChanged, which would otherwise reach the handler during construction.
    connect(sstFunctionSetType, &QTabWidget::currentChanged, this, &ctlFunctions::sstFunctionSetType_Click);
    // toggled also fires when code changes the box. That is why the handlers look at loading_
    // before they treat a change as the user's edit.
    connect(chkUseMathFunctions, &QCheckBox::toggled, this, &ctlFunctions::chkUseMathFunctions_Click);
    connect(chkUseUdfFunctions, &QCheckBox::toggled, this, &ctlFunctions::chkUseUdfFunctions_Click);
}

// ---- the panel protocol ----

void ctlFunctions::Init(std::shared_ptr<Run> pRun)
{
    Init(std::move(pRun), 0);
}

// Binds the panel to a run and shows it, opening on tab pType. The lists must be initialised
// before LoadFunctionSet, since a list ignores a refresh until its own Init is done.
void ctlFunctions::Init(std::shared_ptr<Run> pRun, std::int32_t pType)
{
    // Held for the whole load: the resets and the loaded values toggle the check boxes, and
    // without this each toggle would write a half-loaded panel back into the run.
    const QScopedValueRollback loading(loading_, true);
    run_ = std::move(pRun);
    parameters_ = run_ ? run_->Parameters() : nullptr;
    shell::runReported(context_.errObj(), FunctionsSource("Init"), shell::OnFailure::Raise, [&] {
        ResetAll();
        const auto setUp = [](ctlFunctionList& pList, const char* pCaption, std::int32_t pKind) {
            pList.hide();
            pList.SetEditFrameCaption(QString::fromLatin1(pCaption));
            pList.Init(pKind);
            pList.show();
        };
        setUp(*ctlMathFuncs, "Dynamic UDFs", 0);
        setUp(*ctlUdfFuncs, "Static UDFs", 1);
        LoadFunctionSet();
        // Set explicitly, because no toggle comes when a box already has its value, and the UDF
        // handler does nothing while loading_ is set.
        ctlMathFuncs->Enable(chkUseMathFunctions->isChecked());
        ctlUdfFuncs->Enable(chkUseUdfFunctions->isChecked());
        // The tab handler does not test loading_, so a tab that differs from currentType_ is
        // reported to the host even during a load.
        sstFunctionSetType->setCurrentIndex(pType);
    });
}

void ctlFunctions::LoadFunctionSet()
{
    shell::LoadControls(*parameters_, *this);
    const std::shared_ptr<FunctionSet> functions = run_->FunctionSet();
    // SetValue also refreshes the list, which gives the built-in functions loaded by the list's
    // Init their rows.
    ctlMathFuncs->SetValue(NodeXml(functions->DynamicSet));
    ctlUdfFuncs->SetValue(NodeXml(functions->StaticSet));
}

::Key ctlFunctions::FunctionSetKey(std::int32_t pType)
{
    ::Key key;
    shell::runReported(context_.errObj(), FunctionsSource("FunctionSetKey"), shell::OnFailure::Raise, [&] {
        // Type 0 gives the FF section and type 1 the UDF section; any other type returns the key
        // as default-constructed.
        if (pType == 0 || pType == 1)
            key = {pType == 0 ? QStringLiteral("FF") : QStringLiteral("UDF"), QStringLiteral("FunctionSet")};
    });
    return key;
}

void ctlFunctions::ResetAll()
{
    shell::runReported(context_.errObj(), FunctionsSource("ResetAll"), shell::OnFailure::Raise, [&] {
        Reset(0);
        Reset(1);
    });
}

// Type 0 means the math list and its box, any other value the UDF pair. Only the list's rows go,
// not its store. Unchecking a ticked box emits toggled, so a caller that does not mean an edit
// must hold loading_, as Init does.
void ctlFunctions::Reset(std::int32_t pType)
{
    shell::runReported(context_.errObj(), FunctionsSource("Reset"), shell::OnFailure::Raise, [&] {
        ctlFunctionList& list = pType == 0 ? *ctlMathFuncs : *ctlUdfFuncs;
        QCheckBox& box = pType == 0 ? *chkUseMathFunctions : *chkUseUdfFunctions;
        list.Clear();
        box.setChecked(false);
    });
}

// The current tab's index as text, which Restore turns back into the tab to open: "1" reopens the
// UDF tab.
QString ctlFunctions::Status() const
{
    try {
        return QString::number(sstFunctionSetType->currentIndex());
    } catch (...) {
        return {};
    }
}

void ctlFunctions::Restore(std::shared_ptr<Run>& pData, const QString& pStatus)
{
    try {
        // The steps inside Init raise their failures again, so one that happens while loading
        // arrives here and is passed on as RestoreFailed with its description.
        Init(pData, shell::toLong(pStatus));
    } catch (...) {
        throw shell::RestoreFailed(FunctionsSource("Restore"), shell::currentError().description());
    }
}

// Closes weight edits still open in either list, so the typed values reach the lists before the
// panel's state is relied on.
void ctlFunctions::CommitPendingEdits()
{
    ctlMathFuncs->CommitOpenEdit();
    ctlUdfFuncs->CommitOpenEdit();
}

void ctlFunctions::hideEvent(QHideEvent* pEvent)
{
    QWidget::hideEvent(pEvent);
    // A window minimised is no panel hidden.
    if (pEvent->spontaneous())
        return;
    // Once hidden, the panel no longer holds the run. Until Init binds one again,
    // FunctionSetEdited and StoreFunctionSet return without effect.
    run_.reset();
    parameters_.reset();
}

// ---- writing edits back ----

void ctlFunctions::StoreFunctionSet()
{
    if (!parameters_)
        return;
    shell::SaveControls(*this, *parameters_);
    FunctionSet& set = *run_->FunctionSet();
    std::vector<FunctionItem> records;
    ctlMathFuncs->GetFunctions(records);
    // The set keeps every named editable function, ticked or not, but a native only while it is
    // ticked. An unticked native is deleted if present and not added if absent; an unticked DDF is
    // updated or added with its state.
    for (const FunctionItem& record : records) {
        if (record.Name.isEmpty()) {
            // The slot a removed DDF left behind.
            if (record.Editable)
                set.DeleteFunction(record.Index);
        } else if (set.ExistsIndex(record.Index)) {
            if (!record.Checked && !record.Editable)
                set.DeleteFunction(record.Index);
            else
                set.UpdateFunction(record);
        } else if (record.Editable) {
            set.AddFunction(record, ftDDF);
        } else if (record.Checked) {
            set.AddFunction(record, ftNative);
        }
    }
    // GetFunctions replaces the vector's contents, so no record of the math list is handled again
    // here.
    ctlUdfFuncs->GetFunctions(records);
    for (const FunctionItem& record : records) {
        if (record.Name.isEmpty()) {
            // A nameless record deletes only if it is marked as a UDF and its Index is in the set;
            // other empty slots are passed over.
            if (record.ItemType == ftUDF && set.ExistsIndex(record.Index))
                set.DeleteFunction(record.Index);
        } else if (record.Checked || record.Editable) {
            set.AddUpdate(record, ftUDF);
        }
    }
}

void ctlFunctions::FunctionSetEdited()
{
    // Loading shows the run; only what the user does changes it.
    if (loading_ || !run_)
        return;
    // Must be taken before StoreFunctionSet, which overwrites the bodies in the run's set;
    // afterwards there is nothing left to compare with.
    const FunctionBodies before = BodiesOf(*run_->FunctionSet());
    // A function set stored only in part is reported and not saved.
    const bool stored = !shell::runReported(context_.errObj(), FunctionsSource("FunctionSetEdited"),
                                            shell::OnFailure::Clear, [&] { StoreFunctionSet(); });
    // runReported returns true when its action failed, hence the negation above. Saving, telling
    // listeners and scoring need a complete store; the chromosome limit and the changed mark are
    // applied either way.
    if (stored) {
        passOver("saving the function set to the work file: the run is marked changed all the same",
                 [&] { shell::SavePersistable(run_.get(), run_->Path(), static_cast<int>(pwFunctionSet)); });
        passOver("telling listeners of the new function set: their failure is not the panel's",
                 [&] { emit FunctionSetChanged(run_); });
    }
    passOver("shortening genes past the chromosome limit: the run's check refuses it at start",
             [&] { shell::EnforceChromosomeLimit(*run_, true); });
    passOver("marking the run changed: the edit stands either way", [&] { run_->SetIsDirty(true); });
    // Comes last, so the models are scored against the stored set and after any genes have been
    // shortened.
    if (stored)
        shell::runReported(context_.errObj(), FunctionsSource("FunctionSetEdited"), shell::OnFailure::Clear,
                           [&] { ScoreOnNewBodies(before); });
}

// Finds the functions whose body changed and the models that use them, sets those models' figures
// anew and either rescores the current model or saves the models.
void ctlFunctions::ScoreOnNewBodies(const FunctionBodies& pBefore)
{
    if (!HasModels())
        return;
    std::set<std::int32_t> changed;
    for (const auto& [index, body] : BodiesOf(*run_->FunctionSet())) {
        // Only an Index present both before and after can count. With {7: "a"} before and {7: "b",
        // 8: "c"} after, changed is {7}: no model's figures rest on a former body of 8, and a
        // removed function is not in the map being walked.
        const auto before = pBefore.find(index);
        if (before != pBefore.end() && before->second != body)
            changed.insert(index);
    }
    // Captures changed by reference, so this predicate must not outlive the method.
    const shell::ModelsReached reached = [&changed](const Model& pModel) {
        return std::any_of(changed.begin(), changed.end(),
                           [&](std::int32_t pIndex) { return pModel.Contains(pIndex); });
    };
    const std::shared_ptr<Models> models = run_->RunModels();
    const std::vector<std::shared_ptr<Model>> all = models->NewEnum();
    // Stops when no body changed or no model uses a changed one, so an edit of weights or ticks
    // alone leaves the figures as they are.
    if (changed.empty() || std::none_of(all.begin(), all.end(), [&](const auto& pModel) { return reached(*pModel); }))
        return;
    // The models that use a function whose body changed keep no figure of its former body.
    const std::vector<DataSetEnum> sets = shell::ScoredSets(*run_);
    shell::SetFiguresOfNewBasis(*run_, sets, reached);
    // The current model is scored anew only if it uses a changed function. Otherwise the figures
    // set above belong to other models, and saving them is all that remains.
    if (reached(*models->CurrentModel()))
        results::ScoreCurrentModelAnew(run_, sets);
    else
        shell::SavePersistable(run_.get(), run_->Path(), static_cast<int>(pwModels));
}

void ctlFunctions::RaiseConsistencyBroken()
{
    host_.ConsistencyBroken(*this, run_);
}

void ctlFunctions::sstFunctionSetType_Click(int pTab)
{
    shell::runReported(context_.errObj(), FunctionsSource("sstFunctionSetType_Click"), shell::OnFailure::Clear, [&] {
        const std::int16_t previous = currentType_;
        // Updated before the host is told, so a call back into the panel already finds the new
        // tab. The comparison keeps an unchanged tab from being reported.
        currentType_ = static_cast<std::int16_t>(pTab);
        if (pTab != previous)
            host_.StatusChanged(*this, QString::number(pTab));
    });
}

void ctlFunctions::chkUseMathFunctions_Click()
{
    shell::runReported(context_.errObj(), FunctionsSource("chkUseMathFunctions_Click"), shell::OnFailure::Clear, [&] {
        // Runs during a load too, unlike in the UDF handler; only the writing back is kept for the
        // user's own clicks.
        ctlMathFuncs->Enable(chkUseMathFunctions->isChecked());
        if (!loading_)
            FunctionSetEdited();
    });
}

void ctlFunctions::chkUseUdfFunctions_Click()
{
    shell::runReported(context_.errObj(), FunctionsSource("chkUseUdfFunctions_Click"), shell::OnFailure::Clear, [&] {
        if (loading_)
            return;
        ctlUdfFuncs->Enable(chkUseUdfFunctions->isChecked());
        // Switching UDFs off unticks every function in the list, which UncheckAll can refuse
        // through its argument. The box is then ticked again and the list stays enabled.
        if (!chkUseUdfFunctions->isChecked()) {
            bool refused = false;
            ctlUdfFuncs->UncheckAll(refused);
            if (refused) {
                // Ticking the box emits toggled and re-enters this handler; loading_ makes that
                // inner call return at once. For the same reason the list has to be enabled by
                // hand below. The guard ends with this block, so FunctionSetEdited afterwards is
                // not held back by it.
                const QScopedValueRollback loading(loading_, true);
                chkUseUdfFunctions->setChecked(true);
                ctlUdfFuncs->Enable(true);
            }
        }
        FunctionSetEdited();
    });
}

}  // namespace config
