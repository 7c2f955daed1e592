#include "GrammarErrors.h"

#include "runreaders/RunValue.h"
#include "utilities/NumberedError.h"

#include <QVariant>

namespace codeview {

void raiseGrammarError(long number, const QString& description)
{
    throw NumberedError(number, QStringLiteral("Grammar"), description);
}

int32_t grammarWholeNumber(const QString& text, int32_t minimum, int32_t maximum)
{
    const std::optional<int32_t> number = platform::toLong(QVariant(text));
    if (!number || *number < minimum || *number > maximum)
        raiseGrammarError(TypeMismatch, QStringLiteral("Type mismatch"));
    return *number;
}

}  // namespace codeview
