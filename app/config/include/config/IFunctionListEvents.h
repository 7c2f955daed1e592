#pragma once

#include "objectmodel/FunctionItem.h"

#include <cstdint>

namespace config {

class ctlFunctionList;

// The events of a function list, raised synchronously (also from inside the listener's own calls
// on the list). pAction starts at 0; any other value refuses, except in BeforeLabelEdit, where
// only 1 refuses.
class IFunctionListEvents {
public:
    virtual ~IFunctionListEvents() = default;

    virtual void AddItem(ctlFunctionList& pList, FunctionItem& Item, std::int32_t& pAction) = 0;
    virtual void EditItem(ctlFunctionList& pList, FunctionItem& Item, std::int32_t& pAction) = 0;
    // Declared for the list's users; the list never raises it.
    virtual void DeleteItem(ctlFunctionList&, const FunctionItem&) {}
    virtual void BeforeItemRemoval(ctlFunctionList& pList, std::int32_t pFunctionIndex, bool pIsLastFunction,
                                   std::int32_t& pAction) = 0;
    virtual void BeforeItemUncheck(ctlFunctionList& pList, std::int32_t pFunctionIndex, std::int32_t& pAction) = 0;
    virtual void BeforeItemCheck(ctlFunctionList& pList, FunctionItem& Item, std::int32_t& pAction) = 0;
    virtual void BeforeLabelEdit(ctlFunctionList& pList, std::int32_t& pAction, std::int32_t pNewValue) = 0;
    virtual void AfterLabelEdit(ctlFunctionList& pList, const FunctionItem& Item) = 0;
    virtual void Change(ctlFunctionList& pList) = 0;
    virtual void ItemChecked(ctlFunctionList& pList, const FunctionItem& Item) = 0;
    virtual void ItemUnchecked(ctlFunctionList& pList, const FunctionItem& Item) = 0;
};

}  // namespace config
