#include "UserFunctions.h"

#include "Chromosome.h"
#include "EngineState.h"
#include "RunFiles.h"
#include "ScriptApplication.h"
#include "ScriptStops.h"

#include "runreaders/RunSampleReader.h"

#include "platform/ScriptSampleLoop.h"

#include <QJSEngine>
#include <QJSValue>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

namespace {

constexpr Long DynamicCodeTimeoutMs = 3000;

// Samples whose user functions one script call evaluates.
constexpr size_t UserFunctionBlock = 256;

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

// Each sample's inputs as the global array "terminals", made anew before each user function,
// then the function called by name, as the text "terminals = new Array();terminals[0]=…;f();"
// would do.
const QString UserFunctionBody = QStringLiteral("var t = new g.Array(); g.terminals = t;"
                                                " for (var i = 0; i < width; ++i) t[i] = a[k * width + i];"
                                                " var f = g[p[u]]; r = f();");

// The values of every user function on blocks of samples, the inputs of each added sample by
// sample; each block is evaluated in one script call, in the order of one call a function and
// sample.
class UserFunctionBlocks {
public:
    explicit UserFunctionBlocks(platform::ScriptHost& script) : script_(script) {}

    // Adds sample s with its inputs, read through value(i) for i in [0, columns); evaluates the
    // block when it is full or the count of inputs changes. False when a function fails.
    template <typename Value>
    bool add(Long s, Long columns, Value value)
    {
        if (samples_ > 0 && columns != width_ && !flush())
            return false;
        if (samples_ == 0) {
            first_ = s;
            width_ = columns;
        }
        for (Long i = 0; i < columns; ++i)
            inputs_.push_back(platform::scriptTextValue(value(i)));
        ++samples_;
        return samples_ < UserFunctionBlock || flush();
    }

    // Evaluates the samples added since the last block.
    bool flush()
    {
        const size_t perSample = static_cast<size_t>(state.symbols.nUDFs);
        const size_t count = samples_ * perSample;
        if (count == 0)
            return true;
        platform::ScriptSampleLoop& loop = this->loop();
        loop.setInputs(inputs_.data(), samples_, static_cast<size_t>(width_));
        results_.resize(count);
        for (size_t from = 0; from < count;) {
            const platform::ScriptSampleLoop::Stop stop = loop.run(results_.data(), from, count, perSample);
            if (stop.at >= count)
                break;
            const std::optional<double> value = stop.failed ? std::nullopt : platform::scriptValueToDouble(stop.value);
            if (!value)
                return false;
            results_[stop.at] = *value;  // a number that is not finite is kept as it is
            from = stop.at + 1;
        }
        for (size_t k = 0; k < samples_; ++k)
            std::copy_n(results_.data() + k * perSample, perSample,
                        state.pValuesUDFs.data() +
                            static_cast<size_t>(first_ + static_cast<Long>(k)) * UserFunctionStride);
        samples_ = 0;
        inputs_.clear();
        return true;
    }

private:
    platform::ScriptSampleLoop& loop()
    {
        if (!loop_ || !loop_->madeFor(script_)) {
            QJSValue names = script_.engine().newArray(static_cast<uint>(state.symbols.nUDFs));
            for (Long u = 0; u < state.symbols.nUDFs; ++u)
                names.setProperty(static_cast<quint32>(u), QString::fromStdString(UserFunctionEntry(u).Symbol));
            loop_ = std::make_unique<platform::ScriptSampleLoop>(script_, UserFunctionBody, names);
        }
        return *loop_;
    }

    platform::ScriptHost& script_;
    std::unique_ptr<platform::ScriptSampleLoop> loop_;
    std::vector<double> inputs_;
    std::vector<double> results_;
    Long first_ = 0;
    Long width_ = 0;
    size_t samples_ = 0;
};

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
        UserFunctionBlocks blocks(*script);
        for (Long s = 0; s < state.settings.nSamples; ++s) {
            // The samples read so far are evaluated before a sample that cannot be read.
            if (!reader.NextSample())
                return blocks.flush() ? EngineResult::UserFunctionsNotPrepared
                                      : UserFunctionFailure(script.get(), EngineResult::UserFunctionFailed);
            if (!blocks.add(s, reader.ColumnCount(), [&](Long i) { return reader.Value(static_cast<int32_t>(i + 1)); }))
                return UserFunctionFailure(script.get(), EngineResult::UserFunctionFailed);
        }
        if (!blocks.flush())
            return UserFunctionFailure(script.get(), EngineResult::UserFunctionFailed);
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
    return first == EngineResult::Done || first == EngineResult::ScriptStopped
               ? first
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
        UserFunctionBlocks blocks(*script);
        for (Long s = 0; s < state.settings.nSamples; ++s) {
            const double* row = state.sampleMatrix.row(s);
            if (!blocks.add(s, state.settings.nTerminals, [row](Long i) { return row[i]; }))
                return UserFunctionFailure(script.get(), EngineResult::UserFunctionFailed);
        }
        if (!blocks.flush())
            return UserFunctionFailure(script.get(), EngineResult::UserFunctionFailed);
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
