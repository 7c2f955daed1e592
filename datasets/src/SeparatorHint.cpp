#include "datasets/SeparatorHint.h"

#include "DataFileRefusals.h"
#include "UnnamedFirstColumn.h"

#include "datasets/DataFileChecker.h"
#include "datasets/DataFileText.h"
#include "datasets/InMemorySet.h"
#include "datasets/RowLimit.h"
#include "utilities/FileShared.h"

#include <QTemporaryFile>

#include <exception>

namespace datafile {

namespace {

QString separatorName(SeparatorEnum separator)
{
    switch (separator) {
    case seSemiColon:
        return QStringLiteral("semicolons (;)");
    case seTab:
        return QStringLiteral("Tabs");
    case seComma:
        return QStringLiteral("commas (,)");
    default:
        return QStringLiteral("spaces");
    }
}

// Whether the file reads at the separator, with that many independent variables when asked.
bool fits(const QString& path, bool hasLabels, SeparatorEnum separator, std::optional<std::int32_t> terminalCount)
{
    QString message;
    SeparatorEnum tried = separator;
    if (!DataFileChecker().IsValidDataSet(path, hasLabels, tried, message))
        return false;
    try {
        InMemorySet set;
        set.Parse(path, separator, hasLabels, dsTrainingSet);
        return set.TerminalCount() > 0 && (!terminalCount || set.TerminalCount() == *terminalCount);
    } catch (const std::exception&) {
        return false;
    }
}

// The paragraph that names a separator at which the file fits, under a labels line with `tick`.
QString fitsAt(SeparatorEnum separator, bool tick)
{
    return tick ? QStringLiteral("\r\n\r\nThe rows do split into their values at %1 under a labels line: choose that "
                                 "separator and tick \"Use Labels\".")
                      .arg(separatorName(separator))
                : QStringLiteral("\r\n\r\nThe rows do split into their values at %1: choose that separator.")
                      .arg(separatorName(separator));
}

// The check's refusal of the file at a separator; nullopt when it passes.
std::optional<QString> refusalAt(const QString& path, bool hasLabels, SeparatorEnum separator)
{
    QString message;
    SeparatorEnum given = separator;
    if (DataFileChecker().IsValidDataSet(path, hasLabels, given, message))
        return std::nullopt;
    return message;
}

// The paragraph that follows fitsAt where the file is refused at that separator too.
QString refusedAsWell(const QString& refusal, bool tick)
{
    return refusal::kParagraph +
           (tick ? QStringLiteral("With that separator and \"Use Labels\" ticked, the file is refused as well: ")
                 : QStringLiteral("With that separator, the file is refused as well: ")) +
           refusal;
}

// For a file whose first column has no label of its own (R's row names, pandas' index) and so fits
// no separator: the sentence that the file without that column gets at the separator it was
// written with, and the refusal the file gets there; an empty text for any other file.
QString unnamedColumnHint(const QString& path, bool hasLabels, SeparatorEnum chosen,
                          std::optional<std::int32_t> terminalCount)
{
    const std::optional<QString> text = readText(path);
    if (!text)
        return {};
    for (const SeparatorEnum separator : {seSemiColon, seTab, seComma, seSpace}) {
        const std::optional<QString> without =
            separator == chosen ? std::nullopt
                                : withoutUnnamedFirstColumn(*text, InMemorySet().SeparatorToString(separator));
        if (!without)
            continue;
        QTemporaryFile file(FileShared().GetTemporaryPath() + QStringLiteral("QELXXXXXX.tmp"));
        if (!file.open() || file.write(without->toUtf8()) < 0 || !file.flush())
            return {};
        const bool fitsAsIs = fits(file.fileName(), hasLabels, separator, terminalCount);
        const bool tick = !fitsAsIs && !hasLabels && fits(file.fileName(), true, separator, terminalCount);
        if (!fitsAsIs && !tick)
            continue;
        const std::optional<QString> refusal = refusalAt(path, hasLabels || tick, separator);
        // A refusal that names the set is said by the check once the separator is chosen.
        if (!refusal || refusal->contains(QStringLiteral("<DATASET>")))
            continue;
        return fitsAt(separator, tick) + refusedAsWell(*refusal, tick);
    }
    return {};
}

// For a file that fits a separator but for its number of rows: that separator and the refusal of
// the rows; an empty text for any other file.
QString rowLimitHint(const QString& path, bool hasLabels, SeparatorEnum chosen)
{
    for (const bool tick : {false, true}) {
        if (tick && hasLabels)
            break;
        for (const SeparatorEnum separator : {seSemiColon, seTab, seComma, seSpace}) {
            const std::optional<QString> refusal =
                separator == chosen ? std::nullopt : refusalAt(path, hasLabels || tick, separator);
            if (refusal && refusal->startsWith(rowLimitSentence()))
                return fitsAt(separator, tick) + refusedAsWell(*refusal, tick);
        }
    }
    return {};
}

}  // namespace

std::optional<SeparatorEnum> FittingSeparator(const QString& pPath, bool pHasLabels, SeparatorEnum pChosen,
                                              std::optional<std::int32_t> pTerminalCount)
{
    for (const SeparatorEnum separator : {seSemiColon, seTab, seComma, seSpace}) {
        if (separator != pChosen && fits(pPath, pHasLabels, separator, pTerminalCount))
            return separator;
    }
    return std::nullopt;
}

QString WithSeparatorHint(const QString& pMessage, const QString& pPath, bool pHasLabels, SeparatorEnum pChosen,
                          std::optional<std::int32_t> pTerminalCount)
{
    // A time series is one column: no separator splits it.
    if (pChosen == seNone)
        return pMessage;
    if (const std::optional<SeparatorEnum> fitting = FittingSeparator(pPath, pHasLabels, pChosen, pTerminalCount))
        return pMessage + fitsAt(*fitting, false);
    // A file with a labels line read without one (the page's default) fits nowhere until it is ticked.
    if (!pHasLabels)
        if (const std::optional<SeparatorEnum> fitting = FittingSeparator(pPath, true, pChosen, pTerminalCount))
            return pMessage + fitsAt(*fitting, true);
    const QString unnamed = unnamedColumnHint(pPath, pHasLabels, pChosen, pTerminalCount);
    return pMessage + (unnamed.isEmpty() ? rowLimitHint(pPath, pHasLabels, pChosen) : unnamed);
}

}  // namespace datafile
