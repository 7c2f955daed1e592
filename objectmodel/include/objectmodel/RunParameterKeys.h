#pragma once

#include "objectmodel/Export.h"

#include <QStringView>

#include <span>

// How the outside settings reader is asked for a key (by the engines or the translator).
enum class SettingsRead { None, Long, Double, Text };

// One run parameter that some part of the system stores or reads.
struct RunParameterKey {
    const char* Namespace;
    const char* Element;
    int Type;           // the type code the key is stored with
    int OtherType;      // a second code some writer uses for the same key; 0 when none
    SettingsRead Read;  // how the settings reader is asked for it
};

// Every key of the system, by namespace; "train_"/"test_" pairs are listed in both forms.
MARROWIN_EXPORT std::span<const RunParameterKey> runParameterKeys();

// The entry of a key, or nullptr when the key is not in the list.
MARROWIN_EXPORT const RunParameterKey* findRunParameterKey(QStringView nameSpace, QStringView element);
