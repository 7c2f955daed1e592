// Out-of-line destructors anchor the type information of the contracts in this library.
#include "datasets/ICloneableEx.h"
#include "datasets/IDataSet3.h"
#include "datasets/IExtraSet.h"
#include "datasets/IIsDirty.h"
#include "datasets/IIterator.h"

IDataSet3::~IDataSet3() = default;
IIterator::~IIterator() = default;
IIsDirty::~IIsDirty() = default;
IExtraSet::~IExtraSet() = default;
ICloneableEx::~ICloneableEx() = default;
