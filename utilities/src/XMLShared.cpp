/*
 * Small helpers over pugixml that set attributes, add nodes, collect text and escape markup.
 * GetNodeText chains GetText and XmlTextToVbStr to give a node's whole text with CR LF line ends.
 */
#include "utilities/XMLShared.h"

pugi::xml_attribute XMLShared::AddAttribute(pugi::xml_document& pDoc, pugi::xml_node pNode, const QString& pName,
                                            const QString& pText) const
{
    const QByteArray name = pName.toUtf8();
    pugi::xml_attribute attribute = pNode.attribute(name.constData());
    // An attribute that exists is reused, so this call never puts a name on the node twice.
    if (!attribute)
        attribute = pNode.append_attribute(name.constData());
    attribute.set_value(pText.toUtf8().constData());
    return attribute;
}

pugi::xml_node XMLShared::CreateNode(pugi::xml_document& pDoc, const QString& pName, const QString& pText) const
{
    pugi::xml_node node = pDoc.append_child(pName.toUtf8().constData());
    if (!pText.isEmpty())
        node.text().set(pText.toUtf8().constData());
    return node;
}

QString XMLShared::XmlTextToVbStr(const QString& pStr) const
{
    // One CR LF anywhere returns the text untouched, lone LFs included; replacing there would turn
    // CR LF into CR CR LF.
    if (pStr.contains(QStringLiteral("\r\n")))
        return pStr;
    QString text = pStr;
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

QString XMLShared::GetText(pugi::xml_node pNode) const
{
    if (pNode.type() == pugi::node_pcdata || pNode.type() == pugi::node_cdata)
        return QString::fromUtf8(pNode.value());
    QString text;
    // Depth first in document order: x, a child element holding y, then z give "xyz".
    for (pugi::xml_node child : pNode.children())
        text += GetText(child);
    return text;
}

QString XMLShared::GetNodeText(pugi::xml_node pNode) const
{
    return XmlTextToVbStr(GetText(pNode));
}

QString XMLShared::Escape(const QString& p_str) const
{
    QString text = p_str;
    // The ampersand goes first, or the "&lt;" made from "<" would become "&amp;lt;".
    return text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'\'', QStringLiteral("&apos;"))
        .replace(u'"', QStringLiteral("&quot;"));
}

QString XMLShared::Unescape(const QString& p_str) const
{
    QString text = p_str;
    // The ampersand goes last, so "&amp;lt;" gives "&lt;" and not "<".
    return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}
