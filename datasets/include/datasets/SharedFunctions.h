#pragma once

#include "datasets/DataSetEnums.h"
#include "datasets/Export.h"

#include <QString>

// The text of a separator: one blank, a TAB, ",", ";" or the empty text for seNone.
// Any other value raises 41012.
TABBREN_EXPORT QString SeparatorToString(SeparatorEnum pType);
