/*
 * Scores rows of value texts with the model's script and writes one output line for each.
 * SampleBlock collects rows through add and addEmptyLine, score sends the valid ones to
 * ScoringScript in one array, and writeNext then joins each row's stored text with its output or
 * error. EvaluateSample takes the same path with a block of one row. ScoringScript keeps the
 * loaded program between calls and loads it again when the code text changes or the engine was
 * stopped.
 */
#include "dataview/SharedScoring.h"

#include "codeview/Grammar.h"
#include "datasets/DataFileText.h"
#include "datasets/LocaleNumber.h"
#include "platform/ProgramFolder.h"
#include "shell/core/Prompter.h"
#include "utilities/FileErrors.h"

#include <QFileDevice>
#include <QIODevice>
#include <QJSEngine>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace dataview {

ScoringScript::ScoringScript() : host_(0) {}

namespace {

// Each sample's inputs in one array, which the model gets as its terminals.
const QString ModelPrologue = QStringLiteral("var t = [];");
// With a width of 3, the sample k = 2 takes the entries 6 to 8 of the inputs.
const QString ModelBody = QStringLiteral("for (var i = 0; i < width; ++i) t[i] = a[k * width + i]; r = p(t);");

}  // namespace

void ScoringScript::prepare(const QString& pCode)
{
    host_.reset();
    model_ = QJSValue();
    loop_.reset();
    // Kept even when the code does not load, so that the same faulty text is not loaded again for
    // each call; model_ then stays uncallable and the samples get no output.
    preparedCode_ = pCode;
    if (host_.addCode(pCode).ok) {
        const QJSValue function = host_.engine().globalObject().property(QStringLiteral("qelModel"));
        if (function.isCallable())
            model_ = function;
    }
}

std::optional<double> ScoringScript::evaluate(const QString& pCode, const std::vector<double>& pInputs)
{
    std::optional<double> output;
    evaluate(pCode, pInputs.data(), 1, pInputs.size(), &output);
    return output;
}

void ScoringScript::evaluate(const QString& pCode, const double* pInputs, size_t rows, size_t width,
                             std::optional<double>* pOutputs)
{
    results_.resize(rows);
    // Each turn runs from the first sample still open to the next one that stops the loop. If
    // sample 2 of 0 to 4 fails, 0 and 1 keep their results, 2 gets none and the next turn starts
    // at 3.
    for (size_t from = 0; from < rows;) {
        // The same text is mostly the same shared buffer: compare its address before its characters.
        if (!preparedCode_ || (preparedCode_->constData() != pCode.constData() && *preparedCode_ != pCode))
            prepare(pCode);
        // This can also happen in a later turn, when the program is added again after a stop and
        // does not load; outputs already set before from are kept.
        if (!model_.isCallable()) {
            std::fill(pOutputs + from, pOutputs + rows, std::nullopt);
            return;
        }
        // prepare drops the loop, which was built around the model of the program before.
        if (!loop_)
            loop_ = std::make_unique<platform::ScriptSampleLoop>(host_, ModelBody, model_, ModelPrologue);
        // Set again in each turn, because the loop may have just been rebuilt.
        loop_->setInputs(pInputs, rows, width);
        const platform::ScriptSampleLoop::Stop stop = loop_->run(results_.data(), from, rows, 1);
        for (size_t k = from; k < stop.at; ++k)
            pOutputs[k] = results_[k];
        if (stop.at >= rows)
            return;
        // A sample that fails or gives no finite number has no output.
        pOutputs[stop.at] = std::nullopt;
        // The next turn, or the next call if this was the last sample, sees no prepared code and
        // calls prepare. A sample that merely fails or gives no finite number keeps the loaded
        // program.
        if (stop.failed && stop.result.stop != platform::ScriptStop::None)
            preparedCode_.reset();  // a stopped engine may have lost the program: add it again
        from = stop.at + 1;
    }
}

namespace SharedScoring {

QString CreateModelCode(const std::shared_ptr<Run>& pRun, shell::Prompter& pPrompter)
{
    codeview::Grammar grammar;
    grammar.Init(platform::programFile(QStringLiteral("grammars/jscript_grm.xml")), pRun);
    if (!grammar.LastError().isEmpty()) {
        shell::MsgBox(pPrompter, grammar.LastError(), shell::MsgButtons::OK, shell::MsgIcon::Critical,
                      QStringLiteral("Solvenar 3.0"));
        return {};
    }
    return grammar.GenerateCode(false);
}

namespace {

constexpr char CountError[] = "#ERROR: INVALID NUMBER OF INDEPENDENT VARIABLES";
constexpr char SampleError[] = "#ERROR: INVALID SAMPLE";

std::optional<double> ReadSampleNumber(const LocaleNumber& pReader, const QString& pText)
{
    // Text without a comma is read in place, without a copy. "1,5" is read as 1.5, but "1,234.5"
    // becomes "1.234.5" and is no number.
    if (!pText.contains(u','))
        return pReader.read(QStringView(pText).trimmed());
    QString text = pText;
    text.replace(u',', u'.');
    return pReader.read(QStringView(text).trimmed());
}

}  // namespace

std::optional<double> SampleNumber(QString pText)
{
    return ReadSampleNumber(LocaleNumber(QLocale::c()), pText);
}

// The reader is fixed to the C locale, so values are read alike whatever the user's locale; the
// writer is left at its default, as it writes the output for the user.
SampleBlock::SampleBlock(int32_t pTerminalCount, bool pIncludeTerminals, QString pSeparator)
    : terminalCount_(pTerminalCount),
      includeTerminals_(pIncludeTerminals),
      separator_(std::move(pSeparator)),
      reader_(QLocale::c())
{
}

void SampleBlock::startRow()
{
    if (rows_ == 0) {
        // A new block: the lines of the last one are no longer written.
        texts_.clear();
        scoredRows_ = written_ = 0;
    }
    // The size of verdicts_ is room, not the number of rows, which is rows_. It grows from 8 by
    // doubling and is kept for later blocks, so entries from rows_ on may be left from an earlier
    // block.
    if (static_cast<size_t>(rows_) == verdicts_.size()) {
        verdicts_.resize(std::max<size_t>(8, 2 * verdicts_.size()));
        ends_.resize(verdicts_.size());
    }
}

void SampleBlock::addEmptyLine()
{
    startRow();
    // The end equals the end of the row before, so the row's text is empty.
    ends_[static_cast<size_t>(rows_)] = texts_.size();
    verdicts_[static_cast<size_t>(rows_++)] = Verdict::NoSample;
}

void SampleBlock::add(const QStringList& pValues)
{
    startRow();
    // The row's values as the line shows them, each but the last followed by the separator.
    bool countFailed = false;
    // With three terminals and ";", the values 1, 2, 3 give "1;2;3;" once the closing separator is
    // added. A row of only 1, 2 gives "1;2;;", and a fourth value is not shown.
    for (int32_t k = 0; k < terminalCount_; ++k) {
        if (k >= pValues.size()) {
            countFailed = true;
            break;
        }
        if (includeTerminals_) {
            texts_ += pValues[k];
            if (k != terminalCount_ - 1)
                texts_ += separator_;
        }
    }
    // The loop stops at the terminal count and does not see surplus values, so they are caught
    // here.
    if (pValues.size() != terminalCount_)
        countFailed = true;
    if (includeTerminals_)
        texts_ += separator_;
    ends_[static_cast<size_t>(rows_)] = texts_.size();

    Verdict verdict = countFailed ? Verdict::WrongCount : Verdict::Scored;
    if (!countFailed) {
        const size_t start = inputs_.size();
        for (const QString& text : pValues) {
            const std::optional<double> value = ReadSampleNumber(reader_, text);
            if (!value) {
                verdict = Verdict::NotANumber;
                // Takes back the numbers already read from this row. inputs_ must hold whole rows
                // only, since score divides its size by the width and writeNext matches outputs to
                // rows by order.
                inputs_.resize(start);
                break;
            }
            inputs_.push_back(*value);
        }
    }
    verdicts_[static_cast<size_t>(rows_++)] = verdict;
}

void SampleBlock::score(const QString& pCode, ScoringScript& pScript)
{
    const size_t width = static_cast<size_t>(std::max(terminalCount_, 0));
    // Without terminals inputs_ stays empty, so the valid rows are counted by their verdicts, up
    // to rows_ only. Otherwise, three rows of width 2 with one invalid leave 4 numbers, which make
    // 2 samples.
    const size_t scored =
        width == 0 ? static_cast<size_t>(std::count(verdicts_.begin(), verdicts_.begin() + rows_, Verdict::Scored))
                   : inputs_.size() / width;
    if (outputs_.size() < scored)
        outputs_.resize(scored);
    pScript.evaluate(pCode, inputs_.data(), scored, width, outputs_.data());
    inputs_.clear();
    scoredRows_ = rows_;
    // With rows_ at 0 the next row added starts a new block and clears the texts, so the lines
    // must be written before that.
    rows_ = 0;
    written_ = 0;
    nextOutput_ = 0;
    textStart_ = 0;
}

QVariant SampleBlock::writeNext(QIODevice& pOutput)
{
    // Call this only while pending() holds, as the index is not checked here. The row counts as
    // written even if the write below throws.
    const auto r = static_cast<size_t>(written_++);
    const qsizetype end = ends_[r];
    line_.clear();
    line_ += QStringView(texts_).mid(textStart_, end - textStart_);
    textStart_ = end;
    std::optional<double> output;
    switch (verdicts_[r]) {
    case Verdict::Scored:
        // Only valid rows have an output, so this index moves apart from the row's. If the first
        // and third rows are valid and the second is not, the third takes outputs_[1].
        output = outputs_[nextOutput_++];
        line_ += output ? writer_.write(*output) : QString::fromLatin1(SampleError);
        break;
    case Verdict::WrongCount:
        line_ += QLatin1String(CountError);
        break;
    case Verdict::NotANumber:
        line_ += QLatin1String(SampleError);
        break;
    case Verdict::NoSample:
        break;
    }
    line_ += QLatin1String("\r\n");
    const QByteArray bytes = line_.toUtf8();
    // A write of fewer bytes than the line holds counts as failed too.
    if (pOutput.write(bytes) != bytes.size()) {
        const auto* file = qobject_cast<QFileDevice*>(&pOutput);
        throw fileError(errno, QStringLiteral("EvaluateSample"), file != nullptr ? file->fileName() : QString());
    }
    if (verdicts_[r] == Verdict::NoSample)
        return {};
    return output ? QVariant(*output) : QVariant(QString::fromLatin1(ErrorResult));
}

QVariant EvaluateSample(int32_t pTerminalCount, const QStringList& pValues, bool pIncludeTerminals,
                        const QString& pSeparator, const QString& pCode, ScoringScript& pScript, QIODevice& pOutput)
{
    SampleBlock block(pTerminalCount, pIncludeTerminals, pSeparator);
    block.add(pValues);
    block.score(pCode, pScript);
    return block.writeNext(pOutput);
}

QString HeaderLine(const QStringList& pNames, bool pIncludeTerminals, const QString& pSeparator)
{
    const QString output = QStringLiteral("OUTPUT");
    // OUTPUT goes through labelsLine with the names, so that it is separated as they are.
    return pIncludeTerminals ? datafile::labelsLine(pNames + QStringList{output}, pSeparator) : output;
}

}  // namespace SharedScoring

}  // namespace dataview
