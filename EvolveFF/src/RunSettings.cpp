/*
 * Fills the shared settings and symbol tables from a run file, checks them against the engine's
 * fixed limits and derives the gene geometry. ReadRunSettings comes first and ends with
 * WithinEngineLimits; InitRunDimensions then works from the stored values, refuses zero sizes and
 * allocates the per-sample arrays. Failures come back as result codes.
 */
#include "RunSettings.h"

#include "Fitness.h"

#include "Allocation.h"
#include "EngineOutput.h"
#include "EngineState.h"
#include "RunFiles.h"
#include "SymbolTable.h"

#include "platform/Database.h"
#include "runreaders/RunSettingsReader.h"

#include <cmath>
#include <exception>
#include <initializer_list>

namespace engine {

namespace {

bool IsRate(double rate)
{
    // A NaN fails both comparisons and so is refused as a rate.
    return rate >= 0.0 && rate <= 1.0;
}

bool AllRates(std::initializer_list<double> rates)
{
    for (const double rate : rates)
        if (!IsRate(rate))
            return false;
    return true;
}

Long ReadSettings(platform::RunSettingsReader& reader, Long dataSetType)
{
    RunSettings& s = state.settings;
    const QString gen = QStringLiteral("set_gen");
    s.ProblemCategory = reader.GetLong(gen, "ProblemCategory");
    s.Chromosomes = reader.GetLong(gen, "Chromosomes");
    s.Genes = reader.GetLong(gen, "Genes");
    // Only the low byte is kept as the character: 43 is '+', and so is 299. WithinEngineLimits
    // later accepts just the four arithmetic signs.
    s.LinkingFunction = static_cast<char>(reader.GetLong(gen, "LinkingFunction") & 0xFF);
    s.Head = reader.GetLong(gen, "Head");
    s.tsTestSamples = reader.GetLong(gen, "tsTestSamples");
    s.tsIsTesting = reader.GetLong(gen, "tsIsTesting") == 1;

    const QString prefix = dataSetType == 1 ? QStringLiteral("train_") : QStringLiteral("test_");
    s.nTerminals = reader.GetLong("data", prefix + "TerminalCount");
    s.nSamples = reader.GetLong("data", prefix + "Samples");

    const QString ff = QStringLiteral("set_ff");
    s.Threshold = reader.GetDouble(ff, "Threshold");
    s.Precision = reader.GetDouble(ff, "Precision");
    s.SelectionRange = reader.GetDouble(ff, "SelectionRange");
    s.CustomFitnessFunction = reader.GetString(ff, "CustomFitnessFunction").toStdString();
    s.CFFTimeout = reader.GetLong(ff, "CFFTimeout");
    s.CFFTrainMaxFitness = reader.GetDouble(ff, "CFFTrainMaxFitness");
    s.CFFTestMaxFitness = reader.GetDouble(ff, "CFFTestMaxFitness");

    const QString gop = QStringLiteral("set_gop");
    s.Mutation = reader.GetDouble(gop, "Mutation");
    s.TwoPointRec = reader.GetDouble(gop, "TwoPointRec");
    s.OnePointRec = reader.GetDouble(gop, "OnePointRec");
    s.GeneRec = reader.GetDouble(gop, "GeneRec");
    s.GeneTransp = reader.GetDouble(gop, "GeneTransp");
    s.RIS = reader.GetDouble(gop, "RIS");
    s.IS = reader.GetDouble(gop, "IS");
    s.Inversion = reader.GetDouble(gop, "Inversion");

    s.ErrorType = reader.GetLong(ff, "ErrorType");

    // A function set that is not well-formed builds no table; InitRunDimensions then refuses the run.
    if (ReadFunctionSetXml(reader.GetFunctionSetXml().toStdString()) == EngineResult::SettingsNotRead)
        return EngineResult::SettingsNotRead;

    // Comes after the function set, whose count ReadUdfXml takes. Without user functions the count
    // is zeroed, so that none remains from an earlier load that was not reset.
    if (reader.GetLong("UDF", "UseUDFs") == 1) {
        if (ReadUdfXml(reader.GetUdfXml().toStdString(), state.symbols.nFunctions) != EngineResult::Done)
            return EngineResult::SettingsNotRead;
    } else {
        state.symbols.nUDFs = 0;
    }

    if constexpr (WithConstants) {
        const QString ncs = QStringLiteral("set_ncs");
        s.NCnumconsts = reader.GetLong(ncs, "NCnumconsts");
        s.NClbound = reader.GetDouble(ncs, "NClbound");
        s.NCubound = reader.GetDouble(ncs, "NCubound");
        s.NCmutation = reader.GetDouble(ncs, "NCmutation");
        s.NCdcMutation = reader.GetDouble(ncs, "NCdcMutation");
        s.NCdcTransp = reader.GetDouble(ncs, "NCdcTransp");
        s.NCdcInversion = reader.GetDouble(ncs, "NCdcInversion");
        s.NCtype = reader.GetLong(ncs, "NCtype") == 1 ? 'F' : 'I';
    }
    // Checked last, since the limits also cover the symbol counts and arities that the function
    // sets bring.
    return WithinEngineLimits() ? EngineResult::Done : EngineResult::SettingsNotRead;
}

void SetMaxFitness()
{
    const RunSettings& s = state.settings;
    if (s.ErrorType >= 0 && s.ErrorType <= LastErrorType)
        state.run.maxFitness = CalculateMaxFitness(s.nSamples, s.SelectionRange, s.ErrorType);
}

}  // namespace

bool WithinEngineLimits()
{
    const RunSettings& s = state.settings;
    const SymbolTables& t = state.symbols;
    const char link = s.LinkingFunction;
    bool fits =
        s.Chromosomes >= 1 && s.Chromosomes <= MaxChromosomes && s.Genes >= 1 && s.Genes <= MaxGenes && s.Head >= 0 &&
        s.nTerminals >= 0 && s.nSamples >= 0 && (link == '+' || link == '-' || link == '*' || link == '/') &&
        s.ErrorType >= 0 && s.ErrorType <= LastErrorType &&
        AllRates({s.Mutation, s.TwoPointRec, s.OnePointRec, s.GeneRec, s.GeneTransp, s.RIS, s.IS, s.Inversion}) &&
        SymbolTableEntries() <= SymbolTableSize;
    if constexpr (WithConstants) {
        fits = fits && s.NCnumconsts >= 1 && s.NCnumconsts <= MaxConstantsPerGene && s.NClbound <= s.NCubound &&
               AllRates({s.NCmutation, s.NCdcMutation, s.NCdcTransp, s.NCdcInversion});
    }
    // A zero head or arity skips the length check and is refused later by InitRunDimensions. Head
    // has no upper bound of its own, so the lengths are computed in long long. Head 8 with
    // maxArity 2 gives a tail of 9 and a gene of 17, or 26 with constants; three genes make 51 or
    // 78.
    if (fits && s.Head > 0 && t.maxArity > 0) {
        const long long tail = static_cast<long long>(s.Head) * (t.maxArity - 1) + 1;
        const long long gene = s.Head + tail + (WithConstants ? tail : 0);
        fits = gene * s.Genes <= MaxChromosomeLength;
    }
    return fits;
}

Long ReadRunSettings(const char* runPath, Long dataSetType)
{
    // Any standard exception, from opening the file to a value that cannot be read, becomes the
    // one code. Settings assigned before the throw stay changed.
    try {
        platform::RunSettingsReader reader;
        reader.Open(OpenRunFile(runPath));
        reader.ReadAllSettings();
        return ReadSettings(reader, dataSetType);
    } catch (const std::exception&) {
        return EngineResult::SettingsNotRead;
    }
}

Long InitRunDimensions()
{
    const RunSettings& s = state.settings;
    const SymbolTables& t = state.symbols;
    // With constants, a zero SelectionRange counts as missing samples too, because it makes the
    // product 0; the other build looks at the samples alone.
    const bool samplesMissing = WithConstants ? s.nSamples * s.SelectionRange == 0.0 : s.nSamples == 0;
    // Must precede the geometry, which divides by minArity.
    if (s.Head == 0 || t.maxArity == 0 || t.minArity == 0 || s.nTerminals == 0 || samplesMissing)
        return EngineResult::ZeroSize;

    Dimensions& d = state.dims;
    // The tail is long enough to close a gene whose head symbols all take maxArity arguments. With
    // Head 8 and maxArity 2 it is 9 and levelWidth is 10; nLevels is 9 for minArity 1, and 7 for
    // minArity 2, where 6.75 is rounded up.
    d.tailLength = s.Head * (t.maxArity - 1) + 1;
    d.nLevels = static_cast<Long>(std::ceil((s.Head + 1.0) * (t.minArity + 1.0) / (2.0 * t.minArity)));
    d.levelWidth = (t.maxArity - 1) * s.Head + 2;

    if (AllocSampleMatrix(s.nSamples, s.nTerminals + 1) != EngineResult::Done)
        return EngineResult::OutOfMemory;
    if (!TryAllocate(state.pValuesUDFs, ElementCount({s.nSamples, UserFunctionStride}))) {
        ReportNoMemory("pValuesUDFs");
        return EngineResult::OutOfMemory;
    }

    SetMaxFitness();

    // The constants build adds a third section as long as the tail, so Head 8 and tail 9 make a
    // gene of 26 instead of 17. These lengths must agree with those WithinEngineLimits checks
    // against MaxChromosomeLength.
    if constexpr (WithConstants) {
        d.dcLength = d.tailLength;
        d.geneLength = s.Head + 2 * d.tailLength;
        d.nPlaceholders = 1;
    } else {
        d.geneLength = s.Head + d.tailLength;
    }
    d.chromosomeLength = s.Genes * d.geneLength;
    return EngineResult::Done;
}

}  // namespace engine
