// The function list's actions: the check boxes, the weight edits, the three buttons, unchecking
// every row, and the enabled states.
#include "FunctionList.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

namespace config {

using namespace functionlist;

// Takes a change of a row for a click only when quiet_ is zero and the box differs from
// KnownCheckRole. A text change therefore ends here, since it leaves the check state equal to the
// recorded one.
void ctlFunctionList::mFuncList_ItemChanged(QTreeWidgetItem* pItem)
{
    // Texts and check states that the list sets itself change the row as well: only a check state
    // that differs from the one the list last set is a user's click.
    if (quiet_ > 0)
        return;
    const Busy busy(*this);
    const bool checked = pItem->checkState(WeightColumn) == Qt::Checked;
    if (pItem->data(WeightColumn, KnownCheckRole).toBool() == checked)
        return;
    {
        // Writing the role changes the item too, so it is done under Quiet, or this handler would
        // be entered again. The state is recorded before HandleItemCheck runs, so that the same
        // state reported twice is not taken for a second click.
        const Quiet quiet(*this);
        pItem->setData(WeightColumn, KnownCheckRole, checked);
    }
    HandleItemCheck(pItem);
}

// The row must already show the new check state when this is called: it is read from the row, and
// the listener is asked afterwards. A nonzero action turns the box back through SetCheck.
// ItemChecked or ItemUnchecked is raised after a refusal as well, so a listener has to read the
// item it gets rather than assume that the change went through.
void ctlFunctionList::HandleItemCheck(QTreeWidgetItem* pItem)
{
    const Busy busy(*this);
    passOver("checking a function row: a refused check leaves the row as it was", [&] {
        FunctionItem record = ItemFromRow(pItem);
        std::int32_t action = 0;
        if (record.Checked) {
            if (events_)
                events_->BeforeItemCheck(*this, record, action);
            if (action != 0) {
                SetCheck(pItem, false);
            } else {
                const Quiet quiet(*this);
                // A checked row starts with weight 1. When the check comes from a typed weight,
                // HandleWeightEdit writes that weight over this one afterwards.
                pItem->setText(WeightColumn, QStringLiteral("1"));
                SetRowColor(pItem, true);
                mFuncList->setCurrentItem(pItem);
            }
            // The row is read again because the first record was taken before the answer and may
            // no longer match the box or the weight. The rows are stored before the event, so the
            // store agrees with the row when the listener runs.
            const FunctionItem final = ItemFromRow(pItem);
            StoreRows();
            if (events_)
                events_->ItemChecked(*this, final);
        } else {
            if (events_)
                events_->BeforeItemUncheck(*this, record.Index, action);
            if (action != 0) {
                // Tells HandleWeightEdit, which unchecks a row for a typed 0, that the listener
                // refused. A refused click sets the flag too, which is why HandleWeightEdit clears
                // it before its own call.
                uncheckRefused_ = true;
                SetCheck(pItem, true);
            } else {
                const Quiet quiet(*this);
                pItem->setText(WeightColumn, QStringLiteral("0"));
                SetRowColor(pItem, false);
            }
            const FunctionItem final = ItemFromRow(pItem);
            StoreRows();
            if (events_)
                events_->ItemUnchecked(*this, final);
        }
    });
}

// Commits the typed text to the current row; without a current row nothing happens.
// HandleWeightEdit may replace the text by the plain number or cancel the edit.
void ctlFunctionList::CommitWeightEdit(const QString& pText)
{
    const Busy busy(*this);
    QTreeWidgetItem* item = mFuncList->currentItem();
    if (item == nullptr)
        return;
    // Has to be read before HandleWeightEdit, which writes to the same column on its way. With a
    // checked row of weight 3 and a typed 5, the row shows 1, then 5; if BeforeLabelEdit then
    // answers 1, the edit is cancelled and the 3 kept here is written back.
    const QString before = item->text(WeightColumn);
    bool cancel = false;
    QString text = pText;
    HandleWeightEdit(cancel, text);
    // A cancelled edit leaves the weight the row had; the store follows the row.
    const Quiet quiet(*this);
    item->setText(WeightColumn, cancel ? before : text);
    passOver("storing the rows after a weight edit: the row shows the weight it keeps", [&] { StoreRows(); });
}

// Runs a weight edit as a check or an uncheck followed by the weight itself: 0 unchecks the row
// and any other accepted number checks it. A text without a weight is cancelled before the row is
// touched.
void ctlFunctionList::HandleWeightEdit(bool& pCancel, QString& pNewText)
{
    const Busy busy(*this);
    passOver("editing a weight: a failing step leaves the weight the row had", [&] {
        QTreeWidgetItem* item = mFuncList->currentItem();
        if (item == nullptr)
            return;
        const std::optional<std::int32_t> weight = WeightFromText(pNewText);
        if (!weight) {
            pCancel = true;
            return;
        }
        pNewText = QString::number(*weight);
        if (*weight == 0) {
            // The box is set first because HandleItemCheck acts on the state it finds in the row.
            SetCheck(item, false);
            uncheckRefused_ = false;
            HandleItemCheck(item);
            if (uncheckRefused_) {
                uncheckRefused_ = false;
                StoreRows();
                pCancel = true;
                return;
            }
        } else {
            // Both values are taken before HandleItemCheck, which can clear the box or put 1 in
            // the weight column.
            const bool wasChecked = item->checkState(WeightColumn) == Qt::Checked;
            const QString previousWeight = item->text(WeightColumn);
            SetCheck(item, true);
            HandleItemCheck(item);
            // A checked row whose check the listener refuses again keeps its check and weight.
            if (wasChecked && item->checkState(WeightColumn) != Qt::Checked) {
                SetCheck(item, true);
                const Quiet quiet(*this);
                item->setText(WeightColumn, previousWeight);
                SetRowColor(item, true);
                StoreRows();
                pCancel = true;
                return;
            }
        }
        {
            const Quiet quiet(*this);
            item->setText(WeightColumn, pNewText);
        }
        // The weight is in the row and the store before BeforeLabelEdit is raised, so a listener
        // that asks the list for its total gets the one with the new weight. Only the answer 1
        // cancels here, while the check events take any nonzero action as a refusal.
        StoreRows();
        if (item->checkState(WeightColumn) == Qt::Checked) {
            std::int32_t action = 0;
            if (events_)
                events_->BeforeLabelEdit(*this, action, *weight);
            if (action == 1) {
                StoreRows();
                pCancel = true;
                return;
            }
        }
        if (events_)
            events_->AfterLabelEdit(*this, ItemFromRow(item));
    });
}

// Runs 0 as add, 1 as edit and 2 as remove; other values do nothing. Add and edit switch the
// buttons and the list off while the listener works, and status 4 sets them again from the kind
// and the row count. Edit and remove return before any status change when no row is current.
void ctlFunctionList::ExecuteAction(int pAction)
{
    const Busy busy(*this);
    passOver("running a list button's action: a failing action leaves the list as it was", [&] {
        std::int32_t action = 0;
        switch (pAction) {
        case 0: {
            SetStatus(0);
            FunctionItem record;
            if (events_)
                events_->AddItem(*this, record, action);
            if (action == 0) {
                // This has its own passOver so that a full store ends only the storing, and
                // SetStatus(4) below still switches the buttons back on.
                passOver("adding a function to a full store: nothing is stored and no Change is raised", [&] {
                    // The index depends on ItemType, so the listener must have set the type by the
                    // time it returns.
                    record.Index = store_.NextIndex(record.ItemType);
                    store_.at(store_.NextFreeSlot()) = record;
                    RefreshList();
                    if (events_)
                        events_->Change(*this);
                });
            }
            SetStatus(4);
            break;
        }
        case 1: {
            QTreeWidgetItem* selected = mFuncList->currentItem();
            if (selected == nullptr)
                return;
            SetStatus(2);
            // The listener edits a copy; the row takes it through Update only when the action
            // stays 0.
            FunctionItem record = ItemFromRow(selected);
            if (events_)
                events_->EditItem(*this, record, action);
            if (action == 0) {
                Update(selected, record);
                StoreRows();
                if (events_)
                    events_->Change(*this);
            }
            SetStatus(4);
            break;
        }
        case 2: {
            QTreeWidgetItem* selected = mFuncList->currentItem();
            if (selected == nullptr)
                return;
            const std::int32_t index = ItemFromRow(selected).Index;
            // Asked before the removal, while the record is still in the store, because the
            // listener's question depends on it.
            const bool last = store_.IsLastFunction(index);
            if (events_)
                events_->BeforeItemRemoval(*this, index, last, action);
            if (action == 0) {
                store_.RemoveRecord(index);
                RefreshList();
                if (events_)
                    events_->Change(*this);
            }
            SetStatus(4);
            break;
        }
        default:
            break;
        }
    });
}

// Unchecks from the top row down and asks the listener for each row, also for one already
// unchecked. The first refusal stops the loop, and the rows above it stay unchecked. pRefused is
// only ever set to true, so the caller must pass it in as false.
void ctlFunctionList::UncheckAll(bool& pRefused)
{
    const Busy busy(*this);
    for (int row = 0; row < mFuncList->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = mFuncList->topLevelItem(row);
        SetCheck(item, false);
        HandleItemCheck(item);
        if (item->checkState(WeightColumn) == Qt::Checked) {
            pRefused = true;
            return;
        }
    }
    StoreRows();
}

void ctlFunctionList::Enable(bool pValue)
{
    passOver("enabling the function list: the list stays usable as it is", [&] {
        chkSelectedOnly->setEnabled(pValue);
        mFuncList->setEnabled(pValue);
        SetStatus(pValue ? 4 : 5);
        RemoveAllRows();
        RefreshList();
        // A disabled list keeps no current row, so ExecuteAction and CommitWeightEdit find none to
        // work on.
        if (!pValue) {
            if (QTreeWidgetItem* selected = mFuncList->currentItem()) {
                SetRowColor(selected, false);
                mFuncList->setCurrentItem(nullptr);
                selected->setSelected(false);
            }
        }
    });
}

// Statuses 0, 2 and 5 switch everything off. Statuses 1 and 3 only switch controls on, whereas 4
// also switches Edit and Remove off when kind_ is not 1 or the list is empty.
void ctlFunctionList::SetStatus(std::int32_t pStatus)
{
    passOver("showing the list's status in its buttons: the buttons keep their state", [&] {
        switch (pStatus) {
        case 0:
        case 2:
        case 5:
            for (QWidget* control : std::initializer_list<QWidget*>{mAddBt, mEditBt, mRemoveBt, mFuncList})
                control->setEnabled(false);
            break;
        case 1:
        case 3:
            mAddBt->setEnabled(true);
            if (kind_ == 1) {
                mEditBt->setEnabled(true);
                mRemoveBt->setEnabled(true);
            }
            mFuncList->setEnabled(true);
            break;
        case 4: {
            mAddBt->setEnabled(true);
            const bool rowTools = kind_ == 1 && count() > 0;
            mEditBt->setEnabled(rowTools);
            mRemoveBt->setEnabled(rowTools);
            mFuncList->setEnabled(true);
            break;
        }
        default:
            break;
        }
    });
}

// Narrows what SetStatus allowed for the whole list down to the clicked row: without the flag in
// TagRole, its Edit and Remove go off.
void ctlFunctionList::mFuncList_ItemClick(QTreeWidgetItem* pItem)
{
    passOver("enabling Edit and Remove for the clicked row: the buttons keep their state", [&] {
        const bool editable = pItem->data(NameColumn, TagRole).toBool();
        mEditBt->setEnabled(editable);
        mRemoveBt->setEnabled(editable);
    });
}

// Follows the Edit button's state, so a double click cannot edit a row for which the button is
// off.
void ctlFunctionList::mFuncList_DblClick()
{
    if (mEditBt->isEnabled())
        ExecuteAction(1);
}

}  // namespace config
