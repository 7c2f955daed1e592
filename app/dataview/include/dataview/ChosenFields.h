#pragma once

#include <QString>

class QListWidget;
class QListWidgetItem;

namespace dataview {

// The move buttons' effect on the two field lists (add, remove, up, down); nothing without a
// fitting selection. Added fields go to the end of the chosen list, so it keeps the order of
// adding; every chosen field shows the terminal it feeds ("d0 = x1").
void MoveFields(QListWidget& pAvailable, QListWidget& pChosen, int pIndex);

// The field name of an item of either list.
QString FieldName(const QListWidgetItem& pItem);

}  // namespace dataview
