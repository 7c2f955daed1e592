/*
 * Extends a Qt tree with nodes that carry a key, a tag and up to three picture names as item data,
 * and turns mouse, key, edit and drop events into signals. Nodes enter through AddRootNode and
 * AddNode, which refuse a key already in the tree or a picture name the image list lacks.
 * showPicture then works out the icon from the stored names and the node's state, and runs again
 * when a node opens, closes or becomes or stops being the current one. The image list must
 * therefore be set before nodes that name pictures are added.
 */
#include "shell/TreeView.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace shell {

namespace {

// The local files of dropped data, in their order.
QStringList localFiles(const QMimeData* data)
{
    // Null data or data without URLs gives an empty list, which the drag and drop handlers below
    // take as a refusal. Non-local URLs are skipped: two files and one web link give two paths.
    QStringList paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

// The editor of a label: the edited text is offered to the tree's AfterLabelEdit before it
// replaces the label.
class LabelEditDelegate final : public QStyledItemDelegate {
public:
    explicit LabelEditDelegate(TreeView& tree) : QStyledItemDelegate(&tree), tree_(tree) {}

    // The handler gets the new text while the node still shows the old label. It answers through
    // the cancel reference, so it must be connected directly; without a handler cancel stays false
    // and the label is replaced.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const auto* line = qobject_cast<const QLineEdit*>(editor);
        QTreeWidgetItem* node = tree_.itemFromIndex(index);
        if (line == nullptr || node == nullptr)
            return;
        bool cancel = false;
        emit tree_.AfterLabelEdit(node, line->text(), cancel);
        if (!cancel)
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TreeView& tree_;
};

}  // namespace

ImageList ImageList::treeImages()
{
    ImageList images;
    // Each key is also the name of the icon resource: "DATA" loads ":/icons/DATA.svg". A new
    // picture needs both a key here and a resource of that name.
    for (const char* key : {"CLOSED_FOLDER", "OPEN_FOLDER", "DATA", "SETTINGS", "FUNCTIONSET", "RESULTSON",
                            "RESULTSOFF", "HISTORY", "RESULTS", "CODE"})
        images.add(QLatin1String(key), QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(key))));
    return images;
}

TreeView::TreeView(QWidget* pParent) : QTreeWidget(pParent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // The view does not take ownership of a delegate; the tree is its parent and deletes it.
    setItemDelegate(new LabelEditDelegate(*this));
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    connect(this, &QTreeWidget::itemExpanded, this, &TreeView::showPicture);
    connect(this, &QTreeWidget::itemCollapsed, this, &TreeView::showPicture);
    // Both nodes are redrawn: the previous one must give up its selected picture and the current
    // one take it. showPicture compares with currentItem(), which is already the new node here.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
        if (previous != nullptr)
            showPicture(previous);
        if (current != nullptr)
            showPicture(current);
    });
}

void TreeView::setImageList(ImageList pImages)
{
    // Icons already drawn stay as they are; a node looks its name up in the new list at its next
    // showPicture.
    images_ = std::move(pImages);
}

QString TreeView::key(const QTreeWidgetItem* pNode)
{
    return pNode != nullptr ? pNode->data(0, KeyRole).toString() : QString();
}

QString TreeView::tag(const QTreeWidgetItem* pNode)
{
    return pNode != nullptr ? pNode->data(0, TagRole).toString() : QString();
}

void TreeView::setTag(QTreeWidgetItem* pNode, const QString& pTag)
{
    // Unlike tag(), this needs a node that is not null.
    pNode->setData(0, TagRole, pTag);
}

QString TreeView::image(const QTreeWidgetItem* pNode)
{
    return pNode != nullptr ? pNode->data(0, ImageRole).toString() : QString();
}

bool TreeView::setImage(QTreeWidgetItem* pNode, const QString& pImage)
{
    // A null node or an unknown name changes nothing and returns false, so a stored name was in
    // the image list when it was set.
    if (pNode == nullptr || !images_.contains(pImage))
        return false;
    pNode->setData(0, ImageRole, pImage);
    showPicture(pNode);
    return true;
}

bool TreeView::setExpandedImage(QTreeWidgetItem* pNode, const QString& pImage)
{
    if (pNode == nullptr || !images_.contains(pImage))
        return false;
    pNode->setData(0, ExpandedImageRole, pImage);
    showPicture(pNode);
    return true;
}

bool TreeView::setSelectedImage(QTreeWidgetItem* pNode, const QString& pImage)
{
    if (pNode == nullptr || !images_.contains(pImage))
        return false;
    pNode->setData(0, SelectedImageRole, pImage);
    showPicture(pNode);
    return true;
}

QTreeWidgetItem* TreeView::findNode(const QString& pKey) const
{
    // The walk is linear and goes from the top down, parents before children. The iterator takes a
    // non-const tree, hence the cast; nothing is changed through it.
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it != nullptr; ++it)
        if (key(*it) == pKey)
            return *it;
    return nullptr;
}

void TreeView::mousePressEvent(QMouseEvent* pEvent)
{
    // Forgotten first, so that a release can never be matched with an earlier press.
    pressedNode_ = nullptr;
    // The right button opens a menu for the node already selected; it selects nothing.
    if (pEvent->button() == Qt::RightButton) {
        pEvent->accept();
        return;
    }
    // itemAt() answers for the whole row, including the indentation. With the node's rectangle
    // starting at x = 40, a press at 25 is remembered as no node, one at 40 as the node.
    QTreeWidgetItem* node = itemAt(pEvent->position().toPoint());
    // A press on the expander opens or closes the node and clicks nothing.
    if (pEvent->button() == Qt::LeftButton && node != nullptr && pEvent->position().x() >= visualItemRect(node).left())
        pressedNode_ = node;
    QTreeWidget::mousePressEvent(pEvent);
}

void TreeView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    // Taken and reset before the base class runs, so one press gives at most one NodeClick.
    QTreeWidgetItem* pressed = std::exchange(pressedNode_, nullptr);
    QTreeWidget::mouseReleaseEvent(pEvent);
    // A click counts only if press and release hit the same node and it has become the current
    // one; dragging off to another row gives none.
    if (pEvent->button() == Qt::LeftButton && pressed != nullptr && pressed == itemAt(pEvent->position().toPoint()) &&
        pressed == currentItem())
        emit NodeClick(pressed);
    // Sent for the right button too, and after NodeClick, with a global position that suits a
    // popup menu.
    emit MouseUp(pEvent->button(), pEvent->modifiers(), pEvent->globalPosition().toPoint());
}

void TreeView::keyPressEvent(QKeyEvent* pEvent)
{
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(pEvent);
    // Keys that move the current node count as a click on it. Up on the first node moves nothing
    // and so emits nothing.
    if (currentItem() != nullptr && currentItem() != before)
        emit NodeClick(currentItem());
}

// Qt calls this for many events, most of which open no editor. With the edit key as the only
// trigger, a double click goes straight to the base class unasked, while editItem() arrives as
// AllEditTriggers and does raise BeforeLabelEdit.
bool TreeView::edit(const QModelIndex& pIndex, EditTrigger pTrigger, QEvent* pEvent)
{
    // Only a request that would open the editor asks first.
    const bool opens = pIndex.isValid() && state() != EditingState &&
                       (pTrigger == QAbstractItemView::AllEditTriggers || (editTriggers() & pTrigger) != 0);
    if (opens) {
        bool cancel = false;
        emit BeforeLabelEdit(itemFromIndex(pIndex), cancel);
        if (cancel)
            return false;
    }
    return QTreeWidget::edit(pIndex, pTrigger, pEvent);
}

void TreeView::dragEnterEvent(QDragEnterEvent* pEvent)
{
    // The base class would judge the data by the item model's own types, so it is not called;
    // local files alone decide.
    if (localFiles(pEvent->mimeData()).isEmpty())
        pEvent->ignore();
    else
        pEvent->acceptProposedAction();
}

void TreeView::dragMoveEvent(QDragMoveEvent* pEvent)
{
    // Each move event carries its own acceptance, so the test is made again here.
    if (localFiles(pEvent->mimeData()).isEmpty())
        pEvent->ignore();
    else
        pEvent->acceptProposedAction();
}

void TreeView::dropEvent(QDropEvent* pEvent)
{
    // The paths are copied out now because the mime data belongs to the drag and may be gone when
    // the timer fires. The timer is bound to the tree and does not fire once that is destroyed.
    const QStringList paths = localFiles(pEvent->mimeData());
    if (paths.isEmpty()) {
        pEvent->ignore();
        return;
    }
    pEvent->acceptProposedAction();
    // The files open after the drop has ended: opening may ask questions, which must not hold
    // up the program the files came from.
    QTimer::singleShot(0, this, [this, paths] { emit OLEDragDrop(paths); });
}

void TreeView::showPicture(QTreeWidgetItem* pNode)
{
    // Later choices win: the selected picture over the expanded one, that over the plain one. A
    // node with CLOSED_FOLDER, expanded OPEN_FOLDER and no selected picture shows OPEN_FOLDER
    // while open, current or not. With no name left the icon is emptied.
    QString name = pNode->data(0, ImageRole).toString();
    const QString expanded = pNode->data(0, ExpandedImageRole).toString();
    const QString selected = pNode->data(0, SelectedImageRole).toString();
    if (pNode->isExpanded() && !expanded.isEmpty())
        name = expanded;
    if (pNode == currentItem() && !selected.isEmpty())
        name = selected;
    pNode->setIcon(0, name.isEmpty() ? QIcon() : images_.icon(name));
}

namespace {

QTreeWidgetItem* addNode(TreeView& tree, QTreeWidgetItem* parent, bool root, const QString& key, const QString& text,
                         const QString& tag, const QString& image, const QString& expandedImage,
                         const QString& selectedImage, bool ensureVisible, bool bold, const QColor& foreColor)
{
    // The refusals come before the node is created, so a null result means the tree is unchanged.
    // The key is looked up in this tree only, so the parent must belong to it. Empty picture names
    // pass and mean no picture.
    if ((!root && parent == nullptr) || tree.findNode(key) != nullptr)
        return nullptr;
    for (const QString& name : {image, expandedImage, selectedImage})
        if (!name.isEmpty() && !tree.imageList().contains(name))
            return nullptr;

    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, TreeView::KeyRole, key);
    // Whether a label may be edited is BeforeLabelEdit's to say.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // The node joins the tree, which then owns it, before its pictures are set and before
    // scrolling, as both depend on its place there.
    if (root)
        tree.addTopLevelItem(node);
    else
        parent->addChild(node);
    if (!image.isEmpty())
        tree.setImage(node, image);
    if (!expandedImage.isEmpty())
        tree.setExpandedImage(node, expandedImage);
    if (!selectedImage.isEmpty())
        tree.setSelectedImage(node, selectedImage);
    TreeView::setTag(node, tag);
    // Scrolling to a node also opens its closed ancestors, which redraws their pictures through
    // itemExpanded.
    if (ensureVisible)
        tree.scrollToItem(node);
    QFont font = node->font(0);
    font.setBold(bold);
    node->setFont(0, font);
    node->setForeground(0, foreColor);
    return node;
}

}  // namespace

QTreeWidgetItem* AddRootNode(TreeView& pTree, const QString& pKey, const QString& pText, const QString& pTag,
                             const QString& pImage, const QString& pExpandedImage, const QString& pSelectedImage,
                             bool pEnsureVisible, bool pBold, const QColor& pForeColor)
{
    return addNode(pTree, nullptr, true, pKey, pText, pTag, pImage, pExpandedImage, pSelectedImage, pEnsureVisible,
                   pBold, pForeColor);
}

// A null parent gives a null result, not a root node.
QTreeWidgetItem* AddNode(TreeView& pTree, QTreeWidgetItem* pParent, const QString& pKey, const QString& pText,
                         const QString& pTag, const QString& pImage, const QString& pExpandedImage,
                         const QString& pSelectedImage, bool pEnsureVisible, bool pBold, const QColor& pForeColor)
{
    return addNode(pTree, pParent, false, pKey, pText, pTag, pImage, pExpandedImage, pSelectedImage, pEnsureVisible,
                   pBold, pForeColor);
}

void ClearNodes(TreeView& pTree)
{
    // Deletes the nodes, so pointers returned by AddRootNode, AddNode or findNode must not be used
    // afterwards.
    pTree.clear();
}

}  // namespace shell
