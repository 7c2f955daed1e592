/*
 * Scores single samples by running a model's generated script. CreateModelCode turns a run into
 * program text, ScoringScript loads that text and calls its qelModel function with an array of
 * inputs, and EvaluateSample reads a sample's values, has them scored and writes one output line.
 * A sample that cannot be scored does not end the run: its line carries an error text instead.
 * Only a failed write throws.
 */
#include "dataview/SharedScoring.h"

#include "codeview/Grammar.h"
#include "datasets/LocaleNumber.h"
#include "platform/ProgramFolder.h"
#include "shell/core/Prompter.h"
#include "utilities/FileErrors.h"

#include <QFileDevice>
#include <QIODevice>
#include <QJSEngine>
#include <QLocale>

#include <cerrno>
#include <cmath>

namespace dataview {

ScoringScript::ScoringScript() : host_(0) {}

// Clears model_ first, so a program that fails to load leaves no earlier function behind. The code
// is remembered even then, and evaluate does not load the same broken text again for each sample.
void ScoringScript::prepare(const QString& pCode)
{
    host_.reset();
    model_ = QJSValue();
    preparedCode_ = pCode;
    if (host_.addCode(pCode).ok) {
        const QJSValue function = host_.engine().globalObject().property(QStringLiteral("qelModel"));
        if (function.isCallable())
            model_ = function;
    }
}

std::optional<double> ScoringScript::evaluate(const QString& pCode, const std::vector<double>& pInputs)
{
    // The same text is mostly the same shared buffer: compare its address before its characters.
    if (!preparedCode_ || (preparedCode_->constData() != pCode.constData() && *preparedCode_ != pCode))
        prepare(pCode);
    if (!model_.isCallable())
        return std::nullopt;
    QJSValue terminals = host_.engine().newArray(static_cast<uint>(pInputs.size()));
    for (size_t k = 0; k < pInputs.size(); ++k)
        terminals.setProperty(static_cast<quint32>(k), pInputs[k]);
    const platform::ScriptResult result = host_.call(model_, {terminals});
    if (result.stop != platform::ScriptStop::None)
        preparedCode_.reset();  // a stopped engine may have lost the program: add it again
    if (!result.ok || !result.value.isNumber())
        return std::nullopt;
    // The script may divide by zero or overflow; infinity and NaN count as no result.
    const double value = result.value.toNumber();
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

namespace SharedScoring {

// An empty result means that the grammar failed to load and that the user has already been told
// why.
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

// Comma and point both serve as the decimal separator whatever the system's locale: "1,5" and
// "1.5" read alike. A comma is therefore never a thousands separator, and "1,234" is read as
// "1.234".
std::optional<double> SampleNumber(QString pText)
{
    pText.replace(u',', u'.');
    return LocaleNumber(QLocale::c()).read(QStringView(pText).trimmed());
}

QVariant EvaluateSample(int32_t pTerminalCount, const QStringList& pValues, bool pIncludeTerminals,
                        const QString& pSeparator, const QString& pCode, ScoringScript& pScript, QIODevice& pOutput)
{
    QString row;
    bool countFailed = false;
    // Copies the values as they were read. With three inputs and only "a" and "b" given, the row
    // becomes "a;b;" and the separator added below makes it "a;b;;", so the error text still
    // stands in the fourth column. Values beyond the third are left out.
    for (int32_t k = 0; k < pTerminalCount; ++k) {
        if (k >= pValues.size()) {
            countFailed = true;
            break;
        }
        if (pIncludeTerminals) {
            row += pValues[k];
            if (k != pTerminalCount - 1)
                row += pSeparator;
        }
    }
    if (pValues.size() != pTerminalCount)
        countFailed = true;

    std::optional<double> output;
    if (!countFailed) {
        std::vector<double> inputs;
        inputs.reserve(static_cast<size_t>(pTerminalCount));
        for (const QString& text : pValues) {
            const std::optional<double> value = SampleNumber(text);
            if (!value)
                break;
            inputs.push_back(*value);
        }
        // Falls short when a value was no number; the script is then not called and the line says
        // INVALID SAMPLE.
        if (inputs.size() == static_cast<size_t>(pTerminalCount))
            output = pScript.evaluate(pCode, inputs);
    }

    QString line = pIncludeTerminals ? row + pSeparator : QString();
    if (output)
        line += LocaleNumber().write(*output);
    else if (countFailed)
        line += QStringLiteral("#ERROR: INVALID NUMBER OF INDEPENDENT VARIABLES");
    else
        line += QStringLiteral("#ERROR: INVALID SAMPLE");
    line += QStringLiteral("\r\n");
    const QByteArray bytes = line.toUtf8();
    if (pOutput.write(bytes) != bytes.size()) {
        const auto* file = qobject_cast<QFileDevice*>(&pOutput);
        throw fileError(errno, QStringLiteral("EvaluateSample"), file != nullptr ? file->fileName() : QString());
    }
    // A double for a scored sample and text for a failed one, so a caller can tell them apart by
    // type.
    return output ? QVariant(*output) : QVariant(QString::fromLatin1(ErrorResult));
}

}  // namespace SharedScoring

}  // namespace dataview
