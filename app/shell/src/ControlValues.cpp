// The value of each kind of bound control: read as text, and set from a stored value.
#include "ControlValues.h"

#include "shell/ComboBinding.h"
#include "shell/ControlBinding.h"
#include "shell/ListViewXml.h"
#include "shell/core/ChartDataXml.h"
#include "shell/core/IChartDataGrid.h"
#include "shell/core/IChartState.h"
#include "shell/core/IFunctionListValue.h"
#include "shell/core/NumberEntry.h"

#include "datasets/LocaleNumber.h"
#include "utilities/IDictionary.h"
#include "utilities/XMLShared.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <cmath>
#include <limits>

namespace shell::binding {

namespace {

bool isNumberType(int type)
{
    // Relies on the type codes being consecutive: Integer 2, Long 3, Single 4, Double 5. String,
    // 8, falls outside.
    return type >= vbInteger && type <= vbDouble;
}

// A stored value as text: doubles with ".", Booleans "True"/"False".
QString storedText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return LocaleNumber(QLocale::c()).write(value.toDouble());
    default:
        return value.toString();
    }
}

// Gives the number in a stored value, or nullopt so that the caller can fall back on the text. A
// Boolean is deliberately no number here and takes that fallback.
std::optional<double> storedNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        // Stored texts use the C locale whatever the user's is, matching what storedText writes.
        return LocaleNumber(QLocale::c()).read(value.toString().trimmed());
    default:
        return std::nullopt;
    }
}

// Multi-line editors hold "\n"; stored texts have CR LF.
QString withCrLf(QString text)
{
    // Existing CR LF pairs are reduced to LF first; replacing "\n" directly would turn "\r\n" into
    // "\r\r\n".
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
}

QString withLf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::optional<QString> textBoxText(QWidget& control)
{
    // A single-line edit is returned as it is; only the two multi-line editors need their line
    // ends converted.
    if (auto* edit = qobject_cast<QLineEdit*>(&control))
        return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(&control))
        return withCrLf(edit->toPlainText());
    if (auto* edit = qobject_cast<QTextEdit*>(&control))
        return withCrLf(edit->toPlainText());
    return std::nullopt;
}

void setTextBoxText(QWidget& control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(&control))
        edit->setText(text);
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(&control))
        edit->setPlainText(withLf(text));
    else if (auto* edit = qobject_cast<QTextEdit*>(&control))
        edit->setPlainText(withLf(text));
}

// What a text box shows of a stored value: numbers of a number type in the user's locale.
QString textBoxShown(const QWidget& control, const QVariant& value)
{
    // With type 5, a stored "1.5" shows as "1,5" to a user whose locale has a decimal comma. If
    // the type is no number type, or the value does not read as a number, the stored text is
    // decoded from its XML form and shown instead.
    const std::optional<int16_t> type = typeCode(control);
    if (type && isNumberType(*type)) {
        if (const std::optional<double> number = storedNumber(value))
            return LocaleNumber().write(*number);
    }
    return XMLShared().XmlTextToVbStr(storedText(value));
}

// Gives the digits that setCheckBox reads back: 0 unchecked, 1 checked, 2 partially checked.
QString checkBoxText(const QCheckBox& box)
{
    switch (box.checkState()) {
    case Qt::Checked:
        return QStringLiteral("1");
    case Qt::PartiallyChecked:
        return QStringLiteral("2");
    default:
        return QStringLiteral("0");
    }
}

void setCheckBox(QCheckBox& box, const QVariant& value)
{
    // Accepts more spellings than checkBoxText writes: "-1" and "True" also check the box, and
    // "False" clears it. Any other text, an empty one included, leaves state unset and the box as
    // it was.
    const QString text = storedText(value).trimmed();
    std::optional<Qt::CheckState> state;
    if (text == u"0" || text.compare(u"False", Qt::CaseInsensitive) == 0)
        state = Qt::Unchecked;
    else if (text == u"1" || text == u"-1" || text.compare(u"True", Qt::CaseInsensitive) == 0)
        state = Qt::Checked;
    else if (text == u"2")
        state = Qt::PartiallyChecked;
    if (!state)
        return;
    // The third state stays available to the user afterwards, as nothing here turns it off again.
    if (*state == Qt::PartiallyChecked)
        box.setTristate(true);
    box.setCheckState(*state);
}

// An exclusive option button refuses to be unchecked on its own, so exclusivity is lifted for it.
void setOptionButton(QRadioButton& button, bool selected)
{
    if (button.isChecked() == selected)
        return;
    // Checking needs no special care: exclusivity then unchecks the other buttons, as it should.
    if (selected) {
        button.setChecked(true);
        return;
    }
    // A button can be held by its group, by auto-exclusivity among its siblings, or by both, so
    // each setting is remembered, lifted and restored separately. Handlers of the toggled signal
    // run while both are off, and no button of the set need be checked afterwards.
    QButtonGroup* group = button.group();
    const bool groupExclusive = group && group->exclusive();
    const bool autoExclusive = button.autoExclusive();
    if (group)
        group->setExclusive(false);
    button.setAutoExclusive(false);
    button.setChecked(false);
    button.setAutoExclusive(autoExclusive);
    if (group)
        group->setExclusive(groupExclusive);
}

QString listBoxText(const QListWidget& list)
{
    // No current item reads as an empty text, which setListBoxText turns back into no selection.
    const QListWidgetItem* item = list.currentItem();
    return item ? item->text() : QString();
}

// The first item with the text becomes current; an empty text clears the selection, an unknown
// one keeps it.
void setListBoxText(QListWidget& list, const QString& text)
{
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text() == text) {
            list.setCurrentRow(row);
            return;
        }
    }
    // Reached only when no row matched, so a list that has an item with an empty text selects that
    // item instead of clearing.
    if (text.isEmpty())
        list.setCurrentRow(-1);
}

}  // namespace

// Blanks around the number are ignored. A missing property, a word, or a number beyond 16 bits
// such as 70000 gives nullopt, and the callers choose their own default.
std::optional<int16_t> typeCode(const QWidget& control)
{
    bool ok = false;
    const short type = control.property(DataFieldProperty).toString().trimmed().toShort(&ok);
    return ok ? std::optional<int16_t>(type) : std::nullopt;
}

QVariant storedValue(BindKind kind, int type, const QString& text)
{
    if (kind != BindKind::TextBox || !isNumberType(type))
        return text;
    // As the user enters numbers: either decimal mark, blanks around.
    const std::optional<double> number = enteredNumber(text, LocaleNumber());
    // Text that is no finite number is stored as typed, so nothing the user entered is lost.
    if (!number || !std::isfinite(*number))
        return text;
    const bool whole = type == vbInteger || type == vbLong;
    // For type 3, "12" is stored as the integer 12, but "12.5" falls through and is stored as the
    // double 12.5 rather than rounded. The limit is tested before the cast, so the cast cannot
    // overflow; -2147483648 just misses the symmetrical test and stays a double.
    if (whole && std::trunc(*number) == *number && std::abs(*number) <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(*number);
    return *number;
}

}  // namespace shell::binding

namespace shell {

using namespace binding;

// Reads the control as text. An empty text is a value like any other, whereas nullopt means there
// was nothing to read, and SaveControls then leaves the parameter alone. Each cast covers a
// control whose kind and widget class do not agree: it ends in nullopt rather than a wrong access.
std::optional<QString> GetControlValue(QWidget& control)
{
    switch (bindKindOf(control)) {
    case BindKind::TextBox:
        return textBoxText(control);
    case BindKind::ListBox:
        if (auto* list = qobject_cast<QListWidget*>(&control))
            return listBoxText(*list);
        break;
    case BindKind::Label:
        if (auto* label = qobject_cast<QLabel*>(&control))
            return label->text();
        break;
    case BindKind::ComboBox:
        if (auto* combo = qobject_cast<QComboBox*>(&control))
            return storedText(GetComboValue(*combo));
        break;
    case BindKind::CheckBox:
        if (auto* box = qobject_cast<QCheckBox*>(&control))
            return checkBoxText(*box);
        break;
    case BindKind::OptionButton:
        if (auto* button = qobject_cast<QRadioButton*>(&control))
            return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case BindKind::MSChart:
        if (auto* chart = dynamic_cast<IChartDataGrid*>(&control))
            return ChartDataToXml(*chart);
        break;
    case BindKind::Chart:
        if (auto* chart = dynamic_cast<IChartState*>(&control))
            return chart->ToString();
        break;
    case BindKind::MSFlexGrid:
        // Gives an empty text, not nullopt, so a grid counts as read. SetControlValue in turn
        // leaves grids untouched.
        return QString();
    case BindKind::ListView:
        // The object name becomes the root name of the XML; ListViewToXml supplies one if it is
        // empty.
        if (auto* list = qobject_cast<QTreeWidget*>(&control))
            return ListViewToXml(*list, list->objectName());
        break;
    case BindKind::FunctionList:  // offers no reading
    case BindKind::None:
        break;
    }
    return std::nullopt;
}

// Shows the dictionary's current entry in the control. The caller must have located that entry
// with Find first, as LoadControls does, because no key is passed.
void SetControlValue(IDictionary& parameters, QWidget& control)
{
    const QVariant value = parameters.Value().Value;
    // An entry without a value leaves the control as it is, instead of emptying it.
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return;
    switch (bindKindOf(control)) {
    case BindKind::TextBox:
        setTextBoxText(control, textBoxShown(control, value));
        break;
    case BindKind::ListBox:
        if (auto* list = qobject_cast<QListWidget*>(&control))
            setListBoxText(*list, XMLShared().XmlTextToVbStr(storedText(value)));
        break;
    case BindKind::Label:
        if (auto* label = qobject_cast<QLabel*>(&control)) {
            // Set before the text, since a label by default guesses the format and would render a
            // stored text that looks like markup.
            label->setTextFormat(Qt::PlainText);
            label->setText(storedText(value));
        }
        break;
    case BindKind::ComboBox:
        if (auto* combo = qobject_cast<QComboBox*>(&control))
            SetComboFromXml(value, *combo);
        break;
    case BindKind::CheckBox:
        if (auto* box = qobject_cast<QCheckBox*>(&control))
            setCheckBox(*box, value);
        break;
    case BindKind::OptionButton:
        // Only the number 1 selects the button. A value that does not read as a number gives
        // nullopt, which compares unequal to 1.0 and so deselects it.
        if (auto* button = qobject_cast<QRadioButton*>(&control))
            setOptionButton(*button, storedNumber(value) == 1.0);
        break;
    case BindKind::MSChart:
        if (auto* chart = dynamic_cast<IChartDataGrid*>(&control))
            ChartDataFromXml(parameters, *chart);
        break;
    case BindKind::Chart:
        if (auto* chart = dynamic_cast<IChartState*>(&control))
            chart->FromString(storedText(value));
        break;
    case BindKind::ListView:
        if (auto* list = qobject_cast<QTreeWidget*>(&control))
            ListViewFromXml(storedText(value), *list);
        break;
    case BindKind::FunctionList:
        if (auto* list = dynamic_cast<IFunctionListValue*>(&control))
            list->SetValue(storedText(value));
        break;
    case BindKind::MSFlexGrid:
    case BindKind::None:
        break;
    }
}

}  // namespace shell
