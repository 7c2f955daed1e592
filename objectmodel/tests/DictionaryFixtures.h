#pragma once

#include "objectmodel/Dictionary.h"

#include <QStringList>

inline Key key(const char* nameSpace, const char* element)
{
    return Key{QString::fromLatin1(nameSpace), QString::fromLatin1(element)};
}

// A dictionary as a run makes it.
inline Dictionary emptyDictionary()
{
    Dictionary dict;
    dict.Init(200, 50);
    return dict;
}

// The keys met by a walk over all entries.
inline QStringList walk(IDictionary& dict)
{
    QStringList keys;
    for (dict.MoveFirst(); !dict.EOF_(); dict.MoveNext())
        keys << dict.KeyOrdinal();
    return keys;
}
