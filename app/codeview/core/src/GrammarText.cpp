#include "GrammarText.h"

#include "utilities/XmlReading.h"

#include <cstring>

namespace codeview {

QString decodeGrammarText(QString text)
{
    return text.replace(QStringLiteral("{TAB}"), QStringLiteral("\t"))
        .replace(QStringLiteral("{SPACE}"), QStringLiteral(" "))
        .replace(u'~', u'x')
        .replace(u'@', u'y')
        .replace(QChar(0x00A3), u'z')
        .replace(QStringLiteral("{CRLF}"), QStringLiteral("\r\n"));
}

pugi::xml_node firstElement(const pugi::xml_document& document, const char* name)
{
    const pugi::xml_node root = document.document_element();
    if (!root || std::strcmp(root.name(), name) == 0)
        return root;
    return root.find_node([name](pugi::xml_node node) {
        return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
    });
}

QString grammarText(pugi::xml_node element)
{
    return element ? decodeGrammarText(elementText(element)) : QString();
}

QString replaceAll(const QString& text, const std::vector<std::pair<QString, QString>>& fixed,
                   const ParameterLookup& parameter)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        bool replaced = false;
        for (const auto& [find, with] : fixed) {
            if (!find.isEmpty() && QStringView(text).mid(i).startsWith(find)) {
                result += with;
                i += find.size();
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        if (parameter && text[i] == u'{') {
            const qsizetype close = text.indexOf(u'}', i + 1);
            if (close > i) {
                const QString key = text.mid(i + 1, close - i - 1);
                if (key.contains(u'#')) {
                    if (const std::optional<QString> value = parameter(key)) {
                        result += *value;
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        result += text[i++];
    }
    return result;
}

}  // namespace codeview
