/*
 * Reads, writes and converts run parameters kept in a dictionary under text keys. Access goes in
 * two steps: FindOrdinal moves the dictionary to a key, then Value, SetValue or Remove, which take
 * no key, act on that entry. Nothing may move the dictionary between the two. The conversions
 * return nullopt for unusable values, and only requireWholeNumber turns that into an error.
 */
#include "Parameters.h"

#include "Raise.h"

#include "runreaders/RunValue.h"

namespace objectmodel {

IDictionary& requireDictionary(const std::shared_ptr<IDictionary>& pDictionary)
{
    if (!pDictionary)
        raiseObjectNotSet();
    return *pDictionary;
}

std::optional<QVariant> findParameter(IDictionary& dict, const QString& key)
{
    if (!dict.FindOrdinal(key))
        return std::nullopt;
    return dict.Value().Value;
}

void putParameter(IDictionary& dict, const QString& key, const QVariant& value, int32_t type)
{
    const Quantity quantity{value, type};
    if (dict.FindOrdinal(key)) {
        dict.SetValue(quantity);
        return;
    }
    // Key "set_gen#Head" has its hash at 7 and splits into "set_gen" and "Head". Without a hash,
    // indexOf gives -1 and both parts become the whole key.
    const qsizetype hash = key.indexOf(QLatin1Char('#'));
    dict.Add(dict.CreateKey(key.left(hash), key.mid(hash + 1)), quantity);
}

std::optional<Quantity> storedQuantity(IDictionary& dict, const QString& key)
{
    if (!dict.FindOrdinal(key))
        return std::nullopt;
    return dict.Value();
}

void restoreQuantity(IDictionary& dict, const QString& key, const std::optional<Quantity>& quantity)
{
    // An empty quantity means the key was absent before, so an entry added since is removed.
    if (quantity)
        putParameter(dict, key, quantity->Value, quantity->Type);
    else if (dict.FindOrdinal(key))
        dict.Remove();
}

std::optional<double> numberOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Float:
        return platform::toDouble(QVariant(value.toDouble()));
    default:
        return platform::toDouble(value);
    }
}

std::optional<int32_t> wholeNumberOf(const QVariant& value)
{
    // These two types skip the detour through double.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return platform::toLong(value);
    const std::optional<double> number = numberOf(value);
    if (!number)
        return std::nullopt;
    return platform::toLong(QVariant(*number));
}

int32_t requireWholeNumber(const QVariant& value, const QString& what)
{
    const std::optional<int32_t> number = wholeNumberOf(value);
    if (!number)
        raiseTypeMismatch(what);
    return *number;
}

}  // namespace objectmodel
