#pragma once

#include "config/IFunctionListEvents.h"

#include "shell/IPanel.h"

#include "utilities/DictionaryRecords.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>

class FunctionSet;
class QCheckBox;
class QHideEvent;
class QTabWidget;
class IDictionary;
class Run;

namespace shell {
class IPanelHost;
class ShellContext;
}  // namespace shell

namespace config {

class ctlFunctionList;

// The functions panel: the run's function set in two function lists, the built-in functions and
// DDFs (ctlMathFuncs) and the UDFs (ctlUdfFuncs), each switched on by its own check box. Every
// edit a user makes is written into the run at once: the lists into Run.FunctionSet, the boxes
// into the parameters, the function set into the work file; the run is then marked changed.
// Changes that invalidate the models of the run history are confirmed first and reported with
// ConsistencyBroken. User functions are written and tested in the script editor (frmScript).
class ctlFunctions final : public QWidget,
                           public shell::IPanel,
                           public shell::IPendingEdits,
                           private IFunctionListEvents {
    Q_OBJECT

public:
    ctlFunctions(shell::ShellContext& pContext, shell::IPanelHost& pHost, QWidget* pParent = nullptr);
    ~ctlFunctions() override;

    bool IsActive() const override { return active_; }
    void SetIsActive(bool pValue) override { active_ = pValue; }
    bool ModelRequired() const override { return false; }
    bool CanPrint() const override { return false; }
    QString PrintCaption() const override { return {}; }
    bool CanCopy() const override { return false; }
    QString CopyCaption() const override { return {}; }
    std::int16_t CurrentFunctionSetType() const { return currentType_; }
    // Init(pRun, 0).
    void Init(std::shared_ptr<Run> pRun) override;
    // Binds the panel to the run, loads both lists and shows tab pType; writes nothing back.
    void Init(std::shared_ptr<Run> pRun, std::int32_t pType);
    // "FF" (type 0) or "UDF" (type 1) with "FunctionSet"; both empty for any other type.
    ::Key FunctionSetKey(std::int32_t pType);
    void ResetAll();
    // Empties the list of that type and unchecks its box.
    void Reset(std::int32_t pType);
    // The selected tab's index; "" when it cannot be read.
    QString Status() const override;
    // Init(run, status as a whole number); 40001 when that fails.
    void Restore(std::shared_ptr<Run>& pData, const QString& pStatus) override;

    const std::shared_ptr<Run>& CurrentRun() const { return run_; }
    // A weight still open in a list's cell editor is stored now.
    void CommitPendingEdits() override;

signals:
    // The lists were written into the run and its function set saved. Nothing handles it.
    void FunctionSetChanged(std::shared_ptr<Run> pRun);

protected:
    void hideEvent(QHideEvent* pEvent) override;

private:
    void BuildControls();
    void LoadFunctionSet();
    void StoreFunctionSet();
    void FunctionSetEdited();
    // The body of each user function, by its index.
    using FunctionBodies = std::map<std::int32_t, QString>;
    static FunctionBodies BodiesOf(const FunctionSet& pSet);
    // A user function's body changed since pBefore: the models that use it keep no figure it
    // computed, and the current model, when it uses it, is scored anew.
    void ScoreOnNewBodies(const FunctionBodies& pBefore);
    void EditScriptFunction(ctlFunctionList& pList, FunctionItem& pItem, bool pAddNew, std::int32_t& pAction);
    bool IsArityWithinSet(std::int32_t pArity) const;
    bool IsUnusedByModels(std::int32_t pFunctionIndex) const;
    // The largest arity of the set's checked functions with pItem in place of the function of its
    // index (added when the set has none).
    std::int32_t MaxArityWith(const FunctionItem& pItem) const;
    // The history holds models and pItem would change the set's largest arity, which sets the
    // length of every gene: no model would read then.
    bool ChangesModelLayout(const FunctionItem& pItem) const;
    // No ready model uses the function, and taking it out of the set leaves the largest arity.
    bool LeavesModelsReadable(std::int32_t pFunctionIndex) const;
    // An edit from pBefore to pAfter changes the arity of a function that models use, or the set's
    // largest arity.
    bool InvalidatesModels(const FunctionItem& pBefore, const FunctionItem& pAfter) const;
    bool HasModels() const;
    bool ConfirmHigherArity();
    bool ConfirmRemoveUsedFunction();
    bool ConfirmReindex(const QString& pWord);
    void ShowLimit(std::int32_t pCap, const char* pWord);
    void RaiseConsistencyBroken();
    void sstFunctionSetType_Click(int pTab);
    void chkUseMathFunctions_Click();
    void chkUseUdfFunctions_Click();
    // Is pList the UDF list; the two lists' error sources.
    bool IsUdfList(const ctlFunctionList& pList) const;
    template <class Body>
    void Handle(const char* pMath, const char* pUdf, const ctlFunctionList& pList, Body&& pBody);

    // The function lists' events.
    void AddItem(ctlFunctionList& pList, FunctionItem& Item, std::int32_t& pAction) override;
    void EditItem(ctlFunctionList& pList, FunctionItem& Item, std::int32_t& pAction) override;
    void BeforeItemRemoval(ctlFunctionList& pList, std::int32_t pFunctionIndex, bool pIsLastFunction,
                           std::int32_t& pAction) override;
    void BeforeItemUncheck(ctlFunctionList& pList, std::int32_t pFunctionIndex, std::int32_t& pAction) override;
    void BeforeItemCheck(ctlFunctionList& pList, FunctionItem& Item, std::int32_t& pAction) override;
    void BeforeLabelEdit(ctlFunctionList& pList, std::int32_t& pAction, std::int32_t pNewValue) override;
    void AfterLabelEdit(ctlFunctionList& pList, const FunctionItem& Item) override;
    void Change(ctlFunctionList& pList) override;
    void ItemChecked(ctlFunctionList& pList, const FunctionItem& Item) override;
    void ItemUnchecked(ctlFunctionList& pList, const FunctionItem& Item) override;

    shell::ShellContext& context_;
    shell::IPanelHost& host_;
    std::shared_ptr<Run> run_;
    std::shared_ptr<IDictionary> parameters_;
    bool loading_ = false;
    std::int16_t currentType_ = 0;
    bool active_ = false;

    QTabWidget* sstFunctionSetType = nullptr;
    ctlFunctionList* ctlMathFuncs = nullptr;
    ctlFunctionList* ctlUdfFuncs = nullptr;
    QCheckBox* chkUseMathFunctions = nullptr;
    QCheckBox* chkUseUdfFunctions = nullptr;
};

}  // namespace config
