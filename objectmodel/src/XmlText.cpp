/*
 * Reads, replaces and prints the content of pugixml nodes and checks names before they are used in
 * markup. The tree holds UTF-8 and the callers use QString, so each function converts at its
 * border.
 */
#include "XmlText.h"

#include <sstream>

namespace objectmodel {

namespace {

// Gathers raw UTF-8 bytes, so nodeText decodes the joined text once.
struct TextCollector : pugi::xml_tree_walker {
    QByteArray text;
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        // Returning false would stop the walk at this node.
        return true;
    }
};

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.') ||
           c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining;
}

}  // namespace

QString nodeText(pugi::xml_node node)
{
    // traverse() visits descendants only, so a text node must answer for itself. For an element,
    // <a>x<b>y</b></a> gives "xy".
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return fromUtf8(node.value());
    TextCollector collector;
    node.traverse(collector);
    return QString::fromUtf8(collector.text);
}

void setNodeText(pugi::xml_node node, const QString& text)
{
    // An empty node handle converts to false, which ends the loop after the last child.
    while (node.first_child())
        node.remove_child(node.first_child());
    if (!text.isEmpty())
        node.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

QString nodeXml(pugi::xml_node node, unsigned int flags)
{
    std::ostringstream out;
    node.print(out, "", flags);
    return QString::fromStdString(out.str());
}

bool isXmlName(const QString& name)
{
    // The first character follows a stricter rule than the rest: "a1" is a name, "1a" is not.
    if (name.isEmpty() || !isNameStart(name.front()))
        return false;
    for (QChar c : name)
        if (!isNameChar(c))
            return false;
    return true;
}

}  // namespace objectmodel
