/*
 * Reads and writes a combo box's value in the form its style calls for: the chosen item's data
 * number for a drop-down list, the edit text for a drop-down combo, the whole item list as XML for
 * a simple combo. GetComboValue and SetComboFromXml both switch on ComboStyle, so a new style
 * needs a case in each.
 */
#include "shell/ComboBinding.h"

#include "shell/core/BindingXml.h"

#include "datasets/RoundHalfEven.h"

#include <QComboBox>
#include <QLocale>

#include <cstdint>
#include <limits>
#include <optional>

namespace shell {

namespace {

// A stored value as a 16-bit whole number, as the list compares ItemData.
std::optional<int16_t> itemDataValue(const QVariant& value)
{
    bool ok = false;
    const double number = value.typeId() == QMetaType::QString ? QLocale::c().toDouble(value.toString().trimmed(), &ok)
                                                               : value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const double whole = roundHalfEven(number);
    // Written as a negated range test so that NaN, which fails both comparisons, is turned away
    // too; 40000 is beyond 32767 and gives nullopt.
    if (!(whole >= std::numeric_limits<int16_t>::min() && whole <= std::numeric_limits<int16_t>::max()))
        return std::nullopt;
    return static_cast<int16_t>(whole);
}

void selectItemData(const QVariant& value, QComboBox& combo)
{
    const std::optional<int16_t> wanted = itemDataValue(value);
    // Must come before the test of wanted: blank text does not parse, and would otherwise keep the
    // old choice instead of clearing it.
    if (value.toString().trimmed().isEmpty() || wanted == -1) {
        combo.setCurrentIndex(-1);
        return;
    }
    // A value that is no 16-bit number keeps the current choice, as does a number that no item
    // carries.
    if (!wanted)
        return;
    for (int i = 0; i < combo.count(); ++i) {
        bool ok = false;
        // Item data that is no number converts to 0, so without ok it would match a wanted 0.
        if (combo.itemData(i).toInt(&ok) == *wanted && ok) {
            combo.setCurrentIndex(i);
            return;
        }
    }
}

}  // namespace

int ComboStyle(const QComboBox& combo)
{
    bool ok = false;
    const int style = combo.property(ComboStyleProperty).toInt(&ok);
    // Without a numeric style property the style follows from whether the combo is editable.
    if (ok)
        return style;
    return combo.isEditable() ? cbDropdownCombo : cbDropdownList;
}

QVariant GetComboValue(QComboBox& combo)
{
    switch (ComboStyle(combo)) {
    case cbDropdownList: {
        const int index = combo.currentIndex();
        return index < 0 ? -1 : combo.itemData(index).toInt();
    }
    case cbDropdownCombo:
        return combo.currentText();
    case cbSimpleCombo:
        return ComboItemsToXml(combo);
    default:
        return {};
    }
}

void SetComboFromXml(const QVariant& value, QComboBox& combo)
{
    switch (ComboStyle(combo)) {
    case cbDropdownList:
        selectItemData(value, combo);
        break;
    case cbDropdownCombo:
        combo.setCurrentText(value.toString());
        break;
    case cbSimpleCombo:
        combo.clear();
        combo.addItems(ComboItemsFromXml(value.toString()));
        break;
    default:
        break;
    }
}

QString ComboItemsToXml(QComboBox& combo)
{
    const int selected = combo.currentIndex();
    const QString editText = combo.currentText();
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) {
        // The texts are read by making each item current in turn, which runs change handlers; the
        // index and then the edit text are put back afterwards, since setCurrentIndex overwrites
        // what was typed.
        combo.setCurrentIndex(i);
        texts += combo.currentText();
    }
    combo.setCurrentIndex(selected);
    if (combo.isEditable())
        combo.setEditText(editText);
    return ComboItemsXml(texts);
}

}  // namespace shell
