/*
 * Decodes the engine's best-models bytes through a single cursor that every read moves forward.
 * The caller alternates nextLength, which consumes the code count, with readRecord, which consumes
 * the rest of that record. Sizes are checked before the raw reads, and a record that does not fit
 * ends in refuse, which throws and leaves the cursor where it stopped.
 */
#include "BestModelsFile.h"

#include "objectmodel/Errors.h"

#include "utilities/NumberedError.h"

#include <QtEndian>

#include <cstring>

namespace objectmodel {

namespace {

constexpr qint64 kFiguresBytes = 4 + 6 * 8;  // generation and six figures
constexpr qint64 kConstantBytes = 16;

}  // namespace

void BestModelsFile::refuse(const QString& reason) const
{
    throw NumberedError(ErrModelError, QStringLiteral("Models"),
                        QStringLiteral("Record %1 of the best-models file %2 does not fit the run: %3")
                            .arg(record_)
                            .arg(path_, reason));
}

void BestModelsFile::require(qint64 count) const
{
    if (bytes_.size() - offset_ < count)
        refuse(QStringLiteral("the file ends inside it."));
}

// Does not check bounds, and neither does real(): require must already have covered the bytes.
std::int32_t BestModelsFile::whole()
{
    const std::int32_t value = qFromLittleEndian<std::int32_t>(bytes_.constData() + offset_);
    offset_ += 4;
    return value;
}

double BestModelsFile::real()
{
    const quint64 bits = qFromLittleEndian<quint64>(bytes_.constData() + offset_);
    offset_ += 8;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::optional<std::int32_t> BestModelsFile::nextLength()
{
    // Only a cursor exactly at the end finishes quietly; one to three leftover bytes fail
    // require(4) instead.
    if (offset_ == bytes_.size())
        return std::nullopt;
    // Counted before the check, so an error names the record being started, from 1.
    ++record_;
    require(4);
    const std::int32_t length = whole();
    if (length < 1)
        return std::nullopt;
    return length;
}

ModelInfoEx BestModelsFile::readRecord(std::int32_t length, const BestModelsLayout& layout)
{
    if (length != layout.chromosomeLength)
        refuse(QStringLiteral("it holds %1 symbol codes where the run's chromosomes have %2.")
                   .arg(length)
                   .arg(layout.chromosomeLength));
    // Widened before multiplying to avoid 32-bit overflow. For 30 codes, 3 genes and 2 constants
    // each, the check asks for 52 + 120 + 96 = 268 bytes, which covers all reads below.
    const qint64 constants = qint64(layout.genes) * layout.constantsPerGene;
    require(kFiguresBytes + 4 * qint64(length) + kConstantBytes * constants);

    ModelInfoEx info;
    ModelResults& results = info.Results;
    results.Generations = whole();
    results.TrainingFitness = real();
    results.TrainingRSquare = real();
    results.TrainingFitnessMax = real();
    results.TestingFitness = real();
    results.TestingRSquare = real();
    results.TestingFitnessMax = real();
    info.Model.reserve(static_cast<size_t>(length));
    for (std::int32_t position = 0; position < length; ++position)
        info.Model.push_back(whole());

    // The engine writes every gene's constants in order.
    for (qint64 k = 0; k < constants; ++k) {
        const std::int32_t gene = whole();
        const std::int32_t index = whole();
        const double value = real();
        // With 2 constants per gene, k = 3 must be gene 1, constant 1. With none, the loop never
        // runs, so nothing divides by zero.
        const auto expectedGene = static_cast<std::int32_t>(k / layout.constantsPerGene);
        const auto expectedIndex = static_cast<std::int32_t>(k % layout.constantsPerGene);
        if (gene != expectedGene || index != expectedIndex)
            refuse(QStringLiteral("it holds constant %1 of gene %2 where constant %3 of gene %4 belongs.")
                       .arg(index)
                       .arg(gene)
                       .arg(expectedIndex)
                       .arg(expectedGene));
        // Codes count downwards: constant 2 gets FirstConstant - 2 and the name c2, in whichever
        // gene it stands.
        info.RandomConstants.push_back(
            RndConstant{gene, SymbolCode::FirstConstant - index, value, QStringLiteral("c%1").arg(index)});
    }
    return info;
}

}  // namespace objectmodel
