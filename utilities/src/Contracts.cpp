// The contracts' destructors: their vtables and type information live in this library, so that
// casts between contracts work across library boundaries.
#include "utilities/ICloneable.h"
#include "utilities/IConnectable.h"
#include "utilities/IConstructor.h"
#include "utilities/IDictionary.h"
#include "utilities/IDisposable.h"
#include "utilities/IPersistable.h"

IPersistable::~IPersistable() = default;
ICloneable::~ICloneable() = default;
IConstructor::~IConstructor() = default;
IDisposable::~IDisposable() = default;
IConnectable::~IConnectable() = default;
IDictionary::~IDictionary() = default;
