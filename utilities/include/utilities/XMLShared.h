#pragma once

#include "utilities/Export.h"

#include <QString>

#include <pugixml.hpp>

// Helpers over the XML DOM: elements and attributes with their text in one call, line ends of
// XML text, and the five predefined entities. Keeps no state. Attributes keep their order:
// readers take them by position.
class QUESSLY_EXPORT XMLShared {
public:
    // Sets the attribute pName of pNode to pText and returns it: an existing attribute of that
    // name keeps its place, a new one follows the existing ones.
    pugi::xml_attribute AddAttribute(pugi::xml_document& pDoc, pugi::xml_node pNode, const QString& pName,
                                     const QString& pText) const;

    // A new element pName with the text pText, made at the document level of pDoc, outside the
    // document element (in an empty document it becomes the document element). The caller moves
    // it where it belongs, e.g. with parent.append_move(node).
    pugi::xml_node CreateNode(pugi::xml_document& pDoc, const QString& pName, const QString& pText) const;

    // pStr unchanged when it holds a CR LF pair; otherwise with every LF turned into CR LF.
    QString XmlTextToVbStr(const QString& pStr) const;

    // The text of pNode and all its descendants, in document order, as it stands.
    QString GetText(pugi::xml_node pNode) const;
    // XmlTextToVbStr of GetText.
    QString GetNodeText(pugi::xml_node pNode) const;

    // "&" to "&amp;", then "<", ">", "'" and the double quote to their entities.
    QString Escape(const QString& p_str) const;
    // The reverse of Escape, "&amp;" last.
    QString Unescape(const QString& p_str) const;
};
