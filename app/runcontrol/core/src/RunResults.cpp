/*
 * Turns the number the engine returns from a run into what the caller has to do next. Codes of a
 * run that finished or was stopped give a plain processed result, and known failures give a
 * message with its text and icon. A code without a case of its own is judged by its sign after the
 * switch. The mapping keeps no state and shows nothing itself, so it can be called at any time
 * after static initialization.
 */
#include "runcontrol/RunResults.h"

#include "EvolveFF/EngineApi.h"

namespace runcontrol {

namespace {

// A constant built at run time, so code that runs during another unit's static initialization must
// not depend on it.
const QString CrLf = QStringLiteral("\r\n");

ResultHandling message(const QString& text, shell::MsgIcon icon)
{
    return {ResultKind::Message, text, icon};
}

}  // namespace

ResultHandling HandlingOfResult(std::int32_t pResult)
{
    using shell::MsgIcon;
    switch (pResult) {
    // A run that was stopped counts as processed just like one that is done: the empty text and
    // the None icon leave nothing to show.
    case EngineResult::Done:
    case EngineResult::HostStopped:
    case EngineResult::TestingStopped:
    case EngineResult::TestingUndefined:
    case EngineResult::InitialPopulationStopped:
        return {ResultKind::Processed, {}, MsgIcon::None};
    // Both codes share one text, so the user cannot tell from it which of the two came back.
    case EngineResult::UserFunctionsNotPrepared:
    case EngineResult::UserFunctionFailed:
        return message(QStringLiteral("UDF calculation errors.") + CrLf +
                           QStringLiteral("Please check the correctness of the UDFs."),
                       MsgIcon::Information);
    case EngineResult::ScriptStopped:
        return message(QStringLiteral("A script ran past its time-out or out of stack or memory.") + CrLf +
                           QStringLiteral("Please check the UDFs, the dynamic functions and the") + CrLf +
                           QStringLiteral("custom fitness function of the run."),
                       MsgIcon::Information);
    case EngineResult::NoInitialPopulation:
        return message(QStringLiteral("It wasn't possible to start the run after 1000 tries due") + CrLf +
                           QStringLiteral("to the values of the various settings. Try changing the") + CrLf +
                           QStringLiteral("Fitness Function or choosing a simpler architecture."),
                       MsgIcon::Information);
    // A setting the engine refuses: the settings that the run panel checks before a run are in
    // range, so what is left lies in the function set, the data or another setting.
    case EngineResult::SettingsNotRead:
        // The doubled line break sets the heading apart by a blank line, as in the zero-size
        // message below.
        return message(QStringLiteral("Wrong settings.") + CrLf + CrLf +
                           QStringLiteral("The engine could not read the settings of the run, or one of them") + CrLf +
                           QStringLiteral("is outside the range it accepts. Please check the Settings panel") + CrLf +
                           QStringLiteral("and the function set."),
                       MsgIcon::Exclamation);
    case EngineResult::ZeroSize:
        return message(QStringLiteral("Wrong settings.") + CrLf + CrLf +
                           QStringLiteral("A size the run needs is zero: the head size, the functions, the") + CrLf +
                           QStringLiteral("variables or the training samples, or, with random numerical") + CrLf +
                           QStringLiteral("constants, the Selection Range. Please check the Settings panel."),
                       MsgIcon::Exclamation);
    case EngineResult::SamplesNotRead:
        return message(QStringLiteral("The engine could not read the samples of the run: a sample count") + CrLf +
                           QStringLiteral("may exceed the rows of its data set, or a value is not a number.") + CrLf +
                           QStringLiteral("Please check the sample counts on the Settings panel and the data."),
                       MsgIcon::Exclamation);
    case EngineResult::OutOfMemory:
        return message(QStringLiteral("Out of memory.") + CrLf +
                           QStringLiteral("The run settings exceed the capabilities of the computer."),
                       MsgIcon::Critical);
    // Leaves the switch without an answer, so that the sign test below decides.
    default:
        break;
    }
    // An unlisted positive code gives a default ResultHandling with no text set here. An unlisted
    // zero or negative code falls through to the critical message, where for example -7 would read
    // "There was an error in the run (-7)."
    if (pResult > 0)
        return {};
    // The number is filled in before the strings are joined, so only the first sentence is
    // searched for the placeholder.
    return message(QStringLiteral("There was an error in the run (%1).").arg(pResult) + CrLf +
                       QStringLiteral("Restart the application before continuing."),
                   MsgIcon::Critical);
}

}  // namespace runcontrol
