#pragma once

#include "objectmodel/Export.h"
#include "objectmodel/FunctionItem.h"

#include "utilities/IPersistable.h"

#include <QString>

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <vector>

// A run's function set, held as the function-set XML: a root "FunctionSet" with the parts
// "Dynamic" (built-in and dynamically defined functions) and "Static" (static user functions),
// one "item" per function with ten attributes in a fixed order and its definition as text.
// Errors: 26500 (no such function), 26503 (Init without a function set), 26504 (duplicate index).
class MARROWIN_EXPORT FunctionSet final : public IPersistable {
public:
    FunctionSet();
    ~FunctionSet() override;
    FunctionSet(const FunctionSet&) = delete;
    FunctionSet& operator=(const FunctionSet&) = delete;

    // The root, "Dynamic" and "Static" of the document; null until Init or Load built one.
    pugi::xml_node FunctionSetRoot;
    pugi::xml_node DynamicSet;
    pugi::xml_node StaticSet;

    std::vector<pugi::xml_node> DynamicFunctions() const;
    std::vector<pugi::xml_node> StaticFunctions() const;
    // The largest arity among the selected items of the Dynamic part; 0 when none is selected.
    int32_t MaxArity() const;
    int32_t FunctionsCount() const;
    int32_t DynamicFunctionsCount() const;
    int32_t StaticFunctionsCount() const;
    // All items: the Dynamic part in document order, then the Static part.
    std::vector<FunctionItem> FunctionItems() const;
    // The script of the selected dynamically defined and static user functions.
    QString DFScriptBlock() const;
    // True when at least one item of the Static part is selected.
    bool UseUDFs() const;

    // Builds the document from the "//Run/FunctionSet" element of a run document; 26503 when it
    // or its "Dynamic" or "Static" is missing, in which case the current document stays.
    void Init(const pugi::xml_node& pDom);

    bool IsSelected(int32_t pIndex) const;
    bool ExistsIndex(int32_t pIndex) const;
    bool ExistsSymbol(const QString& pSymbol) const;
    pugi::xml_node FromSymbol(const QString& pSymbol) const;
    pugi::xml_node FromIndex(int32_t pIndex) const;
    int32_t GetIndex(const QString& pSymbol) const;
    QString GetSymbol(int32_t pIndex) const;
    FunctionItem GetItemFromIndex(int32_t pIndex) const;
    FunctionItem GetItemFromSymbol(const QString& pSymbol) const;
    FunctionItem GetItemFromNode(pugi::xml_node pNode) const;
    void SetItemFromNode(pugi::xml_node pNode, FunctionItem& pItem) const;
    void SetNodeFromItem(const FunctionItem& pItem, pugi::xml_node pNode);

    void AddUpdate(const FunctionItem& pItem, FunctionType pType);
    void AddFunction(const FunctionItem& pItem, FunctionType pType);
    void UpdateFunction(const FunctionItem& pItem);
    void DeleteFunction(int32_t pIndex);

    // The XML text of the document.
    QString ToString() const;

    // The items to and from table FunctionSet; pStream holds the run file's open connection.
    bool Save(const QVariant& pStream, const QVariant& pParams) override;
    bool Load(const QVariant& pStream, const QVariant& pParams) override;

    // For the run: its readiness test and its change flag.
    bool HasSelectedDynamicItem() const;
    bool IsDirty() const { return dirty_; }
    void SetIsDirty(bool dirty) { dirty_ = dirty; }

private:
    // The first item, Dynamic part first, whose attribute pName has exactly the text pText.
    pugi::xml_node findItem(const char* pName, const QString& pText) const;
    // Installs a document and finds its three nodes; false when one of them is missing.
    bool install(std::unique_ptr<pugi::xml_document> doc);
    pugi::xml_document& document();
    // Appends an item with the given attributes, in order, and text to a part.
    pugi::xml_node appendItem(pugi::xml_node part, const std::vector<std::pair<QString, QString>>& attributes,
                              const QString& text);

    std::unique_ptr<pugi::xml_document> doc_;
    bool dirty_ = false;
};
