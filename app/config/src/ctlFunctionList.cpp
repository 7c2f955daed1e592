// The function list: its controls and layout, the store's loading and the rows that mirror it.
#include "FunctionList.h"

#include "shell/core/VariantNumbers.h"

#include "utilities/Templates.h"
#include "utilities/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <pugixml.hpp>

namespace config {

using namespace functionlist;

namespace {

// Keeps a store of functions and a tree whose rows mirror it. Init readies both for one function
// kind, SetValue loads a set into the store, and RefreshList rebuilds the rows from it; FillRow
// and ItemFromRow translate between a record and its row, and StoreRows carries the rows back.
// RefreshList and StoreRows return at once while ready_ is false, so a set shows only when it
// comes after Init. A delegate lets the user edit weights in place and hands the typed text to the
// list instead of writing it to the row itself.
const QString kFunctionListTitle = QStringLiteral("Solvenar 3.0");

QPushButton* MakeButton(const char* pName, const char* pCaption)
{
    auto* button = new QPushButton(QString::fromLatin1(pCaption));
    button->setObjectName(QString::fromLatin1(pName));
    return button;
}

}  // namespace

// Edits the weight in the first column only; its commit goes through the list's weight handling.
class ctlFunctionList::WeightDelegate final : public QStyledItemDelegate {
public:
    WeightDelegate(ctlFunctionList& pList) : QStyledItemDelegate(&pList), list_(pList) {}

    QWidget* createEditor(QWidget* pParent, const QStyleOptionViewItem& pOption,
                          const QModelIndex& pIndex) const override
    {
        // Every row is flagged editable as a whole, so returning no editor here is what keeps the
        // other columns read-only.
        if (pIndex.column() != WeightColumn)
            return nullptr;
        QWidget* editor = QStyledItemDelegate::createEditor(pParent, pOption, pIndex);
        // Remembered for CommitOpen. The view deletes the editor on its own schedule, so a
        // QPointer is needed: it turns null then instead of dangling. It is mutable because
        // createEditor is const.
        open_ = editor;
        return editor;
    }

    // Commits and closes the editor still open, if any.
    void CommitOpen()
    {
        if (QWidget* editor = open_.data(); editor != nullptr && editor->isVisible()) {
            // The view answers commitData by calling setModelData, which passes the text on, so
            // the commit must come before the editor is closed.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        open_.clear();
    }

    // The model is not written here: the text goes to CommitWeightEdit, and the row shows a new
    // weight only if the list puts it there.
    void setModelData(QWidget* pEditor, QAbstractItemModel*, const QModelIndex&) const override
    {
        if (const auto* box = qobject_cast<QLineEdit*>(pEditor))
            list_.CommitWeightEdit(box->text());
    }

private:
    ctlFunctionList& list_;
    mutable QPointer<QWidget> open_;
};

ctlFunctionList::ctlFunctionList(QWidget* pParent) : QWidget(pParent)
{
    BuildControls();
    SetStatus(5);
}

ctlFunctionList::~ctlFunctionList() = default;

void ctlFunctionList::BuildControls()
{
    chkSelectedOnly = new QCheckBox(QStringLiteral("Selected Only"));
    chkSelectedOnly->setObjectName(QStringLiteral("chkSelectedOnly"));
    mAddBt = MakeButton("mAddBt", "&Add");
    mEditBt = MakeButton("mEditBt", "&Edit");
    mRemoveBt = MakeButton("mRemoveBt", "&Remove");
    frEdit = new QGroupBox;
    frEdit->setObjectName(QStringLiteral("frEdit"));
    auto* buttons = new QHBoxLayout(frEdit);
    for (QPushButton* button : {mAddBt, mEditBt, mRemoveBt})
        buttons->addWidget(button);

    mFuncList = new QTreeWidget;
    mFuncList->setObjectName(QStringLiteral("mFuncList"));
    mFuncList->setRootIsDecorated(false);
    mFuncList->setUniformRowHeights(true);
    mFuncList->setAllColumnsShowFocus(true);
    // Double-click is left out of the triggers, because it is connected to mFuncList_DblClick
    // below and would otherwise open the weight editor as well.
    mFuncList->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // setItemDelegate takes no ownership; the delegate is a child of this widget and is deleted
    // with it.
    weightDelegate_ = new WeightDelegate(*this);
    mFuncList->setItemDelegate(weightDelegate_);
    // SizeColumns gives each column its width; a stretching last section would override the one it
    // sets there.
    mFuncList->header()->setStretchLastSection(false);

    auto* top = new QHBoxLayout;
    top->addWidget(chkSelectedOnly, 0, Qt::AlignBottom);
    top->addStretch();
    top->addWidget(frEdit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(mFuncList, 1);

    connect(mAddBt, &QPushButton::clicked, this, [this] { ExecuteAction(0); });
    connect(mEditBt, &QPushButton::clicked, this, [this] { ExecuteAction(1); });
    connect(mRemoveBt, &QPushButton::clicked, this, [this] { ExecuteAction(2); });
    // clicked, unlike toggled, is emitted for the user's clicks and not for setChecked, so setting
    // the box from code does not rebuild the rows.
    connect(chkSelectedOnly, &QCheckBox::clicked, this, [this] {
        passOver("refreshing the list for the selected-only box: the list keeps its rows", [&] { RefreshList(); });
    });
    connect(mFuncList, &QTreeWidget::itemChanged, this, &ctlFunctionList::mFuncList_ItemChanged);
    connect(mFuncList, &QTreeWidget::itemClicked, this, &ctlFunctionList::mFuncList_ItemClick);
    connect(mFuncList, &QTreeWidget::itemDoubleClicked, this, &ctlFunctionList::mFuncList_DblClick);
}

// Ends a weight edit still in progress as if the user had confirmed it; without an open editor
// nothing is committed.
void ctlFunctionList::CommitOpenEdit()
{
    weightDelegate_->CommitOpen();
}

QString ctlFunctionList::EditFrameCaption() const
{
    return frEdit->title();
}

void ctlFunctionList::SetEditFrameCaption(const QString& pValue)
{
    frEdit->setTitle(pValue);
}

// Counts the rows shown, not the store's functions: with Selected Only ticked, unchecked functions
// have no row.
std::int32_t ctlFunctionList::count() const
{
    return mFuncList->topLevelItemCount();
}

bool ctlFunctionList::Enabled() const
{
    return mFuncList->isEnabled();
}

// Runs in three separately guarded steps, so a failure in one does not keep the next from running.
// Kind 0 also loads the built-in functions; kind 1 starts empty and hides its Arity column.
void ctlFunctionList::Init(std::int32_t pFunctionType)
{
    passOver("preparing the list for a function kind: an empty list is still usable", [&] {
        const Quiet quiet(*this);
        kind_ = pFunctionType;
        // Cleared until the last step, so the RefreshList inside LoadNatives returns at once. The
        // built-in functions therefore sit in the store without rows until a later refresh, such
        // as the one in SetValue.
        ready_ = false;
        store_.Reset();
        mFuncList->hide();
        mFuncList->clear();
        mFuncList->setColumnCount(ColumnCount);
        mFuncList->setHeaderLabels({QStringLiteral("Select/Weight"), QStringLiteral("Name"),
                                    QStringLiteral("Representation"), QStringLiteral("Arity"),
                                    QStringLiteral("Definition")});
        if (kind_ == 1)
            mFuncList->setColumnWidth(ArityColumn, 0);
    });
    if (kind_ == 0)
        passOver("loading the built-in functions: a missing template leaves the list without them",
                 [&] { LoadNatives(QStringLiteral("FFnatives")); });
    passOver("showing the prepared list: the list is usable as it is", [&] {
        mFuncList->show();
        ready_ = true;
        SetStatus(4);
        SizeColumns();
    });
}

// Refreshes on both paths, so the rows match whatever the store holds even after a failed load,
// and then passes the failure on to the caller.
void ctlFunctionList::LoadNatives(const QString& pTemplateName)
{
    Templates templates(kFunctionListTitle);
    templates.Init();
    try {
        store_.LoadNatives(templates.GetTemplateNode(pTemplateName));
    } catch (...) {
        RefreshList();
        throw;
    }
    RefreshList();
}

// Loading and refreshing are guarded separately: the rows are rebuilt from the store even when the
// new set could not be read. Kind 1 reads a static set, any other kind a dynamic one.
void ctlFunctionList::SetValue(const QString& pValue)
{
    passOver("reading a stored function set: an unreadable set leaves the store as it was", [&] {
        if (kind_ == 1)
            store_.LoadStaticSet(pValue);
        else
            store_.LoadDynamicSet(pValue);
    });
    passOver("refreshing the list after a new set: the list keeps its rows", [&] { RefreshList(); });
}

// Hands out a copy of the records in the store, not of the rows, so the Selected Only filter
// leaves nothing out. Earlier contents of the vector are replaced.
void ctlFunctionList::GetFunctions(std::vector<FunctionItem>& pFunctionItems) const
{
    pFunctionItems.assign(store_.Items().begin(), store_.Items().end());
}

// Overwrites records already in the store, matched by Index; an item with an unknown Index is
// skipped. The rows are not rebuilt here.
void ctlFunctionList::SetFunctions(const std::vector<FunctionItem>& pFunctionItems)
{
    for (const FunctionItem& item : pFunctionItems)
        if (const std::optional<int> slot = store_.FindByIndex(item.Index))
            store_.at(*slot) = item;
}

void ctlFunctionList::Clear()
{
    passOver("clearing the list's rows: a row left over is cleared with the next set", [&] { RemoveAllRows(); });
}

// Empties the tree only; the store keeps its functions.
void ctlFunctionList::RemoveAllRows()
{
    const Quiet quiet(*this);
    // clear deletes the items. While busy_ is not 0 they are taken out and kept in retired_
    // instead, so a row pointer still in use further up the call stack stays valid.
    if (busy_ == 0) {
        mFuncList->clear();
        return;
    }
    // Without a current item, taking the rows one by one does not move the selection from row to
    // row.
    mFuncList->setCurrentItem(nullptr);
    while (mFuncList->topLevelItemCount() > 0)
        retired_.emplace_back(mFuncList->takeTopLevelItem(0));
}

void ctlFunctionList::Add(const FunctionItem& pFuncItem)
{
    passOver("adding a row for a function: the store already holds the function",
             [&] { Update(CreateRow(), pFuncItem); });
}

void ctlFunctionList::UpdateSelected(const FunctionItem& pFuncItem)
{
    passOver("updating the selected row: the row keeps what it showed", [&] {
        if (QTreeWidgetItem* selected = mFuncList->currentItem())
            Update(selected, pFuncItem);
    });
}

void ctlFunctionList::Update(QTreeWidgetItem* pItem, const FunctionItem& pFuncItem)
{
    passOver("filling a row from its function: the row keeps what it showed", [&] {
        FillRow(pItem, pFuncItem);
        if (!pFuncItem.Checked)
            SetRowColor(pItem, false);
    });
}

void ctlFunctionList::Remove()
{
    passOver("removing the selected row: the list stays usable as far as it got", [&] {
        if (QTreeWidgetItem* selected = mFuncList->currentItem()) {
            const Quiet quiet(*this);
            // Deleting a tree item also takes it out of its tree.
            delete selected;
        }
        StoreRows();
    });
}

QTreeWidgetItem* ctlFunctionList::CreateRow()
{
    const Quiet quiet(*this);
    // Constructing the item with the tree as parent already appends it as the last row.
    auto* item = new QTreeWidgetItem(mFuncList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    return item;
}

// Spreads a record over its row: each column shows one field as text and holds a second under
// TagRole, and the check box carries Checked. ItemFromRow reads the same places, so a field moved
// here must be moved there too, or StoreRows writes wrong values into the store.
void ctlFunctionList::FillRow(QTreeWidgetItem* pItem, const FunctionItem& pFuncItem)
{
    const Quiet quiet(*this);
    pItem->setText(WeightColumn, QString::number(pFuncItem.Weight));
    pItem->setData(WeightColumn, TagRole, pFuncItem.Body);
    pItem->setText(NameColumn, pFuncItem.Name);
    pItem->setData(NameColumn, TagRole, pFuncItem.Editable);
    pItem->setText(SymbolColumn, pFuncItem.Symbol);
    // The Index is the row's link to its record: StoreRows finds the slot by it.
    pItem->setData(SymbolColumn, TagRole, pFuncItem.Index);
    pItem->setText(ArityColumn, QString::number(pFuncItem.Arity));
    pItem->setData(ArityColumn, TagRole, static_cast<int>(pFuncItem.ItemType));
    pItem->setText(DefinitionColumn, pFuncItem.ShortDefinition);
    pItem->setData(DefinitionColumn, TagRole, pFuncItem.ParameterList);
    SetCheck(pItem, pFuncItem.Checked);
}

FunctionItem ctlFunctionList::ItemFromRow(const QTreeWidgetItem* pItem) const
{
    FunctionItem item;
    item.Weight = shell::toLong(pItem->text(WeightColumn));
    item.Body = pItem->data(WeightColumn, TagRole).toString();
    item.Name = pItem->text(NameColumn);
    item.Editable = pItem->data(NameColumn, TagRole).toBool();
    item.Symbol = pItem->text(SymbolColumn);
    item.Index = shell::toLong(pItem->data(SymbolColumn, TagRole));
    item.Arity = shell::toLong(pItem->text(ArityColumn));
    item.ItemType = static_cast<::FunctionType>(shell::toLong(pItem->data(ArityColumn, TagRole)));
    item.ShortDefinition = pItem->text(DefinitionColumn);
    item.ParameterList = pItem->data(DefinitionColumn, TagRole).toString();
    item.Checked = pItem->checkState(WeightColumn) == Qt::Checked;
    return item;
}

void ctlFunctionList::SetCheck(QTreeWidgetItem* pItem, bool pChecked)
{
    const Quiet quiet(*this);
    pItem->setCheckState(WeightColumn, pChecked ? Qt::Checked : Qt::Unchecked);
    // A click by the user changes the check state but not this copy, so the two differ until
    // SetCheck runs again.
    pItem->setData(WeightColumn, KnownCheckRole, pChecked);
}

void ctlFunctionList::SetRowColor(QTreeWidgetItem* pItem, bool pChecked)
{
    const Quiet quiet(*this);
    const QBrush brush = pChecked ? QBrush(Qt::black) : mFuncList->palette().brush(QPalette::Dark);
    for (int column = 0; column < ColumnCount; ++column)
        pItem->setForeground(column, brush);
}

// Rebuilds all rows from the store, in slot order. An edit that is only in a row is lost unless it
// was stored before.
void ctlFunctionList::RefreshList()
{
    if (!ready_)
        return;
    store_.Renumber();
    // Hidden during the rebuild, so the tree is not repainted row by row.
    mFuncList->hide();
    RemoveAllRows();
    const bool selectedOnly = chkSelectedOnly->isChecked();
    for (int slot = 0; slot < store_.UsedCount(); ++slot)
        if (!selectedOnly || store_.at(slot).Checked)
            Add(store_.at(slot));
    mFuncList->show();
}

// Writes each row back to the slot with its Index, or to a free slot if the store does not know
// that Index. Records without a row, such as those filtered out by Selected Only, are not
// overwritten.
void ctlFunctionList::StoreRows()
{
    if (!ready_)
        return;
    for (int row = 0; row < mFuncList->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = mFuncList->topLevelItem(row);
        const std::optional<int> found = store_.FindByIndex(shell::toLong(item->data(SymbolColumn, TagRole)));
        const int slot = found ? *found : store_.NextFreeSlot();
        store_.at(slot) = ItemFromRow(item);
    }
    store_.Renumber();
}

void ctlFunctionList::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    passOver("sizing the columns to a new width: the columns keep their widths", [&] { SizeColumns(); });
}

// Shares the tree's width evenly, less a margin per column. For kind 1 the Arity column gets 0 and
// is not counted: at 800 pixels and five columns, the other four get 800 / 4 = 200 less the
// margin. The result is held at 0 or more for a very narrow tree.
void ctlFunctionList::SizeColumns()
{
    const int columns = mFuncList->columnCount();
    if (columns == 0)
        return;
    const int shared = kind_ == 1 ? columns - 1 : columns;
    const int width = std::max(0, mFuncList->width() / shared - twips::toPixels(100));
    for (int column = 0; column < columns; ++column)
        mFuncList->setColumnWidth(column, kind_ == 1 && column == ArityColumn ? 0 : width);
}

}  // namespace config
