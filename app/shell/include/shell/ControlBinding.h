#pragma once

#include "utilities/DictionaryRecords.h"

#include <QList>
#include <QString>

#include <optional>

class IDictionary;
class QWidget;

// Panel controls bound to run parameters. A control names its parameter in dynamic properties:
//  - "TextBox", "ComboBox", "ListBox", "CheckBox", "Label", "Chart": "DataMember" the namespace,
//    "Tag" the element, "DataField" the type code; bound when all three are non-blank;
//  - "OptionButton", "MSChart", "MSFlexGrid", "ListView", "ctlFunctionList": "Tag" holds
//    "namespace;type;element" ("DataField" the type code where set); bound when "Tag" holds ";".
// The kind comes from the property "BindKind" when set, else from the control's class: line and
// text edits "TextBox", QComboBox "ComboBox", QListWidget "ListBox", QCheckBox "CheckBox", QLabel
// "Label", QRadioButton "OptionButton", the program's flexible grids and QTableWidget
// "MSFlexGrid", QTreeWidget "ListView"; a control implementing IChartDataGrid is "MSChart",
// IChartState "Chart", IFunctionListValue "ctlFunctionList". Other controls are passed over.
//
// Walks go over the controls in the order given: a panel's controls in the order of
// findChildren (creation order, depth first). Loading sets controls through their usual setters,
// so their change signals fire; a panel that must not react guards with its own loading flag.
namespace shell {

inline constexpr char DataMemberProperty[] = "DataMember";
inline constexpr char TagProperty[] = "Tag";
inline constexpr char DataFieldProperty[] = "DataField";
inline constexpr char BindKindProperty[] = "BindKind";

// Sets the three binding properties of a control; tag-triplet kinds pass the triplet as pTag.
void SetBinding(QWidget& control, const QString& pDataMember, const QString& pTag, const QString& pDataField);

// The kind the binding takes a control for; empty for a control it passes over.
QString ControlKind(const QWidget& control);
bool IsBoundControl(const QWidget& control);
// The control's key as its properties stand. A triplet with fewer than three fields raises 9.
::Key GetBindingKey(const QWidget& control);
// Writes a key back: property kinds get "DataMember" and "Tag", "OptionButton" and "MSChart" the
// first and third fields of their triplet; the other kinds keep their binding.
void SetBindingKey(const ::Key& pKey, QWidget& control);
// The element after its first "_"; an element without "_" stays as it is.
void StripBindingPrefix(QString& pElement);

// The text a control saves; nullopt when its value cannot be read (a function list).
//  TextBox: its text, lines joined by CR LF; ListBox: the current item's text; Label: its text;
//  ComboBox: GetComboValue; CheckBox: "0", "1" or "2" (partially checked); OptionButton: "1" or
//  "0"; MSChart: ChartDataToXml; Chart: ToString; MSFlexGrid: ""; ListView: ListViewToXml.
std::optional<QString> GetControlValue(QWidget& control);
// Applies the value of the dictionary's current entry to the control, the reverse of
// GetControlValue; a value that holds nothing (a null QVariant) changes nothing. A text box of a
// number type (2-5) shows the number in the user's locale.
void SetControlValue(IDictionary& parameters, QWidget& control);

// Every bound control's value into the parameters, replacing value and type of an existing key and
// adding a missing one. The type code is "DataField" (8, String, when it does not read as a 16-bit
// whole number); a text box of a number type stores the number it shows in the user's locale, or
// its text when that is no number. A control whose value cannot be read is passed over. A drop-down
// list with no selection writes -1 over an existing key but adds no missing one.
void SaveControls(const QList<QWidget*>& controls, IDictionary& parameters);
void SaveControls(QWidget& panel, IDictionary& parameters);
// Every bound control whose key the parameters hold takes the stored value; others stay as they are.
void LoadControls(IDictionary& parameters, const QList<QWidget*>& controls);
void LoadControls(IDictionary& parameters, QWidget& panel);
// Rebinds every bound control to prefix + "_" + its element's text after its first "_"
// ("train_MSE" -> "test_MSE"; "LastStatus" -> "test_LastStatus"), by SetBindingKey.
void SwitchBindingPrefix(const QString& prefix, const QList<QWidget*>& controls);
void SwitchBindingPrefix(const QString& prefix, QWidget& panel);

}  // namespace shell
