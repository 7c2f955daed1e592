/*
 * Keeps entries in the order they were added and finds them by position or by key. Both indexOf
 * forms turn what the caller names into the 0-based index that replaceAt and removeAt work on.
 */
#include "objectmodel/KeyedCollection.h"

#include "Raise.h"

#include <algorithm>

using namespace objectmodel;

size_t KeyedEntries::indexOf(int32_t pPosition) const
{
    // Positions run from 1 to count(), so position 1 gives index 0.
    if (pPosition < 1 || pPosition > count())
        raiseSubscriptOutOfRange();
    return static_cast<size_t>(pPosition - 1);
}

size_t KeyedEntries::indexOf(const QString& pKey) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        // Entries without a key are passed over, so an empty pKey finds nothing and raises.
        return !entry.key.isEmpty() && entry.key.compare(pKey, Qt::CaseInsensitive) == 0;
    });
    if (found == entries_.end())
        raiseInvalidArgument();
    return static_cast<size_t>(found - entries_.begin());
}

void KeyedEntries::append(std::shared_ptr<void> pItem, const QString& pKey)
{
    if (!pItem)
        raiseObjectNotSet();
    // Only real keys must be unique, ignoring case; many entries may have none.
    const bool taken = !pKey.isEmpty() && std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.key.compare(pKey, Qt::CaseInsensitive) == 0;
    });
    if (taken)
        raiseDuplicateKey();
    entries_.push_back(Entry{pKey, std::move(pItem)});
}

void KeyedEntries::replaceAt(size_t pIndex, std::shared_ptr<void> pItem)
{
    // The new entry has no key, so the old key no longer finds anything and may be used again.
    entries_.at(pIndex) = Entry{QString(), std::move(pItem)};
}

void KeyedEntries::removeAt(size_t pIndex)
{
    // Entries behind the removed one move down by one position; the index must be in range, as
    // erase does not check it.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pIndex));
}
