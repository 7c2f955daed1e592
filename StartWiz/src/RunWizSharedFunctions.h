#pragma once

#include <QString>

class IDictionary;
class QWidget;

// Writing the wizard's controls into a run's parameters. A binding names a control (an array
// element by its index) and the parameter it writes: namespace, type code and element separated
// by ";" ("set_gen;3;tsDelayTime" writes "set_gen#tsDelayTime" with type 3).
namespace Brevant {

struct WizardBinding {
    const char* control;
    // The element of a control array; -1 for a single control.
    int index;
    const char* binding;
};

// Every binding of the new-run wizard, in the order they are written: where two controls write
// one key, the later one wins ("data#UseTestSet" takes the text page's box, type 11).
extern const WizardBinding WizardBindings[];
extern const int WizardBindingCount;

// The value a bound control writes, always as text: a line edit its text; a list its current
// item's text; a drop-down list the item data of its selection (0 for an item without data, -1
// with no selection); an editable combo box its text; a check box 0, 1 or 2 (partly checked); an
// option button 1 when selected, else 0. "" for another kind of widget.
QString BoundValue(const QWidget& pControl);

// Writes every bound control of pForm into pParameters with its binding's type code: an existing
// key takes the new value and type, a missing key is added. Controls the form does not have are
// passed over.
void SaveControlsToParameters(const QWidget& pForm, IDictionary& pParameters);

}  // namespace Brevant
