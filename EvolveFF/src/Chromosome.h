#pragma once

#include "EngineDefs.h"

#include <string>

namespace engine {

// The ranges of internal symbol numbers of the loaded run, with F functions, U static user
// functions, T terminals, R placeholders (1 with constants, else 0) and N constants per gene:
// 1 … F functions, F+1 … F+U user functions, F+U+1 … F+U+T terminals, S = F+U+T+R the
// placeholder (constants build), S+1 … S+N the constants.
struct SymbolDomains {
    Long lastFunction = 0;      // F
    Long lastUserFunction = 0;  // F + U
    Long lastHeadSymbol = 0;    // S: the highest number a head or tail may hold
    Long lastConstant = 0;      // S + N; S in the plain build
};

SymbolDomains CurrentSymbolDomains();

// The character that stands for internal symbol `number`: the first character of its symbol,
// 0 for a number without an entry.
char SymbolCharacter(Long number);

// Fills chromosomes 0 … Chromosomes - 1 with random symbols in four passes (gene roots, rest of
// the heads, tails, Dc domains), each in chromosome, gene and position order, then writes the
// symbol list to the diagnostic stream.
void CreateRandomPopulation();

// Draws the constants of every gene of every chromosome; nothing in the plain build.
void CreateRandomConstants();

// 1 when every position of chromosome 0 lies in the domain of its region, else 0.
Long IsValidChromosome();

// The symbol characters of chromosome c into pCromossomaSimbolico (constants build).
void BuildSymbolicChromosome(Long c);

// One line on the diagnostic and error streams for every position of the population that lies
// outside the domain of its region.
void ReportChromosomeErrors();

}  // namespace engine
