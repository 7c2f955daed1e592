// The parameters XML: a root, one element per namespace, one element per entry with the
// attributes "elemtype" (empty) and "valtype" (the type code) and the value as text.
#include "objectmodel/Dictionary.h"

#include "Raise.h"
#include "ValueText.h"
#include "XmlText.h"
#include "runreaders/RunValue.h"

#include "utilities/NumberedError.h"

#include <pugixml.hpp>

using namespace objectmodel;

namespace {

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// The element of a namespace under the root, created after the existing ones when missing.
pugi::xml_node namespaceElement(pugi::xml_node root, const QString& nameSpace)
{
    const QByteArray name = utf8(nameSpace);
    if (pugi::xml_node existing = root.child(name.constData()))
        return existing;
    return root.append_child(name.constData());
}

// The value of an entry element: the markup of its children when the first child holds markup
// itself, else its text.
QString entryValue(pugi::xml_node node)
{
    const pugi::xml_node first = node.first_child();
    if (!first)
        return {};
    if (!first.first_child())
        return nodeText(node);
    QString markup;
    for (pugi::xml_node child : node.children())
        markup += nodeXml(child);
    return markup;
}

}  // namespace

QString Dictionary::ToXml(const QString& pRoot) const
{
    const QString rootName = pRoot.isEmpty() ? QStringLiteral("root") : pRoot;
    if (!isXmlName(rootName))
        return {};
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(utf8(rootName).constData());
    for (int32_t i = 0; i < count_; ++i) {
        const Item& item = items_[static_cast<size_t>(i)];
        // An entry whose key cannot name an element is left out.
        if (!isXmlName(item.Key.Namespace) || !isXmlName(item.Key.Element))
            continue;
        pugi::xml_node entry =
            namespaceElement(root, item.Key.Namespace).append_child(utf8(item.Key.Element).constData());
        entry.append_attribute("elemtype").set_value("");
        entry.append_attribute("valtype").set_value(item.Value.Type);
        setNodeText(entry, valueText(item.Value.Value));
    }
    return nodeXml(doc);
}

void Dictionary::FromXml(const QString& pXml, bool IgnoreDuplicates)
{
    pugi::xml_document doc;
    const QByteArray text = utf8(pXml);
    if (!doc.load_buffer(text.constData(), static_cast<size_t>(text.size()), pugi::parse_default, pugi::encoding_utf8))
        raiseDictionaryError(ErrorInvalidXml);

    Init(500, 50);
    for (pugi::xml_node nameSpace : doc.document_element().children()) {
        for (pugi::xml_node element : nameSpace.children()) {
            try {
                const QString keyText = fromUtf8(nameSpace.name()) + QLatin1Char('#') + fromUtf8(element.name());
                const std::optional<qint32> type = platform::toLong(fromUtf8(element.attribute("valtype").as_string()));
                if (element.type() != pugi::node_element || !type)
                    raiseTypeMismatch(QStringLiteral("\"valtype\" of %1 is not a number.").arg(keyText));
                Add(CreateKey(fromUtf8(nameSpace.name()), fromUtf8(element.name())),
                    Quantity{entryValue(element), *type});
            } catch (const NumberedError&) {
                if (!IgnoreDuplicates)
                    throw;
            }
        }
    }
    current_ = 0;
}
