#pragma once

#include "runreaders/FunctionSetXml.h"

#include <QString>

#include <cstdint>

// The kinds of function-set entries and the positions of an item's attributes: the run-file
// readers' own enumerations.
using platform::FunctionType;
using enum platform::FunctionType;
using platform::FunctionSetAttributes;
using enum platform::FunctionSetAttributes;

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
