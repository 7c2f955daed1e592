#pragma once

#include "objectmodel/Export.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The untyped core of KeyedCollection: entries in order, each with an optional text key that is
// compared without regard to case.
//
// Errors: 9 for a position outside the collection, 5 for a key it does not hold, 457 for a key it
// holds already, 91 for an entry without an object.
class MARROWIN_EXPORT KeyedEntries {
public:
    std::int32_t count() const { return static_cast<std::int32_t>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    // The index, from 0, of a position counted from 1.
    std::size_t indexOf(std::int32_t pPosition) const;
    // The index of the entry with that key.
    std::size_t indexOf(const QString& pKey) const;
    void removeAt(std::size_t pIndex);

protected:
    // Appends under the key; an empty key appends without one.
    void append(std::shared_ptr<void> pItem, const QString& pKey);
    // Puts an object without a key in the place of the entry at the index.
    void replaceAt(std::size_t pIndex, std::shared_ptr<void> pItem);
    const std::shared_ptr<void>& at(std::size_t pIndex) const { return entries_[pIndex].item; }

private:
    struct Entry {
        QString key;
        std::shared_ptr<void> item;
    };
    std::vector<Entry> entries_;
};

// An ordered collection of shared objects, positions from 1, each with an optional text key.
template <typename T>
class KeyedCollection : public KeyedEntries {
public:
    std::shared_ptr<T> Item(std::int32_t pPosition) const { return itemAt(indexOf(pPosition)); }
    std::shared_ptr<T> Item(const QString& pKey) const { return itemAt(indexOf(pKey)); }
    std::shared_ptr<T> itemAt(std::size_t pIndex) const { return std::static_pointer_cast<T>(at(pIndex)); }
    std::shared_ptr<T> last() const { return Item(count()); }
    void add(std::shared_ptr<T> pItem, const QString& pKey = {}) { append(std::move(pItem), pKey); }
    void replace(std::size_t pIndex, std::shared_ptr<T> pItem) { replaceAt(pIndex, std::move(pItem)); }
    // The objects in order.
    std::vector<std::shared_ptr<T>> items() const
    {
        std::vector<std::shared_ptr<T>> all;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count()); ++i)
            all.push_back(itemAt(i));
        return all;
    }
};
