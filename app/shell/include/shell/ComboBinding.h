#pragma once

#include <QString>
#include <QVariant>

class QComboBox;

// Combo boxes in the control binding. A combo's style comes from its property "ComboStyle"; without
// it an editable combo is a drop-down combo and any other a drop-down list. ItemData is
// itemData(i) taken as a whole number.
namespace shell {

inline constexpr char ComboStyleProperty[] = "ComboStyle";

enum ComboStyleEnum : int {
    cbDropdownCombo = 0,
    cbSimpleCombo = 1,
    cbDropdownList = 2,
};

int ComboStyle(const QComboBox& combo);

// Drop-down list: the selected item's ItemData, -1 without a selection; drop-down combo: its text;
// simple combo: ComboItemsToXml. Null for any other style.
QVariant GetComboValue(QComboBox& combo);
// Drop-down list: "" or -1 clears the selection, otherwise the first item whose ItemData equals
// the value is selected (none: the selection stays); drop-down combo: the text; simple combo: the
// items of a ComboItemsToXml text, none when it does not parse.
void SetComboFromXml(const QVariant& value, QComboBox& combo);
// "<item id='1'>a</item><item id='2'>b</item>" of all items. Each item's text is read by selecting
// it, which fires the combo's signals; the selection and the edit text are put back afterwards.
QString ComboItemsToXml(QComboBox& combo);

}  // namespace shell
