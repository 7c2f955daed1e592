#pragma once

#include "EngineDefs.h"

#include <string>

namespace engine {

// Text dumps of the engine's parameters, symbol table and chromosomes on the diagnostic stream,
// for the console test driver; while the stream is closed they write nothing. Every line ends with
// a line break and a flush; numbers stand in the stream's default format.

// What the console test driver read besides the engine's own settings.
struct ConsoleDriverValues {
    Long runs = 0;
    Long generations = 0;
    std::string functionSet;  // the function-set word of "init.txt"
};
extern ConsoleDriverValues consoleDriver;

// The run's sizes, counts, rates and constants settings, one labelled line each, between two
// lines of dashes.
void DumpParameters();

// "Geracao: " and the generation, then the internal symbols of chromosome bestIndex.
void DumpBestChromosome(Long generation);

// "Cromossoma ", c, " - > " and the internal symbols of chromosome c.
void DumpChromosome(Long c);

// The title, then one line "i - value" per value.
void DumpValues(const double* values, Long count, const std::string& title);

// The first 30 entries of the symbol table: position, internal number and symbol code.
void DumpSymbolTable();

#if !ENGINE_RNC
// The generation's best fitness and R-square on standard output; when the best fitness rose since
// the last report, the best chromosome as text and as symbol codes on the diagnostic stream.
void DumpGenerationReport(Long generation);
#endif

}  // namespace engine
