// The functions panel's answers to its two lists: limits, confirmations, the script editor.
#include "FunctionsPanel.h"

#include "config/ctlFunctionList.h"
#include "config/frmScript.h"

#include "shell/core/Confirmations.h"
#include "shell/core/Prompter.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include <QCheckBox>
#include <QScopedValueRollback>
#include <QTabWidget>

#include <algorithm>

namespace config {

namespace {

// Both caps are compared with the list's TotalWeight(), not with its number of rows.
constexpr std::int32_t FunctionsCap = 1024;
constexpr std::int32_t UdfsCap = 100;

// Answers of the "before" events: go on, refused by a limit or the editor, declined by the user.
constexpr std::int32_t Proceed = 0;
// The list takes either nonzero answer as a no, except after BeforeLabelEdit, where it cancels on
// 1 alone; Declined would let that edit stand.
constexpr std::int32_t Refused = 1;
constexpr std::int32_t Declined = 2;

}  // namespace

// Tells the lists apart by address, so any list other than ctlUdfFuncs counts as the math list.
bool ctlFunctions::IsUdfList(const ctlFunctionList& pList) const
{
    return &pList == ctlUdfFuncs;
}

// Runs a handler's body with errors reported under the name of the list that raised the event. An
// AddItem from the UDF list, for example, reports as
// DOVRegressionTool_ctlFunctions_ctlUDFFuncs_AddItem.
template <class Body>
void ctlFunctions::Handle(const char* pMath, const char* pUdf, const ctlFunctionList& pList, Body&& pBody)
{
    const QString source = QStringLiteral("DOVRegressionTool_") + QLatin1String(IsUdfList(pList) ? pUdf : pMath);
    shell::runReported(context_.errObj(), source, shell::OnFailure::Clear, std::forward<Body>(pBody));
}

// pWord follows the number directly and must bring its own leading space: 100 and " UDFs." end the
// message with "up to 100 UDFs."
void ctlFunctions::ShowLimit(std::int32_t pCap, const char* pWord)
{
    shell::MsgBox(context_.prompter(), QStringLiteral("You can only use up to %1").arg(pCap) + QLatin1String(pWord),
                  shell::MsgButtons::OK, shell::MsgIcon::Information);
}

// False without a run, without a model collection or with an empty one. The methods below test
// this before they dereference run_ or its models, so the order of those conditions matters.
bool ctlFunctions::HasModels() const
{
    const std::shared_ptr<Models> models = run_ ? run_->RunModels() : nullptr;
    return models && models->count() > 0;
}

// Without models, or with a current model that is not ready, every arity passes and no question
// follows. Otherwise the limit is the largest arity among the checked functions, UDFs included:
// with checked arities 1 and 2, an arity of 2 passes and 3 does not. With nothing checked the
// limit is 0.
bool ctlFunctions::IsArityWithinSet(std::int32_t pArity) const
{
    if (!HasModels() || !run_->RunModels()->CurrentModel()->IsReady())
        return true;
    std::int32_t largest = 0;
    for (const FunctionItem& item : run_->FunctionSet()->FunctionItems())
        if (item.Checked)
            largest = std::max(largest, item.Arity);
    return pArity <= largest;
}

bool ctlFunctions::IsUnusedByModels(std::int32_t pFunctionIndex) const
{
    if (!HasModels())
        return true;
    const Models& models = *run_->RunModels();
    // Models are numbered from 1 to count() inclusive. One that is not ready is passed over and
    // does not count as using the function.
    for (std::int32_t position = 1; position <= models.count(); ++position) {
        const std::shared_ptr<Model> model = models.Item(position);
        if (model->IsReady() && model->Contains(pFunctionIndex))
            return false;
    }
    return true;
}

// Works out the largest arity the set would have with pItem in place of the item of the same
// index, without changing the set. Unchecked items and UDFs do not count. With checked functions
// of arity 2 at index 5 and arity 3 at index 7, a pItem of index 7 and arity 1 gives 2.
std::int32_t ctlFunctions::MaxArityWith(const FunctionItem& pItem) const
{
    std::int32_t largest = 0;
    bool found = false;
    for (const FunctionItem& item : run_->FunctionSet()->FunctionItems()) {
        const bool edited = item.Index == pItem.Index;
        found = found || edited;
        const FunctionItem& counted = edited ? pItem : item;
        if (counted.Checked && counted.ItemType != ftUDF)
            largest = std::max(largest, counted.Arity);
    }
    // An item whose index is not in the set counts as an addition, which is how AddItem asks about
    // a function that has no index yet.
    if (!found && pItem.Checked && pItem.ItemType != ftUDF)
        largest = std::max(largest, pItem.Arity);
    return largest;
}

bool ctlFunctions::ChangesModelLayout(const FunctionItem& pItem) const
{
    // A smaller largest arity counts as a change just as a larger one does. HasModels() comes
    // first because MaxArityWith needs a run.
    return HasModels() && MaxArityWith(pItem) != run_->FunctionSet()->MaxArity();
}

// Tells whether the function can go without harm to the models: no ready model contains it, and
// the largest arity stays the same without it. An unused function can fail the second test: if it
// alone has arity 4 and the next largest is 3, taking it out changes the layout.
bool ctlFunctions::LeavesModelsReadable(std::int32_t pFunctionIndex) const
{
    if (!IsUnusedByModels(pFunctionIndex))
        return false;
    if (!HasModels() || !run_->FunctionSet()->ExistsIndex(pFunctionIndex))
        return true;
    FunctionItem without = run_->FunctionSet()->GetItemFromIndex(pFunctionIndex);
    // Unchecking the copy stands for removal, since MaxArityWith counts checked items only.
    without.Checked = false;
    return !ChangesModelLayout(without);
}

// Only a changed arity matters here; an edit of the name or the script alone returns false. The
// use by models is looked up with the index from before the edit.
bool ctlFunctions::InvalidatesModels(const FunctionItem& pBefore, const FunctionItem& pAfter) const
{
    if (pAfter.Arity == pBefore.Arity)
        return false;
    return !IsUnusedByModels(pBefore.Index) || ChangesModelLayout(pAfter);
}

// Asks whenever it is called, while the two removal questions below answer yes by themselves when
// there are no models. Its callers therefore establish first that there are models to lose.
bool ctlFunctions::ConfirmHigherArity()
{
    return shell::ConfirmWarning(context_, QStringLiteral("The function you are about to add has an arity higher\r\n"
                                                          "than any other function in the current Function Set.\r\n"
                                                          "If you add it all the Models in the Run History will\r\n"
                                                          "be invalidated.\r\n\r\n"
                                                          "Are you sure you want to add this function?"));
}

bool ctlFunctions::ConfirmRemoveUsedFunction()
{
    return !HasModels() ||
           shell::ConfirmWarning(context_, QStringLiteral("The function you are about to remove is part of the\r\n"
                                                          "current Function Set. If you remove it all the Models\r\n"
                                                          "in the Run History will be invalidated.\r\n\r\n"
                                                          "Are you sure you want to remove this function?"));
}

// The word fills both places in the text: "UDF" gives "this UDF" and "remaining UDFs".
bool ctlFunctions::ConfirmReindex(const QString& pWord)
{
    return !HasModels() ||
           shell::ConfirmWarning(context_,
                                 QStringLiteral("Removing this %1 will result in the reindexing of the remaining \r\n"
                                                "%1s and all the Models in the Run History will be invalidated.\r\n\r\n"
                                                "Are you sure you want to remove this function?")
                                     .arg(pWord));
}

// Shows the script editor for AddItem and EditItem and waits until it closes. Without a save
// pAction becomes Refused; after a save it is left alone, so it must come in as Proceed.
void ctlFunctions::EditScriptFunction(ctlFunctionList& pList, FunctionItem& pItem, bool pAddNew, std::int32_t& pAction)
{
    frmScript editor(context_, window());
    const bool udf = IsUdfList(pList);
    if (pAddNew) {
        // A next number of 3 proposes UDF3 in the UDF list and DDF3 in the other. The type set
        // with it is also what the list later numbers the new record by.
        pItem.Name =
            (udf ? QStringLiteral("UDF") : QStringLiteral("DDF")) + QString::number(pList.NextDFSymbolNumber());
        pItem.Symbol = pItem.Name;
        pItem.ItemType = udf ? ftUDF : ftNative;
    }
    editor.Init(udf ? 1 : 2, run_, pItem, pAddNew);
    context_.prompter().ShowModal(editor);
    if (!editor.SavePressed()) {
        pAction = Refused;
        return;
    }
    // The editor's item replaces pItem as a whole, so the values of a new function are set after
    // this line. The symbol is copied again because the name may have been changed in the editor.
    pItem = editor.FunctionItm();
    if (pAddNew) {
        pItem.Weight = 1;
        pItem.Checked = true;
        pItem.Editable = true;
        pItem.Symbol = pItem.Name;
    }
}

void ctlFunctions::AddItem(ctlFunctionList& pList, FunctionItem& Item, std::int32_t& pAction)
{
    Handle("ctlFunctions_ctlMathFuncs_AddItem", "ctlFunctions_ctlUDFFuncs_AddItem", pList, [&] {
        const bool udf = IsUdfList(pList);
        if (pList.TotalWeight() == (udf ? UdfsCap : FunctionsCap)) {
            udf ? ShowLimit(UdfsCap, " UDFs.") : ShowLimit(FunctionsCap, " functions.");
            pAction = Refused;
            return;
        }
        EditScriptFunction(pList, Item, true, pAction);
        // A new function of a higher arity lengthens every gene: no model of the history reads then.
        FunctionItem added = Item;
        added.Index = -1;  // the list numbers it once it is stored
        // The models are considered only after a save. RaiseConsistencyBroken follows the user's
        // yes, so a declined function leaves the history as it was.
        if (pAction == Proceed && ChangesModelLayout(added)) {
            if (ConfirmHigherArity()) {
                RaiseConsistencyBroken();
            } else {
                pAction = Declined;
            }
        }
        FunctionSetEdited();
    });
}

void ctlFunctions::EditItem(ctlFunctionList& pList, FunctionItem& Item, std::int32_t& pAction)
{
    Handle("ctlFunctions_ctlMathFuncs_EditItem", "ctlFunctions_ctlUDFFuncs_EditItem", pList, [&] {
        // Kept for two uses: the arity comparison after the editor closes, and putting the item
        // back when the user declines.
        const FunctionItem before = Item;
        EditScriptFunction(pList, Item, false, pAction);
        // Another arity reads the models that use the function, or every model when it changes the
        // set's largest arity, as other trees: they go, as when the function is removed.
        if (pAction == Proceed && InvalidatesModels(before, Item)) {
            if (shell::ConfirmModelInvalidation(context_, QStringLiteral("the Arity of %1").arg(before.Name))) {
                RaiseConsistencyBroken();
            } else {
                Item = before;
                pAction = Declined;
            }
        }
        FunctionSetEdited();
    });
}

// The UDF list is held to its cap only. The math list is tested for its cap first and then for the
// arity, so no question about models is asked for a check that the cap refuses anyway. A weight
// typed into the list also arrives here, because HandleWeightEdit checks the row first.
void ctlFunctions::BeforeItemCheck(ctlFunctionList& pList, FunctionItem& Item, std::int32_t& pAction)
{
    Handle("ctlFunctions_ctlMathFuncs_BeforeItemCheck", "ctlFunctions_ctlUdfFuncs_BeforeItemCheck", pList, [&] {
        if (IsUdfList(pList)) {
            if (pList.TotalWeight() == UdfsCap) {
                ShowLimit(UdfsCap, " UDFs.");
                pAction = Refused;
                return;
            }
            pAction = Proceed;
            return;
        }
        if (pList.TotalWeight() >= FunctionsCap) {
            ShowLimit(FunctionsCap, " functions.");
            pAction = Refused;
        } else if (IsArityWithinSet(Item.Arity)) {
            pAction = Proceed;
        } else if (ConfirmHigherArity()) {
            pAction = Proceed;
            RaiseConsistencyBroken();
        } else {
            pAction = Declined;
        }
    });
}

// Lets the uncheck through without a question when the models stay readable, and otherwise asks
// first.
void ctlFunctions::BeforeItemUncheck(ctlFunctionList& pList, std::int32_t pFunctionIndex, std::int32_t& pAction)
{
    Handle("ctlFunctions_ctlMathFuncs_BeforeItemUncheck", "ctlFunctions_ctlUDFFuncs_BeforeItemUncheck", pList, [&] {
        if (LeavesModelsReadable(pFunctionIndex)) {
            pAction = Proceed;
        } else if (ConfirmRemoveUsedFunction()) {
            pAction = Proceed;
            RaiseConsistencyBroken();
            FunctionSetEdited();
        } else {
            pAction = Declined;
        }
    });
}

// Removing any function but the last renumbers the ones after it, so the models are lost even if
// none uses it, and the question is about reindexing. For the last function only its use and the
// largest arity matter: if both are harmless, it goes without a question and the models stay.
void ctlFunctions::BeforeItemRemoval(ctlFunctionList& pList, std::int32_t pFunctionIndex, bool pIsLastFunction,
                                     std::int32_t& pAction)
{
    Handle("ctlFunctions_ctlMathFuncs_BeforeItemRemoval", "ctlFunctions_ctlUDFFuncs_BeforeItemRemoval", pList, [&] {
        const bool readable = LeavesModelsReadable(pFunctionIndex);
        const bool confirmed = pIsLastFunction
                                   ? readable || ConfirmRemoveUsedFunction()
                                   : ConfirmReindex(IsUdfList(pList) ? QStringLiteral("UDF") : QStringLiteral("DDF"));
        if (!confirmed) {
            pAction = Declined;
            return;
        }
        pAction = Proceed;
        if (!pIsLastFunction || !readable) {
            RaiseConsistencyBroken();
            FunctionSetEdited();
        }
    });
}

void ctlFunctions::BeforeLabelEdit(ctlFunctionList& pList, std::int32_t& pAction, std::int32_t)
{
    Handle("ctlMathFuncs_BeforeLabelEdit", "ctlUdfFuncs_BeforeLabelEdit", pList, [&] {
        const bool udf = IsUdfList(pList);
        // The list has already taken the new weight, so the total may equal the cap here: for UDFs
        // 100 passes and 101 is refused. Refused is the one answer that makes the list cancel the
        // edit.
        if (pList.TotalWeight() > (udf ? UdfsCap : FunctionsCap)) {
            udf ? ShowLimit(UdfsCap, " UDFs.") : ShowLimit(FunctionsCap, " functions.");
            pAction = Refused;
            return;
        }
        pAction = Proceed;
    });
}

void ctlFunctions::AfterLabelEdit(ctlFunctionList& pList, const FunctionItem&)
{
    Handle("ctlMathFuncs_AfterLabelEdit", "ctlUdfFuncs_AfterLabelEdit", pList, [&] {
        if (!loading_)
            FunctionSetEdited();
    });
}

// The list raises this after an accepted add, edit or removal. While loading_ is set it does
// nothing, so filling the lists does not count as an edit.
void ctlFunctions::Change(ctlFunctionList& pList)
{
    Handle("ctlFunctions_ctlMathFuncs_Change", "ctlFunctions_ctlUDFFuncs_Change", pList, [&] {
        if (loading_)
            return;
        // With no UDF left, their use is switched off too. loading_ is set for this block only and
        // is back to its old value before FunctionSetEdited runs.
        if (IsUdfList(pList) && pList.count() == 0) {
            const QScopedValueRollback loading(loading_, true);
            chkUseUdfFunctions->setChecked(false);
        }
        FunctionSetEdited();
    });
}

void ctlFunctions::ItemChecked(ctlFunctionList&, const FunctionItem&)
{
    FunctionSetEdited();
}

// Clears the UDF box once no UDF is checked. The list stores its rows before raising this event,
// and a refused uncheck arrives here with its row checked again, so the count is that of the final
// state.
void ctlFunctions::ItemUnchecked(ctlFunctionList& pList, const FunctionItem&)
{
    FunctionSetEdited();
    if (IsUdfList(pList) && pList.selectedCount() == 0)
        chkUseUdfFunctions->setChecked(false);
}

}  // namespace config
