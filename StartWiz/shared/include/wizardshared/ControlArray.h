#pragma once

#include <QObject>
#include <QString>

// Control arrays: the controls of one array share their objectName and carry their index in the
// dynamic property "Index".
namespace wizardshared {

inline constexpr char IndexProperty[] = "Index";

// Names pControl as element pIndex of the array pName.
void SetArrayElement(QObject& pControl, const QString& pName, int pIndex);

// The element pIndex of the array pName among pParent's descendants; nullptr when there is none.
QObject* FindArrayElement(const QObject& pParent, const QString& pName, int pIndex);

template <class T>
T* ArrayElement(const QObject& pParent, const QString& pName, int pIndex)
{
    return qobject_cast<T*>(FindArrayElement(pParent, pName, pIndex));
}

}  // namespace wizardshared
