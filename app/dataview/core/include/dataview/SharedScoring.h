#pragma once

#include "datasets/LocaleNumber.h"
#include "platform/ScriptHost.h"
#include "platform/ScriptSampleLoop.h"

#include <QJSValue>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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
    // The same for `rows` samples of `width` inputs each (pInputs[k * width + i]), in one call of
    // the script for the whole block where no sample stops it; each sample keeps the time-out of
    // its own.
    void evaluate(const QString& pCode, const double* pInputs, size_t rows, size_t width,
                  std::optional<double>* pOutputs);

private:
    void prepare(const QString& pCode);

    platform::ScriptHost host_;
    std::optional<QString> preparedCode_;
    QJSValue model_;
    std::unique_ptr<platform::ScriptSampleLoop> loop_;
    std::vector<double> results_;
};

// Applying a run's current model to new data, a sample or a block of samples at a time.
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

// Rows of a data file or table scored a block at a time: each row is checked as EvaluateSample
// checks it and the valid rows of the block go to the model in one script call; then each row's
// line, the one that EvaluateSample writes, is written in order, one row at a time.
class SampleBlock {
public:
    static constexpr int Rows = 512;

    SampleBlock(int32_t pTerminalCount, bool pIncludeTerminals, QString pSeparator);

    // Adds a row of value texts to the block being filled.
    void add(const QStringList& pValues);
    // Adds an input line that holds no sample (an empty line or a line of blanks): it is written as
    // an empty line, so that the output keeps one line for each input line.
    void addEmptyLine();
    bool full() const { return rows_ >= Rows; }
    // Whether rows were added since the last score.
    bool filled() const { return rows_ > 0; }
    // Scores the rows added; their lines wait for writeNext. Rows scored before and not written
    // are dropped.
    void score(const QString& pCode, ScoringScript& pScript);
    // Whether a scored row waits to be written.
    bool pending() const { return written_ < scoredRows_; }
    // Writes the next scored row's line and returns its result, as EvaluateSample does; an empty
    // line's result is an invalid QVariant. A failed write throws.
    QVariant writeNext(QIODevice& pOutput);

private:
    enum class Verdict : int8_t { Scored, WrongCount, NotANumber, NoSample };

    // Makes room for one more row and starts a new block after a score.
    void startRow();

    int32_t terminalCount_;
    bool includeTerminals_;
    QString separator_;
    LocaleNumber reader_;
    LocaleNumber writer_;
    int rows_ = 0;                                // added since the last score
    int scoredRows_ = 0;                          // scored by the last score
    int written_ = 0;                             // of those, written
    size_t nextOutput_ = 0;                       // the output of the next row with inputs
    qsizetype textStart_ = 0;                     // where the next row's text starts in texts_
    QString texts_;                               // the rows' values as their lines show them, one after another
    std::vector<Verdict> verdicts_;               // of each row
    std::vector<qsizetype> ends_;                 // where each row's text ends in texts_
    std::vector<double> inputs_;                  // the inputs of the rows with inputs, row by row
    std::vector<std::optional<double>> outputs_;  // of the rows with inputs
    QString line_;
};

// Scores one sample and writes exactly one line, ended by CR LF, to pOutput: the row's values
// (when pIncludeTerminals) each followed by pSeparator except the last, then pSeparator and the
// output in the user's locale, or "#ERROR: " and the reason. Returns the output value (a double)
// or "#ERROR". A failed write throws.
QVariant EvaluateSample(int32_t pTerminalCount, const QStringList& pValues, bool pIncludeTerminals,
                        const QString& pSeparator, const QString& pCode, ScoringScript& pScript, QIODevice& pOutput);

// The header line of a scoring output file, without its line end: the names of the independent
// variables and "OUTPUT" as a labels line of the separator (a name holding the separator, a quote
// or outer blanks in double quotes), or "OUTPUT" alone without the independent variables.
QString HeaderLine(const QStringList& pNames, bool pIncludeTerminals, const QString& pSeparator);

}  // namespace SharedScoring

}  // namespace dataview
