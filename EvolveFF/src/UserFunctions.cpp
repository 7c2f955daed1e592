#include "UserFunctions.h"

#include "Chromosome.h"
#include "EngineState.h"
#include "ScriptApplication.h"
#include "ScriptStops.h"
#include "RunFiles.h"

#include "runreaders/RunSampleReader.h"

#include <exception>
#include <memory>
#include <optional>

namespace engine {

namespace {

constexpr Long DynamicCodeTimeoutMs = 3000;

// "terminals = new Array();" followed by one assignment per input value.
class TerminalsText {
public:
    TerminalsText() : text_(QStringLiteral("terminals = new Array();")) {}
    void append(Long index, double value)
    {
        text_ += QStringLiteral("terminals[") + LongToScriptText(index) + QStringLiteral("]=") +
                 DoubleToScriptText(value) + u';';
    }
    const QString& text() const { return text_; }

private:
    QString text_;
};

const SymbolRecord& UserFunctionEntry(Long u)
{
    return state.symbols.symbolTable[static_cast<size_t>(state.symbols.nFunctions + u)];
}

// A script host set up with the run's time-out and the sources of the user functions; null when
// it cannot be created or a source does not load (noting a source stopped at a limit).
std::unique_ptr<platform::ScriptHost> UserFunctionScript()
{
    auto script = MakeScriptHost(state.settings.CFFTimeout);
    StopScriptAtFirstLimit(*script);
    for (Long u = 0; u < state.symbols.nUDFs; ++u) {
        if (!script->addCode(QString::fromStdString(UserFunctionEntry(u).Script)).ok) {
            NoteScriptStop(script.get());
            return nullptr;
        }
    }
    return script;
}

// The code of a failed evaluation of the user functions: ScriptStopped when a script stopped at a
// limit, else `code`.
Long UserFunctionFailure(const platform::ScriptHost* script, Long code)
{
    NoteScriptStop(script);
    return ScriptStopped() ? EngineResult::ScriptStopped : code;
}

// Every user function on sample s, after the sample's terminals; false when one fails.
bool EvaluateSample(platform::ScriptHost& script, const TerminalsText& terminals, Long s)
{
    double* values = state.pValuesUDFs.data() + static_cast<size_t>(s) * UserFunctionStride;
    for (Long u = 0; u < state.symbols.nUDFs; ++u) {
        const std::optional<double> value =
            script.evalNumber(terminals.text() + QString::fromStdString(UserFunctionEntry(u).Symbol) + "();");
        if (!value)
            return false;
        values[u] = *value;
    }
    return true;
}

}  // namespace

Long EvaluateUserFunctions(const char* runPath, Long dataSetType)
{
    try {
        platform::RunSampleReader reader;
        reader.Open(OpenRunFile(runPath), dataSetType, state.settings.nSamples);
        const std::unique_ptr<platform::ScriptHost> script = UserFunctionScript();
        if (!script)
            return UserFunctionFailure(nullptr, EngineResult::UserFunctionsNotPrepared);
        reader.Rewind();
        for (Long s = 0; s < state.settings.nSamples; ++s) {
            if (!reader.NextSample())
                return EngineResult::UserFunctionsNotPrepared;
            TerminalsText terminals;
            const Long columns = reader.ColumnCount();
            for (Long i = 1; i <= columns; ++i)
                terminals.append(i - 1, reader.Value(i));
            if (!EvaluateSample(*script, terminals, s))
                return UserFunctionFailure(script.get(), EngineResult::UserFunctionFailed);
        }
        return EngineResult::Done;
    } catch (const std::exception&) {
        return EngineResult::UserFunctionsNotPrepared;
    }
}

Long PrepareUserFunctionValues(const char* runPath, Long dataSetType)
{
    if (state.symbols.nUDFs < 1)
        return EngineResult::Done;
    // A script stopped at a limit would only be stopped again.
    const Long first = EvaluateUserFunctions(runPath, dataSetType);
    return first == EngineResult::Done || first == EngineResult::ScriptStopped ? first
                                                                                : EvaluateUserFunctions(runPath, dataSetType);
}

Long EvaluateUserFunctionsFromMatrix()
{
    if (state.symbols.nUDFs == 0)
        return EngineResult::Done;
    try {
        const std::unique_ptr<platform::ScriptHost> script = UserFunctionScript();
        if (!script)
            return UserFunctionFailure(nullptr, EngineResult::UserFunctionsNotPrepared);
        for (Long s = 0; s < state.settings.nSamples; ++s) {
            const double* row = state.sampleMatrix.row(s);
            TerminalsText terminals;
            for (Long i = 0; i < state.settings.nTerminals; ++i)
                terminals.append(i, row[i]);
            if (!EvaluateSample(*script, terminals, s))
                return UserFunctionFailure(script.get(), EngineResult::UserFunctionFailed);
        }
        return EngineResult::Done;
    } catch (const std::exception&) {
        return EngineResult::UserFunctionsNotPrepared;
    }
}

Long LoadDynamicFunctionCode(platform::ScriptHost& script)
{
    if (state.settings.CFFTimeout == 0)
        state.settings.CFFTimeout = DynamicCodeTimeoutMs;
    script.setTimeout(state.settings.CFFTimeout);
    StopScriptAtFirstLimit(script);
    for (Long f = 0; f < state.symbols.nFunctions; ++f) {
        const SymbolRecord& entry = state.symbols.symbolTable[static_cast<size_t>(f)];
        if (entry.ItemType == ftDDF && !entry.Script.empty() &&
            !script.addCode(QString::fromStdString(entry.Script)).ok) {
            NoteScriptStop(&script);
            return ScriptStopped() ? EngineResult::ScriptStopped : EngineResult::ScriptCodeNotLoaded;
        }
    }
    return EngineResult::Done;
}

Long MakeDynamicFunctionScript(std::unique_ptr<platform::ScriptHost>& script)
{
    bool dynamic = false;
    for (Long f = 0; f < state.symbols.nFunctions; ++f)
        dynamic = dynamic || state.symbols.symbolTable[static_cast<size_t>(f)].ItemType == ftDDF;
    if (!dynamic) {
        script.reset();
        if (state.settings.CFFTimeout == 0)
            state.settings.CFFTimeout = DynamicCodeTimeoutMs;
        return EngineResult::Done;
    }
    script = MakeScriptHost();
    return LoadDynamicFunctionCode(*script);
}

bool HasDynamicFunctionCode()
{
    for (Long f = 0; f < state.symbols.nFunctions; ++f) {
        const SymbolRecord& entry = state.symbols.symbolTable[static_cast<size_t>(f)];
        if (entry.ItemType == ftDDF && !entry.Script.empty())
            return true;
    }
    return false;
}

const SymbolRecord* FindFunctionRecord(Long functionId)
{
    for (Long f = 0; f < state.symbols.nFunctions; ++f) {
        const SymbolRecord& entry = state.symbols.symbolTable[static_cast<size_t>(f)];
        if (entry.Id == functionId)
            return &entry;
    }
    return nullptr;
}

std::string BestChromosomeText()
{
    const Long lastFunction = state.symbols.nFunctions;
    const Long lastUserFunction = lastFunction + state.symbols.nUDFs;
    const Long* row = state.arrays.chromosome(static_cast<size_t>(state.run.bestIndex));
    std::string text;
    for (Long i = 0; i < state.dims.chromosomeLength; ++i) {
        const Long k = row[i];
        if (k <= lastFunction) {
            text += SymbolCharacter(k);
        } else if (k <= lastUserFunction) {
            text += "UDF";
            text += static_cast<char>(k - lastFunction - 1);
        } else {
            text += 'd';
            text += static_cast<char>(k - lastUserFunction - 1);
        }
    }
    return text;
}

}  // namespace engine
