#include "runreaders/RunValue.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace platform {

namespace {

std::optional<double> textToDouble(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<double> finite(std::optional<double> value)
{
    // QString reads "inf" and "nan" as numbers, so parsed text needs this check as much as a
    // stored double does.
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> toDouble(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return static_cast<double>(value.toLongLong());
    case QMetaType::Double:
        return finite(value.toDouble());
    case QMetaType::QString:
        return finite(textToDouble(value.toString()));
    default:
        return std::nullopt;
    }
}

std::optional<int32_t> toLong(const QVariant& value)
{
    // Whole numbers skip the detour through double and are range-checked as integers.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        const qint64 whole = value.toLongLong();
        if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return static_cast<int32_t>(whole);
    }
    const std::optional<double> number = toDouble(value);
    if (!number)
        return std::nullopt;
    const double rounded = std::nearbyint(*number);  // the default rounding mode: half to even
    // Checked before the cast, because converting an out-of-range double to int32_t is undefined;
    // 3e10 ends here.
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(rounded);
}

QString toText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Gives the fewest digits that read back as the same double, so 0.1 becomes "0.1".
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

}  // namespace platform
