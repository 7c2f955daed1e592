#pragma once

#include "datasets/Export.h"

#include <QString>

namespace datafile {

// The message of a series file refused for more than one value in its first line, followed by what
// its lines hold instead (a heading, values separated by commas, ...) and how R and pandas write a
// series alone, where the lines show it.
TABBREN_EXPORT QString WithSeriesHint(const QString& pMessage, const QString& pPath);

}  // namespace datafile
