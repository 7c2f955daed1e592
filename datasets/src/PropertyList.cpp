/*
 * Keeps text values under text keys in a list whose order matters, and looks a key up by walking
 * that list. set() holds a key to one entry, and whole() builds on get() to read a value as a
 * 32-bit number.
 */
#include "datasets/PropertyList.h"

#include "datasets/DataSetErrors.h"
#include "datasets/LocaleNumber.h"
#include "datasets/RoundHalfEven.h"

#include <algorithm>

void PropertyList::set(const QString& key, const QString& value, Existing existing)
{
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) { return entry.first == key; });
    if (found == entries_.end()) {
        entries_.append({key, value});
    } else if (existing == Existing::KeepPlace) {
        found->second = value;
    } else {
        // Moves the key to the end of the order; the erase invalidates `found`, so the new entry
        // is built from the arguments.
        entries_.erase(found);
        entries_.append({key, value});
    }
}

// The reference points into the list, so a later set() can invalidate it.
const QString& PropertyList::get(const QString& key) const
{
    for (const auto& [name, value] : entries_) {
        if (name == key)
            return value;
    }
    throw NumberedError(PropertyNotFound, QStringLiteral("GetProperty"),
                        QStringLiteral("The property \"%1\" is not set.").arg(key));
}

std::int32_t PropertyList::whole(const QString& key) const
{
    return reportFailureAs(TransformationFailed, [&] {
        const QString& text = get(key);
        // Trimmed first, because LocaleNumber::read refuses blanks around a number.
        const std::optional<double> value = LocaleNumber().read(text.trimmed());
        // Fractions are rounded, not refused: 2.5 gives 2 and 3.5 gives 4. Text that is no number
        // and a value outside 32 bits both end in the error below.
        const std::optional<std::int32_t> number = value ? roundToLong(*value) : std::nullopt;
        if (!number)
            throw NumberedError(TransformationFailed, QStringLiteral("FormatDataAs"),
                                QStringLiteral("The property \"%1\" is no whole number: %2").arg(key, text));
        return *number;
    });
}
