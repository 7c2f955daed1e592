#pragma once

#include <QString>

#include <pugixml.hpp>

#include <cstdint>
#include <vector>

// Reading the items of the function-set XML: the "item" children of a part and their attributes
// by position (every writer creates them in the order of FunctionSetAttributes).
namespace objectmodel {

std::vector<pugi::xml_node> itemsOf(pugi::xml_node part);

// The text of the attribute at a position; a missing attribute raises the type error.
QString attributeText(pugi::xml_node item, int position);
// The attribute at a position as a 32-bit integer; a missing or non-numeric one raises the type error.
int32_t attributeLong(pugi::xml_node item, int position);
// Whether the "selected" attribute is "1".
bool isSelectedItem(pugi::xml_node item);

}  // namespace objectmodel
