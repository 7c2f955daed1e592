// The custom fitness block: the tryout of the body behind the Test button and the write-back of
// the body.
#include "SettingsPanel.h"

#include "config/core/CustomFitnessTest.h"
#include "config/core/SettingsFields.h"

#include "shell/Hourglass.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/VariantNumbers.h"

#include "datasets/IDataSet3.h"
#include "objectmodel/Run.h"
#include "platform/ScriptHost.h"
#include "utilities/NumberedError.h"
#include "utilities/PassOver.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace config {

// The checks run in order and each one that fails writes its message into txtErrors and returns,
// so the script is built and run only with a body and acceptable maximum fitness values. Anything
// thrown inside the lambda is caught by runReported, whose result then decides whether the closing
// error line is added.
void ctlSettings::cmdTestFunction_Click()
{
    const auto failed =
        shell::runReported(context_.errObj(), SettingsSource("cmdTestFunction_Click"), shell::OnFailure::Clear, [&] {
            const QString body = txtCustomFitnessFunction->toPlainText();
            if (IsEmptyBody(body)) {
                txtErrors->setPlainText(QStringLiteral("Function is empty."));
                return;
            }
            if (const std::optional<QString> message =
                    MaxFitnessMessage(OpVal(opvals::TrainMaxFitness)->text(), QStringLiteral("Training"))) {
                txtErrors->setPlainText(*message);
                return;
            }
            // isHidden asks whether the box itself was hidden, as ResetCustomFitnessFields does
            // for a run without a testing set; a box that is merely off screen because its parent
            // is not shown is still checked.
            if (QLineEdit& testing = *OpVal(opvals::TestMaxFitness); !testing.isHidden()) {
                if (const std::optional<QString> message =
                        MaxFitnessMessage(testing.text(), QStringLiteral("Testing"))) {
                    txtErrors->setPlainText(*message);
                    return;
                }
            }
            const shell::Hourglass hourglass;
            txtErrors->clear();
            // An empty or non-numeric limit is replaced in the box itself, so the user sees the
            // value used: "abc" becomes 1000 and the test goes on with 1000.
            QLineEdit& timeout = *OpVal(opvals::Timeout);
            if (timeout.text().isEmpty() || !shell::IsNumeric(timeout.text()))
                timeout.setText(QStringLiteral("1000"));
            const std::int32_t limit = shell::toLong(timeout.text());

            Run& run = BoundRun();
            CustomFitnessProgram program;
            {
                // The inner block lets go of the training set before the script runs; only the
                // finished program outlives it.
                const std::shared_ptr<IDataSet3> training = run.GetDataSet(dsTrainingSet);
                if (!training)
                    throw NumberedError(91, QString(),
                                        QStringLiteral("Object variable or With block variable not set"));
                const QVariant samples = shell::GetParameter(QStringLiteral("data#train_Samples"), run);
                if (!samples.isValid())
                    throw NumberedError(5, QString(), QStringLiteral("Invalid procedure call or argument"));
                program = BuildCustomFitnessProgram(*training, shell::toLong(samples),
                                                    run.ProblemCategory() == Classification,
                                                    shell::GetParameter(QStringLiteral("set_ff#Threshold"), run), body);
            }
            // Each test starts from a fresh script control; the host bounds the limit it is given.
            scTestFunction_ = std::make_unique<platform::ScriptHost>(limit);
            txtErrors->setPlainText(RunCustomFitnessProgram(program, *scTestFunction_));
        });
    // The line is appended to keep what the box already shows. After a failure past the clear
    // above, the box holds an empty first line and then this message.
    if (failed)
        txtErrors->setPlainText(txtErrors->toPlainText() + QStringLiteral("\nError evaluating function."));
}

void ctlSettings::txtCustomFitnessFunction_Change()
{
    passOver("marking the settings edited: an edit event has nowhere to report a failure", [&] {
        if (loading_)
            return;
        // A keystroke is no engine call: the current model is scored when the box is left.
        const FlagScope typing(typingFunction_);
        SettingsEdited();
    });
}

// Without the typing flag, SettingsEdited may now do the scoring that was held back at each
// keystroke. If it throws, the compile check is skipped.
void ctlSettings::txtCustomFitnessFunction_Left()
{
    passOver("marking the settings edited: an edit event has nowhere to report a failure", [&] {
        if (loading_)
            return;
        SettingsEdited();
        TellCompileError();
    });
}

// The error goes where the Test button writes its verdict; it goes again once the body compiles,
// unless the box shows another text by then.
void ctlSettings::TellCompileError()
{
    const QString body = txtCustomFitnessFunction->toPlainText();
    // An empty body counts as having no error, so erasing the code also withdraws an earlier
    // compile message.
    const std::optional<QString> error = IsEmptyBody(body) ? std::nullopt : shell::CustomFitnessCompileError(body);
    if (error) {
        txtErrors->setPlainText(*error);
        toldCompileError_ = *error;
    } else if (!toldCompileError_.isEmpty()) {
        if (txtErrors->toPlainText() == toldCompileError_)
            txtErrors->clear();
        // Forgotten even when the box shows another text, such as a test verdict, so that a later
        // body that compiles cannot clear a message this method did not write.
        toldCompileError_.clear();
    }
}

}  // namespace config
