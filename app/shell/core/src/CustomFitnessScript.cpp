/*
 * Finds out whether a custom fitness body compiles by adding it, wrapped as a function, to a new
 * script host, and words a refusal as one line of text. A nullopt result means there is no error
 * to show, which includes a run that has no custom body to check.
 */
#include "shell/core/CustomFitnessScript.h"

#include "shell/core/RunSharedFunctions.h"
#include "shell/core/VariantNumbers.h"

#include "objectmodel/Run.h"
#include "objectmodel/RunEnums.h"

#include "platform/ScriptHost.h"

namespace shell {

QString CustomFitnessDeclaration(const QString& pBody)
{
    // The body starts on the declaration's own line, so a line number counted in the script is
    // also the line in the body.
    return QStringLiteral("function CustomFitness(aParameters){") + pBody + u'}';
}

QString ScriptErrorText(long pNumber, int pLine, const QString& pDescription)
{
    return QStringLiteral("Error %1 at line %2: %3").arg(pNumber).arg(pLine).arg(pDescription);
}

QString ScriptErrorText(const platform::ScriptResult& pResult)
{
    return ScriptErrorText(pResult.number, pResult.line, pResult.description);
}

std::optional<QString> CustomFitnessCompileError(const QString& pBody)
{
    platform::ScriptHost script;
    const platform::ScriptResult declared = script.addCode(CustomFitnessDeclaration(pBody));
    // The function is declared but not called here, so errors that arise only when it runs do not
    // show up.
    if (declared.ok)
        return std::nullopt;
    return ScriptErrorText(declared);
}

std::optional<QString> RunCustomFitnessCompileError(Run& pRun)
{
    const std::optional<double> errorType = numberOf(GetParameter(QStringLiteral("set_ff#ErrorType"), pRun));
    if (!errorType || *errorType != static_cast<double>(Custom))
        return std::nullopt;
    const QString body = GetParameter(QStringLiteral("set_ff#CustomFitnessFunction"), pRun).toString();
    if (body.isEmpty())
        return std::nullopt;
    return CustomFitnessCompileError(body);
}

}  // namespace shell
