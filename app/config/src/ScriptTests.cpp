// The script editor's tests of a UDF against the training set and of a DDF with the arguments
// 1, 2, ...
#include "config/frmScript.h"

#include "config/core/CustomFitnessTest.h"
#include "config/core/ScriptStorage.h"

#include "shell/core/ErrorReport.h"
#include "shell/core/Prompter.h"
#include "shell/core/ShellContext.h"
#include "shell/core/VariantNumbers.h"

#include "platform/ScriptHost.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <cmath>

namespace config {

namespace {

constexpr int ScriptTimeoutMs = 10000;
// Failures of the test itself stay below this number; script errors are above it.
constexpr long FirstScriptError = 520;

// A failure of the test: a script error with its line, or the test's own (513 to 517).
struct TestFailure {
    // line is 0 when the failure has no place in the script, as with the test's own failures.
    long number;
    int line;
    QString description;
};

[[noreturn]] void Fail(long pNumber, const char* pDescription)
{
    throw TestFailure{pNumber, 0, QString::fromLatin1(pDescription)};
}

// Turns a failed result into an exception, so that loading the code, calling it and checking its
// value all end in the one catch block of the test.
void Require(const platform::ScriptResult& pResult)
{
    if (!pResult.ok)
        throw TestFailure{pResult.number, pResult.line, pResult.description};
}

// The failure being handled, in the test's terms.
TestFailure CurrentFailure()
{
    // Rethrows the exception in flight to find its type, so this may be called only from within a
    // catch block; with no exception being handled, the bare throw ends the program.
    try {
        throw;
    } catch (const TestFailure& failure) {
        return failure;
    } catch (...) {
        const NumberedError error = shell::currentError();
        return {error.number(), 0, error.description()};
    }
}

QString FailureText(const TestFailure& pFailure)
{
    // Number 516 yields just its description, while 520 and above go through ScriptErrorText
    // together with the line.
    if (pFailure.number < FirstScriptError)
        return pFailure.description;
    return ScriptErrorText(pFailure.number, pFailure.line, pFailure.description);
}

QString ResultText(const QJSValue& pValue)
{
    // An undefined value would otherwise be shown as the word "undefined".
    return pValue.isUndefined() ? QString() : pValue.toString();
}

}  // namespace

void frmScript::CheckResult(const platform::ScriptResult& pResult, bool pUdf) const
{
    std::optional<double> number = platform::scriptValueToDouble(pResult.value);
    if (pUdf) {
        // Tested before the numeric check, so that a function without a return value gets its own
        // message instead of the one about non-numeric values.
        if (pResult.value.isUndefined())
            Fail(516, "The function must return a value.");
        if (!number)
            Fail(517, "The function must return a numeric value.");
    }
    // In JavaScript 1/0 gives Infinity and 0/0 gives NaN without raising an error, so Require lets
    // them pass and they are caught here. For a DDF these are the only checks: a value that is no
    // number is accepted.
    if (number && std::isinf(*number))
        Fail(515, "Division by zero or infinite result.");
    if (number && std::isnan(*number))
        Fail(513, "Undefined result.");
}

// Returns true only when the loop ran to its end without an error or a stop. The catch block takes
// every exception, so the flushing and SetTesting(false) below it also follow a failed test.
bool frmScript::TestUdf()
{
    SetTesting(true);
    stop_ = false;
    // Declared outside the try so that the catch block can name the sample. It stays 0 until the
    // storage is set up, so a failure there reads "Sample 0"; an error in the script's code itself
    // reads "Sample 1".
    std::int32_t sample = 0;
    bool passed = false;
    try {
        ClearOutput();
        PumpMessages();
        Output(QStringLiteral("Testing script..."));
        ScriptStorage storage;
        storage.Init(function_, run_, 1);
        sample = 1;
        platform::ScriptHost script(ScriptTimeoutMs);
        Require(script.addCode(storage.GetUDFScript()));
        Output(QStringLiteral("Running against the Training Set..."));
        PumpMessages();
        std::int32_t evaluated = 0;
        QString call;
        while (storage.GetNextUdfCallPlusData(call)) {
            const platform::ScriptResult result = script.eval(call);
            Require(result);
            // The number is padded to seven digits, so sample 12 shows as 0000012. The line is
            // written before the check, so the log also holds the value that made the test fail.
            Output(QStringLiteral("Sample %1 - Result: %2")
                       .arg(sample, 7, 10, QLatin1Char('0'))
                       .arg(ResultText(result.value)));
            CheckResult(result, true);
            ++evaluated;
            // Looked at after the sample has been counted: a stop seen after the third sample
            // reports 3 evaluated.
            if (stop_)
                break;
            PumpMessages();
            ++sample;
        }
        Output(QStringLiteral("Evaluated %1 samples without errors.").arg(evaluated));
        // A stopped test has not seen every sample: it fails, and says so.
        Output(stop_ ? QStringLiteral("Test stopped.") : QStringLiteral("The function is valid."));
        passed = !stop_;
    } catch (...) {
        Output(FailureText(CurrentFailure()) + QStringLiteral(" - Sample %1").arg(sample));
        Output(QStringLiteral("Invalid function."));
    }
    FlushOutput();
    SetTesting(false);
    // A close put off during the test is carried out here, once the loop is done. The result is
    // false even if all samples passed, so the caller does not go on as after a passed test. The
    // qualified call goes straight to the base class, past any override in frmScript.
    if (closeAfterTest_) {
        closeAfterTest_ = false;
        savePressed_ = false;
        QDialog::reject();
        return false;
    }
    return passed;
}

bool frmScript::TestDdf()
{
    ClearOutput();
    QCoreApplication::processEvents();
    const QString arity = txtArity->text();
    // An empty box or a 0 gets the message with the permitted range, other text that is no number,
    // such as "abc", the short one. Both return before any script is run.
    if (arity == u"0" || arity.isEmpty() || !shell::IsNumeric(arity)) {
        shell::MsgBox(context_.prompter(),
                      arity == u"0" || arity.isEmpty()
                          ? QStringLiteral("Arity is invalid. Please provide a value between 1 and 4")
                          : QStringLiteral("Invalid arity."),
                      shell::MsgButtons::OK, shell::MsgIcon::Information);
        txtArity->setFocus();
        return false;
    }
    try {
        Output(QStringLiteral("Testing DDF..."));
        // Must be set before Init, which is given function_.
        function_.ItemType = ftDDF;
        ScriptStorage storage;
        storage.Init(function_, run_, 1);
        platform::ScriptHost script(ScriptTimeoutMs);
        Require(script.addCode(storage.GetDDFScript()));
        QStringList arguments;
        // An arity of 3 with the symbol F makes the call F(1,2,3). The conversion stands inside
        // the try, so its failure is shown in the output like a script error.
        for (std::int32_t k = 1; k <= shell::toLong(arity); ++k)
            arguments << QString::number(k);
        const platform::ScriptResult result = script.eval(function_.Symbol + u'(' + arguments.join(u',') + u')');
        Require(result);
        // With false, an undefined or non-numeric result passes; only infinity and NaN fail the
        // DDF.
        CheckResult(result, false);
        Output(QStringLiteral("The DDF is valid."));
        FlushOutput();
        return true;
    } catch (...) {
        Output(FailureText(CurrentFailure()));
        Output(QStringLiteral("Invalid DDF."));
        FlushOutput();
        return false;
    }
}

}  // namespace config
