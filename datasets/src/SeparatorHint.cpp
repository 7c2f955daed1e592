#include "datasets/SeparatorHint.h"

#include "DataFileRefusals.h"
#include "UnnamedFirstColumn.h"

#include "datasets/DataFileChecker.h"
#include "datasets/DataFileText.h"
#include "datasets/LocaleNumber.h"
#include "datasets/RowLimit.h"
#include "datasets/SharedFunctions.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <map>
#include <tuple>
#include <utility>

namespace datafile {

namespace {

// The separators tried, in this order.
constexpr std::array<SeparatorEnum, 4> kTried = {seSemiColon, seTab, seComma, seSpace};
// The lines after the labels line that are checked before the whole file is: a file that does not
// pass on them fits nowhere at that separator.
constexpr int kFirstLines = 100;

const QString kCrLf = QStringLiteral("\r\n");

// The lines first read for a table's border: its labels line and the rows under it, blank lines
// between them included.
constexpr int kBorderLines = 8;

// Thrown where the search was asked to stop.
struct SearchStopped {};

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

// The paragraph that names a separator at which the file fits, under a labels line with `tick`.
QString fitsAt(SeparatorEnum separator, bool tick)
{
    return tick ? QStringLiteral("\r\n\r\nThe rows do split into their values at %1 under a labels line: choose that "
                                 "separator and tick \"Use Labels\".")
                      .arg(separatorName(separator))
                : QStringLiteral("\r\n\r\nThe rows do split into their values at %1: choose that separator.")
                      .arg(separatorName(separator));
}

// The paragraph that follows fitsAt where the file is refused at that separator too.
QString refusedAsWell(const QString& refusal, bool tick)
{
    return refusal::kParagraph +
           (tick ? QStringLiteral("With that separator and \"Use Labels\" ticked, the file is refused as well: ")
                 : QStringLiteral("With that separator, the file is refused as well: ")) +
           refusal;
}

// What a refusal asks the user to do: its closing sentence, after the values and rows it shows.
QStringView remedyOf(const QString& refusal)
{
    const qsizetype sentence = refusal.lastIndexOf(QStringLiteral(". "));
    const qsizetype paragraph = refusal.lastIndexOf(refusal::kParagraph);
    const qsizetype start =
        std::max(sentence < 0 ? 0 : sentence + 2, paragraph < 0 ? 0 : paragraph + refusal::kParagraph.size());
    return QStringView(refusal).sliced(start);
}

// Whether `message` asks already what `refusal` asks: the file is refused for the same cause, and
// choosing the separator that gives `refusal` leads the user to it again. A refusal that asks to
// choose the separator asks what the hint answers.
bool askedAlready(const QString& message, const QString& refusal)
{
    const QStringView remedy = remedyOf(refusal);
    return !remedy.contains(QLatin1String("choose the separator")) && message.contains(remedy);
}

// The lines of a text that hold a letter or a digit: every reader keeps each of them as a row.
qsizetype linesWithText(QStringView text)
{
    qsizetype lines = 0;
    bool holds = false;
    for (const QChar c : text) {
        if (c == u'\n') {
            lines += holds ? 1 : 0;
            holds = false;
        } else if (!holds && (c.unicode() < 128 ? std::isalnum(c.unicode()) != 0 : c.isLetterOrNumber())) {
            holds = true;
        }
    }
    return lines + (holds ? 1 : 0);
}

// Where the `count`-th line that starts at or after `from` ends, its line end included; -1 where
// the text holds fewer line ends.
qsizetype lineEndAfter(const QString& text, qsizetype from, int count)
{
    qsizetype end = from;
    for (int line = 0; line < count; ++line) {
        end = text.indexOf(kCrLf, end);
        if (end < 0)
            return -1;
        end += kCrLf.size();
    }
    return end;
}

// The last line of a text that holds more than blanks and line ends, or an empty view.
QStringView lastLineWithText(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1].isSpace()))
        --end;
    const qsizetype start = end > 0 ? text.lastIndexOf(kCrLf, end - 1) : -1;
    return QStringView(text).sliced(start < 0 ? 0 : start + kCrLf.size(), end - (start < 0 ? 0 : start + kCrLf.size()));
}

// The file's text tried at the separators other than the one chosen, each check of a text,
// separator and labels choice run once: first on the text's first lines, and on the whole text only
// where those pass.
class SeparatorSearch {
public:
    // `told` is the message of the refusal at the chosen separator.
    SeparatorSearch(QString told, std::optional<std::int32_t> terminalCount, std::function<bool()> stop)
        : told_(std::move(told)), terminalCount_(terminalCount), stop_(std::move(stop))
    {
    }

    // Whether `text` passes the check at the separator and gives the set the independent variables
    // asked.
    bool fits(const QString& text, bool hasLabels, SeparatorEnum separator)
    {
        if (!firstLinesPass(text, hasLabels, separator))
            return false;
        const Verdict& whole = wholeVerdict(text, hasLabels, separator);
        const qsizetype variables = whole.columns - 1;
        return whole.passes && variables > 0 && (!terminalCount_ || variables == *terminalCount_);
    }

    // Whether the first lines of `text` pass at the separator, as they do where the whole text passes
    // or is refused for its number of rows alone.
    bool firstLinesPass(const QString& text, bool hasLabels, SeparatorEnum separator)
    {
        const Key key{&text, hasLabels, separator};
        auto known = firstLines_.find(key);
        if (known == firstLines_.end()) {
            const std::optional<QString> head = firstLinesOf(text, hasLabels, separator);
            known = firstLines_.emplace(key, !head || check(*head, hasLabels, separator).passes).first;
        }
        return known->second;
    }

    // The check's refusal of `text` at the separator; nullopt when it passes, or when the message at
    // the chosen separator asks what that refusal asks (askedAlready).
    std::optional<QString> refusal(const QString& text, bool hasLabels, SeparatorEnum separator)
    {
        const Verdict& whole = wholeVerdict(text, hasLabels, separator);
        return whole.passes || askedAlready(told_, whole.refusal) ? std::nullopt
                                                                  : std::optional<QString>(whole.refusal);
    }

    void stopWhereAsked() const
    {
        if (stop_ && stop_())
            throw SearchStopped();
    }

private:
    struct Verdict {
        bool passes = false;
        QString refusal;
        qsizetype columns = 0;
    };
    using Key = std::tuple<const QString*, bool, SeparatorEnum>;

    const Verdict& wholeVerdict(const QString& text, bool hasLabels, SeparatorEnum separator)
    {
        const Key key{&text, hasLabels, separator};
        auto known = whole_.find(key);
        if (known == whole_.end())
            known = whole_.emplace(key, check(text, hasLabels, separator)).first;
        return known->second;
    }

    Verdict check(const QString& text, bool hasLabels, SeparatorEnum separator) const
    {
        stopWhereAsked();
        DataFileChecker checker;
        Verdict verdict;
        verdict.passes = checker.IsValidText(text, hasLabels, separator, verdict.refusal, stop_);
        stopWhereAsked();
        verdict.columns = checker.CheckedColumns();
        return verdict;
    }

    // The labels line of `text` (with labels) and the kFirstLines lines after it; nullopt where the
    // text holds no more.
    static std::optional<QString> firstLinesOf(const QString& text, bool hasLabels, SeparatorEnum separator)
    {
        const qsizetype end =
            lineEndAfter(text, hasLabels ? labelsLineOf(text, SeparatorToString(separator)).size() : 0,
                         kFirstLines + (hasLabels ? 1 : 0));
        return end >= 0 && end < text.size() ? std::optional<QString>(text.left(end)) : std::nullopt;
    }

    QString told_;
    std::optional<std::int32_t> terminalCount_;
    std::function<bool()> stop_;
    std::map<Key, Verdict> whole_;
    std::map<Key, bool> firstLines_;
};

// The separators tried for a file refused at `chosen`.
QList<SeparatorEnum> othersThan(SeparatorEnum chosen)
{
    QList<SeparatorEnum> others;
    for (const SeparatorEnum separator : kTried)
        if (separator != chosen)
            others << separator;
    return others;
}

// The first separator other than `chosen` at which the text fits.
std::optional<SeparatorEnum> fittingSeparator(SeparatorSearch& search, const QString& text, bool hasLabels,
                                              SeparatorEnum chosen)
{
    for (const SeparatorEnum separator : othersThan(chosen)) {
        if (search.fits(text, hasLabels, separator))
            return separator;
    }
    return std::nullopt;
}

// Whether the data rows, under a labels line when `labelled`, read into the same values at both
// separators (a file of TABs at the space and at the TAB): choosing the other changes no sample, and
// its refusal tells nothing that the chosen one's does not.
bool readAlike(const QString& text, bool labelled, SeparatorEnum one, SeparatorEnum other)
{
    const QString oneText = SeparatorToString(one);
    const QString otherText = SeparatorToString(other);
    const DataRows atOne = dataRows(text, oneText, labelled);
    const DataRows atOther = dataRows(text, otherText, labelled);
    if (atOne.rows.size() != atOther.rows.size())
        return false;
    for (qsizetype r = 0; r < atOne.rows.size(); ++r)
        if (sampleValues(atOne.rows[r], oneText) != sampleValues(atOther.rows[r], otherText))
            return false;
    return true;
}

// For a file whose first column has no label of its own (R's row names, pandas' index) and so fits
// no separator: the sentence that the file without that column gets at the separator it was
// written with, and the refusal the file gets there; an empty text for any other file.
QString unnamedColumnHint(SeparatorSearch& search, const QString& text, bool hasLabels, SeparatorEnum chosen)
{
    // The texts stay while the search does: it knows each by its place.
    std::deque<QString> withouts;
    for (const SeparatorEnum separator : othersThan(chosen)) {
        search.stopWhereAsked();
        std::optional<QString> cut = withoutUnnamedFirstColumn(text, SeparatorToString(separator));
        if (!cut)
            continue;
        const QString* without = &withouts.emplace_back(std::move(*cut));
        const bool fitsAsIs = search.fits(*without, hasLabels, separator);
        const bool tick = !fitsAsIs && !hasLabels && search.fits(*without, true, separator);
        if ((!fitsAsIs && !tick) || readAlike(text, hasLabels || tick, separator, chosen))
            continue;
        const std::optional<QString> refusal = search.refusal(text, hasLabels || tick, separator);
        // A refusal that names the set is said by the check once the separator is chosen.
        if (!refusal || refusal->contains(QStringLiteral("<DATASET>")))
            continue;
        return fitsAt(separator, tick) + refusedAsWell(*refusal, tick);
    }
    return {};
}

// For a file that fits a separator but for its number of rows: that separator and the refusal of
// the rows; an empty text for any other file.
QString rowLimitHint(SeparatorSearch& search, const QString& text, bool hasLabels, SeparatorEnum chosen)
{
    for (const bool tick : {false, true}) {
        if (tick && hasLabels)
            break;
        for (const SeparatorEnum separator : othersThan(chosen)) {
            if (!search.firstLinesPass(text, hasLabels || tick, separator))
                continue;
            const std::optional<QString> refusal = search.refusal(text, hasLabels || tick, separator);
            if (refusal && refusal->startsWith(rowLimitSentence()))
                return fitsAt(separator, tick) + refusedAsWell(*refusal, tick);
        }
    }
    return {};
}

// For a file whose rows split into the same number of values at another separator, where the check
// refuses it for another reason (a decimal mark, an empty value, a first column without a label, a
// labels line one label short over R's row names):
// that separator and its refusal there, under a labels line where the first row looks like one; an
// empty text for any other file.
QString refusedThereHint(SeparatorSearch& search, const QString& text, bool hasLabels, SeparatorEnum chosen,
                         std::optional<std::int32_t> terminalCount)
{
    const LocaleNumber number;
    for (const SeparatorEnum separator : othersThan(chosen)) {
        search.stopWhereAsked();
        const QString separatorText = SeparatorToString(separator);
        const DataRows plain = dataRows(text, separatorText, false);
        const bool tick = !hasLabels && plain.rows.size() >= 2 &&
                          refusal::looksLikeLabels(plain.rows[0], plain.rows[1], separatorText, number);
        const bool labelled = hasLabels || tick;
        const DataRows data = labelled ? dataRows(text, separatorText, true) : plain;
        const qsizetype columns = columnCount(data.rows, separatorText);
        const bool even = columns > 1 && (!terminalCount || columns - 1 == *terminalCount) &&
                          std::all_of(data.rows.begin(), data.rows.end(), [&](QStringView row) {
                              return lineFields(row, separatorText, columns).size() == columns;
                          });
        if (!even || readAlike(text, labelled, separator, chosen))
            continue;
        if (const std::optional<QString> refusal = search.refusal(text, labelled, separator))
            return fitsAt(separator, tick) + refusedAsWell(*refusal, tick);
    }
    return {};
}

// Whether the text holds more rows than a data set takes at every separator, with a labels line or
// without: then it fits none.
bool overTheRowLimit(const QString& text)
{
    qsizetype labelsLines = 1;
    for (const SeparatorEnum separator : kTried)
        labelsLines =
            std::max(labelsLines, labelsLineOf(text, SeparatorToString(separator)).count(QStringLiteral("\n")) + 1);
    return linesWithText(text) - labelsLines > DataFileChecker::kMaxRows;
}

QString hintOf(const QString& message, const QString& text, bool hasLabels, SeparatorEnum chosen,
               std::optional<std::int32_t> terminalCount, const std::function<bool()>& stop)
{
    // A table in a border fits no separator until its border and bars are gone: that is the hint,
    // unless the message says it already. Its first lines and its last tell it.
    const qsizetype headEnd = lineEndAfter(text, 0, kBorderLines);
    const QString head = text.left(headEnd < 0 ? text.size() : headEnd);
    DataRows drawn = dataRows(head, SeparatorToString(chosen), hasLabels);
    if (!drawn.rows.isEmpty())
        drawn.rows << lastLineWithText(text);
    if (const std::optional<QString> box = refusal::boxTableRefusal(drawn.labelsLine, drawn.rows, hasLabels))
        return message.contains(*box) ? QString() : refusal::kParagraph + *box;
    SeparatorSearch search(message, terminalCount, stop);
    search.stopWhereAsked();
    if (!overTheRowLimit(text)) {
        if (const std::optional<SeparatorEnum> fitting = fittingSeparator(search, text, hasLabels, chosen))
            return fitsAt(*fitting, false);
        // A file with a labels line read without one (the page's default) fits nowhere until it is ticked.
        if (!hasLabels)
            if (const std::optional<SeparatorEnum> fitting = fittingSeparator(search, text, true, chosen))
                return fitsAt(*fitting, true);
        const QString unnamed = unnamedColumnHint(search, text, hasLabels, chosen);
        if (!unnamed.isEmpty())
            return unnamed;
    }
    const QString rowLimit = rowLimitHint(search, text, hasLabels, chosen);
    return !rowLimit.isEmpty() ? rowLimit : refusedThereHint(search, text, hasLabels, chosen, terminalCount);
}

}  // namespace

QString ValueCountSeparatorHint(const QString& pPath, bool pHasLabels, SeparatorEnum pChosen,
                                const QList<qsizetype>& pCounts)
{
    const std::optional<QString> text = readText(pPath);
    if (!text || pChosen == seNone)
        return {};
    const LocaleNumber number;
    for (const SeparatorEnum separator : othersThan(pChosen)) {
        const QString separatorText = SeparatorToString(separator);
        const DataRows data = dataRows(*text, separatorText, pHasLabels);
        const QList<QStringView> rows = data.rows.first(std::min<qsizetype>(data.rows.size(), kFirstLines));
        bool splits = !rows.isEmpty();
        for (qsizetype r = 0; splits && r < rows.size(); ++r) {
            const QList<QStringView> values = sampleValues(rows[r], separatorText);
            // Unticked, a first line of names is scored as a sample: the lines after it are numbers.
            splits = pCounts.contains(values.size()) &&
                     ((r == 0 && !pHasLabels) ||
                      std::all_of(values.begin(), values.end(), [&](QStringView v) { return number.read(v); }));
        }
        if (splits)
            return fitsAt(separator, false);
    }
    return {};
}

QString WithSeparatorHint(const QString& pMessage, const QString& pPath, bool pHasLabels, SeparatorEnum pChosen,
                          std::optional<std::int32_t> pTerminalCount, const std::function<bool()>& pStop)
{
    // A time series is one column: no separator splits it.
    if (pChosen == seNone)
        return pMessage;
    const std::optional<QString> text = readText(pPath);
    if (!text)
        return pMessage;
    try {
        return pMessage + hintOf(pMessage, *text, pHasLabels, pChosen, pTerminalCount, pStop);
    } catch (const SearchStopped&) {
        return pMessage;
    }
}

}  // namespace datafile
