/*
 * Decides what happens when a file's separator is also the user's decimal separator. The
 * constructor keeps that separator as one character, and Clashes compares it with the form's entry
 * for the other methods. Output files then get a semicolon, whereas a source is only refused once
 * its first row shows too many pieces.
 */
#include "dataview/ScoringSeparators.h"

#include "datasets/DataFileText.h"
#include "datasets/SharedFunctions.h"

namespace dataview {

// The member holds one character, so a locale whose decimal separator has another length falls
// back to the point.
ScoringSeparators::ScoringSeparators(const QLocale& pLocale)
    : decimalPoint_(pLocale.decimalPoint().size() == 1 ? pLocale.decimalPoint().front() : QChar(u'.'))
{
}

bool ScoringSeparators::Clashes(SeparatorEnum pEntry) const
{
    return ::SeparatorToString(pEntry) == QString(decimalPoint_);
}

QString ScoringSeparators::Output(SeparatorEnum pEntry) const
{
    return Clashes(pEntry) ? QStringLiteral(";") : ::SeparatorToString(pEntry);
}

QString ScoringSeparators::OutputNote(SeparatorEnum pEntry) const
{
    if (!Clashes(pEntry))
        return {};
    return QStringLiteral("Your decimal separator is %1: the values are written with semicolons (;) between them.")
        .arg(DecimalName());
}

std::optional<QString> ScoringSeparators::SourceClash(SeparatorEnum pEntry, const QString& pFirstRow,
                                                      std::int32_t pTerminalCount) const
{
    // A decimal separator in a value splits it in two: more pieces than values. Fewer pieces are a
    // row short of values, which the row's own line reports.
    const qsizetype pieces = datafile::sampleValues(pFirstRow, QString(decimalPoint_), pTerminalCount).size();
    // The split above uses the decimal separator, which is the file's own separator only in a
    // clash, so the count means nothing without one. An empty first row or a count that fits gives
    // no message, even in a clash.
    if (!Clashes(pEntry) || pFirstRow.isEmpty() || pieces <= pTerminalCount)
        return std::nullopt;
    return QStringLiteral(
               "The separator of the source file, %1, is also your decimal separator, so the values of its "
               "rows cannot be told apart: the first row gives %2 values for %3 independent variables.\r\n\r\n"
               "Save the file with another separator (semicolon, tab or space) and choose that one.")
        .arg(DecimalName())
        .arg(pieces)
        .arg(pTerminalCount);
}

QString ScoringSeparators::DecimalName() const
{
    const QString mark = QString(decimalPoint_);
    if (decimalPoint_ == u',')
        return QStringLiteral("the comma (,)");
    if (decimalPoint_ == u'.')
        return QStringLiteral("the point (.)");
    return QStringLiteral("\"%1\"").arg(mark);
}

}  // namespace dataview
