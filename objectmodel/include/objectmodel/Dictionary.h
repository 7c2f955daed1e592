#pragma once

#include "objectmodel/Export.h"

#include "utilities/ICloneable.h"
#include "utilities/IDictionary.h"
#include "utilities/IPersistable.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The run-parameter dictionary: entries in their order of insertion in a growable array, a cursor
// over them, linear search by key, a text and an XML form, and the run file's RunParameters table.
class MARROWIN_EXPORT Dictionary final : public IDictionary, public ICloneable, public IPersistable {
public:
    Dictionary() = default;

    ::Key Key() const override;
    void SetKey(const ::Key& pKey) override;
    Quantity Value() const override;
    void SetValue(const Quantity& pValue) override;
    bool BOF() const override;
    bool EOF_() const override;
    int32_t Growth() const override;
    void SetGrowth(int32_t pGrowth) override;
    int32_t Current() const override;
    void SetCurrent(int32_t pCurrent) override;
    int32_t Count() const override;
    QString Namespace() const override;
    QString Element() const override;
    QString KeyOrdinal() const override;

    void Init(int32_t pInitialSize, int32_t pGrowth = 50) override;
    void MoveNext() override;
    void MovePrevious() override;
    void MoveFirst() override;
    void MoveLast() override;
    void Add(const ::Key& pKey, const Quantity& pValue) override;
    void AddLong(const ::Key& pKey, int32_t pValue) override;
    void AddDouble(const ::Key& pKey, double pValue) override;
    void AddString(const ::Key& pKey, const QString& pValue) override;
    bool Find(const ::Key& pKey) override;
    bool FindOrdinal(const QString& pKeyOrdinal) override;
    Quantity GetValue(const QString& pKey) override;
    void Remove() override;
    void RemoveNameSpace(const QString& pNamespaceName) override;
    QString ToString() const override;
    QString ToXml(const QString& pRoot = QStringLiteral("root")) const override;
    void FromXml(const QString& pXml, bool IgnoreDuplicates = false) override;
    std::shared_ptr<ICloneable> Clone() override;
    int32_t BulkUpdateAdd(IDictionary& pIDict) override;
    bool KeyIsEqual(const ::Key& pKey1, const ::Key& pKey2) const override;
    ::Key CreateKey(const QString& pNamespace, const QString& pElement) const override;

    // The entries to and from table RunParameters; pStream holds the run file's open connection.
    bool Save(const QVariant& pStream, const QVariant& pParams) override;
    bool Load(const QVariant& pStream, const QVariant& pParams) override;

    // Slots of the item array, one more than the entries at least; for checks of its growth.
    int32_t SlotCount() const { return static_cast<int32_t>(items_.size()); }

private:
    // The entry at the cursor; raises 9 when the cursor is not on an entry or the empty slot.
    const Item& itemAtCursor() const;
    Item& entryAtCursor();
    // Index of the entry with that key, or -1.
    int32_t indexOf(const ::Key& pKey) const;
    // Appends after the refusal test; the cursor is left to the caller.
    void append(const ::Key& pKey, const Quantity& pValue);
    void removeAt(int32_t index);

    std::vector<Item> items_;
    int32_t count_ = 0;
    int32_t current_ = 0;
    int32_t initialSize_ = 0;
    int32_t growth_ = 50;
};
