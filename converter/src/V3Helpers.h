#pragma once

#include "objectmodel/FunctionItem.h"

#include "datasets/DataSetEnums.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The built-in functions as the templates document lists them, the separator codes of old run
// files, and the leading digits of a text.
namespace V3Helpers {

// One entry per "function" element of the template "FFnatives", in document order: Items the
// function (name, symbol, arity, index, definition; weight 0, native, not selected, not editable)
// and OldSymbols the symbol under which older run files name it, empty when the element has no
// sixth attribute. Attributes are read by position: name, (category), symbol, arity, index, old
// symbol. Raises 19000 when the templates document cannot be loaded, 13 when an arity or index is
// no number, 91 when an element has fewer than five attributes.
void GetNativeFunctions(std::vector<FunctionItem>& Items, QStringList& OldSymbols);

// 0 space, 1 ";", 2 TAB, 3 ","; any other code is taken as a space.
SeparatorEnum SeparatorCodeToEnum(std::int32_t code);

// The number formed by the digits at the start of the text ("12a" gives 12). Raises 13 when the
// text does not start with a digit, 6 when the number is beyond a 32-bit whole number.
std::int32_t LeadingNumber(const QString& text);

}  // namespace V3Helpers
