#pragma once

#include "utilities/DictionaryRecords.h"
#include "utilities/IDictionary.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>

// Reading and writing single run parameters by their text key ("set_gen#Head").
namespace objectmodel {

// The dictionary that pDictionary holds; raises 91 when it holds none.
IDictionary& requireDictionary(const std::shared_ptr<IDictionary>& pDictionary);

// The value stored under the key, or nullopt when the dictionary lacks it.
std::optional<QVariant> findParameter(IDictionary& dict, const QString& key);
// Replaces the value and type of the key, adding the key when it is absent.
void putParameter(IDictionary& dict, const QString& key, const QVariant& value, int32_t type);

// The value and type stored under the key, or nullopt when the dictionary lacks it.
std::optional<Quantity> storedQuantity(IDictionary& dict, const QString& key);
// Puts back what storedQuantity gave: that value and type, or no entry at all.
void restoreQuantity(IDictionary& dict, const QString& key, const std::optional<Quantity>& quantity);

// A value as a number: numbers as they are, Booleans 1 or 0, texts read with "." as decimal
// point; nullopt for anything else and for infinite or NaN results.
std::optional<double> numberOf(const QVariant& value);
// The same rounded half to even to a 32-bit whole number; nullopt outside its range.
std::optional<int32_t> wholeNumberOf(const QVariant& value);
// wholeNumberOf, raising the type error when the value is none.
int32_t requireWholeNumber(const QVariant& value, const QString& what);

}  // namespace objectmodel
