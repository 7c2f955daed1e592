#pragma once

#include "EngineDefs.h"

#include <cstdint>

namespace platform {
class ScriptHost;
}

namespace engine {

// The evaluation of expressed genes on samples and their linking into model outputs. A value that
// is not finite at any node, leaf or linked output puts the whole chromosome in error: its flag in
// pIsErrorFree becomes 0 and nothing more of it is evaluated.

struct SymbolDomains;

// The value of leaf `number` of gene g of chromosome c on sample s; NaN for a number that stands
// for no leaf of the run. `dc` is the next Dc position for a placeholder.
double LeafValue(Long number, Long c, Long g, Long s, const SymbolDomains& d, Long& dc);

// Evaluates the gene that ExpressGene(c, g) expressed on sample s, every function node through
// calculadora, and writes its value to pResultadoGene. A chromosome already in error is left alone.
void EvaluateGene(Long c, Long g, Long s);

// EvaluateGene with every function node through CalculateWithScript.
void EvaluateGeneWithScript(Long c, Long g, Long s, platform::ScriptHost& script);

// EvaluateGeneWithScript with a script host, EvaluateGene without one.
void EvaluateGeneThrough(Long c, Long g, Long s, platform::ScriptHost* script);

// Value of function number n on `args`: a dynamically defined function runs in the script (on
// failure `error` is set to 1 and the value is 0.0); any other number goes to calculadora.
double CalculateWithScript(Long n, const double* args, platform::ScriptHost& script, uint8_t& error);

// Joins the gene values of chromosome c on sample s with the run's linking function into
// pResultadoMultigenes.
void linking(Long c, Long s);

// Evaluates every gene of chromosome c on every sample and links them, as long as the chromosome
// stays free of error; with a script host its function nodes go through the script.
void EvaluateChromosome(Long c, platform::ScriptHost* script);

// Marks every chromosome free of error and evaluates the population into an output matrix that
// holds it, every output 0.0 until its chromosome's linking writes it.
void EvaluatePopulation(platform::ScriptHost* script);

}  // namespace engine
