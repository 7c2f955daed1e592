/*
 * Works out which kind of bindable control a widget is, translates kinds to and from their names,
 * and says which of two ways a kind keeps its binding key. A name declared on the widget as a
 * property decides first, and the widget's class is examined where none is declared. The resulting
 * kind is what the two key questions at the end take, and None answers no to both.
 */
#include "BindingKinds.h"

#include "shell/ControlBinding.h"
#include "shell/core/IChartDataGrid.h"
#include "shell/core/IChartState.h"
#include "shell/core/IFunctionListValue.h"

#include "grid/FlexGridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <array>
#include <utility>

namespace shell::binding {

namespace {

// Read in both directions, by kindNamed and bindKindName. None has no entry, so its name is an
// empty string. The texts are matched as they stand: "ctlFunctionList" is found, "FunctionList" is
// not.
constexpr std::array<std::pair<BindKind, const char*>, 11> kNames{{
    {BindKind::TextBox, "TextBox"},
    {BindKind::ComboBox, "ComboBox"},
    {BindKind::ListBox, "ListBox"},
    {BindKind::CheckBox, "CheckBox"},
    {BindKind::Label, "Label"},
    {BindKind::Chart, "Chart"},
    {BindKind::OptionButton, "OptionButton"},
    {BindKind::MSChart, "MSChart"},
    {BindKind::MSFlexGrid, "MSFlexGrid"},
    {BindKind::ListView, "ListView"},
    {BindKind::FunctionList, "ctlFunctionList"},
}};

BindKind kindNamed(const QString& name)
{
    for (const auto& [kind, text] : kNames) {
        if (name == QLatin1String(text))
            return kind;
    }
    return BindKind::None;
}

template <typename T>
bool is(const QWidget& control)
{
    return qobject_cast<const T*>(&control) != nullptr;
}

}  // namespace

// A declared name is final: one that the table lacks gives None, without falling back to the
// widget's class. The class tests also accept derived classes, so a subclass of QLineEdit is a
// TextBox. A control with both chart interfaces counts as MSChart, as that test comes first.
BindKind bindKindOf(const QWidget& control)
{
    const QString declared = control.property(BindKindProperty).toString();
    if (!declared.isEmpty())
        return kindNamed(declared);
    // The interfaces first: a chart or function list may well be built on a list or tree widget.
    if (dynamic_cast<const IChartDataGrid*>(&control))
        return BindKind::MSChart;
    if (dynamic_cast<const IChartState*>(&control))
        return BindKind::Chart;
    if (dynamic_cast<const IFunctionListValue*>(&control))
        return BindKind::FunctionList;
    if (is<QLineEdit>(control) || is<QPlainTextEdit>(control) || is<QTextEdit>(control))
        return BindKind::TextBox;
    if (is<QComboBox>(control))
        return BindKind::ComboBox;
    if (is<QListWidget>(control))
        return BindKind::ListBox;
    if (is<QCheckBox>(control))
        return BindKind::CheckBox;
    if (is<QLabel>(control))
        return BindKind::Label;
    if (is<QRadioButton>(control))
        return BindKind::OptionButton;
    if (is<FlexGridView>(control) || is<QTableWidget>(control))
        return BindKind::MSFlexGrid;
    if (is<QTreeWidget>(control))
        return BindKind::ListView;
    return BindKind::None;
}

QString bindKindName(BindKind kind)
{
    for (const auto& [k, text] : kNames) {
        if (k == kind)
            return QLatin1String(text);
    }
    return {};
}

bool usesPropertyBinding(BindKind kind)
{
    switch (kind) {
    case BindKind::TextBox:
    case BindKind::ComboBox:
    case BindKind::ListBox:
    case BindKind::CheckBox:
    case BindKind::Label:
    case BindKind::Chart:
        return true;
    default:
        return false;
    }
}

// Complements usesPropertyBinding: every kind but None is in exactly one of the two lists. A kind
// added to the enum falls to the default in both until it is listed.
bool usesTagTriplet(BindKind kind)
{
    switch (kind) {
    case BindKind::OptionButton:
    case BindKind::MSChart:
    case BindKind::MSFlexGrid:
    case BindKind::ListView:
    case BindKind::FunctionList:
        return true;
    default:
        return false;
    }
}

}  // namespace shell::binding
