#pragma once

#include <QString>

#include <cstdint>

// Kind of a function-set entry; also the "itemtype" attribute of an item.
enum FunctionType : std::int32_t {
    ftNative = 0,
    ftDDF = 1,
    ftUDF = 2,
    ftSymbol = 3,
    ftTerminal = 1000,
    ftTerminalDc = 1001,
};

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

enum FSItemAttrsEnum : int {
    fiaIndex = 0,
    fiaName = 1,
    fiaArity = 2,
    fiaSelected = 3,
    fiaEditable = 4,
    fiaShortDef = 5,
    fiaSymbol = 6,
    fiaWeight = 7,
    fiaItemType = 8,
    fiaParamLst = 9,
};

// One function of a function set as the panels, lists and the script editor exchange it.
struct FunctionItem {
    std::int32_t Index = 0;
    std::int32_t Weight = 0;
    std::int32_t Arity = 0;
    FunctionType ItemType = ftNative;
    bool Checked = false;
    bool Editable = false;
    QString Name;
    QString Symbol;
    QString ShortDefinition;
    QString Body;
    QString ParameterList;

    friend bool operator==(const FunctionItem&, const FunctionItem&) = default;
};
