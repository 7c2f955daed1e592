/*
 * Reads decimal numbers written with "," or "." by rewriting the mark to the default QLocale's
 * separator first.
 */
#include "v2LocaleSettings.h"

#include "VbConversions.h"

#include <QLocale>

namespace v2LocaleSettings {

QString LocaleDecimalSeparator()
{
    return QLocale().decimalPoint();
}

double LocaleTextToDouble(const QString& Text)
{
    QString text = Text;
    const QString separator = LocaleDecimalSeparator();
    // Under a "," locale "0.5" becomes "0,5"; under "." it stays.
    if (!text.contains(u'.'))
        text.replace(u',', separator);
    else
        text.replace(u'.', separator);
    return hollowmere::textToDouble(text);
}

}  // namespace v2LocaleSettings
