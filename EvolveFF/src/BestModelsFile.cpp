/*
 * Takes snapshots of the run's best chromosome and turns a list of them into a binary file.
 * RecordBestModel copies from the shared `state`, so it has to run while bestIndex still points at
 * the wanted model. WriteBestModelsFile serialises the whole list in memory through
 * WriteModelRecord and only then opens the output.
 */
#include "BestModelsFile.h"

#include "GeneLayout.h"
#include "SymbolMapping.h"

#include "platform/OutputFile.h"

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>

#include <QFile>
#include <QIODevice>
#include <QString>

namespace engine {

namespace {

void PutLong(std::ostream& out, Long value)
{
    // The unsigned cast keeps the two's complement bits of a negative value, and shifting takes
    // the low byte first on any host: 258 becomes 02 01 00 00.
    const uint32_t bits = static_cast<uint32_t>(value);
    char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
    out.write(bytes, sizeof bytes);
}

void PutDouble(std::ostream& out, double value)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
    out.write(bytes, sizeof bytes);
}

}  // namespace

void RecordBestModel(ModelList& list, Long generation)
{
    const GeneLayout g = CurrentGeneLayout();
    const size_t best = static_cast<size_t>(state.run.bestIndex);
    ModelRecord record;
    record.length = g.length;
    record.constantsPerGene = g.constants;
    record.genes = g.genes;
    record.generation = generation;
    // Only the training figures are set here; the testing ones keep their 0.0.
    record.trainingFitness = state.run.bestFitness;
    record.trainingRSquare = state.run.bestRSquare;
    record.trainingMaxFitness = state.run.maxFitness;
    // The row is copied, so later changes to the population leave the record as it was.
    const Long* row = state.arrays.chromosome(best);
    record.symbols.assign(row, row + g.length);
    for (Long j = 0; j < g.genes && g.constants > 0; ++j) {
        const double* constants = state.arrays.constants(best, static_cast<size_t>(j));
        for (Long k = 0; k < g.constants; ++k)
            record.constants.push_back({j, k, constants[k]});
    }
    list.push_back(std::move(record));
}

void WriteModelRecord(const ModelRecord& record, std::ostream& out)
{
    // 56 fixed bytes, then 4 per symbol and 16 per constant: 10 symbols and 2 constants take 128.
    // The counts genes and constantsPerGene are not written.
    PutLong(out, record.length);
    PutLong(out, record.generation);
    PutDouble(out, record.trainingFitness);
    PutDouble(out, record.trainingRSquare);
    PutDouble(out, record.trainingMaxFitness);
    PutDouble(out, record.testingFitness);
    PutDouble(out, record.testingRSquare);
    PutDouble(out, record.testingMaxFitness);
    for (const Long symbol : record.symbols)
        PutLong(out, InternalToExternal(symbol));
    for (const ConstantRecord& constant : record.constants) {
        PutLong(out, constant.gene);
        PutLong(out, constant.index);
        PutDouble(out, constant.value);
    }
}

Long WriteBestModelsFile(const char* path, const ModelList& list)
{
    if (path == nullptr)
        return EngineResult::BestModelsNotWritten;
    std::ostringstream out(std::ios::binary);
    for (const ModelRecord& record : list)
        WriteModelRecord(record, out);
    const std::string bytes = std::move(out).str();
    platform::OutputFile file(QFile::decodeName(path));
    if (!file.open())
        return EngineResult::BestModelsNotWritten;
    file.device().write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Done depends on the commit succeeding; an empty list still commits a file, of zero bytes.
    return file.commit() ? EngineResult::Done : EngineResult::BestModelsNotWritten;
}

}  // namespace engine
