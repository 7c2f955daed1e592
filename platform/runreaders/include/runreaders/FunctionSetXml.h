#pragma once

#include <cstdint>

namespace platform {

// Positions of the attributes of a function-set item; readers take them by position.
enum FunctionSetAttributes : int {
    fsaIndex = 0,
    fsaName = 1,
    fsaArity = 2,
    fsaSelected = 3,
    fsaEditable = 4,
    fsaShortDef = 5,
    fsaSymbol = 6,
    fsaWeight = 7,
    fsaItemType = 8,
    fsaParameterList = 9,
};

// Kind of a function-set entry; also the "itemtype" attribute of an item.
enum FunctionType : int32_t {
    ftNative = 0,
    ftDDF = 1,
    ftUDF = 2,
    ftSymbol = 3,
    ftTerminal = 1000,
    ftTerminalDc = 1001,
};

// Attribute names of a function-set item, in the order of FunctionSetAttributes.
inline constexpr const char* FunctionSetAttributeNames[] = {"index",    "name",   "arity",  "selected", "editable",
                                                            "shortdef", "symbol", "weight", "itemtype", "paramlst"};

}  // namespace platform
