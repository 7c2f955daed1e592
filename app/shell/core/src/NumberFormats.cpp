/*
 * Writes numbers as short captions in a given locale. FormatNumberText uses a fixed count of
 * decimals, while FormatStatText picks a form by a numeric format code and falls back on the
 * caller's caption when the code is of no use. Captions made for a code are cut to a common length
 * at the end; the fallback caption and UNDEFINED return earlier and are not cut.
 */
#include "shell/core/NumberFormats.h"

#include "shell/core/VariantNumbers.h"

#include <datasets/LocaleNumber.h>
#include <datasets/RoundHalfEven.h>

#include <cmath>

namespace shell {

namespace {

constexpr qsizetype CaptionLength = 16;
const QString Undefined = QStringLiteral("UNDEFINED");

// The value rounded to that many decimals, halves to even.
double roundTo(double value, int decimals)
{
    // With 2 decimals, 0.125 scales to 12.5, rounds to 12 and comes back as 0.12.
    const double scale = std::pow(10.0, decimals);
    return roundHalfEven(value * scale) / scale;
}

// The named format "scientific": "0.00E+00".
QString scientific(double value, const QLocale& locale)
{
    // QString::number ignores the locale and writes a point, which is then exchanged for the
    // locale's own: 1234.5 gives "1.23E+03" where that is a point.
    QString text = QString::number(value, 'e', 2).toUpper();
    const QString point = locale.decimalPoint();
    return text.replace(u'.', point);
}

QString format29(double value, const QLocale& locale)
{
    const bool longText = LocaleNumber(locale).write(roundTo(value, 5)).size() > 10;
    const QString caption = longText ? scientific(value, locale) : locale.toString(value, 'f', 15);
    bool ok = false;
    // The finished caption is read back, so that values within rounding of 0, 1 or -1 lose their
    // decimals: 1e-11 is written as "0.000000000010000", reads back as 0 at 10 decimals and
    // becomes "0".
    const double readBack = roundTo(locale.toDouble(caption, &ok), 10);
    if (ok) {
        if (readBack == 0)
            return QStringLiteral("0");
        if (readBack == -1)
            return QStringLiteral("-1");
        if (readBack == 1)
            return QStringLiteral("1");
    }
    return caption;
}

}  // namespace

QString FormatNumberText(double pValue, int pDigits, bool pSimplify, const QLocale& pLocale)
{
    const int digits = std::max(pDigits, 0);
    const QString text = pLocale.toString(pValue, 'f', digits);
    if (pSimplify && digits > 0) {
        // The comparison is made on the rounded text, so 0.999 with 2 digits is "1.00" and becomes
        // "1", while "2.00" stays as it is.
        const QString zeros = pLocale.decimalPoint() + QString(digits, u'0');
        if (text == u'1' + zeros)
            return QStringLiteral("1");
        if (text == u'0' + zeros)
            return QStringLiteral("0");
    }
    return text;
}

QString FormatStatText(const QString& pCaption, double pValue, const QVariant& pFormatCode, bool pUndefinedIfNegative,
                       const QLocale& pLocale)
{
    // Comes before the format code is looked at, so a negative value can be undefined even without
    // a usable code.
    if (pValue < 0 && pUndefinedIfNegative)
        return Undefined;
    const std::optional<double> code = numberOf(pFormatCode);
    if (!code || *code != std::trunc(*code))
        return pCaption;
    QString caption;
    switch (static_cast<int>(*code)) {
    case 26:
        if (!std::isfinite(pValue))
            return Undefined;
        // Only values equal to 100 or 0 at 15 decimals get the short form; 99.9996 still shows as
        // "100.000%".
        if (roundTo(pValue, 15) == 100)
            caption = QStringLiteral("100%");
        else if (roundTo(pValue, 15) == 0)
            caption = QStringLiteral("0%");
        else
            caption = pLocale.toString(pValue, 'f', 3) + u'%';
        break;
    case 27:
        if (!std::isfinite(pValue))
            return Undefined;
        caption = LocaleNumber(pLocale).write(pValue);
        break;
    case 28: {
        const std::optional<std::int32_t> whole = roundToLong(pValue);
        // Without a whole number the caller's caption is returned, not UNDEFINED as in the
        // neighbouring cases.
        if (!whole)
            return pCaption;
        caption = QString::number(*whole);
        break;
    }
    case 29:
        if (!std::isfinite(pValue))
            return Undefined;
        caption = format29(pValue, pLocale);
        break;
    default:
        return pCaption;
    }
    return caption.left(CaptionLength);
}

}  // namespace shell
