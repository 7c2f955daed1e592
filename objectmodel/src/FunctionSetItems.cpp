/*
 * Reads function-set items by attribute position, counted from 0; the number and selection readers
 * build on attributeText, so an item with too few attributes raises an error in each of them.
 */
#include "FunctionSetItems.h"

#include "objectmodel/FunctionItem.h"

#include "Raise.h"
#include "XmlText.h"
#include "runreaders/RunValue.h"

namespace objectmodel {

std::vector<pugi::xml_node> itemsOf(pugi::xml_node part)
{
    std::vector<pugi::xml_node> items;
    // The handles are collected first, so a caller may add or remove items while going through the
    // list. A null part gives an empty list.
    for (pugi::xml_node item : part.children("item"))
        items.push_back(item);
    return items;
}

QString attributeText(pugi::xml_node item, int position)
{
    int i = 0;
    for (pugi::xml_attribute attribute : item.attributes())
        if (i++ == position)
            return fromUtf8(attribute.value());
    raiseTypeMismatch(QStringLiteral("the function-set item has no attribute %1.").arg(position));
}

int32_t attributeLong(pugi::xml_node item, int position)
{
    const QString text = attributeText(item, position);
    const std::optional<qint32> number = platform::toLong(text);
    if (!number)
        raiseTypeMismatch(
            QStringLiteral("attribute %1 of a function-set item is \"%2\", not a number.").arg(position).arg(text));
    return *number;
}

bool isSelectedItem(pugi::xml_node item)
{
    return attributeText(item, fsaSelected) == QLatin1String("1");
}

}  // namespace objectmodel
