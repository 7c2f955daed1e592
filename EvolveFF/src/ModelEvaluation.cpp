/*
 * Computes the model outputs of expressed genes, sample by sample, in the shared engine state.
 * EvaluateChromosome expresses a gene into the one parse tree, evaluates it on the samples, then
 * goes on to the next gene; linking folds the stored gene values into outputs once the genes are
 * done. Leaves are filled first, then function nodes from the deepest level up to the root. The
 * chromosome's entry in pIsErrorFree ties the steps together: it must be 1 at the start, and a
 * step that fails sets it to 0, which stops the loops.
 */
#include "ModelEvaluation.h"

#include "Calculator.h"
#include "Chromosome.h"
#include "EngineOutput.h"
#include "EngineState.h"
#include "GeneExpression.h"
#include "UserFunctions.h"

#include "platform/ScriptHost.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace engine {

// Symbol numbers lie in consecutive ranges, so comparing with the range ends tells what a leaf is,
// and subtracting the end of the range before, plus 1, gives a zero-based index.
double LeafValue(Long number, Long c, Long g, Long s, const SymbolDomains& d, Long& dc)
{
    const Long lastTerminal = d.lastUserFunction + state.settings.nTerminals;
    if (number > d.lastFunction && number <= d.lastUserFunction)
        return state.pValuesUDFs[static_cast<size_t>(s) * UserFunctionStride +
                                 static_cast<size_t>(number - d.lastFunction - 1)];
    if (number > d.lastUserFunction && number <= lastTerminal)
        return state.sampleMatrix.row(s)[number - d.lastUserFunction - 1];
    if (WithConstants && number == d.lastHeadSymbol) {
        // With lastHeadSymbol 20, a Dc code of 23 gives j = 23 - 21 = 2, the gene's third
        // constant. The position advances even when j is out of range.
        const Long j = state.arrays.chromosome(static_cast<size_t>(c))[dc++] - (d.lastHeadSymbol + 1);
        if (j >= 0 && j < state.settings.NCnumconsts)
            return state.arrays.constants(static_cast<size_t>(c), static_cast<size_t>(g))[j];
    }
    // NaN fails the caller's finiteness test, so an unknown number and a bad constant index end
    // the same way as a leaf value that is not finite.
    return std::numeric_limits<double>::quiet_NaN();
}

namespace {

// EvaluateGene with function nodes computed by calculate(n, args, error flag).
template <typename Calculate>
void EvaluateExpressedGene(Long c, Long g, Long s, Calculate calculate)
{
    WorkingArrays& a = state.arrays;
    uint8_t& flag = a.pIsErrorFree[static_cast<size_t>(c)];
    if (flag == 0)
        return;
    const SymbolDomains d = CurrentSymbolDomains();
    const SymbolTables& t = state.symbols;
    const Long levels = state.dims.nLevels;
    const Long width = state.dims.levelWidth;

    // Leaves, level by level and left to right: the k-th placeholder takes the constant that the
    // k-th position of the gene's Dc domain selects.
    Long dc = g * state.dims.geneLength + state.settings.Head + state.dims.tailLength;
    for (Long level = 0; level < levels; ++level) {
        const Long* ref = a.parseTreeRef(static_cast<size_t>(level));
        double* calc = a.parseTreeCalc(static_cast<size_t>(level));
        // A 0 ends the nodes of a level before its full width.
        for (Long i = 0; i < width && ref[i] != 0; ++i) {
            // Function nodes have no value yet; they are computed after the leaves.
            if (IsFunctionNode(ref[i], d.lastFunction))
                continue;
            const double value = LeafValue(ref[i], c, g, s, d, dc);
            if (!std::isfinite(value)) {
                flag = 0;
                return;
            }
            calc[i] = value;
        }
    }

    // Function nodes from the deepest level up.
    const auto row = [&a](Long level) { return a.parseTreeRef(static_cast<size_t>(level)); };
    const auto arity = [&t](Long f) { return t.functionArity[static_cast<size_t>(f)]; };
    const bool evaluated =
        ForEachFunctionNode(row, levels, width, d.lastFunction, arity, [&](Long level, Long i, Long j, Long f) {
            uint8_t error = 0;
            // A node's arguments are read side by side from position j of the level below, so that
            // level must already hold its values.
            const double value = calculate(t.functionNumber[static_cast<size_t>(f)],
                                           a.parseTreeCalc(static_cast<size_t>(level + 1)) + j, error);
            a.parseTreeCalc(static_cast<size_t>(level))[i] = value;
            return error == 0 && std::isfinite(value);
        });
    if (!evaluated) {
        flag = 0;
        return;
    }
    // The root is the first node of level 0. This is reached only without error, so a failed gene
    // leaves its stored value as it was.
    a.geneValue(static_cast<size_t>(s), static_cast<size_t>(g)) = a.parseTreeCalc(0)[0];
}

}  // namespace

void EvaluateGene(Long c, Long g, Long s)
{
    // The error flag stays 0 here, so only a result that is not finite marks a failure.
    EvaluateExpressedGene(c, g, s, [](Long n, const double* args, uint8_t&) { return calculadora(n, args); });
}

void EvaluateGeneWithScript(Long c, Long g, Long s, platform::ScriptHost& script)
{
    EvaluateExpressedGene(c, g, s, [&script](Long n, const double* args, uint8_t& error) {
        return CalculateWithScript(n, args, script, error);
    });
}

void EvaluateGeneThrough(Long c, Long g, Long s, platform::ScriptHost* script)
{
    if (script != nullptr)
        EvaluateGeneWithScript(c, g, s, *script);
    else
        EvaluateGene(c, g, s);
}

double CalculateWithScript(Long n, const double* args, platform::ScriptHost& script, uint8_t& error)
{
    error = 0;
    const SymbolRecord* entry = FindFunctionRecord(n);
    if (entry == nullptr || entry->ItemType != ftDDF)
        return calculadora(n, args);
    // Builds the call as text: symbol "f" with two arguments a and b becomes "f (a, b);".
    QString call = QString::fromStdString(entry->Symbol) + QStringLiteral(" (");
    for (Long i = 0; i < entry->Arity; ++i) {
        if (i > 0)
            call += QStringLiteral(", ");
        call += DoubleToScriptText(args[i]);
    }
    call += QStringLiteral(");");
    const std::optional<double> value = script.evalNumber(call);
    if (!value) {
        // The returned 0.0 is finite, so the caller can notice the failure only through this flag.
        error = 1;
        return 0.0;
    }
    return *value;
}

// Folds from the left in gene order, which matters for '-' and '/': gene values 8, 2 and 4 give 8
// - 2 - 4 = 2 and 8 / 2 / 4 = 1.
void linking(Long c, Long s)
{
    WorkingArrays& a = state.arrays;
    const size_t sample = static_cast<size_t>(s);
    double& output = a.modelOutput(sample, static_cast<size_t>(c));
    output = a.geneValue(sample, 0);
    for (Long g = 1; g < state.settings.Genes; ++g) {
        const double v = a.geneValue(sample, static_cast<size_t>(g));
        switch (state.settings.LinkingFunction) {
        case '+':
            output = v + output;
            break;
        case '-':
            output = output - v;
            break;
        case '*':
            output = v * output;
            break;
        case '/':
            output = output / v;
            break;
        default:
            WriteErrorLine("Switch linking vazio!");
            continue;
        }
        // Finite gene values can still overflow or divide by zero when joined: 1e200 * 1e200 is
        // infinite.
        if (!std::isfinite(output)) {
            a.pIsErrorFree[static_cast<size_t>(c)] = 0;
            if constexpr (!WithConstants)
                output = 0.0;
            return;
        }
    }
}

void EvaluateChromosome(Long c, platform::ScriptHost* script)
{
    // A reference, not a copy, so the loop conditions see the flag change made inside the calls.
    const uint8_t& flag = state.arrays.pIsErrorFree[static_cast<size_t>(c)];
    const Long samples = state.settings.nSamples;
    for (Long g = 0; g < state.settings.Genes && flag == 1; ++g) {
        ExpressGene(c, g);
        for (Long s = 0; s < samples && flag == 1; ++s) {
            if (script != nullptr)
                EvaluateGeneWithScript(c, g, s, *script);
            else
                EvaluateGene(c, g, s);
        }
    }
    for (Long s = 0; s < samples && flag == 1; ++s)
        linking(c, s);
}

void EvaluatePopulation(platform::ScriptHost* script)
{
    WorkingArrays& a = state.arrays;
    // Must come before the loop, since EvaluateChromosome does nothing for a chromosome whose flag
    // is not 1.
    std::fill(a.pIsErrorFree.begin(), a.pIsErrorFree.end(), 1);
    // Every output starts at 0.0: a chromosome in error shows what its own evaluation left,
    // never what an earlier chromosome of its slot did.
    a.holdOutputs(0, PopulationOutputColumns());
    std::fill(a.pResultadoMultigenes.begin(), a.pResultadoMultigenes.end(), 0.0);
    for (Long c = 0; c < state.settings.Chromosomes; ++c)
        EvaluateChromosome(c, script);
}

}  // namespace engine
