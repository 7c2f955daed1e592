#pragma once

#include "config/core/FunctionStore.h"

#include "shell/core/IFunctionListValue.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace config {

class IFunctionListEvents;

// One list of function-set entries, each with a check box and a weight: the built-in functions
// and DDFs (kind 0) or the UDFs (kind 1). The list keeps its own store of 501 records and never
// touches the run; every change that matters is offered to the listener first, which may refuse.
// The rows mirror the records: column texts and cell data (Qt::UserRole) carry every field.
class ctlFunctionList final : public QWidget, public shell::IFunctionListValue {
    Q_OBJECT

public:
    explicit ctlFunctionList(QWidget* pParent = nullptr);
    ~ctlFunctionList() override;

    // The listener of the events; null raises nothing.
    void SetEvents(IFunctionListEvents* pEvents) { events_ = pEvents; }

    QString EditFrameCaption() const;
    void SetEditFrameCaption(const QString& pValue);
    // Rows now shown.
    std::int32_t count() const;
    std::int32_t selectedCount() const { return store_.selectedCount(); }
    std::int32_t TotalWeight() const { return store_.TotalWeight(); }
    std::int32_t NextDFSymbolNumber() const { return store_.NextDFSymbolNumber(); }
    std::int32_t FunctionType() const { return kind_; }
    QTreeWidget* InnerList() const { return mFuncList; }
    QString FunctionTypeName() const { return functionTypeName_; }
    void SetFunctionTypeName(const QString& pValue) { functionTypeName_ = pValue; }
    bool Enabled() const;
    void Enable(bool pValue);
    // Value (let only): adds the entries of function-set XML to the store, then redraws.
    void SetValue(const QString& pValue) override;

    // Prepares the list for kind 0 or 1 from an empty store; kind 0 loads the built-in functions.
    void Init(std::int32_t pFunctionType);
    // All 501 records in slot order, free slots included.
    void GetFunctions(std::vector<FunctionItem>& pFunctionItems) const;
    // Each element replaces the first stored record with its Index; no redraw.
    void SetFunctions(const std::vector<FunctionItem>& pFunctionItems);
    // Removes every row; the store stays.
    void Clear();
    // Appends a row for the record; the store stays.
    void Add(const FunctionItem& pFuncItem);
    void UpdateSelected(const FunctionItem& pFuncItem);
    void Update(QTreeWidgetItem* pItem, const FunctionItem& pFuncItem);
    // Removes the selected row and writes the rows back; the record stays in the store.
    void Remove();
    std::int32_t NextIndex(std::int32_t pFunctionType) const { return store_.NextIndex(pFunctionType); }
    // Unchecks every row through the check handling; stops at the first refused row with
    // pRefused True (never set False here).
    void UncheckAll(bool& pRefused);
    // Enables the buttons and the list: 0, 2, 5 all off; 1, 3 and 4 as the list's kind and rows say.
    void SetStatus(std::int32_t pStatus);

    // Procedures the list's own controls run; public so a window can drive them as a user does.
    void RefreshList();
    void StoreRows();
    // The user changed the row's check box (read from the row).
    void HandleItemCheck(QTreeWidgetItem* pItem);
    // The user typed pNewText as the selected row's weight; pCancel keeps the old weight.
    void HandleWeightEdit(bool& pCancel, QString& pNewText);
    // 0 Add, 1 Edit, 2 Remove.
    void ExecuteAction(int pAction);
    // Stores a weight still open in the cell editor, as its Enter would.
    void CommitOpenEdit();
    // The store, as the list keeps it.
    const FunctionStore& Store() const { return store_; }

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    class Quiet;
    class Busy;
    class WeightDelegate;

    void BuildControls();
    void LoadNatives(const QString& pTemplateName);
    QTreeWidgetItem* CreateRow();
    void FillRow(QTreeWidgetItem* pItem, const FunctionItem& pFuncItem);
    FunctionItem ItemFromRow(const QTreeWidgetItem* pItem) const;
    void SetRowColor(QTreeWidgetItem* pItem, bool pChecked);
    void SetCheck(QTreeWidgetItem* pItem, bool pChecked);
    void RemoveAllRows();
    void SizeColumns();
    // The delegate's commit of a weight edit of the selected row.
    void CommitWeightEdit(const QString& pText);
    void mFuncList_ItemChanged(QTreeWidgetItem* pItem);
    void mFuncList_ItemClick(QTreeWidgetItem* pItem);
    void mFuncList_DblClick();

    QTreeWidget* mFuncList = nullptr;
    WeightDelegate* weightDelegate_ = nullptr;
    QGroupBox* frEdit = nullptr;
    QPushButton* mAddBt = nullptr;
    QPushButton* mEditBt = nullptr;
    QPushButton* mRemoveBt = nullptr;
    QCheckBox* chkSelectedOnly = nullptr;

    IFunctionListEvents* events_ = nullptr;
    FunctionStore store_;
    std::int32_t kind_ = 0;
    bool ready_ = false;
    bool uncheckRefused_ = false;
    // Above 0 while the list itself changes rows: their change signals are no user's.
    int quiet_ = 0;
    // Above 0 while a handler runs: rows removed meanwhile (the listener may redraw the list from
    // inside its events) live on until the outermost handler ends.
    int busy_ = 0;
    std::vector<std::unique_ptr<QTreeWidgetItem>> retired_;
    QString functionTypeName_;
};

}  // namespace config
