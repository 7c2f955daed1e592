#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace codeview {

// The real characters of a grammar text: {TAB}, {SPACE}, ~ (x), @ (y), £ (z) and {CRLF}.
QString decodeGrammarText(QString text);

// The first element named `name` in document order (the document element included).
pugi::xml_node firstElement(const pugi::xml_document& document, const char* name);

// The decoded text of an element; empty for a missing one.
QString grammarText(pugi::xml_node element);

// Replacements made in one pass over `text`, so that nothing put in is read again: at each place
// the first of `fixed` whose text starts there is replaced, else a "{namespace#element}" that
// `parameter` answers.
using ParameterLookup = std::function<std::optional<QString>(const QString& key)>;
QString replaceAll(const QString& text, const std::vector<std::pair<QString, QString>>& fixed,
                   const ParameterLookup& parameter = {});

// Every name the grammar's own texts use, decoded: the words of element texts, tempvar names and
// linking templates, without what follows the comment mark on a line.
QSet<QString> grammarNames(const pugi::xml_document& document, const QString& commentMark);

}  // namespace codeview
