#pragma once

#include "runcontrol/DLLcomm.h"
#include "runcontrol/EngineBinding.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A scripted stand-in for both engine libraries, installed in the engine table for its life. Its
// EvolveMainFF sends the scripted reports through the callbacks it was given (stopping at a
// cleared flag), runs the testing pass when asked to evaluate the testing set, writes the scripted
// best-models file and answers the scripted code and model count. Its TestingMainFF reports the
// scripted samples and answers the scripted results. Every call is recorded.
class FakeEngine {
public:
    struct Report {
        double best;
        double average;
        double rSquare;
        double maxFitness;
        int32_t generation;
    };

    struct EvolveCall {
        bool constantsLibrary;
        double stopValue;
        int32_t stopType;
        int16_t startFromModel;
        int16_t evaluateTesting;
        QString runPath;
        QString bestModelsPath;
        std::vector<int32_t> codes;
        std::vector<double> constants;
    };

    struct TestingCall {
        bool constantsLibrary;
        bool withCallback;
        int32_t set;
        QString runPath;
        std::vector<int32_t> codes;
        std::vector<double> constants;
    };

    FakeEngine();
    ~FakeEngine();
    FakeEngine(const FakeEngine&) = delete;
    FakeEngine& operator=(const FakeEngine&) = delete;

    // EvolveMainFF
    int32_t result = 0;
    int32_t modelCount = 0;
    std::vector<Report> initReports;
    std::vector<Report> generationReports;
    int32_t testingSamples = 0;
    std::array<double, 3> testingFigures{};
    std::optional<QByteArray> bestModels;
    // Runs inside EvolveMainFF, after the call is recorded and before any report.
    std::function<void(const EvolveCall&)> duringEvolve;
    // Runs after each callback that hands back a continue flag (progress reports and samples),
    // with the flag it handed back.
    std::function<void(int32_t flag)> afterReport;

    // TestingMainFF
    int32_t testingResult = 0;
    runcontrol::EvaluationResultsArray testingResults{};
    std::vector<double> sampleOutputs;

    std::vector<EvolveCall> evolveCalls;
    std::vector<TestingCall> testingCalls;
    // The continue flags the callbacks handed back, in order.
    std::vector<int32_t> flags;
    // The address of a local variable of each EvolveMainFF: equal addresses show calls made from
    // the same depth of the caller's stack.
    std::vector<const void*> stackAddresses;

private:
    runcontrol::ScopedEngineFunctions functions_;
};
