/*
 * Runs one evolution from the command line: opens the run file, evolves it, saves it and reports
 * the result. The command object is also the host that the evolution flow calls back, while a
 * CommandPanel takes the progress. Checks that can refuse the command come before the evolution,
 * and a refusal is thrown as CommandFailure and caught in RunEvolveCommand, which turns it into a
 * message and an exit code. Messages and progress go to standard error, and only the summary line
 * goes to standard output.
 */
#include "EvolveCommand.h"

#include "CommandPanel.h"
#include "ConsolePrompter.h"
#include "RunSummary.h"
#include "StopSignals.h"

#include "runcontrol/DLLcomm.h"
#include "runcontrol/EvolutionFlow.h"
#include "runcontrol/EvolveFF.h"
#include "runcontrol/RunParameters.h"
#include "runcontrol/RunResults.h"
#include "runcontrol/RunTexts.h"
#include "runcontrol/StopCondition.h"

#include "results/SharedRunStats.h"
#include "shell/core/ErrorReport.h"
#include "shell/core/RunFileStamp.h"
#include "shell/core/RunFiles.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/ShellContext.h"
#include "shell/core/VariantNumbers.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "platform/SameFile.h"
#include "utilities/FileErrors.h"
#include "utilities/NumberedError.h"
#include "utilities/PassOver.h"
#include "utilities/SessionFolders.h"

#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <optional>

namespace evolvecommand {

namespace {

const QString CommandSource = QStringLiteral("solvenar-evolve");

// A failure that ends the command with exit code 1 after its message.
struct CommandFailure {
    QString message;
};

[[noreturn]] void fail(const QString& pMessage)
{
    throw CommandFailure{pMessage};
}

// The run file a save would write may be written: a file there that the user may not change, or
// a folder that may not be written, is told before any evolution.
void checkWritable(const QString& pTarget)
{
    // A target that does not exist yet skips this test and depends on the folder test alone.
    if (QFileInfo::exists(pTarget) && !mayReplaceFile(pTarget))
        fail(readOnlyFileError(CommandSource, pTarget).description() +
             QStringLiteral(" Save the run into another file with --output."));
    const QString folder = QFileInfo(pTarget).absolutePath();
    if (const int refusal = folderRefusal(folder); refusal != 0)
        fail(fileError(refusal, CommandSource, folder).description());
}

void refuseOpenElsewhere(const QString& pPath)
{
    if (sessionfolders::IsOpenInAnotherSession(pPath))
        fail(QStringLiteral("The file ") + pPath + QStringLiteral(" is also open in another running Solvenar 3.0."));
}

// The stop condition and value the evolution takes: the one given, else the run's own; checked
// and corrected as the run panel checks its box.
struct StopChoice {
    std::int32_t condition = runcontrol::scGenerationNumber;
    double value = 0;
    QString text;
};

StopChoice stopChoice(const EvolveOptions& pOptions, Run& pRun)
{
    StopChoice choice;
    QString text;
    // Both branches end in text, so a value from the options passes the same check as one stored
    // in the run.
    if (pOptions.stopCondition) {
        choice.condition = *pOptions.stopCondition;
        text = runcontrol::NumberText(pOptions.stopValue);
    } else {
        choice.condition = shell::toLong(shell::GetParameter(QStringLiteral("run_status#EvolveUntil"), pRun));
        text = runcontrol::ParameterText(QStringLiteral("run_status#StopValue"), pRun);
    }
    const runcontrol::StopValueCheck check =
        runcontrol::CheckStopValue(text, choice.condition, runcontrol::NumberText(pRun.MaxFitness(dsTrainingSet)));
    // A negative value is refused even when the check gives no message; zero passes this test.
    if (!check.Message.isEmpty() || check.Value < 0)
        fail(check.Message.isEmpty() ? QStringLiteral("Invalid Stop Condition.") : check.Message);
    choice.value = check.Value;
    // The box of "Max. Fitness" shows the maximum.
    choice.text = choice.condition == runcontrol::scMaxFitness ? runcontrol::NumberText(pRun.MaxFitness(dsTrainingSet))
                                                               : check.Text;
    return choice;
}

std::optional<double> figureOf(double pValue)
{
    // NoValue is a marker and not a measurement, so it becomes an empty optional and is not
    // reported as a number.
    if (pValue == shell::NoValue)
        return std::nullopt;
    return pValue;
}

// Optimize needs a current model to start from, as the panel's button does.
bool hasReadyModel(Run& pRun)
{
    if (!pRun.HasModels())
        return false;
    const std::shared_ptr<Model> current = pRun.RunModels()->CurrentModel();
    return current && current->IsReady();
}

RunSummary summaryOf(Run& pRun, const QString& pPath, std::uint32_t pSeed, std::int64_t pGenerations)
{
    RunSummary summary;
    summary.run = QFileInfo(pPath).absoluteFilePath();
    summary.seed = pSeed;
    summary.generations = pGenerations;
    // A run without models has no current model to read, so the summary keeps only the path, seed
    // and generations.
    if (pRun.RunModels()->count() == 0)
        return summary;
    const std::shared_ptr<Model> model = pRun.RunModels()->CurrentModel();
    summary.trainingFitness = figureOf(model->TrainingFitness());
    summary.trainingRSquare = figureOf(model->TrainingRSquare());
    // Without a testing set the testing figures stay empty.
    if (pRun.GetDataSet(dsTestingSet) != nullptr) {
        summary.testingFitness = figureOf(model->TestingFitness());
        summary.testingRSquare = figureOf(model->TestingRSquare());
    }
    // Genes with random constants need the form that writes those constants too. simplified()
    // turns line breaks and runs of spaces into single spaces, so the model fits on one line of
    // the summary.
    summary.model =
        (model->RandomConstantsPerGene() > 0 ? model->ToKarvaWithRcs(Plain) : model->ToKarva(Plain)).simplified();
    return summary;
}

// Serves for one run: the four steps in run() share the fields and depend on their order. open()
// sets the run and target, evolve() the panel and seed, and finish() reads them all.
class EvolveCommand final : private runcontrol::IEvolutionHost {
public:
    explicit EvolveCommand(const EvolveOptions& pOptions) : options_(pOptions) {}

    int run()
    {
        open();
        evolve();
        const QString written = save();
        return finish(written);
    }

private:
    void open()
    {
        source_ = options_.run;
        if (!QFileInfo::exists(source_))
            fail(QStringLiteral("The file ") + source_ + QStringLiteral(" does not exist."));
        if (shell::GetRunFileVersion(source_) < shell::ProgramMajorVersion)
            fail(QStringLiteral("The file ") + source_ +
                 QStringLiteral(" is a run file of an older version: open it in Solvenar 3.0, which converts it."));
        target_ = options_.output.isEmpty() ? source_ : options_.output;
        // Compares the files themselves, so --output naming the source counts as saving in place.
        // That case needs one check for another session and one mark; a separate target gets its
        // own of each.
        const bool intoSource = platform::isOneOfFiles(target_, {source_});
        if (intoSource)
            refuseOpenElsewhere(source_);
        else if (QFileInfo::exists(target_))
            refuseOpenElsewhere(target_);
        checkWritable(target_);

        context_ = std::make_unique<shell::ShellContext>(shell::AppSettings::fromProgramFolder(),
                                                         std::make_unique<ConsolePrompter>());
        // The testing figures of a time series, as the program computes them.
        runcontrol::DLLcomm::Program().SetTimeSeriesTesting(&SharedRunStats::CalculateTimeSeriesTesting);
        // Taken before the copy: a change made meanwhile shows at the save.
        if (QFileInfo::exists(target_))
            targetStamp_ = shell::RunFileStamp::of(target_);
        run_ = shell::OpenRunFile(context_->fileShared(), source_);
        // The marks are members, so they last until the command object is destroyed, after the
        // save and the summary.
        sourceMark_ = std::make_unique<sessionfolders::OpenFileMark>(source_);
        if (!intoSource) {
            targetMark_ = std::make_unique<sessionfolders::OpenFileMark>(target_);
            run_->SetOriginalPath(target_);
        }
    }

    void evolve()
    {
        Run& run = *run_;
        if (options_.optimize && !hasReadyModel(run))
            fail(QStringLiteral("The run ") + run.Name() +
                 QStringLiteral(" has no current model to optimize: evolve it first."));
        const StopChoice stop = stopChoice(options_, run);
        // The seed returned here, not the option, is what the progress line and the summary show.
        seed_ = runcontrol::EvolutionDriverFor(run.Algorithm()).FixSeed(options_.seed);
        if (!options_.quiet) {
            std::fprintf(stderr, "Evolving %s with seed %u\n", qPrintable(source_), seed_);
            std::fflush(stderr);
        }
        // Must exist before Chain starts, because EngineStarting uses panel_ during the chain. It
        // keeps a reference to the complexity object of flow_.
        panel_ = std::make_unique<CommandPanel>(stop.condition, stop.value, flow_.Complexity(), options_.quiet);
        flow_.Chain(run_, *panel_, *this, options_.optimize);
        flow_.Complexity().EndChain();
        // Closes the bar's line, so that later messages start on a line of their own.
        panel_->FinishProgress();
        // Stores the figures in the run before save() writes it to the file.
        panel_->Figures().Save(run, stop.condition, stop.text);
    }

    // ---- the steps of a start (IEvolutionHost) ----
    shell::Prompter& HostPrompter() override { return context_->prompter(); }
    bool StopAsked() const override { return StopSignals::Received() != 0; }

    // A refused first start ends the command; a refused restart ends the chain, and the run is
    // saved.
    void StartRefused(const runcontrol::StepMessage& pMessage, bool pRestart) override
    {
        if (!pRestart)
            fail(pMessage.Text.isEmpty() ? QStringLiteral("The run's settings are not complete.") : pMessage.Text);
        PrintMessage(pMessage.Text);
    }

    void Starting() override {}

    void SeedRefused(const runcontrol::StepMessage& pMessage, bool pRestart) override
    {
        StartRefused(pMessage, pRestart);
    }

    // The flag is false for the first engine start and true for later ones: the counter is read,
    // then raised. EngineEnded therefore sees 1 while the first run ends.
    void EngineStarting() override { panel_->Figures().Start(*run_, engineCalls_++ > 0); }

    // An evolution that failed ends the command, or ends the chain after the first run.
    void EngineEnded(std::int32_t, const runcontrol::ResultHandling& pHandling,
                     const std::optional<runcontrol::TimeSeriesTestingTexts>&) override
    {
        if (pHandling.Kind != runcontrol::ResultKind::Message)
            return;
        // A failure in the first run throws, while one in a later run only prints its text and
        // leaves the earlier results to be saved.
        if (engineCalls_ == 1)
            fail(pHandling.Text);
        PrintMessage(pHandling.Text);
    }

    bool ChainGoesOn(runcontrol::ChainStep) override { return !StopAsked(); }

    // Saves the run as Save does; returns the file written. A target that another program changed
    // meanwhile is kept, and the run goes into a file of another name beside it, as the window's
    // question does by default.
    QString save()
    {
        Run& run = *run_;
        // The work file is brought up to date first, since SaveRunFile is given run.Path() as its
        // source.
        shell::SaveToWorkFile(context_->fileShared(), run);
        try {
            // The stamp taken in open() lets the save notice a target changed since then. It is
            // null when the target did not exist at that time.
            shell::SaveRunFile(run, run.Path(), target_, true, targetStamp_ ? &*targetStamp_ : nullptr);
            return target_;
        } catch (const NumberedError& error) {
            // Only the changed-file error leads to another name; any other error goes on to
            // RunEvolveCommand.
            if (error.number() != shell::RunFileChangedError)
                throw;
        }
        const QString other = shell::AnotherRunFileName(target_);
        PrintMessage(QStringLiteral("The file ") + target_ +
                     QStringLiteral(" was changed by another program after the run ") + run.Name() +
                     QStringLiteral(" was opened: the run is saved as ") + other + QStringLiteral("."));
        // The run's original path follows the file really written, and finish() gets the same name
        // for the summary.
        run.SetOriginalPath(other);
        shell::SaveRunFile(run, run.Path(), other, true);
        return other;
    }

    int finish(const QString& pWritten)
    {
        const RunSummary summary = summaryOf(*run_, pWritten, seed_, panel_->Generations());
        std::fprintf(stdout, "%s\n", SummaryLine(summary).toLocal8Bit().constData());
        std::fflush(stdout);
        int code = ExitCode::Done;
        if (!options_.summary.isEmpty()) {
            const QString failure = AppendSummaryRow(options_.summary, summary);
            if (!failure.isEmpty()) {
                PrintMessage(failure);
                // A failed summary row changes only the exit code: the run file is already written
                // and the summary line printed.
                code = ExitCode::Failed;
            }
        }
        // A stop signal outranks the code above, in the shell's convention: SIGINT, number 2,
        // gives 130. The run has still been saved and summarized.
        if (const int signal = StopSignals::Received(); signal != 0)
            return 128 + signal;
        return code;
    }

    shell::Prompter& prompter() { return context_->prompter(); }

    // Held by reference, so the caller's options must outlive the command; RunEvolveCommand
    // creates it as a temporary within its own call.
    const EvolveOptions& options_;
    QString source_;
    QString target_;
    std::optional<shell::RunFileStamp> targetStamp_;
    std::unique_ptr<shell::ShellContext> context_;
    std::shared_ptr<Run> run_;
    std::unique_ptr<sessionfolders::OpenFileMark> sourceMark_;
    std::unique_ptr<sessionfolders::OpenFileMark> targetMark_;
    // Declared before panel_ and so destroyed after it, which keeps the panel's reference to its
    // complexity object valid.
    runcontrol::EvolutionFlow flow_;
    int engineCalls_ = 0;
    std::unique_ptr<CommandPanel> panel_;
    std::uint32_t seed_ = 0;
};

}  // namespace

int RunEvolveCommand(const EvolveOptions& pOptions)
{
    // Declared outside the try block, so it lives through the whole command, including the
    // messages of the handlers.
    const StopSignals stopSignals;
    try {
        return EvolveCommand(pOptions).run();
    } catch (const CommandFailure& failure) {
        PrintMessage(failure.message);
    } catch (...) {
        // Must be called inside the handler, where the exception being handled can still be read.
        PrintMessage(shell::currentError().description());
    }
    return ExitCode::Failed;
}

}  // namespace evolvecommand
