/*
 * Reads a run parameter as trimmed text or as a flag, whichever type its stored value has.
 */
#include "runcontrol/RunParameters.h"

#include "shell/core/RunSharedFunctions.h"
#include "shell/core/VariantNumbers.h"

#include <optional>

namespace runcontrol {

QString ParameterText(const QString& pKey, Run& pRun)
{
    return shell::GetParameter(pKey, pRun).toString().trimmed();
}

bool ParameterFlag(const QString& pKey, Run& pRun)
{
    const QVariant value = shell::GetParameter(pKey, pRun);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Any nonzero number, -1 included, is true; other values count only as the word in any case.
    if (const std::optional<double> number = shell::numberOf(value))
        return *number != 0;
    return value.toString().trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

}  // namespace runcontrol
