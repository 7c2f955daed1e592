#pragma once

#include <QString>

class QWidget;

// The kinds of control the binding knows, and how each keeps its key.
namespace shell::binding {

enum class BindKind {
    None,
    TextBox,
    ComboBox,
    ListBox,
    CheckBox,
    Label,
    Chart,
    OptionButton,
    MSChart,
    MSFlexGrid,
    ListView,
    FunctionList,
};

BindKind bindKindOf(const QWidget& control);
QString bindKindName(BindKind kind);
// DataMember/Tag/DataField properties, as against a "namespace;type;element" Tag.
bool usesPropertyBinding(BindKind kind);
bool usesTagTriplet(BindKind kind);

}  // namespace shell::binding
