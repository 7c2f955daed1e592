#pragma once

#include <QString>
#include <QVariant>

namespace objectmodel {

// The text of a parameter value: doubles in the general number format (15 significant digits,
// "." as decimal point), Booleans "1" or "0", null as the empty text.
QString valueText(const QVariant& value);

}  // namespace objectmodel
