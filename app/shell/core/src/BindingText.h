#pragma once

#include <QString>
#include <QStringView>

#include <pugixml.hpp>

#include <optional>

// Reading the binding's stored texts.
namespace shell::binding {

// Parses a whole text; false when it is not well-formed XML.
bool parseXml(pugi::xml_document& doc, const QString& text);
// The markup of a document without indentation or line breaks.
QString documentXml(const pugi::xml_document& doc);
// The text children of an element that come before its first child element.
QString ownText(pugi::xml_node node);
// A whole number as a 32-bit integer (blanks around it allowed).
std::optional<int> wholeNumber(QStringView text);
// "True"/"False" in any case, or a number (non-zero is true).
std::optional<bool> readBoolean(QStringView text);

}  // namespace shell::binding
