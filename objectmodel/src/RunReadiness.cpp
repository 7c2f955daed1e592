// Whether a run may evolve, and the best fitness its models can reach.
#include "objectmodel/Run.h"

#include "objectmodel/FunctionSet.h"

#include "datasets/IDataSet3.h"
#include "datasets/IExtraSet.h"
#include "utilities/DictionaryRecords.h"
#include "utilities/IDictionary.h"
#include "utilities/NumberedError.h"

#include "Parameters.h"
#include "Raise.h"
#include "ValueText.h"

#include <limits>

using namespace objectmodel;

namespace {

// The limit itself is allowed: IsReadyToRun accepts a count of 4096 and refuses 4097.
constexpr int32_t kMaxDynamicFunctions = 4096;

// A check that needs a parameter the run lacks.
struct MissingSetting {
    // The full "namespace#element" key, which IsReadyToRun puts into its message.
    QString key;
};

// Throws MissingSetting instead of answering an empty value, so a check can use the result
// directly. The handler is in IsReadyToRun, so a call from elsewhere needs a handler of its own.
QVariant required(IDictionary& dict, const QString& key)
{
    const std::optional<QVariant> value = findParameter(dict, key);
    if (!value)
        throw MissingSetting{key};
    return *value;
}

// Keeps two failures apart: an absent parameter leaves as MissingSetting, while one that is
// present but holds no number is raised as a type mismatch naming the key.
double requiredNumber(IDictionary& dict, const QString& key)
{
    const std::optional<double> number = numberOf(required(dict, key));
    if (!number)
        raiseTypeMismatch(key);
    return *number;
}

// The text of a value when it is no number.
std::optional<QString> notANumber(const QVariant& value)
{
    // The test runs on the text form, so a Boolean counts as the number 1 or 0. The same text is
    // handed back for the caller to append to its message.
    const QString text = valueText(value);
    if (numberOf(text))
        return std::nullopt;
    return text;
}

// Checks a bound of the constants, puts a bound of whole-number constants into the 32-bit range,
// and answers the refusal message.
std::optional<QString> checkBound(IDictionary& dict, const QString& key, const QString& message)
{
    const QVariant value = required(dict, key);
    if (const std::optional<QString> text = notANumber(value))
        return message + *text;
    // Only constant type "0" is limited here; with other types a fractional or very large bound
    // stays as it is.
    if (valueText(required(dict, QStringLiteral("set_ncs#NCtype"))) == QLatin1String("0") && !wholeNumberOf(value)) {
        // The sign alone picks the limit: 3e10 becomes 2147483647 and -3e10 becomes -2147483648.
        const int32_t limit =
            *numberOf(value) >= 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
        // This writes to the run's own dictionary, so asking whether a run is ready can change its
        // parameters. Later reads of the bound, such as the comparison in IsReadyToRun, see the
        // replaced value.
        putParameter(dict, key, limit, vbLong);
    }
    return std::nullopt;
}

}  // namespace

// The checks run in a fixed order and the first refusal ends them, so outError holds one message
// at most. When the run is ready, outError is left untouched.
bool Run::IsReadyToRun(QString& outError)
{
    try {
        IDictionary& dict = dictionary();
        // The bounds are looked at only for this algorithm; a run with another one may lack them
        // or hold text there and still pass.
        if (Algorithm() == atBasicRand) {
            for (const auto& [key, message] :
                 {std::pair{QStringLiteral("set_ncs#NClbound"),
                            QStringLiteral("The Random Constants Lower Bound is invalid: ")},
                  std::pair{QStringLiteral("set_ncs#NCubound"),
                            QStringLiteral("The Random Constants Upper Bound is invalid: ")}})
                if (const std::optional<QString> refusal = checkBound(dict, key, message)) {
                    outError = *refusal;
                    return false;
                }
            // Must follow the loop above, which has checked both bounds and limited them where
            // needed. Equal bounds pass: only an upper bound strictly below the lower one is
            // refused.
            if (requiredNumber(dict, QStringLiteral("set_ncs#NCubound")) <
                requiredNumber(dict, QStringLiteral("set_ncs#NClbound"))) {
                outError = QStringLiteral(
                    "The value of the Random Constants Upper Bound\r\nis lower than the value of the Lower Bound.");
                return false;
            }
        }
        // The threshold is required for classification only, so its absence does not stop runs of
        // other categories.
        if (ProblemCategory() == Classification)
            if (const std::optional<QString> text = notANumber(required(dict, QStringLiteral("set_ff#Threshold")))) {
                outError = QStringLiteral("The 0/1 Rounding Threshold is invalid: ") + *text;
                return false;
            }
        // The leading :: names the class; inside a member of Run the plain name means the method
        // FunctionSet().
        const std::shared_ptr<::FunctionSet> functions = FunctionSet();
        if (!functions->HasSelectedDynamicItem()) {
            outError = QStringLiteral("Empty function set. Please choose a set of functions for modeling your data.");
            return false;
        }
        if (functions->DynamicFunctionsCount() > kMaxDynamicFunctions) {
            outError = QStringLiteral("Invalid Function Set. Please reduce the number of functions or its weights.");
            return false;
        }
        // The result is dropped on purpose: the call throws MissingSetting when the error type is
        // absent, before ErrorType() is asked for it.
        required(dict, QStringLiteral("set_ff#ErrorType"));
        const TypeOfErrorEnum errorType = ErrorType();
        // Only the composite error types use the two settings, so the others may lack them. The
        // comparison is strict: a range of 0.01 with a precision of 0.01 is refused. Writing it as
        // a negated "greater than" also refuses a NaN.
        if ((errorType == RelativeComposite || errorType == AbsoluteComposite) &&
            !(requiredNumber(dict, QStringLiteral("set_ff#SelectionRange")) >
              requiredNumber(dict, QStringLiteral("set_ff#Precision")))) {
            outError = QStringLiteral("The Selection Range must be greater than the Precision.");
            return false;
        }
        return true;
    } catch (const MissingSetting& missing) {
        outError = QStringLiteral("The run has no setting %1.").arg(missing.key);
    } catch (const NumberedError& error) {
        outError = error.description();
    } catch (const std::exception&) {
    }
    // Reached from the handlers. After an exception that is neither a MissingSetting nor a
    // NumberedError, outError still holds what the caller passed in.
    return false;
}

// Settles the number of samples first and then lets the error type decide how it counts. With 150
// training samples and a selection range of 100, a composite type gives 15000 and a simple type
// 150.
double Run::MaxFitness(DataSetEnum pSampleSet)
{
    IDictionary& dict = dictionary();
    const bool training = pSampleSet == dsTrainingSet;
    double samples = 0;
    if (training) {
        samples = requireWholeNumber(dict.GetValue(QStringLiteral("data#train_Samples")).Value,
                                     QStringLiteral("data#train_Samples"));
    } else if (ProblemCategory() == TimeSeries) {
        // A time series takes its count from the training set object, not from data#test_Samples.
        // The cast gives null both without a training set and for one that is no IExtraSet; either
        // way rows is 0 and samples becomes -1.
        auto* extra = dynamic_cast<IExtraSet*>(trainingSet_.get());
        const int32_t rows = extra ? extra->Rows() : 0;
        samples = rows > 0 ? rows : -1;
    } else {
        samples = requireWholeNumber(dict.GetValue(QStringLiteral("data#test_Samples")).Value,
                                     QStringLiteral("data#test_Samples"));
    }

    const std::optional<QVariant> type = findParameter(dict, QStringLiteral("set_ff#ErrorType"));
    // A run without an error type is treated as RelativeComposite, while a type that is present
    // must be a whole number.
    switch (type ? requireWholeNumber(*type, QStringLiteral("set_ff#ErrorType")) : RelativeComposite) {
    case RelativeComposite:
    case AbsoluteComposite: {
        const std::optional<QVariant> range = findParameter(dict, QStringLiteral("set_ff#SelectionRange"));
        // A missing range gives 0, but a range that is no number raises a type mismatch.
        if (!range)
            return 0;
        const std::optional<double> number = numberOf(*range);
        if (!number)
            raiseTypeMismatch(QStringLiteral("set_ff#SelectionRange"));
        return *number * samples;
    }
    case RelativeSimple:
    case AbsoluteSimple:
    case NumberOfHits:
        return samples;
    // The maximum is read as it stands and not multiplied by the samples; training and testing
    // have separate keys. A missing or non-numeric value gives 0.
    case Custom: {
        const QString key =
            training ? QStringLiteral("set_ff#CFFTrainMaxFitness") : QStringLiteral("set_ff#CFFTestMaxFitness");
        const std::optional<QVariant> value = findParameter(dict, key);
        return value ? numberOf(*value).value_or(0) : 0;
    }
    default:
        // Any other error type has a fixed maximum that does not depend on the number of samples.
        return 1000;
    }
}
