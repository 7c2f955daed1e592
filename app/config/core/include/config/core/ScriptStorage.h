#pragma once

#include "objectmodel/FunctionItem.h"

#include <QString>

#include <cstdint>
#include <memory>

class Run;

namespace platform {
class RunSampleReader;
}

namespace config {

// The script texts with which the script editor tests a user function against a run's data: the
// function's definition, and per sample the call that evaluates it. Numbers are point-decimal
// literals of at most 15 significant digits whatever the user's locale. Catches nothing: its own
// errors (1000) and those of the sample reader go to the caller.
class ScriptStorage {
public:
    ScriptStorage();
    ~ScriptStorage();
    ScriptStorage(const ScriptStorage&) = delete;
    ScriptStorage& operator=(const ScriptStorage&) = delete;

    // Keeps copies of the function and the run, opens a sample reader on the run's file and the
    // set pDataset (1 the training set); the terminal count always comes from the training set.
    void Init(const FunctionItem& pFunction, std::shared_ptr<Run> pRun, std::int32_t pDataset);
    // "UDF" / "DDF" + pIndex of at least two digits: 5 -> "UDF05".
    static QString GetUDFName(std::int32_t pIndex);
    static QString GetDDFName(std::int32_t pIndex);
    // "function " + Symbol + "()" + Body; 1000 "The script is not an UDF" for another kind.
    QString GetUDFScript() const;
    // The call for the next sample: "terminals = new Array();terminals[0]=..;" + Symbol + "();".
    // False after the last sample, pFunctionCall untouched.
    bool GetNextUdfCallPlusData(QString& pFunctionCall);
    // "function " + Symbol + ParameterList + Body; 1000 "The script is not a DDF" for another kind.
    QString GetDDFScript() const;
    // Symbol + "(" + Arity arguments joined by ", " + ");", column 1 for each when the sample has
    // fewer columns than the arity.
    bool GetNextDdfCallPlusData(QString& pFunctionCall);
    // Back to before the first sample.
    void Reset();

    std::int32_t TerminalCount() const { return terminalCount_; }

private:
    FunctionItem function_;
    std::shared_ptr<Run> run_;
    std::unique_ptr<platform::RunSampleReader> reader_;
    std::int32_t terminalCount_ = 0;
};

}  // namespace config
