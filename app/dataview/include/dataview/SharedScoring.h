#pragma once

#include "platform/ScriptHost.h"

#include <QJSValue>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>

class QIODevice;
class Run;

namespace shell {
class Prompter;
}

namespace dataview {

// The script engine of a scoring form with the model program added once: each sample calls
// "qelModel" with an array of numbers, so no value of the input ever becomes script text.
class ScoringScript {
public:
    ScoringScript();

    platform::ScriptHost& host() { return host_; }
    // The model's output for the inputs; nullopt when the model fails, does not load or gives no
    // finite number.
    std::optional<double> evaluate(const QString& pCode, const std::vector<double>& pInputs);

private:
    void prepare(const QString& pCode);

    platform::ScriptHost host_;
    std::optional<QString> preparedCode_;
    QJSValue model_;
};

// Applying a run's current model to new data, one sample at a time.
namespace SharedScoring {

// The output of a failed sample.
inline constexpr char ErrorResult[] = "#ERROR";

// The model program of the run's current model from the program folder's JScript grammar; "" after
// showing the grammar's LastError in a critical box when the grammar does not load. Failures of
// the run or the model pass to the caller.
QString CreateModelCode(const std::shared_ptr<Run>& pRun, shell::Prompter& pPrompter);

// A value text as the model reads it: "," taken for ".", blanks around it allowed, then a plain
// decimal number (sign, digits, one ".", exponent). nullopt for anything else.
std::optional<double> SampleNumber(QString pText);

// Scores one sample and writes exactly one line, ended by CR LF, to pOutput: the row's values
// (when pIncludeTerminals) each followed by pSeparator except the last, then pSeparator and the
// output in the user's locale, or "#ERROR: " and the reason. Returns the output value (a double)
// or "#ERROR". A failed write throws.
QVariant EvaluateSample(int32_t pTerminalCount, const QStringList& pValues, bool pIncludeTerminals,
                        const QString& pSeparator, const QString& pCode, ScoringScript& pScript,
                        QIODevice& pOutput);

}  // namespace SharedScoring

}  // namespace dataview
