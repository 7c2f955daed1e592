/*
 * Keeps entries in the order they were added in one array and reads or changes them through a
 * cursor. The cursor ranges from -1, before the first entry, to count_, just after the last.
 * Additions run through append, which refuses a key already present, and key lookups share the
 * linear search in indexOf. Successful searches, additions and merges move the cursor, so a caller
 * that needs its position must remember it first.
 */
#include "objectmodel/Dictionary.h"

#include "Raise.h"
#include "ValueText.h"

#include <algorithm>

using namespace objectmodel;

namespace {

// The array grows by this many slots whatever Growth says.
constexpr int32_t kGrowthStep = 50;

const Item& emptySlot()
{
    static const Item empty;
    return empty;
}

}  // namespace

// ---- cursor and entry at the cursor ----

const Item& Dictionary::itemAtCursor() const
{
    // Reading before the first entry is an error, but reading after the last gives an empty item,
    // so a caller may still ask for key or value once EOF_ is true.
    if (current_ < 0)
        raiseSubscriptOutOfRange();
    if (current_ >= count_)
        return emptySlot();
    return items_[static_cast<size_t>(current_)];
}

Item& Dictionary::entryAtCursor()
{
    // Writing outside the entries would break the empty slot after the last one.
    if (current_ < 0 || current_ >= count_)
        raiseSubscriptOutOfRange();
    return items_[static_cast<size_t>(current_)];
}

::Key Dictionary::Key() const
{
    return itemAtCursor().Key;
}
void Dictionary::SetKey(const ::Key& pKey)
{
    entryAtCursor().Key = pKey;
}
Quantity Dictionary::Value() const
{
    return itemAtCursor().Value;
}
void Dictionary::SetValue(const Quantity& pValue)
{
    entryAtCursor().Value = pValue;
}
QString Dictionary::Namespace() const
{
    return itemAtCursor().Key.Namespace;
}
QString Dictionary::Element() const
{
    return itemAtCursor().Key.Element;
}

QString Dictionary::KeyOrdinal() const
{
    const ::Key& key = itemAtCursor().Key;
    return key.Namespace + QLatin1Char('#') + key.Element;
}

bool Dictionary::BOF() const
{
    return current_ < 0;
}
bool Dictionary::EOF_() const
{
    return current_ >= count_;
}
int32_t Dictionary::Growth() const
{
    return growth_;
}
void Dictionary::SetGrowth(int32_t pGrowth)
{
    growth_ = pGrowth;
}
int32_t Dictionary::Current() const
{
    return current_;
}
int32_t Dictionary::Count() const
{
    return count_;
}

void Dictionary::SetCurrent(int32_t pCurrent)
{
    if (pCurrent < 0 || pCurrent >= count_)
        raiseDictionaryError(ErrorOutOfBounds);
    current_ = pCurrent;
}

void Dictionary::MoveNext()
{
    if (current_ < count_)
        ++current_;
}

void Dictionary::MovePrevious()
{
    if (current_ >= 0)
        --current_;
}

void Dictionary::MoveFirst()
{
    // With no entries, position 0 equals count_, so EOF_ is true at once and a loop over the
    // entries never starts. MoveLast then gives -1, where BOF is true.
    current_ = 0;
}
void Dictionary::MoveLast()
{
    current_ = count_ - 1;
}

// ---- building ----

void Dictionary::Init(int32_t pInitialSize, int32_t pGrowth)
{
    initialSize_ = std::max(pInitialSize, 0);
    growth_ = pGrowth;
    // One slot more than asked for, so an empty slot remains behind the entries even when the
    // requested size is filled.
    items_.assign(static_cast<size_t>(initialSize_) + 1, Item{});
    count_ = 0;
    current_ = 0;
}

int32_t Dictionary::indexOf(const ::Key& pKey) const
{
    for (int32_t i = 0; i < count_; ++i)
        if (KeyIsEqual(items_[static_cast<size_t>(i)].Key, pKey))
            return i;
    return -1;
}

void Dictionary::append(const ::Key& pKey, const Quantity& pValue)
{
    if (indexOf(pKey) >= 0)
        raiseDictionaryError(ErrorKeyExists);
    // Grows while one free slot is still left: after Init(2, 50) the array has 3 slots, two
    // entries fit, and the third (2 + 1 >= 3) first extends it to 53.
    if (static_cast<size_t>(count_) + 1 >= items_.size())
        items_.resize(items_.size() + kGrowthStep);
    items_[static_cast<size_t>(count_)] = Item{pKey, pValue};
    ++count_;
}

void Dictionary::Add(const ::Key& pKey, const Quantity& pValue)
{
    append(pKey, pValue);
    current_ = count_;
}

void Dictionary::AddLong(const ::Key& pKey, int32_t pValue)
{
    append(pKey, Quantity{pValue, vbLong});
    // The cursor stays on the new entry here, whereas the other adding methods leave it after the
    // last one.
    current_ = count_ - 1;
}

void Dictionary::AddDouble(const ::Key& pKey, double pValue)
{
    append(pKey, Quantity{pValue, vbDouble});
    current_ = count_;
}

void Dictionary::AddString(const ::Key& pKey, const QString& pValue)
{
    append(pKey, Quantity{pValue, vbString});
    current_ = count_;
}

// ---- search ----

bool Dictionary::Find(const ::Key& pKey)
{
    const int32_t index = indexOf(pKey);
    if (index < 0)
        return false;
    current_ = index;
    return true;
}

bool Dictionary::FindOrdinal(const QString& pKeyOrdinal)
{
    if (pKeyOrdinal.isEmpty() || !pKeyOrdinal.contains(QLatin1Char('#')))
        return false;
    const QStringList parts = pKeyOrdinal.split(QLatin1Char('#'));
    // Only the first two parts count: "a#b#c" looks up namespace a and element b.
    return Find(CreateKey(parts.at(0), parts.at(1)));
}

Quantity Dictionary::GetValue(const QString& pKey)
{
    if (!FindOrdinal(pKey))
        raiseDictionaryError(ErrorKeyNotFound);
    return items_[static_cast<size_t>(current_)].Value;
}

bool Dictionary::KeyIsEqual(const ::Key& pKey1, const ::Key& pKey2) const
{
    return pKey1.Namespace == pKey2.Namespace && pKey1.Element == pKey2.Element;
}

::Key Dictionary::CreateKey(const QString& pNamespace, const QString& pElement) const
{
    return ::Key{pNamespace, pElement};
}

// ---- removing ----

void Dictionary::removeAt(int32_t index)
{
    const auto first = items_.begin() + index;
    // Later entries shift down one place and keep their order; the slot freed at the end is then
    // cleared. The cursor is left to the caller.
    std::move(first + 1, items_.begin() + count_, first);
    --count_;
    items_[static_cast<size_t>(count_)] = Item{};
}

void Dictionary::Remove()
{
    // Called only for its range check. The cursor keeps its number, so afterwards it stands on the
    // entry that followed, or at EOF_ if the last one was removed.
    entryAtCursor();
    removeAt(current_);
}

void Dictionary::RemoveNameSpace(const QString& pNamespaceName)
{
    // Runs backwards because removeAt shifts the later entries down; going forwards would skip the
    // one after each removal.
    for (int32_t i = count_ - 1; i >= 0; --i)
        if (items_[static_cast<size_t>(i)].Key.Namespace == pNamespaceName)
            removeAt(i);
    current_ = 0;
}

// ---- text form, copies, merging ----

QString Dictionary::ToString() const
{
    QString text;
    for (int32_t i = 0; i < count_; ++i) {
        const Item& item = items_[static_cast<size_t>(i)];
        text += QString::number(i) + QLatin1Char('\t') + QString::number(item.Value.Type) + QLatin1Char('\t') +
                item.Key.Namespace + QLatin1Char('#') + item.Key.Element + QStringLiteral("\t\t\t\t") +
                valueText(item.Value.Value) + QStringLiteral("\r\n");
    }
    return text;
}

std::shared_ptr<ICloneable> Dictionary::Clone()
{
    auto copy = std::make_shared<Dictionary>();
    copy->Init(initialSize_, growth_);
    copy->items_ = items_;
    copy->count_ = count_;
    copy->current_ = current_;
    return copy;
}

int32_t Dictionary::BulkUpdateAdd(IDictionary& pIDict)
{
    const int32_t remembered = pIDict.Current();
    int32_t replaced = 0;
    for (pIDict.MoveFirst(); !pIDict.EOF_(); pIDict.MoveNext()) {
        const ::Key key = pIDict.Key();
        // A known key takes over both value and type and counts towards the result; a new key is
        // appended and does not count. Either way this dictionary's own cursor moves.
        if (Find(key)) {
            items_[static_cast<size_t>(current_)].Value = pIDict.Value();
            ++replaced;
        } else {
            Add(key, pIDict.Value());
        }
    }
    // Put the other cursor back also when it stood before the first or after the last entry.
    if (remembered < 0) {
        // SetCurrent accepts only positions of entries, so the two outer positions are reached by
        // stepping over the edge.
        pIDict.MoveFirst();
        pIDict.MovePrevious();
    } else if (remembered >= pIDict.Count()) {
        pIDict.MoveLast();
        pIDict.MoveNext();
    } else {
        pIDict.SetCurrent(remembered);
    }
    return replaced;
}
