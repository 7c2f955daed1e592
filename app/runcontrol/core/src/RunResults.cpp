#include "runcontrol/RunResults.h"

#include "EvolveFF/EngineApi.h"

namespace runcontrol {

namespace {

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
    case EngineResult::Done:
    case EngineResult::HostStopped:
    case EngineResult::TestingStopped:
    case EngineResult::TestingUndefined:
    case EngineResult::InitialPopulationStopped:
        return {ResultKind::Processed, {}, MsgIcon::None};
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
    case EngineResult::OutOfMemory:
        return message(QStringLiteral("Out of memory.") + CrLf +
                           QStringLiteral("The run settings exceed the capabilities of the computer."),
                       MsgIcon::Critical);
    default:
        break;
    }
    if (pResult > 0)
        return {};
    return message(QStringLiteral("There was an error in the run (%1).").arg(pResult) + CrLf +
                       QStringLiteral("Restart the application before continuing."),
                   MsgIcon::Critical);
}

}  // namespace runcontrol
