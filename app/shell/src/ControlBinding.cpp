// Where a bound control keeps its key, and the walks over a panel's controls.
#include "shell/ControlBinding.h"

#include "BindingKinds.h"
#include "ControlValues.h"

#include "shell/ComboBinding.h"
#include "shell/NumberBox.h"

#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <exception>

using namespace shell::binding;

namespace shell {

namespace {

QString propertyText(const QWidget& control, const char* name)
{
    return control.property(name).toString();
}

bool hasText(const QWidget& control, const char* name)
{
    return !propertyText(control, name).trimmed().isEmpty();
}

// The fields of a "namespace;type;element" tag; fewer than three raise 9 as an index would.
QStringList tagTriplet(const QWidget& control)
{
    // Empty parts are kept, so "a;b;" has three fields, the last one empty, while "a;b" has two
    // and raises.
    const QStringList fields = propertyText(control, TagProperty).split(u';');
    if (fields.size() < 3)
        throw NumberedError(9, QStringLiteral("RunSharedFunctions"), QStringLiteral("Subscript out of range"));
    return fields;
}

QList<QWidget*> controlsOf(QWidget& panel)
{
    // The search is recursive, so controls inside nested frames and group boxes are included.
    return panel.findChildren<QWidget*>();
}

// The controls as guarded pointers: a change handler that runs during a walk may delete controls.
QList<QPointer<QWidget>> guarded(const QList<QWidget*>& controls)
{
    QList<QPointer<QWidget>> result;
    result.reserve(controls.size());
    for (QWidget* control : controls)
        result.append(control);
    return result;
}

// A drop-down list with nothing chosen: it stores -1 over a value, but adds no key of its own.
bool isEmptyChoice(const QWidget& control)
{
    const auto* list = qobject_cast<const QComboBox*>(&control);
    return list != nullptr && list->currentIndex() < 0 && ComboStyle(*list) == cbDropdownList;
}

}  // namespace

// The binding lives in three dynamic properties of the control, which IsBoundControl,
// GetBindingKey and typeCode read back. Nothing is checked here; IsBoundControl decides later
// whether the texts amount to a binding.
void SetBinding(QWidget& control, const QString& pDataMember, const QString& pTag, const QString& pDataField)
{
    control.setProperty(DataMemberProperty, pDataMember);
    control.setProperty(TagProperty, pTag);
    control.setProperty(DataFieldProperty, pDataField);
}

QString ControlKind(const QWidget& control)
{
    return bindKindName(bindKindOf(control));
}

bool IsBoundControl(const QWidget& control)
{
    // Kinds bound by properties need all three texts, and blanks alone do not count. Kinds bound
    // by a tag triplet pass with one semicolon in the tag; the number of fields is left to
    // tagTriplet.
    const BindKind kind = bindKindOf(control);
    if (usesPropertyBinding(kind))
        return hasText(control, TagProperty) && hasText(control, DataFieldProperty) &&
               hasText(control, DataMemberProperty);
    if (usesTagTriplet(kind)) {
        const QString tag = propertyText(control, TagProperty);
        return !tag.isEmpty() && tag.contains(u';');
    }
    return false;
}

::Key GetBindingKey(const QWidget& control)
{
    // Where the key sits depends on the kind: either the data member and the whole tag, or the
    // first and third fields of the tag, so "A;T;B" gives A and B and the middle field stays out
    // of the key. Other kinds get an empty key.
    const BindKind kind = bindKindOf(control);
    if (usesPropertyBinding(kind))
        return {propertyText(control, DataMemberProperty), propertyText(control, TagProperty)};
    if (usesTagTriplet(kind)) {
        const QStringList fields = tagTriplet(control);
        return {fields[0], fields[2]};
    }
    return {};
}

// Writes the key back to the places GetBindingKey reads it from. The data field, and with it the
// type code, is left alone.
void SetBindingKey(const ::Key& pKey, QWidget& control)
{
    switch (bindKindOf(control)) {
    case BindKind::TextBox:
    case BindKind::ListBox:
    case BindKind::ComboBox:
    case BindKind::CheckBox:
    case BindKind::Label:
        control.setProperty(DataMemberProperty, pKey.Namespace);
        control.setProperty(TagProperty, pKey.Element);
        break;
    case BindKind::OptionButton:
    case BindKind::MSChart: {
        // The tag is split and joined again so that the middle field, and whatever follows the
        // third, survives the change of key.
        QStringList fields = tagTriplet(control);
        fields[0] = pKey.Namespace;
        fields[2] = pKey.Element;
        control.setProperty(TagProperty, fields.join(u';'));
        break;
    }
    default:  // the live chart, grids, list views and function lists keep their binding
        break;
    }
}

void StripBindingPrefix(QString& pElement)
{
    // Only the part up to the first underscore goes: "A_B_C" becomes "B_C", and "_X" becomes "X".
    // A name without an underscore stays whole.
    const qsizetype underscore = pElement.indexOf(u'_');
    if (underscore >= 0)
        pElement = pElement.mid(underscore + 1);
}

// Stores the value of each bound control under its key, overwriting an entry that exists and
// adding one that does not. Unbound controls, and controls whose value cannot be read, leave the
// dictionary unchanged.
void SaveControls(const QList<QWidget*>& controls, IDictionary& parameters)
{
    for (const QPointer<QWidget>& control : guarded(controls)) {
        if (!control || !IsBoundControl(*control))
            continue;
        // What the user is still typing is stored by its commit, with the box's rule.
        if (auto* box = qobject_cast<QLineEdit*>(control.data()); box != nullptr && HoldsUncommittedText(*box))
            continue;
        // Taken before the value is read, while the control is known to exist.
        const ::Key key = GetBindingKey(*control);
        std::optional<QString> text;
        try {
            text = GetControlValue(*control);
        } catch (const std::exception&) {
            // a value that cannot be read leaves the parameter as it is
        }
        // The pointer is tested again because reading can itself run change handlers: a simple
        // combo steps through its items to collect their texts, and a handler may delete the
        // control.
        if (!text || !control)
            continue;
        // A data field that is missing or no number counts as a string type, for which storedValue
        // keeps the text as it is.
        const int type = typeCode(*control).value_or(vbString);
        const Quantity quantity{storedValue(bindKindOf(*control), type, *text), type};
        // SetValue takes no key; it relies on the entry that Find has just located, so no other
        // lookup may come between the two.
        if (parameters.Find(key))
            parameters.SetValue(quantity);
        else if (!isEmptyChoice(*control))
            parameters.Add(key, quantity);
    }
}

void SaveControls(QWidget& panel, IDictionary& parameters)
{
    SaveControls(controlsOf(panel), parameters);
}

void LoadControls(IDictionary& parameters, const QList<QWidget*>& controls)
{
    for (const QPointer<QWidget>& control : guarded(controls)) {
        // Find also selects the entry that SetControlValue reads through parameters.Value(), so
        // the two calls belong together. A control whose key is not in the dictionary keeps what
        // it shows.
        if (control && IsBoundControl(*control) && parameters.Find(GetBindingKey(*control)))
            SetControlValue(parameters, *control);
    }
}

void LoadControls(IDictionary& parameters, QWidget& panel)
{
    LoadControls(parameters, controlsOf(panel));
}

// Rebinds the controls to the same elements under another prefix; values are neither saved nor
// loaded here.
void SwitchBindingPrefix(const QString& prefix, const QList<QWidget*>& controls)
{
    for (const QPointer<QWidget>& control : guarded(controls)) {
        if (!control || !IsBoundControl(*control))
            continue;
        ::Key key = GetBindingKey(*control);
        // With prefix "B", both "A_X" and plain "X" end as "B_X". The prefix should hold no
        // underscore itself: after "P_Q" the element is "P_Q_X", and the next switch would strip
        // only "P_".
        StripBindingPrefix(key.Element);
        key.Element = prefix + u'_' + key.Element;
        SetBindingKey(key, *control);
    }
}

void SwitchBindingPrefix(const QString& prefix, QWidget& panel)
{
    SwitchBindingPrefix(prefix, controlsOf(panel));
}

}  // namespace shell
