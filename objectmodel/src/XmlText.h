#pragma once

#include <QString>

#include <pugixml.hpp>

// Small text conversions over pugixml nodes, shared by the dictionary and the function set.
namespace objectmodel {

inline QString fromUtf8(const pugi::char_t* text)
{
    return QString::fromUtf8(text);
}

// The text of a node: all its text and CDATA descendants joined in document order.
QString nodeText(pugi::xml_node node);

// Replaces all children of an element by one text child (none for the empty text).
void setNodeText(pugi::xml_node node, const QString& text);

// The markup of a node, without indentation or line breaks.
QString nodeXml(pugi::xml_node node, unsigned int flags = pugi::format_raw);

// Whether the text may name an element or attribute.
bool isXmlName(const QString& name);

}  // namespace objectmodel
