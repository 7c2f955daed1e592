#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>

// Variant type codes that a `Quantity` carries in `Type`.
enum VbVarType : int32_t {
    vbEmpty = 0,
    vbInteger = 2,
    vbLong = 3,
    vbDouble = 5,
    vbString = 8,
    vbBoolean = 11,
    vbArray = 8192,
};

// A run-parameter key; its text form is Namespace + "#" + Element, e.g. "set_gen#Head".
struct Key {
    QString Namespace;
    QString Element;
};

// A run-parameter value with the variant type code it is meant to have.
struct Quantity {
    QVariant Value;
    int32_t Type = vbEmpty;
};

// One dictionary entry.
struct Item {
    ::Key Key;
    Quantity Value;
};
