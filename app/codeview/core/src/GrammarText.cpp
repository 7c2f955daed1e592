#include "GrammarText.h"

#include "utilities/XmlReading.h"

#include <QRegularExpression>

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

namespace {

void collectNames(pugi::xml_node node, const QString& mark, QSet<QString>& names)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    static const QRegularExpression lineEnd(QStringLiteral("[\\r\\n]"));
    const auto take = [&](const QString& text) {
        for (QString line : text.split(lineEnd)) {
            if (const qsizetype comment = mark.isEmpty() ? -1 : line.indexOf(mark); comment >= 0)
                line.truncate(comment);
            QRegularExpressionMatchIterator it = word.globalMatch(line);
            while (it.hasNext())
                names.insert(it.next().captured());
        }
    };
    for (; node; node = node.next_sibling()) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            take(decodeGrammarText(QString::fromUtf8(node.value())));
        if (node.type() != pugi::node_element)
            continue;
        if (std::strcmp(node.name(), "tempvar") == 0)
            take(decodeGrammarText(attributeTextAt(node, 2)));
        else if (std::strcmp(node.name(), "function") == 0)
            take(decodeGrammarText(attributeTextAt(node, 3)));
        collectNames(node.first_child(), mark, names);
    }
}

}  // namespace

QSet<QString> grammarNames(const pugi::xml_document& document, const QString& commentMark)
{
    QSet<QString> names;
    collectNames(document.document_element(), commentMark, names);
    return names;
}

}  // namespace codeview
