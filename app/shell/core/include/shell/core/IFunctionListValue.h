#pragma once

#include <QString>

namespace shell {

// A function list that the control binding fills from a run parameter. The list offers no reading
// of its value, so the binding never saves it.
class IFunctionListValue {
public:
    virtual ~IFunctionListValue() = default;

    // Loads the list from an XML text and redraws it; a text it cannot read is ignored.
    virtual void SetValue(const QString& pValue) = 0;
};

}  // namespace shell
