#pragma once

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QTreeWidget>

namespace shell {

// Pictures by key name, as a tree's nodes name them.
class ImageList {
public:
    void add(const QString& pKey, const QIcon& pIcon) { icons_.insert(pKey, pIcon); }
    bool contains(const QString& pKey) const { return icons_.contains(pKey); }
    QIcon icon(const QString& pKey) const { return icons_.value(pKey); }

    // The pictures of the navigation tree: "CLOSED_FOLDER", "OPEN_FOLDER", "DATA", "SETTINGS",
    // "FUNCTIONSET", "RESULTSON", "RESULTSOFF", "HISTORY", "RESULTS", "CODE".
    static ImageList treeImages();

private:
    QHash<QString, QIcon> icons_;
};

// A tree whose nodes carry a unique key, a tag and the key names of their pictures (the picture,
// the one shown while the node is expanded, the one shown while it is selected), taken from the
// tree's image list.
//
// NodeClick is raised by the user only: a left click on a node (not on its expander), also on the
// node already selected, or a key that moves the selection. Selecting a node from code raises none.
//
// Labels are edited in place (F2, or editItem from code): BeforeLabelEdit may refuse to start,
// AfterLabelEdit may refuse the new text, which leaves the label as it was. The right button
// selects nothing; MouseUp tells of every released button. Local files dropped on the tree are
// handed on by OLEDragDrop, in the dropped order, once the drop is over.
class TreeView final : public QTreeWidget {
    Q_OBJECT

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        TagRole,
        ImageRole,
        ExpandedImageRole,
        SelectedImageRole,
    };

    explicit TreeView(QWidget* pParent = nullptr);

    void setImageList(ImageList pImages);
    const ImageList& imageList() const { return images_; }

    static QString key(const QTreeWidgetItem* pNode);
    static QString tag(const QTreeWidgetItem* pNode);
    static void setTag(QTreeWidgetItem* pNode, const QString& pTag);
    static QString image(const QTreeWidgetItem* pNode);
    // Sets the node's picture by key name; false (nothing changed) when the list has no such picture.
    bool setImage(QTreeWidgetItem* pNode, const QString& pImage);
    bool setExpandedImage(QTreeWidgetItem* pNode, const QString& pImage);
    bool setSelectedImage(QTreeWidgetItem* pNode, const QString& pImage);

    // The node whose key is pKey (exact), or null.
    QTreeWidgetItem* findNode(const QString& pKey) const;

signals:
    void NodeClick(QTreeWidgetItem* pNode);
    // Editing of pNode's label is about to start; pCancel refuses it.
    void BeforeLabelEdit(QTreeWidgetItem* pNode, bool& pCancel);
    // The label of pNode was edited to pNewString; pCancel keeps the former label.
    void AfterLabelEdit(QTreeWidgetItem* pNode, const QString& pNewString, bool& pCancel);
    // A mouse button was released over the tree at pGlobalPos (screen pixels).
    void MouseUp(Qt::MouseButton pButton, Qt::KeyboardModifiers pShift, const QPoint& pGlobalPos);
    // Local files were dropped on the tree.
    void OLEDragDrop(const QStringList& pPaths);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool edit(const QModelIndex& pIndex, EditTrigger pTrigger, QEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    void showPicture(QTreeWidgetItem* pNode);

    ImageList images_;
    // The node under the left button's press, until its release.
    QTreeWidgetItem* pressedNode_ = nullptr;
};

// Adds a node at the top level (AddRootNode) or as the last child of pParent (AddNode). The
// pictures are set in the order picture, expanded picture, selected picture, each when its name
// is not empty; then the tag; then the node is scrolled into view when pEnsureVisible, made bold
// when pBold, and given the text colour pForeColor. Returns null, adding nothing, for a key the
// tree holds already, a picture the image list lacks, or a missing parent.
QTreeWidgetItem* AddRootNode(TreeView& pTree, const QString& pKey, const QString& pText, const QString& pTag,
                             const QString& pImage, const QString& pExpandedImage, const QString& pSelectedImage,
                             bool pEnsureVisible, bool pBold, const QColor& pForeColor);
QTreeWidgetItem* AddNode(TreeView& pTree, QTreeWidgetItem* pParent, const QString& pKey, const QString& pText,
                         const QString& pTag, const QString& pImage, const QString& pExpandedImage,
                         const QString& pSelectedImage, bool pEnsureVisible, bool pBold, const QColor& pForeColor);
// Removes every node.
void ClearNodes(TreeView& pTree);

}  // namespace shell
