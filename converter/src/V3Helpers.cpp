/*
 * Reads the native functions of the templates document with their older symbols, and decodes
 * separator codes and leading digits of old run files. GetNativeFunctions makes one pass over the
 * elements and fetches fields through attributeAt, so one missing attribute ends the whole call.
 * Numbers go through textToLong and share its errors.
 */
#include "V3Helpers.h"

#include "ConverterErrors.h"
#include "VbConversions.h"

#include "utilities/Templates.h"

#include <pugixml.hpp>

namespace V3Helpers {

namespace {

// The text of the attribute at a position (from 0); raises 91 when the element has none there.
QString attributeAt(pugi::xml_node node, int position)
{
    pugi::xml_attribute attribute = node.first_attribute();
    // Stops early at the end of the list, leaving a null attribute for the test below.
    for (int i = 0; attribute && i < position; ++i)
        attribute = attribute.next_attribute();
    if (!attribute)
        hollowmere::raiseObjectNotSet();
    return QString::fromUtf8(attribute.value());
}

int attributeCount(pugi::xml_node node)
{
    return static_cast<int>(std::distance(node.attributes_begin(), node.attributes_end()));
}

}  // namespace

void GetNativeFunctions(std::vector<FunctionItem>& Items, QStringList& OldSymbols)
{
    Templates templates;
    templates.Init();
    // Filled apart from the parameters, so that an error halfway leaves the caller's lists as they
    // were.
    std::vector<FunctionItem> items;
    QStringList oldSymbols;
    // Only the function elements count: anything else between them is passed over.
    for (pugi::xml_node function : templates.GetTemplateNode(QStringLiteral("FFnatives")).children("function")) {
        FunctionItem item;
        item.Name = attributeAt(function, 0);
        item.Symbol = attributeAt(function, 2);
        item.Arity = hollowmere::textToLong(attributeAt(function, 3));
        item.Index = hollowmere::textToLong(attributeAt(function, 4));
        item.ShortDefinition = item.Body = QString::fromUtf8(function.text().get());
        item.Weight = 0;
        item.ItemType = ftNative;
        item.Checked = false;
        item.Editable = false;
        items.push_back(std::move(item));
        // Appended for every function, even when empty, so that both lists keep the same index.
        oldSymbols.append(attributeCount(function) == 6 ? attributeAt(function, 5) : QString());
    }
    Items = std::move(items);
    OldSymbols = std::move(oldSymbols);
}

SeparatorEnum SeparatorCodeToEnum(std::int32_t code)
{
    switch (code) {
    case 1:
        return seSemiColon;
    case 2:
        return seTab;
    case 3:
        return seComma;
    default:
        return seSpace;
    }
}

std::int32_t LeadingNumber(const QString& text)
{
    qsizetype digits = 0;
    // Only ASCII digits count; a sign or a leading blank leaves the count at 0 and raises.
    while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9')
        ++digits;
    if (digits == 0)
        hollowmere::raiseTypeMismatch(QStringLiteral("\"%1\" does not start with a number").arg(text));
    return hollowmere::textToLong(text.left(digits));
}

}  // namespace V3Helpers
