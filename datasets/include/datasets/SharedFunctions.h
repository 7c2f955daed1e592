#pragma once

#include "datasets/DataSetEnums.h"
#include "datasets/Export.h"

#include <QString>

// The text of a separator: one blank, a TAB, ",", ";" or the empty text for seNone.
// Any other value raises 41012.
TABBREN_EXPORT QString SeparatorToString(SeparatorEnum pType);

// As long as pText holds `unit` twice in a row, every doubled unit becomes one.
TABBREN_EXPORT void CollapseRepeats(const QString& unit, QString& pText);

// Deletes every TAB and every ";".
TABBREN_EXPORT void StripTabsAndSemicolons(QString& pText);
