#pragma once

#include <QString>

class Run;

// Run parameters as the run panel reads them.
namespace runcontrol {

// The parameter's value as text, trimmed; "" for a missing key.
QString ParameterText(const QString& pKey, Run& pRun);
// A Boolean parameter: a number (not 0 is true) or the words True and False; a missing key is false.
bool ParameterFlag(const QString& pKey, Run& pRun);

}  // namespace runcontrol
