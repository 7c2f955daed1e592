#pragma once

#include <QString>

#include <optional>

class Run;

namespace platform {
struct ScriptResult;
}

// The custom fitness function as the engine declares it, and whether its body compiles.
namespace shell {

// "function CustomFitness(aParameters){" body "}": the text the engine compiles.
QString CustomFitnessDeclaration(const QString& pBody);

// "Error " number " at line " line ": " description.
QString ScriptErrorText(long pNumber, int pLine, const QString& pDescription);
QString ScriptErrorText(const platform::ScriptResult& pResult);

// The script error of a body whose declaration does not compile (or whose code outside the
// function fails as it is declared), as ScriptErrorText; nullopt when it compiles.
std::optional<QString> CustomFitnessCompileError(const QString& pBody);

// The same for the run's own body when the run scores with the custom fitness function; nullopt
// under another fitness function or with an empty body (which ValidateCustomFitness tells).
std::optional<QString> RunCustomFitnessCompileError(Run& pRun);

}  // namespace shell
