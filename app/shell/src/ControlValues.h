#pragma once

#include "BindingKinds.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

class QWidget;

namespace shell::binding {

// The control's "DataField" as a 16-bit whole number.
std::optional<int16_t> typeCode(const QWidget& control);
// What goes into the dictionary for a saved text: the number a text box of a number type shows,
// read as the user enters numbers (shell::enteredNumber; whole for types 2 and 3 when it is
// whole), else the text.
QVariant storedValue(BindKind kind, int type, const QString& text);

}  // namespace shell::binding
