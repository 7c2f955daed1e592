#pragma once

#include "utilities/DictionaryRecords.h"
#include "utilities/Export.h"
#include "utilities/ICloneable.h"

#include <QString>

#include <cstdint>
#include <memory>

// The run-parameter dictionary: entries in their order of insertion, unique keys (compared case-
// sensitively), walked with a cursor. Errors: 12000 "Key already exists in dictionary.", 12001
// "Out of bounds.", 12002 "Key not found." (source "Marrowin"), 42900 "Invalid XML.".
class QUESSLY_EXPORT IDictionary {
public:
    virtual ~IDictionary();

    virtual ::Key Key() const = 0;
    virtual void SetKey(const ::Key& pKey) = 0;
    virtual Quantity Value() const = 0;
    virtual void SetValue(const Quantity& pValue) = 0;
    virtual bool BOF() const = 0;
    // EOF is a macro of the C library.
    virtual bool EOF_() const = 0;
    virtual int32_t Growth() const = 0;
    virtual void SetGrowth(int32_t pGrowth) = 0;
    virtual int32_t Current() const = 0;
    // A position outside 0 .. Count() - 1 raises 12001.
    virtual void SetCurrent(int32_t pCurrent) = 0;
    virtual int32_t Count() const = 0;
    virtual QString Namespace() const = 0;
    virtual QString Element() const = 0;
    virtual QString KeyOrdinal() const = 0;

    virtual void Init(int32_t pInitialSize, int32_t pGrowth = 50) = 0;
    virtual void MoveNext() = 0;
    virtual void MovePrevious() = 0;
    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    virtual void Add(const ::Key& pKey, const Quantity& pValue) = 0;
    virtual void AddLong(const ::Key& pKey, int32_t pValue) = 0;
    virtual void AddDouble(const ::Key& pKey, double pValue) = 0;
    virtual void AddString(const ::Key& pKey, const QString& pValue) = 0;
    virtual bool Find(const ::Key& pKey) = 0;
    virtual bool FindOrdinal(const QString& pKeyOrdinal) = 0;
    // The entry's Quantity; a missing key raises 12002. The cursor moves to the entry.
    virtual Quantity GetValue(const QString& pKey) = 0;
    virtual void Remove() = 0;
    virtual void RemoveNameSpace(const QString& pNamespaceName) = 0;
    virtual QString ToString() const = 0;
    virtual QString ToXml(const QString& pRoot = QStringLiteral("root")) const = 0;
    virtual void FromXml(const QString& pXml, bool IgnoreDuplicates = false) = 0;
    // The same signature as ICloneable::Clone, so that one override serves both contracts; the
    // copy is an IDictionary (std::dynamic_pointer_cast).
    virtual std::shared_ptr<ICloneable> Clone() = 0;
    // Replaces the Quantity of every entry of pIDict whose key exists here and adds the others;
    // returns the number replaced. The cursor of pIDict is put back where it was.
    virtual int32_t BulkUpdateAdd(IDictionary& pIDict) = 0;
    virtual bool KeyIsEqual(const ::Key& pKey1, const ::Key& pKey2) const = 0;
    virtual ::Key CreateKey(const QString& pNamespace, const QString& pElement) const = 0;
};
