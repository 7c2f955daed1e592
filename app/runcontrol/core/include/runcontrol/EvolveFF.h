#pragma once

#include "runcontrol/IRunPanel.h"

#include "objectmodel/RunEnums.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

class Run;

namespace runcontrol {

enum class EngineKind { Plain, Constants };

// Runs one evolution of a run in an engine library and carries the engine's callbacks to the run
// panel. The program has two drivers, one per library: EvolveFF() for the plain engine and
// EvolveFFRand() for the engine with random constants. The engine's callbacks carry no context, so
// each driver keeps the panel of its last StartEvolution and the path of its best-models file.
class EvolutionDriver {
public:
    EvolutionDriver(const EvolutionDriver&) = delete;
    EvolutionDriver& operator=(const EvolutionDriver&) = delete;

    // Saves the run (parameters and function set), calls the engine with a seed - the current
    // model for Optimize (pStartFromModel), else a chromosome of zero codes that the engine does
    // not read - and the panel's stop condition, loads the engine's best-models file into the
    // run's history, saves the run again (parameters and models), calls the panel's EndRun and
    // returns the engine's result code unchanged.
    //
    // The history takes the file for the results 0, 2 and 3, and for 1 when the engine collected
    // models; it is replaced only once the whole file was read. Any other result leaves the
    // history as it was. An error (a save, the seed, a missing library or export, an unreadable
    // best-models file, a panel member that raised inside a callback, a nested engine call) ends
    // the procedure where it happened: later steps, EndRun included, do not run.
    std::int32_t StartEvolution(const std::shared_ptr<Run>& pRun, IRunPanel& pPanel, bool pStartFromModel);

    // Fixes the seed of the library's later evolutions (and predictions): pSeed, or without it one
    // taken from the clock now, as an evolution takes it; returns the seed fixed. Raises 53 or 453
    // when the library or its export is missing.
    std::uint32_t FixSeed(std::optional<std::uint32_t> pSeed);

    EngineKind Kind() const { return kind_; }
    // The panel of the last StartEvolution; null before the first.
    IRunPanel* Panel() const { return panel_; }
    // The best-models path of the last StartEvolution.
    const QString& BestModelsPath() const { return bestModelsPath_; }

private:
    explicit EvolutionDriver(EngineKind kind) : kind_(kind) {}
    friend EvolutionDriver& EvolveFF();
    friend EvolutionDriver& EvolveFFRand();
    template <EngineKind>
    friend struct EvolutionCallbacks;

    std::int32_t callEngine(const std::vector<std::int32_t>& codes, const std::vector<double>& constants,
                            double stopValue, std::int32_t stopType, bool startFromModel, bool evaluateTesting,
                            const QString& runPath, std::int32_t& modelCount);
    // Runs a panel member from a callback; a member that raises stores the error and stops the
    // engine, and later callbacks of the call only stop it.
    template <typename Member>
    void forward(std::int32_t* pContinue, Member&& member) noexcept;

    EngineKind kind_;
    IRunPanel* panel_ = nullptr;
    QString bestModelsPath_;
    std::exception_ptr failure_;
};

// The drivers of the plain engine and of the engine with random constants.
EvolutionDriver& EvolveFF();
EvolutionDriver& EvolveFFRand();

// The driver the run panel calls for a run of that algorithm: EvolveFF for atBasic and
// atBasicWithDefFunctions, EvolveFFRand otherwise.
EvolutionDriver& EvolutionDriverFor(AlgorithmType pAlgorithm);

// Whether the engine's result code lets the history take the best-models file.
bool LoadsBestModels(std::int32_t pResult, std::int32_t pModelCount);

}  // namespace runcontrol
