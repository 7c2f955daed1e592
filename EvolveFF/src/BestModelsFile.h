#pragma once

#include "EngineDefs.h"

#include <ostream>
#include <vector>

namespace engine {

// One constant of a recorded model: 16 bytes in the file.
struct ConstantRecord {
    Long gene = 0;
    Long index = 0;
    double value = 0.0;
};

// One model of the best-models list.
struct ModelRecord {
    Long length = 0;            // L, Dc positions included
    Long constantsPerGene = 0;  // NC; 0 in the plain build
    Long genes = 0;             // G
    Long generation = 0;
    double trainingFitness = 0.0;
    double testingFitness = 0.0;
    double trainingRSquare = 0.0;
    double testingRSquare = 0.0;
    double trainingMaxFitness = 0.0;
    double testingMaxFitness = 0.0;
    std::vector<Long> symbols;              // L internal symbols
    std::vector<ConstantRecord> constants;  // gene by gene, NC each; constants build only
};

using ModelList = std::vector<ModelRecord>;

// Appends the current best (slot bestIndex with bestFitness, bestRSquare and maxFitness) to `list`.
void RecordBestModel(ModelList& list, Long generation);

// Writes one record in little-endian order: length, generation, training fitness, R-square and
// maximum fitness, the three testing figures, the symbol code of each position, then each constant
// as gene, index and value.
void WriteModelRecord(const ModelRecord& record, std::ostream& out);

// Writes every record of `list` to a new file at `path`, replacing one of that name: 0, or -12009
// when the file cannot be created or fully written.
Long WriteBestModelsFile(const char* path, const ModelList& list);

}  // namespace engine
