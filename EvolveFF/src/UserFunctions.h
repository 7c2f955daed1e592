#pragma once

#include "EngineDefs.h"
#include "SymbolTable.h"

#include "platform/ScriptHost.h"

#include <QString>

#include <memory>
#include <string>

namespace engine {

// Numbers in the engine's script texts: whole numbers in decimal; doubles with 16 significant
// digits, "." as the decimal point ("3.", "1.5e-005").
inline QString DoubleToScriptText(double value)
{
    return platform::doubleToScriptText(value);
}
inline QString LongToScriptText(Long value)
{
    return platform::longToScriptText(value);
}

// Evaluates every static user function on every sample of the data set (1 training, 2 testing) of
// the run file, read through the sample reader, into pValuesUDFs: 0; -4 when the evaluation cannot
// be prepared (script, reader, a source that does not load, too few samples); -6 when a function
// fails or gives no number; -12011 when a function ran past its time-out or exhausted the script
// engine's stack or memory.
Long EvaluateUserFunctions(const char* runPath, Long dataSetType);

// 0 at once without static user functions; otherwise EvaluateUserFunctions, once more when it
// fails other than by a stopped script, with the second result.
Long PrepareUserFunctionValues(const char* runPath, Long dataSetType);

// EvaluateUserFunctions on the samples of the sample matrix (its nTerminals input columns).
Long EvaluateUserFunctionsFromMatrix();

// Sets up the caller's script host (a time-out of 0 becomes 3000 ms for the rest of the call; the
// host stays stopped after its first stop) and loads the code of the dynamically defined
// functions: 0, -12005, or -12011 when the code ran past its time-out or exhausted the engine.
Long LoadDynamicFunctionCode(platform::ScriptHost& script);

// For the paths that compute every function node through a script host: a host set up and loaded
// by LoadDynamicFunctionCode when some function entry is a dynamically defined function, else
// none (its nodes are then computed as through a host, and the time-out is set all the same).
Long MakeDynamicFunctionScript(std::unique_ptr<platform::ScriptHost>& script);

// Whether some function entry is a dynamically defined function with script code.
bool HasDynamicFunctionCode();

// The first function entry whose Id is `functionId`, or null.
const SymbolRecord* FindFunctionRecord(Long functionId);

// Chromosome bestIndex as text: the symbol character of each function entry, "UDF" and the
// character of code u for user function u, "d" and the character of code j for every higher
// number, j counted from the first terminal.
std::string BestChromosomeText();

}  // namespace engine
