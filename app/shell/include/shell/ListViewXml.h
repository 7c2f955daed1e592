#pragma once

#include "shell/core/ListItemRoles.h"

#include <QString>

class QTreeWidget;

// List views (QTreeWidget) in the control binding: the top-level items with their text, check
// state and Tag (ListItemTagRole of column 0), and as sub-items the columns 1 on of each item with
// their text, key (ListItemKeyRole) and Tag.
namespace shell {

// A list view's boolean property: its items carry check boxes, which loading sets.
inline constexpr char CheckboxesProperty[] = "Checkboxes";

// The list-view XML, its root named pRootName ("ListView" when that is empty).
QString ListViewToXml(const QTreeWidget& listView, const QString& pRootName);
// Appends the items of a list-view XML; a text that does not parse changes nothing.
void ListViewFromXml(const QString& xmlText, QTreeWidget& listView);

}  // namespace shell
