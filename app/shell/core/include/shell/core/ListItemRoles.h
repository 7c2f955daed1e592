#pragma once

#include <Qt>

namespace shell {

// Item data of a list view's items (QTreeWidget), per column: the item's or sub-item's key and
// its Tag text, which the control binding saves with the list.
inline constexpr int ListItemKeyRole = Qt::UserRole + 1;
inline constexpr int ListItemTagRole = Qt::UserRole + 2;

}  // namespace shell
