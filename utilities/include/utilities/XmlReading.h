#pragma once

#include "utilities/XMLShared.h"

#include <QString>

#include <pugixml.hpp>

// Reading the run file's and the grammars' XML, where attributes are taken by position.

// The attribute at `position` (from 0, in document order) of an element; an empty attribute when
// the element has fewer.
inline pugi::xml_attribute attributeAt(pugi::xml_node node, int position)
{
    pugi::xml_attribute attribute = node.first_attribute();
    for (int i = 0; attribute && i < position; ++i)
        attribute = attribute.next_attribute();
    return attribute;
}

inline QString attributeTextAt(pugi::xml_node node, int position)
{
    return QString::fromUtf8(attributeAt(node, position).value());
}

// The text of an element and its descendants without the white space around it (line ends within
// it as CR LF); white space that matters is written in codes such as {SPACE}.
inline QString elementText(pugi::xml_node node)
{
    return XMLShared().GetNodeText(node).trimmed();
}
