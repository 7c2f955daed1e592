/*
 * Holds a function set as an XML document of its own, with handles to its Dynamic and Static
 * parts, and reads and edits the items directly in it. install sets the document and the handles
 * together, so they match. Lookups by index or symbol go through findItem. Records are filled from
 * nodes by attribute position but written by attribute name, so the attribute order has to stay
 * fixed. Nodes handed out point into the document: editing one changes the set, and none may be
 * used after the document is replaced.
 */
#include "objectmodel/FunctionSet.h"

#include "objectmodel/Utility.h"

#include "utilities/XMLShared.h"

#include "FunctionSetItems.h"
#include "Raise.h"
#include "XmlText.h"

#include <algorithm>

using namespace objectmodel;

namespace {

// The ten attributes of a record, in their order.
std::vector<std::pair<QString, QString>> attributesOf(const FunctionItem& item)
{
    const auto flag = [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); };
    // The order must follow FunctionSetAttributeNames, since texts and names are paired by index
    // below and readers fetch attributes by position. The body is not an attribute; it is written
    // separately as the item's text.
    const QString texts[] = {QString::number(item.Index),
                             item.Name,
                             QString::number(item.Arity),
                             flag(item.Checked),
                             flag(item.Editable),
                             item.ShortDefinition,
                             item.Symbol,
                             QString::number(item.Weight),
                             QString::number(item.ItemType),
                             item.ParameterList};
    std::vector<std::pair<QString, QString>> attributes;
    for (int i = 0; i < 10; ++i)
        attributes.emplace_back(QString::fromLatin1(platform::FunctionSetAttributeNames[i]), texts[i]);
    return attributes;
}

}  // namespace

FunctionSet::FunctionSet() = default;
FunctionSet::~FunctionSet() = default;

// ---- the document ----

bool FunctionSet::install(std::unique_ptr<pugi::xml_document> doc)
{
    // All three nodes are checked before anything is assigned, so a document lacking a part is
    // dropped and the set in use stays. The nodes remain valid after the move, because only the
    // owning pointer changes hands.
    const pugi::xml_node root = doc->document_element();
    const pugi::xml_node dynamicSet = doc->select_node("//FunctionSet/Dynamic").node();
    const pugi::xml_node staticSet = doc->select_node("//FunctionSet/Static").node();
    if (!root || !dynamicSet || !staticSet)
        return false;
    doc_ = std::move(doc);
    FunctionSetRoot = root;
    DynamicSet = dynamicSet;
    StaticSet = staticSet;
    return true;
}

pugi::xml_document& FunctionSet::document()
{
    if (!doc_)
        raiseObjectNotSet();
    return *doc_;
}

void FunctionSet::Init(const pugi::xml_node& pDom)
{
    const pugi::xml_node source = pDom.select_node("//Run/FunctionSet").node();
    if (!source)
        raiseMissingFunctionSet();
    // The element is copied into a separate document, so edits do not reach the caller's pDom and
    // the set does not depend on its lifetime.
    auto doc = std::make_unique<pugi::xml_document>();
    doc->append_copy(source);
    if (!install(std::move(doc)))
        raiseMissingFunctionSet();
}

QString FunctionSet::ToString() const
{
    return doc_ ? nodeXml(*doc_, pugi::format_raw | pugi::format_no_empty_element_tags) : QString();
}

// ---- lists and counts ----

std::vector<pugi::xml_node> FunctionSet::DynamicFunctions() const
{
    return itemsOf(DynamicSet);
}
std::vector<pugi::xml_node> FunctionSet::StaticFunctions() const
{
    return itemsOf(StaticSet);
}

int32_t FunctionSet::DynamicFunctionsCount() const
{
    return static_cast<int32_t>(DynamicFunctions().size());
}
int32_t FunctionSet::StaticFunctionsCount() const
{
    return static_cast<int32_t>(StaticFunctions().size());
}
int32_t FunctionSet::FunctionsCount() const
{
    return DynamicFunctionsCount() + StaticFunctionsCount();
}

int32_t FunctionSet::MaxArity() const
{
    // Only selected dynamic items count; with none selected the answer is 0.
    int32_t arity = 0;
    for (pugi::xml_node item : DynamicFunctions())
        if (isSelectedItem(item))
            arity = std::max(arity, attributeLong(item, fsaArity));
    return arity;
}

std::vector<FunctionItem> FunctionSet::FunctionItems() const
{
    std::vector<FunctionItem> items;
    for (pugi::xml_node part : {DynamicSet, StaticSet})
        for (pugi::xml_node item : itemsOf(part))
            items.push_back(GetItemFromNode(item));
    return items;
}

QString FunctionSet::DFScriptBlock() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString script;
    // Nothing is put between name, parameter list and body, so the list must bring its own
    // parentheses: name F, list "(x, y)" and text "{...}" give "function F(x, y){...}". Dynamic
    // items of other types add no script.
    for (pugi::xml_node item : DynamicFunctions())
        if (isSelectedItem(item) && attributeLong(item, fsaItemType) == ftDDF)
            script += QStringLiteral("function ") + attributeText(item, fsaName) +
                      attributeText(item, fsaParameterList) + nodeText(item) + crlf;
    for (pugi::xml_node item : StaticFunctions())
        if (isSelectedItem(item))
            script += QStringLiteral("function ") + attributeText(item, fsaName) + QStringLiteral("()") +
                      nodeText(item) + crlf;
    return script;
}

bool FunctionSet::UseUDFs() const
{
    const std::vector<pugi::xml_node> items = StaticFunctions();
    return std::any_of(items.begin(), items.end(), isSelectedItem);
}

bool FunctionSet::HasSelectedDynamicItem() const
{
    // Finds the attribute by name, so an item without it counts as not selected, while
    // isSelectedItem goes by position.
    for (pugi::xml_node item : DynamicFunctions())
        if (QString::fromUtf8(item.attribute("selected").value()) == QLatin1String("1"))
            return true;
    return false;
}

// ---- lookups ----

pugi::xml_node FunctionSet::findItem(const char* pName, const QString& pText) const
{
    // Compared as text: a symbol never becomes part of a query.
    const QByteArray text = pText.toUtf8();
    // Dynamic is searched before Static and the first match wins, so an index or symbol present in
    // both parts yields the dynamic item. The match is on exact text: index 7 finds "7" but not
    // "07".
    for (pugi::xml_node part : {DynamicSet, StaticSet})
        for (pugi::xml_node item : part.children("item"))
            if (pugi::xml_attribute attribute = item.attribute(pName); attribute && text == attribute.value())
                return item;
    return {};
}

bool FunctionSet::ExistsIndex(int32_t pIndex) const
{
    return findItem("index", QString::number(pIndex));
}
bool FunctionSet::ExistsSymbol(const QString& pSymbol) const
{
    return findItem("symbol", pSymbol);
}

bool FunctionSet::IsSelected(int32_t pIndex) const
{
    // An unknown index counts as not selected instead of raising an error as FromIndex does.
    const pugi::xml_node item = findItem("index", QString::number(pIndex));
    return item && isSelectedItem(item);
}

pugi::xml_node FunctionSet::FromSymbol(const QString& pSymbol) const
{
    const pugi::xml_node item = findItem("symbol", pSymbol);
    if (!item)
        raiseSymbolNotFound(pSymbol);
    return item;
}

pugi::xml_node FunctionSet::FromIndex(int32_t pIndex) const
{
    const pugi::xml_node item = findItem("index", QString::number(pIndex));
    if (!item)
        raiseIndexNotFound(pIndex);
    return item;
}

int32_t FunctionSet::GetIndex(const QString& pSymbol) const
{
    return attributeLong(FromSymbol(pSymbol), fsaIndex);
}
QString FunctionSet::GetSymbol(int32_t pIndex) const
{
    return attributeText(FromIndex(pIndex), fsaSymbol);
}
FunctionItem FunctionSet::GetItemFromIndex(int32_t pIndex) const
{
    return GetItemFromNode(FromIndex(pIndex));
}
FunctionItem FunctionSet::GetItemFromSymbol(const QString& pSymbol) const
{
    return GetItemFromNode(FromSymbol(pSymbol));
}

// ---- records ----

FunctionItem FunctionSet::GetItemFromNode(pugi::xml_node pNode) const
{
    FunctionItem item;
    SetItemFromNode(pNode, item);
    return item;
}

void FunctionSet::SetItemFromNode(pugi::xml_node pNode, FunctionItem& pItem) const
{
    // Fields are filled one after another, so an attribute that is missing or not numeric raises
    // the error with pItem partly overwritten. GetItemFromNode fills a fresh record, so its caller
    // never sees a partial one.
    pItem.Index = attributeLong(pNode, fsaIndex);
    pItem.Name = attributeText(pNode, fsaName);
    pItem.Arity = attributeLong(pNode, fsaArity);
    pItem.Checked = attributeText(pNode, fsaSelected) == QLatin1String("1");
    pItem.Editable = attributeText(pNode, fsaEditable) == QLatin1String("1");
    pItem.ShortDefinition = attributeText(pNode, fsaShortDef);
    pItem.Symbol = attributeText(pNode, fsaSymbol);
    pItem.Weight = attributeLong(pNode, fsaWeight);
    pItem.ItemType = static_cast<FunctionType>(attributeLong(pNode, fsaItemType));
    pItem.ParameterList = attributeText(pNode, fsaParameterList);
    pItem.Body = nodeText(pNode);
}

void FunctionSet::SetNodeFromItem(const FunctionItem& pItem, pugi::xml_node pNode)
{
    const std::shared_ptr<XMLShared> xml = Utility::GetXMLShared();
    pugi::xml_document& doc = document();
    for (const auto& [name, text] : attributesOf(pItem))
        xml->AddAttribute(doc, pNode, name, text);
    setNodeText(pNode, pItem.Body);
}

// ---- changes ----

pugi::xml_node FunctionSet::appendItem(pugi::xml_node part, const std::vector<std::pair<QString, QString>>& attributes,
                                       const QString& text)
{
    const std::shared_ptr<XMLShared> xml = Utility::GetXMLShared();
    pugi::xml_document& doc = document();
    // append_move works only within one document, so the item is created in the document that
    // holds the part; with a part from elsewhere the move would yield an empty node.
    pugi::xml_node item = xml->CreateNode(doc, QStringLiteral("item"), text);
    for (const auto& [name, value] : attributes)
        xml->AddAttribute(doc, item, name, value);
    return part.append_move(item);
}

void FunctionSet::AddFunction(const FunctionItem& pItem, FunctionType pType)
{
    // An index may occur only once across both parts; a repeated symbol is not checked.
    if (ExistsIndex(pItem.Index))
        raiseDuplicateFunction();
    // The part follows pType, while the stored type attribute comes from pItem.ItemType, so a
    // caller has to keep the two in step.
    const bool dynamicPart = pType == ftNative || pType == ftDDF;
    appendItem(dynamicPart ? DynamicSet : StaticSet, attributesOf(pItem), pItem.Body);
}

void FunctionSet::UpdateFunction(const FunctionItem& pItem)
{
    SetNodeFromItem(pItem, FromIndex(pItem.Index));
}

void FunctionSet::AddUpdate(const FunctionItem& pItem, FunctionType pType)
{
    // An existing item is updated where it stands. pType matters only for a new one, so this never
    // moves an item between the parts.
    if (ExistsIndex(pItem.Index))
        UpdateFunction(pItem);
    else
        AddFunction(pItem, pType);
}

void FunctionSet::DeleteFunction(int32_t pIndex)
{
    // An unknown index is ignored, unlike in UpdateFunction, which raises an error.
    if (pugi::xml_node item = findItem("index", QString::number(pIndex)))
        item.parent().remove_child(item);
}
