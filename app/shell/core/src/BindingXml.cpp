/*
 * Converts combo items and list view entries to XML text and back. The combo form is a bare run of
 * item elements without a root; the list form is a document with one item per entry and nested
 * items for its sub-items. The list reader takes attributes by position, so the order in which the
 * writer adds them is part of the format.
 */
#include "shell/core/BindingXml.h"

#include "BindingText.h"

#include "utilities/XMLShared.h"
#include "utilities/XmlReading.h"

using namespace shell::binding;

namespace shell {

QString ComboItemsXml(const QStringList& texts)
{
    const XMLShared xml;
    QString result;
    // The ids count from 1, but ComboItemsFromXml ignores them and goes by the order of the
    // elements.
    for (qsizetype i = 0; i < texts.size(); ++i)
        result += QStringLiteral("<item id='%1'>").arg(i + 1) + xml.Escape(texts[i]) + QStringLiteral("</item>");
    return result;
}

QStringList ComboItemsFromXml(const QString& value)
{
    QStringList texts;
    pugi::xml_document doc;
    // The added root gives several items one parent to loop over. Empty and malformed values both
    // yield an empty list.
    if (value.isEmpty() || !parseXml(doc, QStringLiteral("<r>") + value + QStringLiteral("</r>")))
        return texts;
    for (pugi::xml_node item = doc.document_element().first_child(); item; item = item.next_sibling()) {
        if (item.type() == pugi::node_element)
            texts += XMLShared().GetText(item);
    }
    return texts;
}

QString ListViewEntriesToXml(const QString& pRootName, const QList<ListViewEntry>& entries)
{
    const XMLShared xml;
    pugi::xml_document doc;
    pugi::xml_node root = xml.CreateNode(doc, pRootName, {});
    for (const ListViewEntry& entry : entries) {
        pugi::xml_node item = xml.CreateNode(doc, QStringLiteral("item"), entry.Tag);
        xml.AddAttribute(doc, item, QStringLiteral("weight"), entry.Text);
        xml.AddAttribute(doc, item, QStringLiteral("selected"),
                         entry.Checked ? QStringLiteral("True") : QStringLiteral("False"));
        for (const ListViewSubItem& subItem : entry.SubItems) {
            pugi::xml_node sub = xml.CreateNode(doc, QStringLiteral("item"), subItem.Tag);
            xml.AddAttribute(doc, sub, QStringLiteral("name"), subItem.Text);
            xml.AddAttribute(doc, sub, QStringLiteral("key"), subItem.Key);
            // Sub-items go behind the tag text, because ownText stops at the first child element.
            // append_move works only within one document, so the nodes are all created from doc.
            item.append_move(sub);
        }
        root.append_move(item);
    }
    return documentXml(doc);
}

std::optional<QList<ListViewEntry>> ListViewEntriesFromXml(const QString& xmlText)
{
    pugi::xml_document doc;
    if (!parseXml(doc, xmlText))
        return std::nullopt;
    QList<ListViewEntry> entries;
    for (pugi::xml_node element : doc.document_element().children()) {
        if (element.type() != pugi::node_element)
            continue;
        ListViewEntry entry;
        entry.Text = attributeTextAt(element, 0);
        entry.Tag = ownText(element);
        // A missing or unreadable flag counts as unchecked.
        entry.Checked = readBoolean(attributeTextAt(element, 1)).value_or(false);
        for (pugi::xml_node sub : element.children("item")) {
            entry.SubItems +=
                ListViewSubItem{attributeTextAt(sub, 0), attributeTextAt(sub, 1), XMLShared().GetText(sub)};
        }
        entries += entry;
    }
    return entries;
}

}  // namespace shell
