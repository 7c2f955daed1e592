/*
 * Reads the fixed part of the model items password from app.xml at each call and treats an empty
 * value as a missing setting.
 */
#include "ItemsPassword.h"

#include "Raise.h"

#include "platform/AppXml.h"

namespace objectmodel {

QString modelItemsPasswordConstant()
{
    const QString constant = platform::AppXml::fromProgramFolder().value(QStringLiteral("ModelItemsPassword"));
    if (constant.isEmpty())
        raiseItemListError(QStringLiteral("The setting ModelItemsPassword is missing from app.xml."));
    return constant;
}

}  // namespace objectmodel
