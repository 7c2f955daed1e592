/*
 * Replaces the string numbers carried by a form's controls and actions with the texts of the
 * string table, and takes the form's font from the same table. Labels, buttons and group boxes
 * carry the number in their "Tag" property, tabs and tree headers in their item data, menus,
 * actions and tooltips in the text itself. Where stringOf finds no string, the old text stays.
 */
#include "shell/LoadResStrings.h"

#include "shell/core/StringTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

namespace shell {

namespace {

// The string whose number the text is; nullopt for a text that is not a number the table holds.
std::optional<QString> stringOf(const QString& text)
{
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    // Ordinary words, "12 mm", zero and negative numbers all count as plain text and are left
    // alone.
    if (!ok || id <= 0)
        return std::nullopt;
    return LoadResString(id);
}

std::optional<QString> stringOf(const QVariant& tag)
{
    return tag.isValid() ? stringOf(tag.toString()) : std::nullopt;
}

void loadToolTip(QWidget& widget)
{
    if (const auto text = stringOf(widget.toolTip()))
        widget.setToolTip(*text);
}

void loadAction(QAction& action)
{
    // The text goes first: an action with no tooltip of its own reports its text as one, so the
    // other order would fix a derived tooltip in place.
    if (const auto text = stringOf(action.text()))
        action.setText(*text);
    if (const auto tip = stringOf(action.toolTip()))
        action.setToolTip(*tip);
}

void loadControl(QWidget& widget)
{
    // The tag is only read, so a later call can look the string up again; a number held in the
    // text itself is overwritten by its string.
    const QVariant tag = widget.property("Tag");
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        if (const auto text = stringOf(tag))
            label->setText(*text);
    } else if (auto* menu = qobject_cast<QMenu*>(&widget)) {
        if (const auto title = stringOf(menu->title()))
            menu->setTitle(*title);
    } else if (auto* tabs = qobject_cast<QTabBar*>(&widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (const auto text = stringOf(tabs->tabData(i)))
                tabs->setTabText(i, *text);
            if (const auto tip = stringOf(tabs->tabToolTip(i)))
                tabs->setTabToolTip(i, *tip);
        }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(&widget)) {
        QTreeWidgetItem* header = tree->headerItem();
        for (int c = 0; header != nullptr && c < header->columnCount(); ++c)
            if (const auto text = stringOf(header->data(c, Qt::UserRole)))
                header->setText(c, *text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        if (const auto text = stringOf(tag))
            button->setText(*text);
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        if (const auto text = stringOf(tag))
            group->setTitle(*text);
    }
    // Done for every widget, including kinds that no branch above handles.
    loadToolTip(widget);
}

}  // namespace

void LoadResStrings(QWidget& pForm)
{
    QFont font = pForm.font();
    // String 20 names the font family and string 21 the point size; if one is missing, or the size
    // is not a positive number, the form keeps its own.
    if (const auto face = LoadResString(20))
        font.setFamily(*face);
    if (const auto size = LoadResString(21); size && size->toInt() > 0)
        font.setPointSize(size->toInt());
    pForm.setFont(font);

    // Covers descendants at any depth, but not the form itself.
    for (QWidget* widget : pForm.findChildren<QWidget*>())
        loadControl(*widget);
    for (QAction* action : pForm.findChildren<QAction*>())
        loadAction(*action);
}

}  // namespace shell
