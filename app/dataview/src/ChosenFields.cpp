#include "dataview/ChosenFields.h"

#include <QListWidget>

namespace dataview {

namespace {

constexpr int FieldRole = Qt::UserRole;

// Chosen fields show the terminal they feed, in list order; available ones their bare name.
void labelFields(QListWidget& pList, bool pChosen)
{
    for (int i = 0; i < pList.count(); ++i) {
        QListWidgetItem& item = *pList.item(i);
        const QString name = FieldName(item);
        item.setData(FieldRole, name);
        item.setText(pChosen ? QStringLiteral("d%1 = %2").arg(i).arg(name) : name);
    }
}

}  // namespace

QString FieldName(const QListWidgetItem& pItem)
{
    const QVariant name = pItem.data(FieldRole);
    return name.isValid() ? name.toString() : pItem.text();
}

void MoveFields(QListWidget& pAvailable, QListWidget& pChosen, int pIndex)
{
    // Takes the selected item of `from` to `to` (the end of the chosen list, the top of the
    // available one); `from` then selects the item that took its place.
    const auto move = [](QListWidget& from, QListWidget& to, int at) {
        const int row = from.currentRow();
        if (row < 0 || from.currentItem() == nullptr || !from.currentItem()->isSelected())
            return;
        to.insertItem(at < 0 ? to.count() : at, from.takeItem(row));
        to.setCurrentRow(-1);
        to.clearSelection();
        if (row < from.count())
            from.setCurrentRow(row);
        else {
            from.setCurrentRow(-1);
            from.clearSelection();
        }
    };
    const auto shift = [&pChosen](int step) {
        const int row = pChosen.currentRow();
        const int target = row + step;
        if (row < 0 || !pChosen.currentItem()->isSelected() || target < 0 || target >= pChosen.count())
            return;
        pChosen.insertItem(target, pChosen.takeItem(row));
        pChosen.clearSelection();
        pChosen.setCurrentRow(target);
    };
    switch (pIndex) {
    case 0:
        move(pAvailable, pChosen, -1);
        break;
    case 1:
        move(pChosen, pAvailable, 0);
        break;
    case 2:
        shift(-1);
        break;
    case 3:
        shift(1);
        break;
    default:
        return;
    }
    labelFields(pAvailable, false);
    labelFields(pChosen, true);
}

}  // namespace dataview
