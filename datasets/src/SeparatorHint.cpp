#include "datasets/SeparatorHint.h"

#include "DataFileRefusals.h"
#include "RRowNames.h"

#include "datasets/DataFileChecker.h"
#include "datasets/DataFileText.h"
#include "datasets/InMemorySet.h"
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

// fitsAt for a file that fits at `separator`, under a labels line where it fits only so; an empty
// text when it fits neither way.
QString fittingSentence(const QString& path, bool hasLabels, SeparatorEnum separator,
                        std::optional<std::int32_t> terminalCount)
{
    if (fits(path, hasLabels, separator, terminalCount))
        return fitsAt(separator, false);
    if (!hasLabels && fits(path, true, separator, terminalCount))
        return fitsAt(separator, true);
    return {};
}

// For R's default file, whose quoted row names fit no separator: the sentence the file without
// them gets at the separator R wrote, and the advice to leave them out; an empty text for any other.
QString rowNamesHint(const QString& path, bool hasLabels, SeparatorEnum chosen,
                     std::optional<std::int32_t> terminalCount)
{
    const std::optional<QString> text = readText(path);
    if (!text)
        return {};
    for (const SeparatorEnum separator : {seSemiColon, seTab, seComma, seSpace}) {
        const QString separatorText = InMemorySet().SeparatorToString(separator);
        const std::optional<QString> without =
            separator == chosen ? std::nullopt : withoutRRowNames(*text, separatorText);
        if (!without)
            continue;
        QTemporaryFile file(FileShared().GetTemporaryPath() + QStringLiteral("QELXXXXXX.tmp"));
        if (!file.open() || file.write(without->toUtf8()) < 0 || !file.flush())
            return {};
        const QString sentence = fittingSentence(file.fileName(), hasLabels, separator, terminalCount);
        if (sentence.isEmpty())
            continue;
        QList<QStringView> rows = QStringView(*text).split(u"\r\n", Qt::SkipEmptyParts);
        rows.removeFirst();
        const refusal::FirstColumn first = refusal::firstColumnOf(rows, separatorText, LocaleNumber());
        return sentence + refusal::kParagraph + refusal::rowNamesRefusal(separatorText, first);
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
    return pMessage + rowNamesHint(pPath, pHasLabels, pChosen, pTerminalCount);
}

}  // namespace datafile
