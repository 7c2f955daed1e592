// The insertion-sequence tables of a run and the settings line of version-1 files.
#include "clsRun.h"

#include "ConverterErrors.h"
#include "VbConversions.h"
#include "v2LocaleSettings.h"

#include "datasets/RoundHalfEven.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>

namespace {

// Joining writes this many positions and a settings line must supply as many, while storeElements
// bounds its input by the array's own size.
constexpr int kStoredElements = 10;
// Must match the number of entries in takeOver: with a larger value the surplus std::function
// entries would be empty, and calling one throws, so every full line would return false.
constexpr int kSettingsFields = 24;

// No "@" follows the last number: 1 and 2 followed by eight zeros give "1@2@0@0@0@0@0@0@0@0".
QString joinElements(const clsRun::Elements& elements)
{
    QStringList pieces;
    for (int i = 0; i < kStoredElements; ++i)
        pieces.append(QString::number(elements[static_cast<size_t>(i)]));
    return pieces.join(u'@');
}

// One trailing "@" is dropped before the split, so "3@5@" stores 3 and 5 and leaves zeros in the
// other eight positions.
void storeElements(clsRun::Elements& elements, QString text)
{
    if (text.endsWith(u'@'))
        text.chop(1);
    // An empty text holds no piece at all.
    const QStringList pieces = text.isEmpty() ? QStringList() : text.split(u'@');
    // Clearing first keeps a shorter list from leaving numbers of the previous one behind it.
    for (int i = 0; i < kStoredElements; ++i)
        elements[static_cast<size_t>(i)] = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i >= static_cast<qsizetype>(elements.size()))
            hollowmere::raiseSubscriptOutOfRange();
        elements[static_cast<size_t>(i)] = hollowmere::textToLong(pieces[i]);
    }
}

// Ten whole numbers separated by "@"; nullopt when there are fewer.
std::optional<clsRun::Elements> tenElements(const QString& field)
{
    // Pieces past the tenth are ignored, so a trailing "@" after ten numbers does no harm here and
    // needs no chop.
    const QStringList pieces = field.split(u'@');
    if (pieces.size() < kStoredElements)
        return std::nullopt;
    clsRun::Elements elements{};
    for (int i = 0; i < kStoredElements; ++i)
        elements[static_cast<size_t>(i)] = hollowmere::textToLong(pieces[i]);
    return elements;
}

}  // namespace

QString clsRun::ISElements() const
{
    return joinElements(isElements_);
}

void clsRun::SetISElements(const QString& value)
{
    storeElements(isElements_, value);
}

QString clsRun::RISElements() const
{
    return joinElements(risElements_);
}

void clsRun::SetRISElements(const QString& value)
{
    storeElements(risElements_, value);
}

// Splits the line at "#" and hands field i to takeOver[i], which writes straight into the members.
// A false return therefore leaves the fields before the failing one changed: a line of five sound
// fields sets dataPath_ to head_ and then fails. Fields after the 24th are ignored. In the
// function set "T" becomes "G" and "P" becomes "^", so "TP+" is kept as "G^+".
bool clsRun::ConvertValues(const QString& Values)
{
    using hollowmere::textToLong;
    using v2LocaleSettings::LocaleTextToDouble;

    const QStringList fields = Values.split(u'#');
    const auto whole = [](const QString& field) { return textToLong(field); };
    const auto decimal = [](const QString& field) { return LocaleTextToDouble(field); };
    // Each field in turn; a missing one or one that does not convert ends the line.
    const std::function<void(const QString&)> takeOver[kSettingsFields] = {
        [&](const QString& f) { dataPath_ = f; },
        [&](const QString& f) { geracoes_ = whole(f); },
        [&](const QString& f) { genes_ = whole(f); },
        [&](const QString& f) { cromossomas_ = whole(f); },
        [&](const QString& f) { head_ = whole(f); },
        [&](const QString& f) { linkingCode_ = whole(f); },
        [&](const QString& f) { numeroResultadosExp_ = whole(f); },
        [&](const QString& f) { numeroResultadosValidar_ = whole(f); },
        [&](const QString& f) { numeroTerminais_ = whole(f); },
        [&](const QString& f) { precision_ = decimal(f); },
        [&](const QString& f) {
            // The error type is read as a decimal number and then rounded; a value without a
            // rounded result raises like any other field that does not convert.
            const std::optional<std::int32_t> type = roundToLong(decimal(f));
            if (!type)
                hollowmere::raiseOverflow();
            SetErrorType(*type);
        },
        [&](const QString& f) { selectionRange_ = decimal(f); },
        [&](const QString& f) { mutation_ = decimal(f); },
        [&](const QString& f) { onePointRec_ = decimal(f); },
        [&](const QString& f) { twoPointRec_ = decimal(f); },
        [&](const QString& f) { geneRec_ = decimal(f); },
        [&](const QString& f) { geneTransp_ = decimal(f); },
        [&](const QString& f) { functionSet_ = QString(f).replace(u'T', u'G').replace(u'P', u'^'); },
        [&](const QString& f) { isTranspRate_ = decimal(f); },
        [&](const QString& f) { numISElem_ = whole(f); },
        [&](const QString& f) {
            // All ten numbers are converted before the copy, so a list that fails leaves
            // isElements_ as it was.
            const std::optional<Elements> elements = tenElements(f);
            if (!elements)
                hollowmere::raiseSubscriptOutOfRange();
            std::copy_n(elements->begin(), kStoredElements, isElements_.begin());
        },
        [&](const QString& f) { risTranspRate_ = decimal(f); },
        [&](const QString& f) { numRISElem_ = whole(f); },
        [&](const QString& f) {
            const std::optional<Elements> elements = tenElements(f);
            if (!elements)
                hollowmere::raiseSubscriptOutOfRange();
            std::copy_n(elements->begin(), kStoredElements, risElements_.begin());
        },
    };
    try {
        for (int i = 0; i < kSettingsFields; ++i) {
            if (i >= fields.size())
                return false;
            takeOver[i](fields[i]);
        }
    } catch (const std::exception&) {
        // The number of the raised error is dropped here, so the caller cannot tell a short line
        // from a field that did not convert.
        return false;
    }
    // Reached only after all 24 fields were taken; none of them carries these three settings, so
    // they get fixed values.
    stopConditionIndex_ = 2;
    stopConditionValue_ = 1.0;
    showInteractive_ = true;
    return true;
}
