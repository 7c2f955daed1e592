/*
 * Marks a QObject as one element of a named control array and finds it again by name and index
 * among the parent's descendants.
 */
#include "wizardshared/ControlArray.h"

#include <QVariant>

namespace wizardshared {

void SetArrayElement(QObject& pControl, const QString& pName, int pIndex)
{
    pControl.setObjectName(pName);
    pControl.setProperty(IndexProperty, pIndex);
}

QObject* FindArrayElement(const QObject& pParent, const QString& pName, int pIndex)
{
    for (QObject* control : pParent.findChildren<QObject*>(pName)) {
        bool ok = false;
        // Without the property, toInt gives 0, so ok keeps such a control from passing as element
        // 0.
        if (control->property(IndexProperty).toInt(&ok) == pIndex && ok)
            return control;
    }
    return nullptr;
}

}  // namespace wizardshared
