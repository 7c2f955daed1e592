/*
 * Converts between the top-level rows of a tree widget and XML, with ListViewEntry records in
 * between. Column 0 gives an entry its text, check mark and tag, and each later column gives one
 * sub-item, so the order of sub-items is the order of columns both ways.
 */
#include "shell/ListViewXml.h"

#include "shell/core/BindingXml.h"

#include <QTreeWidget>

namespace shell {

QString ListViewToXml(const QTreeWidget& listView, const QString& pRootName)
{
    QList<ListViewEntry> entries;
    for (int i = 0; i < listView.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = listView.topLevelItem(i);
        ListViewEntry entry{
            item->text(0), item->checkState(0) == Qt::Checked, item->data(0, ListItemTagRole).toString(), {}};
        // Counts the row's own columns, so a row filled less far than the header yields fewer
        // sub-items.
        for (int column = 1; column < item->columnCount(); ++column) {
            entry.SubItems += ListViewSubItem{item->text(column), item->data(column, ListItemKeyRole).toString(),
                                              item->data(column, ListItemTagRole).toString()};
        }
        entries += entry;
    }
    return ListViewEntriesToXml(pRootName.isEmpty() ? QStringLiteral("ListView") : pRootName, entries);
}

void ListViewFromXml(const QString& xmlText, QTreeWidget& listView)
{
    const std::optional<QList<ListViewEntry>> entries = ListViewEntriesFromXml(xmlText);
    // XML that cannot be read leaves the list as it was.
    if (!entries)
        return;
    const bool checkboxes = listView.property(CheckboxesProperty).toBool();
    for (const ListViewEntry& entry : *entries) {
        // Passing the list as parent appends the row and hands its ownership to the list.
        auto* item = new QTreeWidgetItem(&listView);
        item->setText(0, entry.Text);
        item->setData(0, ListItemTagRole, entry.Tag);
        // Setting any state, even unchecked, makes a check box appear, so lists without check
        // boxes must skip it.
        if (checkboxes)
            item->setCheckState(0, entry.Checked ? Qt::Checked : Qt::Unchecked);
        int column = 1;
        for (const ListViewSubItem& subItem : entry.SubItems) {
            item->setText(column, subItem.Text);
            item->setData(column, ListItemKeyRole, subItem.Key);
            item->setData(column, ListItemTagRole, subItem.Tag);
            ++column;
        }
    }
}

}  // namespace shell
