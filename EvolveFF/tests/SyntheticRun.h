/*
 * Turns a run described as plain data into a loaded engine state. Tests fill a SyntheticRun with
 * items from the helper functions; Install writes those items as XML, passes them to the readers
 * and copies the samples into the engine's matrix. The engine state is global, so one run is
 * installed at a time and a new one replaces it.
 */
#pragma once

#include "EngineState.h"
#include "SymbolTable.h"
#include "WorkingArrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enginetest {

// One selected function-set item of a synthetic run.
struct SyntheticItem {
    engine::Long index = 0;
    engine::Long arity = 0;
    std::string symbol;
    engine::Long itemType = engine::ftNative;
    std::string parameters;  // dynamically defined functions: "(a, b)"
    std::string body;        // dynamically defined and user functions
    engine::Long weight = 1;
};

inline SyntheticItem NativeItem(engine::Long number, engine::Long arity, const std::string& symbol)
{
    SyntheticItem item;
    item.index = number;
    item.arity = arity;
    item.symbol = symbol;
    return item;
}

inline SyntheticItem DynamicItem(engine::Long index, engine::Long arity, const std::string& symbol,
                                 const std::string& parameters, const std::string& body)
{
    SyntheticItem item = NativeItem(index, arity, symbol);
    item.itemType = engine::ftDDF;
    item.parameters = parameters;
    item.body = body;
    return item;
}

inline SyntheticItem UserItem(engine::Long index, const std::string& symbol, const std::string& body)
{
    // User functions take no arguments, so the arity is fixed at 0; their bodies read the inputs
    // themselves.
    SyntheticItem item = NativeItem(index, 0, symbol);
    item.itemType = engine::ftUDF;
    item.body = body;
    return item;
}

// A run built in memory, without a run file: its function set, sizes and samples go through the
// engine's own readers in the order of a run-file load, then the working arrays are allocated.
struct SyntheticRun {
    std::vector<SyntheticItem> functions{NativeItem(0, 2, "+"), NativeItem(2, 2, "*")};
    std::vector<SyntheticItem> userFunctions;
    std::vector<std::vector<double>> samples{{1.0, 2.0, 3.0}};  // inputs, then the target
    engine::Long head = 3;
    engine::Long genes = 1;
    engine::Long chromosomes = 2;
    engine::Long constantsPerGene = 2;
    double lowerBound = -10.0;
    double upperBound = 10.0;
    char constantType = 'F';
    char linking = '+';

    // Needs at least one sample. The width of the first row decides: {1, 2, 3} gives two
    // terminals, the third value being the target.
    engine::Long terminals() const { return static_cast<engine::Long>(samples.front().size()) - 1; }
};

inline std::string SyntheticItemXml(const SyntheticItem& item)
{
    const std::string arity = std::to_string(item.arity);
    // The body is wrapped in CDATA so that script characters such as "<" and "&" survive the XML
    // reader. Symbol and parameters are inserted as they are and must not contain markup or
    // quotes.
    return "<item index=\"" + std::to_string(item.index) + "\" name=\"" + item.symbol + "\" arity=\"" + arity +
           "\" selected=\"1\" editable=\"0\" shortdef=\"\" symbol=\"" + item.symbol + "\" weight=\"" +
           std::to_string(item.weight) + "\" itemtype=\"" + std::to_string(item.itemType) + "\" paramlst=\"" +
           item.parameters + "\"><![CDATA[" + item.body + "]]></item>";
}

// Replaces the engine state by the run's.
inline void Install(const SyntheticRun& run)
{
    using namespace engine;
    // The arrays of an earlier install are released before the state is reset and the new sizes
    // are set.
    FreeArrays();
    ResetEngineState();
    RunSettings& s = state.settings;
    s.Chromosomes = run.chromosomes;
    s.Genes = run.genes;
    s.Head = run.head;
    s.LinkingFunction = run.linking;
    s.nTerminals = run.terminals();
    s.nSamples = static_cast<Long>(run.samples.size());
    s.SelectionRange = 100.0;
    s.CFFTimeout = 3000;
    s.NCnumconsts = run.constantsPerGene;
    s.NClbound = run.lowerBound;
    s.NCubound = run.upperBound;
    s.NCtype = run.constantType;

    std::string dynamicItems, staticItems;
    for (const SyntheticItem& item : run.functions)
        dynamicItems += SyntheticItemXml(item);
    for (const SyntheticItem& item : run.userFunctions)
        staticItems += SyntheticItemXml(item);
    // A failed ASSERT returns from Install only; the calling test goes on unless it checks for the
    // failure itself.
    ASSERT_EQ(ReadFunctionSetXml("<FunctionSet><Dynamic>" + dynamicItems + "</Dynamic></FunctionSet>"),
              EngineResult::Done);
    // User functions go behind those just read, so this must follow the function set, whose count
    // it passes on.
    if (!run.userFunctions.empty()) {
        ASSERT_EQ(ReadUdfXml("<Static>" + staticItems + "</Static>", state.symbols.nFunctions), EngineResult::Done);
    }
    ASSERT_EQ(InitRunDimensions(), EngineResult::Done);
    ASSERT_EQ(AllocSampleMatrix(s.nSamples, s.nTerminals), EngineResult::Done);
    // Columns run up to and including nTerminals because the target follows the inputs. Rows must
    // therefore be at least as wide as the first one.
    for (Long r = 0; r < s.nSamples; ++r)
        for (Long c = 0; c <= s.nTerminals; ++c)
            state.sampleMatrix.row(r)[c] = run.samples[static_cast<size_t>(r)][static_cast<size_t>(c)];
    // The table takes its terminals and constants from the settings and its functions from the
    // reads above, so it is built after both.
    ASSERT_EQ(BuildSymbolTable(), EngineResult::Done);
    ASSERT_EQ(AllocateArrays(), EngineResult::Done);
}

}  // namespace enginetest
