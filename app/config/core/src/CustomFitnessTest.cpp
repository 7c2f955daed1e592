/*
 * Builds the script that tries out a user's fitness function on the first samples of a training
 * set, runs it, and turns the outcome into a sentence for the user. BuildCustomFitnessProgram
 * reads the target column and produces two texts: one that sets the targets, and one that sets the
 * model outputs and parameters and calls the function. RunCustomFitnessProgram must hand them to
 * the script host in that order, since the second may read the array the first one sets. Bad input
 * raises a NumberedError, while a failure of the evaluated text comes back as a message.
 * MaxFitnessMessage and IsEmptyBody check the texts of the panel on their own.
 */
#include "config/core/CustomFitnessTest.h"

#include "shell/core/VariantNumbers.h"

#include "datasets/IDataSet3.h"
#include "platform/LargerClass.h"
#include "platform/ScriptHost.h"
#include "utilities/NumberedError.h"

#include <QStringList>

#include <cmath>

namespace config {

namespace {

[[noreturn]] void Raise(long pNumber, const char* pDescription)
{
    throw NumberedError(pNumber, QString(), QString::fromLatin1(pDescription));
}

// A finite result of the sums, or 6 "Overflow".
double Finite(double pValue)
{
    // Not a number fails this test as well as infinity, so both raise 6.
    if (!std::isfinite(pValue))
        Raise(6, "Overflow");
    return pValue;
}

QString ThresholdText(const QVariant& pThreshold)
{
    if (!pThreshold.isValid())
        return {};
    const std::optional<double> value = shell::numberOf(pThreshold);
    if (!value)
        Raise(13, "Type mismatch");
    return platform::doubleToScriptLiteral(*value);
}

}  // namespace

double MajorityValue(double pTargetSum, std::int32_t pSamples, bool pClassification)
{
    // With targets of 0 and 1 the sum is the number of ones, which together with the sample count
    // tells the size of both classes.
    return pClassification ? platform::largerClassSize(pTargetSum, pSamples) : 0;
}

CustomFitnessProgram BuildCustomFitnessProgram(IDataSet3& pTraining, std::int32_t pSamples, bool pClassification,
                                               const QVariant& pThreshold, const QString& pBody)
{
    // This must precede the reads, which go up to row pSamples - 1; a count equal to the rows is
    // still allowed.
    if (pSamples < 0 || pSamples > pTraining.Rows())
        Raise(9, "Subscript out of range");
    // The mean and the variance divide by the count.
    if (pSamples == 0)
        Raise(11, "Division by zero");
    // The target is the last column, counted from 0.
    const std::int32_t target = pTraining.Columns() - 1;
    const QString threshold = ThresholdText(pThreshold);

    CustomFitnessProgram program;
    // The arrays are read as JSON: the script engine compiles a statement per sample slowly, while
    // the same array from one text is quick.
    QStringList targets;
    targets.reserve(pSamples);
    double sum = 0;
    for (std::int32_t i = 0; i < pSamples; ++i) {
        const double t = pTraining.GetItem(target, i);
        targets << platform::doubleToScriptLiteral(t);
        sum = Finite(sum + t);
    }
    program.addedCode = QStringLiteral("aOutputTarget = JSON.parse(\"[") + targets.join(u',') + QStringLiteral("]\");");
    const double mean = sum / pSamples;
    // The squares need the finished mean, hence a second pass. Targets 1, 2, 3 and 6 have the mean
    // 3, the squares 4 + 1 + 0 + 9 = 14 and, divided by all 4 samples, the variance 3.5.
    double squares = 0;
    double classSum = 0;
    for (std::int32_t i = 0; i < pSamples; ++i) {
        const double t = pTraining.GetItem(target, i);
        squares = Finite(squares + (t - mean) * (t - mean));
        classSum += t;
    }
    const double variance = squares / pSamples;
    const double majority = MajorityValue(classSum, pSamples, pClassification);

    QString& evaluated = program.evaluated;
    evaluated.reserve(pSamples * 2 + pBody.size() + 160);
    evaluated += QStringLiteral("aOutputModel = JSON.parse(\"[");
    // One zero per sample stands in for the model's outputs: three samples give [0,0,0].
    for (std::int32_t i = 0; i < pSamples; ++i)
        evaluated += i == 0 ? QStringLiteral("0") : QStringLiteral(",0");
    evaluated += QStringLiteral("]\");");
    // The user's function finds these by position, so their order is fixed: samples, mean,
    // variance, threshold, majority.
    evaluated +=
        QStringLiteral("params = new Array(%1, %2, %3, %4, %5);")
            .arg(QString::number(pSamples), platform::doubleToScriptLiteral(mean),
                 platform::doubleToScriptLiteral(variance), threshold, platform::doubleToScriptLiteral(majority));
    // The call may stand before the declaration because a script hoists function declarations, but
    // only within one evaluated text.
    evaluated += QStringLiteral("CustomFitness(params);") + shell::CustomFitnessDeclaration(pBody);
    return program;
}

std::optional<QString> MaxFitnessMessage(const QString& pText, const QString& pWhich)
{
    // An empty text gets a message, whereas a text that is no number raises 13; 0 itself is
    // refused below.
    if (pText.isEmpty())
        return QStringLiteral("Max. %1 Fitness is empty.").arg(pWhich);
    const std::optional<double> value = shell::numberOf(pText);
    if (!value)
        Raise(13, "Type mismatch");
    if (*value <= 0)
        return QStringLiteral("Max. %1 Fitness is invalid; must be greater than zero.").arg(pWhich);
    return std::nullopt;
}

bool IsEmptyBody(const QString& pBody)
{
    // Only the space counts as blank: a tab or a line break makes the body non-empty.
    for (const QChar c : pBody)
        if (c != u' ')
            return false;
    return true;
}

QString RunCustomFitnessProgram(const CustomFitnessProgram& pProgram, platform::ScriptHost& pScript)
{
    const platform::ScriptResult added = pScript.addCode(pProgram.addedCode);
    if (!added.ok)
        throw NumberedError(added.number, QString(), added.description);
    const platform::ScriptResult result = pScript.eval(pProgram.evaluated);
    if (!result.ok)
        return ScriptErrorText(result);
    // A result that is not a number at all, such as a text, passes as correct.
    if (result.value.isNumber()) {
        const double value = result.value.toNumber();
        if (std::isinf(value))
            return QStringLiteral("Division by zero or infinite result.");
        if (std::isnan(value))
            return QStringLiteral("Undefined result.");
    }
    return QStringLiteral("Correct function.");
}

}  // namespace config
