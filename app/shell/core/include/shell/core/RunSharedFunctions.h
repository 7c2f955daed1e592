#pragma once

#include "datasets/DataSetEnums.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>

class Model;
class Run;

// The run rules that every part of the program shares: single run parameters by their key
// ("set_gen#Head"), display texts of stored figures, the names of the linking and fitness
// functions, chromosome sizes and their limit, and the check of a custom fitness function.
// Size arithmetic in 32 bits raises 6 "Overflow" when a product or sum leaves the range and 11
// "Division by zero" when a reduction divides by zero.
namespace shell {

class Prompter;

// A chromosome holds at most this many positions.
inline constexpr std::int32_t ChromosomeLimit = 2049;
// The stored figure of a value that was never computed.
inline constexpr double NoValue = -11111;
// The generation of a model that no evolution found (a seed typed by the user): stored as the
// no-value marker, shown "--".
inline constexpr std::int32_t NoGeneration = -11111;

// The value of the run parameter; an empty QVariant when the run lacks the key (which reads as 0
// or ""). A run without a parameter dictionary raises 91.
QVariant GetParameter(const QString& pKey, Run& pRun);
// Replaces the value of an existing run parameter, keeping its type code; a missing key stays
// missing and nothing is reported.
void SetParameter(const QString& pKey, const QVariant& pValue, Run& pRun);

// Marks the model's testing fitness, R-square and maximum fitness as never computed: a figure the
// engine left at 0 for a model it did not test, or one of a testing set the model never met.
void SetTestingFiguresNotComputed(Model& pModel);
// Which models of a run's history a change reached; every model when empty.
using ModelsReached = std::function<bool(const Model& pModel)>;
// After set pSet of the run was replaced or added, or what its models are scored with there
// changed, no model the change reached was evaluated on the new basis: the fitness and R-square
// of each on the set become never computed and its maximum fitness the set's (never computed when
// the run cannot tell it), and it no longer counts as tested on the set. A new training basis also
// marks the last evolution's own figures as of the former one.
void SetFiguresOfNewSet(Run& pRun, DataSetEnum pSet, const ModelsReached& pReached = {});
// After the maximum fitness of set pSet changed while what the models score there did not (the
// custom fitness function's maximum): every model's maximum on the set becomes the set's; its
// fitness and R-square stay.
void SetMaximumOfSet(Run& pRun, DataSetEnum pSet);
// Whether what the models are scored on or by for training (the data, the samples in use, the
// fitness function, a user function) changed after the last evolution, so that its average
// fitness, its changes and its chart are not of the current basis. Kept in the run's parameters
// until the next evolution starts.
bool EvolutionBasisChanged(Run& pRun);
void SetEvolutionBasisChanged(Run& pRun, bool pChanged);
// Whether an evolution found the model (a seed typed by the user has no generation).
bool MadeByEvolution(const Model& pModel);
// A model's generation as the History and the report show it: "--" for NoGeneration.
QString GenerationText(std::int32_t pGeneration);

// "--" for the no-value marker or a text that is not a number; otherwise the text.
QString ValueText(const QString& pText);
// "UNDEFINED" for "-1", "--" for "-11111" or a text that is not a number; otherwise the text.
QString FitnessText(const QString& pText);
// The linking function of a character code ("+" 43 "Addition", ... 4 "Evolve"); "" for others.
QString LinkingFunctionName(std::int32_t pCode);
// The fitness function's name by its TypeOfErrorEnum value; "" for others.
QString ErrorTypeName(std::int32_t pErrorType);

// Head plus tail (head x (maxArity - 1) + 1); with random constants the tail twice (the Dc domain
// is as long as the tail); 0 for an unknown algorithm.
std::int32_t GeneLength(std::int32_t pHead, std::int32_t pMaxArity, std::int32_t pAlgorithm);
std::int32_t ChromosomeLength(std::int32_t pGenes, std::int32_t pHead, std::int32_t pMaxArity, std::int32_t pAlgorithm);
// The chromosome length of the run's genes, head, function set and algorithm.
std::int32_t GetChromosomeLength(Run& pRun);
bool IsChromosomeLengthValid(Run& pRun);
// Lowers the genes (pByGenes) or the head until the chromosome fits the limit; both stay at least
// 1 (at one gene the head is lowered instead).
void ReduceChromosome(std::int32_t& pGenes, std::int32_t& pHead, std::int32_t pMaxArity, bool pByGenes,
                      std::int32_t pAlgorithm);
// Reduces the run's chromosome when it exceeds the limit (genes, head and the complexity maximum
// written back), then keeps the complexity maximum above the genes.
void EnforceChromosomeLimit(Run& pRun, bool pByGenes);
// Raises set_gen#ACIMaxComplexity to the number of genes when it is lower.
void KeepMaxComplexityAboveGenes(Run& pRun);
// The settings of a custom fitness function are complete: its text, which compiles, and positive
// maximum fitnesses for training and (when the run will be tested) testing. A failure is shown in
// a box and gives False; so does a run without a fitness function.
bool ValidateCustomFitness(Run& pRun, Prompter& pPrompter);

}  // namespace shell
