#include "datasets/SeparatorHint.h"

#include "datasets/DataFileChecker.h"
#include "datasets/InMemorySet.h"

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
        return pMessage + QStringLiteral("\r\n\r\nThe rows do split into their values at %1: choose that separator.")
                              .arg(separatorName(*fitting));
    // A file with a labels line read without one (the page's default) fits nowhere until it is ticked.
    if (pHasLabels)
        return pMessage;
    if (const std::optional<SeparatorEnum> fitting = FittingSeparator(pPath, true, pChosen, pTerminalCount))
        return pMessage + QStringLiteral("\r\n\r\nThe rows do split into their values at %1 under a labels line: "
                                         "choose that separator and tick \"Use Labels\".")
                              .arg(separatorName(*fitting));
    return pMessage;
}

}  // namespace datafile
