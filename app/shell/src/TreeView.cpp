#include "shell/TreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

#include <QHeaderView>

namespace shell {

ImageList ImageList::treeImages()
{
    ImageList images;
    for (const char* key : {"CLOSED_FOLDER", "OPEN_FOLDER", "DATA", "SETTINGS", "FUNCTIONSET", "RESULTSON",
                            "RESULTSOFF", "HISTORY", "RESULTS", "CODE"})
        images.add(QLatin1String(key), QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(key))));
    return images;
}

TreeView::TreeView(QWidget* pParent) : QTreeWidget(pParent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemExpanded, this, &TreeView::showPicture);
    connect(this, &QTreeWidget::itemCollapsed, this, &TreeView::showPicture);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
        if (previous != nullptr)
            showPicture(previous);
        if (current != nullptr)
            showPicture(current);
    });
}

void TreeView::setImageList(ImageList pImages)
{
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
    pNode->setData(0, TagRole, pTag);
}

QString TreeView::image(const QTreeWidgetItem* pNode)
{
    return pNode != nullptr ? pNode->data(0, ImageRole).toString() : QString();
}

bool TreeView::setImage(QTreeWidgetItem* pNode, const QString& pImage)
{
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
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it != nullptr; ++it)
        if (key(*it) == pKey)
            return *it;
    return nullptr;
}

void TreeView::mousePressEvent(QMouseEvent* pEvent)
{
    pressedNode_ = nullptr;
    QTreeWidgetItem* node = itemAt(pEvent->position().toPoint());
    // A press on the expander opens or closes the node and clicks nothing.
    if (pEvent->button() == Qt::LeftButton && node != nullptr &&
        pEvent->position().x() >= visualItemRect(node).left())
        pressedNode_ = node;
    QTreeWidget::mousePressEvent(pEvent);
}

void TreeView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    QTreeWidgetItem* pressed = std::exchange(pressedNode_, nullptr);
    QTreeWidget::mouseReleaseEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton && pressed != nullptr && pressed == itemAt(pEvent->position().toPoint()) &&
        pressed == currentItem())
        emit NodeClick(pressed);
}

void TreeView::keyPressEvent(QKeyEvent* pEvent)
{
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(pEvent);
    if (currentItem() != nullptr && currentItem() != before)
        emit NodeClick(currentItem());
}

void TreeView::showPicture(QTreeWidgetItem* pNode)
{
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
    if ((!root && parent == nullptr) || tree.findNode(key) != nullptr)
        return nullptr;
    for (const QString& name : {image, expandedImage, selectedImage})
        if (!name.isEmpty() && !tree.imageList().contains(name))
            return nullptr;

    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, TreeView::KeyRole, key);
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

QTreeWidgetItem* AddNode(TreeView& pTree, QTreeWidgetItem* pParent, const QString& pKey, const QString& pText,
                         const QString& pTag, const QString& pImage, const QString& pExpandedImage,
                         const QString& pSelectedImage, bool pEnsureVisible, bool pBold, const QColor& pForeColor)
{
    return addNode(pTree, pParent, false, pKey, pText, pTag, pImage, pExpandedImage, pSelectedImage, pEnsureVisible,
                   pBold, pForeColor);
}

void ClearNodes(TreeView& pTree)
{
    pTree.clear();
}

}  // namespace shell
