#pragma once

#include <QString>

#include <cstdint>

namespace objectmodel {

// The fixed part of the model items password, setting "ModelItemsPassword" of app.xml; raises
// 42003 when app.xml lacks it.
QString modelItemsPasswordConstant();

// A model's items password: its generation in decimal followed by the fixed part.
inline QString modelItemsPassword(int32_t generations, const QString& constant)
{
    return QString::number(generations) + constant;
}

}  // namespace objectmodel
