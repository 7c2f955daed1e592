// Whole runs with the block evaluator and with the per-sample evaluator: the same seed gives the
// same callbacks, result codes and best-models file byte for byte, and the testing exports give
// the same figures for the models found. So do runs whose passes share their groups among any
// number of threads, and runs where the system refuses some of the threads or all.
#include "BestModelsReader.h"
#include "EngineCallbackRecorder.h"
#include "EngineTest.h"
#include "VectorLevels.h"

#include "EngineClock.h"
#include "Evolution.h"
#include "FastEvaluator.h"
#include "ModelCodes.h"
#include "NativeFunctions.h"
#include "ProcessorVectors.h"
#include "Testing.h"
#include "UsableCores.h"
#include "WorkerPool.h"

#include <QFile>

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

bool SameBitsInRun(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Rows of two inputs with zeros, negatives and large values, and a target of them.
SampleRows Rows(int count, bool classes)
{
    SampleRows rows;
    for (int i = 0; i < count; ++i) {
        const double d0 = (i % 7) - 3.0;
        const double d1 = i % 11 == 0 ? 0.0 : std::sin(i * 0.37) * (i % 5 == 0 ? 1e150 : 4.0);
        const double y = classes ? (d0 * d1 > 0.5 ? 1.0 : 0.0) : d0 * d0 - d1 / (i + 1.0);
        rows.push_back({d0, d1, y});
    }
    return rows;
}

// Testing rows that few models survive: after ordinary rows, inputs of 0 and of 1e110 to 1e300.
SampleRows HarshRows(int count)
{
    SampleRows rows = Rows(count, false);
    for (const double d : {0.0, 1e300, -1e300, 1e160, -1e110})
        rows.push_back({d == 0.0 ? 2.0 : d, d, 1.0});
    return rows;
}

std::vector<FixtureItem> Natives(std::initializer_list<int> numbers)
{
    std::vector<FixtureItem> items;
    for (const int n : numbers)
        items.push_back(NativeFunction(n, NativeFunctionArity(n), QString("f%1").arg(n)));
    return items;
}

struct Case {
    const char* name;
    RunFileFixture fixture;
    int generations;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    cases.push_back({"error-provoking functions, relative error with SR",
                     RunFileFixture()
                         .setFunctions(Natives({0, 1, 2, 3, 4, 5, 6, 9, 7, 15, 20, 24}))
                         .setSamples(1, Rows(300, false))
                         .setSamples(2, HarshRows(40)),
                     12});
    cases.push_back({"classification by sensitivity and specificity, linking by products",
                     RunFileFixture()
                         .set("set_gen#ProblemCategory", 1, 2)
                         .set("set_ff#ErrorType", 12, 2)
                         .set("set_gen#LinkingFunction", int('*'), 2)
                         .setFunctions(Natives({0, 1, 2, 3, 42, 45, 53, 58, 61, 17}))
                         .setSamples(1, Rows(260, true))
                         .setSamples(2, Rows(30, true)),
                     10});
    cases.push_back({"mean squared error, linking by quotients",
                     RunFileFixture()
                         .set("set_ff#ErrorType", 5, 2)
                         .set("set_gen#LinkingFunction", int('/'), 2)
                         .setFunctions(Natives({0, 1, 2, 46, 47, 50, 64, 69, 11, 14}))
                         .setSamples(1, Rows(120, false))
                         .setSamples(2, Rows(20, false)),
                     10});
    cases.push_back({"one gene scored by R-square",
                     RunFileFixture()
                         .set("set_ff#ErrorType", 4, 2)
                         .set("set_gen#Genes", 1)
                         .set("set_gen#LinkingFunction", int('-'), 2)
                         .setFunctions(Natives({0, 1, 2, 3, 18, 19, 26, 32, 36, 41}))
                         .setSamples(1, Rows(257, false))
                         .setSamples(2, Rows(9, false)),
                     10});
    RunFileFixture scripted;
    scripted.set("set_gen#Chromosomes", 10)
        .set("set_gen#Genes", 2)
        .set("UDF#UseUDFs", "1", 11)
        .setFunctions({NativeFunction(0, 2, "+"), NativeFunction(3, 2, "/"),
                       DynamicFunction(300, 2, "g", "(a, b)", "{ return a - 2 * b; }")},
                      {UserFunction(400, "u", "{ return terminals[0] * terminals[1]; }")})
        .setSamples(1, Rows(12, false))
        .setSamples(2, Rows(6, false));
    cases.push_back({"a dynamically defined and a static user function", scripted, 4});
    cases.push_back(
        {"classification by a custom fitness function",
         RunFileFixture()
             .set("set_gen#Chromosomes", 12)
             .set("set_gen#ProblemCategory", 1, 2)
             .set("set_ff#ErrorType", 13, 2)
             .set("set_ff#Threshold", 0.5)
             .set("set_ff#CustomFitnessFunction",
                  "var hits = 0; for (var i = 0; i < aOutputModel.length; i++) "
                  "if ((aOutputModel[i] >= aParameters[3]) == (aOutputTarget[i] == 1)) hits++; return hits;")
             .set("set_ff#CFFTrainMaxFitness", 60.0)
             .set("set_ff#CFFTestMaxFitness", 20.0)
             .setFunctions(Natives({0, 1, 2, 3, 42, 53, 58}))
             .setSamples(1, Rows(60, true))
             .setSamples(2, Rows(20, true)),
         4});
    return cases;
}

// The cases at population 60 (eight groups), with a time series and a run of static user
// functions beside them, and whether their passes share groups among threads (a custom fitness
// function runs on one thread).
struct SharedCase {
    Case run;
    bool shares;
};

std::vector<SharedCase> SharedCases()
{
    std::vector<SharedCase> cases;
    for (Case& c : Cases()) {
        c.fixture.set("set_gen#Chromosomes", 60);
        const bool custom = std::string(c.name).find("custom") != std::string::npos;
        cases.push_back({std::move(c), !custom});
    }
    SampleRows series;
    for (int i = 0; i < 200; ++i) {
        const double t = 0.1 * i;
        series.push_back({std::sin(t - 0.2), std::sin(t - 0.1), std::sin(t) + 0.05 * std::cos(3 * t)});
    }
    cases.push_back({{"a time series",
                      RunFileFixture()
                          .set("set_gen#ProblemCategory", 2, 2)
                          .set("set_gen#Chromosomes", 60)
                          .setFunctions(Natives({0, 1, 2, 3, 11, 14}))
                          .setSamples(1, series)
                          .setSamples(2, SampleRows(series.begin(), series.begin() + 20)),
                      8},
                     true});
    cases.push_back({{"static user functions",
                      RunFileFixture()
                          .set("set_gen#Chromosomes", 60)
                          .set("UDF#UseUDFs", "1", 11)
                          .setFunctions(Natives({0, 1, 2, 3}),
                                        {UserFunction(400, "u", "{ return terminals[0] * terminals[1]; }"),
                                         UserFunction(401, "v", "{ return Math.sqrt(Math.abs(terminals[1])); }")})
                          .setSamples(1, Rows(150, false))
                          .setSamples(2, Rows(20, false)),
                      8},
                     true});
    return cases;
}

// Runs whose function sets hold every built-in function, one of each problem category (regression
// scored by MSE, classification, a time series), at population 60 (eight groups).
std::vector<Case> EveryFunctionCases()
{
    std::vector<FixtureItem> every;
    for (Long n = 0; n < NativeFunctionCount; ++n)
        every.push_back(NativeFunction(n, NativeFunctionArity(n), QString("f%1").arg(n)));
    SampleRows series;
    for (int i = 0; i < 150; ++i) {
        const double t = 0.1 * i;
        series.push_back({std::sin(t - 0.2), std::sin(t - 0.1), std::sin(t) + 0.05 * std::cos(3 * t)});
    }
    std::vector<Case> cases;
    cases.push_back({"every function, regression",
                     RunFileFixture()
                         .set("set_gen#Chromosomes", 60)
                         .set("set_ff#ErrorType", 5, 2)
                         .setFunctions(every)
                         .setSamples(1, Rows(200, false))
                         .setSamples(2, HarshRows(30)),
                     10});
    cases.push_back({"every function, classification",
                     RunFileFixture()
                         .set("set_gen#Chromosomes", 60)
                         .set("set_gen#ProblemCategory", 1, 2)
                         .setFunctions(every)
                         .setSamples(1, Rows(200, true))
                         .setSamples(2, Rows(30, true)),
                     10});
    cases.push_back({"every function, time series",
                     RunFileFixture()
                         .set("set_gen#Chromosomes", 60)
                         .set("set_gen#ProblemCategory", 2, 2)
                         .setFunctions(every)
                         .setSamples(1, series)
                         .setSamples(2, SampleRows(series.begin(), series.begin() + 20)),
                     10});
    return cases;
}

// FNV-1a over the bytes of a run that a host keeps: the best-models file and every report.
class RunDigest {
public:
    void add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ULL;
    }

    template <typename T>
    void add(const T& value)
    {
        add(&value, sizeof value);
    }

    void add(const std::vector<ProgressCall>& calls)
    {
        for (const ProgressCall& c : calls) {
            add(c.bestFitness);
            add(c.averageFitness);
            add(c.bestRSquare);
            add(c.maxFitness);
            add(c.generation);
            add(c.counts);
        }
    }

    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// What the testing exports tell of a model.
struct ModelOutcome {
    std::vector<double> testingResults;  // TestingMainFF on the testing set, then its code
    std::vector<SampleCall> testingSamples;
    std::vector<double> modelFitness;  // TestModel's code and fitness
};

// Everything a run tells its host, and the testing figures of its last model.
struct RunOutcome {
    Long result = 0;
    int32_t models = 0;
    CallbackRecorder calls;
    QByteArray file;
    ModelOutcome lastModel;
};

// A valid random model of a run of head 7 and two inputs whose functions have at most two
// arguments; with constants, 10 per gene.
struct RandomModel {
    std::vector<int32_t> codes;
    std::vector<double> constants;
};

RandomModel RandomModelOf(std::mt19937& rng, const std::vector<int>& functions, int genes)
{
    const ModelShape shape{genes, 7, 2, WithConstants};
    std::vector<int32_t> leaves{Terminal(0), Terminal(1)};
    if (WithConstants)
        leaves.push_back(Placeholder);
    const auto pick = [&rng](const auto& from) { return from[rng() % from.size()]; };
    RandomModel model;
    for (int g = 0; g < genes; ++g) {
        for (int i = 0; i < shape.head; ++i)
            model.codes.push_back(i == 0 || rng() % 5 < 3 ? pick(functions) : pick(leaves));
        for (int i = 0; i < shape.tail(); ++i)
            model.codes.push_back(pick(leaves));
        for (int i = 0; i < shape.dc(); ++i)
            model.codes.push_back(ConstantRef(static_cast<int>(rng() % ConstantsPerGene)));
    }
    if (WithConstants)
        for (int i = 0; i < genes * ConstantsPerGene; ++i)
            model.constants.push_back(static_cast<double>(rng() % 2001) / 100.0 - 10.0);
    return model;
}

void ExpectSameModelOutcome(const ModelOutcome& a, const ModelOutcome& b, const char* name);

void ExpectSameProgress(const std::vector<ProgressCall>& a, const std::vector<ProgressCall>& b, const char* name)
{
    ASSERT_EQ(a.size(), b.size()) << name;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(SameBitsInRun(a[i].bestFitness, b[i].bestFitness) &&
                    SameBitsInRun(a[i].averageFitness, b[i].averageFitness) &&
                    SameBitsInRun(a[i].bestRSquare, b[i].bestRSquare) &&
                    SameBitsInRun(a[i].maxFitness, b[i].maxFitness) && a[i].generation == b[i].generation &&
                    a[i].counts == b[i].counts)
            << name << ", report " << i;
    }
}

void ExpectSameSamples(const std::vector<SampleCall>& a, const std::vector<SampleCall>& b, const char* name)
{
    ASSERT_EQ(a.size(), b.size()) << name;
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i].index == b[i].index && SameBitsInRun(a[i].output, b[i].output) &&
                    a[i].undefined == b[i].undefined)
            << name << ", sample " << i;
}

void ExpectSameValues(const std::vector<double>& a, const std::vector<double>& b, const char* name)
{
    ASSERT_EQ(a.size(), b.size()) << name;
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(SameBitsInRun(a[i], b[i])) << name << ", value " << i << ": " << a[i] << " and " << b[i];
}

void ExpectSameModelOutcome(const ModelOutcome& a, const ModelOutcome& b, const char* name)
{
    ExpectSameValues(a.testingResults, b.testingResults, name);
    ExpectSameSamples(a.testingSamples, b.testingSamples, name);
    EXPECT_FALSE(a.testingSamples.empty()) << name;
    ExpectSameValues(a.modelFitness, b.modelFitness, name);
}

class ENGINE_SUITE(BlockEvaluationRunTest) : public EngineTest {
protected:
    void TearDown() override
    {
        testhook::UseReferenceEvaluation(false);
        testhook::RefuseThreadsBeyond(std::nullopt);
        testhook::UseNativeCode(true);
        testhook::CapProcessorVectors(VectorLevel::Avx512);
        EngineTest::TearDown();
    }

    // The run evolved for `generations`, or, given a seed, its generation 0 from that model; its
    // passes on `threads` threads, which share work of any size (0: the test process's threads);
    // its last model tested unless `testModel` is false.
    RunOutcome outcome(const QByteArray& runPath, int generations, bool reference, const ModelInput* seed = nullptr,
                       size_t threads = 0, bool testModel = true)
    {
        testhook::UseReferenceEvaluation(reference);
        if (threads == 0)
            UseTestEngineThreads();
        else
            testhook::UseThreads(threads, true);
        testhook::FixSeed(424242u);
        Reset();
        RunOutcome o;
        const QByteArray bestPath = dir.filePath(QString("best%1.bin").arg(++files)).toUtf8();
        EvolutionRequest r;
        r.callbacks = {RecordInit,          RecordGeneration, RecordRunDone,
                       RecordTestingStarts, RecordSample,     RecordTestingDone};
        r.stopType = StopType::Generations;
        r.stopValue = generations;
        r.evaluateTestingSet = true;
        r.runPath = runPath.constData();
        r.bestModelsPath = bestPath.constData();
        if (seed != nullptr) {
            r.startFromModel = true;
            r.model = *seed;
        }
        o.result = Evolve(r, &o.models);
        o.calls = Recorder();
        QFile file(QString::fromUtf8(bestPath));
        if (file.open(QIODevice::ReadOnly))
            o.file = file.readAll();

        // The last model, the one the testing pass scored.
        const int genes = state.settings.Genes;
        const std::vector<FileRecord> records =
            ReadBestModels(QString::fromUtf8(bestPath), WithConstants ? genes * ConstantsPerGene : 0);
        if (testModel && !records.empty())
            o.lastModel = tested(runPath, {records.back().codes, records.back().constants}, reference);
        return o;
    }

    // The model through TestingMainFF on the testing set and through TestModel.
    ModelOutcome tested(const QByteArray& runPath, const ModelInput& model, bool reference)
    {
        testhook::UseReferenceEvaluation(reference);
        Reset();
        ModelOutcome o;
        o.testingResults.assign(EvaluationResultsSize, 0.0);
        o.testingResults.push_back(TestingMain(RecordSample, 2, runPath.constData(), o.testingResults.data(), model));
        o.testingSamples = Recorder().samples;
        double fitness = -1.0;
        o.modelFitness.push_back(TestModelFitness(runPath.constData(), runPath.constData(), model, &fitness));
        o.modelFitness.push_back(fitness);
        return o;
    }

    // Runs case `index` of Cases() with both evaluators, then tests its models with both.
    void compare(size_t index)
    {
        const Case c = Cases()[index];
        const QByteArray path = write(c.fixture);
        expectSameRuns(outcome(path, c.generations, true), outcome(path, c.generations, false), c.name);
    }

    void expectSameRuns(const RunOutcome& reference, const RunOutcome& blocks, const char* name,
                        bool modelsTested = true)
    {
        EXPECT_EQ(reference.result, blocks.result) << name;
        EXPECT_EQ(reference.models, blocks.models) << name;
        EXPECT_FALSE(reference.file.isEmpty()) << name;
        EXPECT_EQ(reference.file, blocks.file) << name;
        EXPECT_EQ(reference.calls.events, blocks.calls.events) << name;
        ExpectSameProgress(reference.calls.init, blocks.calls.init, name);
        ExpectSameProgress(reference.calls.generations, blocks.calls.generations, name);
        ExpectSameSamples(reference.calls.samples, blocks.calls.samples, name);
        ASSERT_EQ(reference.calls.testingDone.size(), blocks.calls.testingDone.size()) << name;
        for (size_t i = 0; i < reference.calls.testingDone.size(); ++i)
            ExpectSameValues({reference.calls.testingDone[i].begin(), reference.calls.testingDone[i].end()},
                             {blocks.calls.testingDone[i].begin(), blocks.calls.testingDone[i].end()}, name);
        if (modelsTested)
            ExpectSameModelOutcome(reference.lastModel, blocks.lastModel, name);
    }
};

// Each case of Cases() on its own, so that they can run side by side.
TEST_F(ENGINE_SUITE(BlockEvaluationRunTest), ErrorProvokingFunctions)
{
    compare(0);
}

TEST_F(ENGINE_SUITE(BlockEvaluationRunTest), Classification)
{
    compare(1);
}

TEST_F(ENGINE_SUITE(BlockEvaluationRunTest), MeanSquaredErrorLinkedByQuotients)
{
    compare(2);
}

TEST_F(ENGINE_SUITE(BlockEvaluationRunTest), OneGene)
{
    compare(3);
}

TEST_F(ENGINE_SUITE(BlockEvaluationRunTest), ScriptAndUserFunctions)
{
    compare(4);
}

TEST_F(ENGINE_SUITE(BlockEvaluationRunTest), CustomFitnessInAClassificationRun)
{
    compare(5);
}

TEST_F(ENGINE_SUITE(BlockEvaluationRunTest), AnyNumberOfThreadsGivesTheRunOfOne)
{
    constexpr size_t Groups = 60 / 8 + 1;
    for (const SharedCase& c : SharedCases()) {
        const QByteArray path = write(c.run.fixture);
        testhook::TakePassThreads();
        // The models found are those of one thread, so their tests are too.
        const RunOutcome one = outcome(path, c.run.generations, false, nullptr, 1, false);
        EXPECT_EQ(testhook::TakePassThreads().widest, 1u) << c.run.name;
        for (const size_t threads : {size_t{2}, size_t{3}, std::max<size_t>(UsableCores(), 4)}) {
            const std::string name = std::string(c.run.name) + " on " + std::to_string(threads) + " threads";
            expectSameRuns(one, outcome(path, c.run.generations, false, nullptr, threads, false), name.c_str(), false);
            EXPECT_EQ(testhook::TakePassThreads().widest, c.shares ? std::min(threads, Groups) : 1u) << name;
        }
    }
}

TEST_F(ENGINE_SUITE(BlockEvaluationRunTest), ARefusedThreadLeavesTheRunToTheThreadsMade)
{
    const SharedCase c = SharedCases()[0];
    const QByteArray path = write(c.run.fixture);
    const RunOutcome one = outcome(path, c.run.generations, false, nullptr, 1, false);
    for (const size_t allowed : {size_t{0}, size_t{2}}) {
        const std::string name = std::to_string(allowed) + " threads allowed beside the calling one";
        testhook::RefuseThreadsBeyond(allowed);
        testhook::TakePassThreads();
        // No message: the run goes on as on the threads made.
        expectSameRuns(one, outcome(path, c.run.generations, false, nullptr, 4, false), name.c_str(), false);
        EXPECT_EQ(testhook::TakePassThreads().widest, allowed + 1) << name;
    }
}

// Seeded runs with every built-in function, of every problem category: the same history, tested
// models and best-models file byte for byte on the per-sample path, the compiled nodes and machine
// code, at every vector level that this processor runs, on 1 and on 4 threads; and the same on
// every processor, as the digest that each must give shows (the emulated processors run this too).
TEST_F(ENGINE_SUITE(BlockEvaluationRunTest), EveryFunctionGivesTheSameBytesOnEveryPathAndProcessor)
{
    // Per case: the digest of the plain build, then that of the constants build.
    const uint64_t expected[][2] = {
        {0x8ffacc3b4fc6eecdULL, 0x54d1cab1fe6bc00fULL},
        {0xa8ad343d31046a70ULL, 0xd21e35d06900a8d0ULL},
        {0x3651e6d8bf8e2851ULL, 0x91427f395710b156ULL},
    };
    const std::vector<Case> cases = EveryFunctionCases();
    const std::vector<VectorLevel> levels = RunnableVectorLevels();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QByteArray path = write(c.fixture);
        const RunOutcome reference = outcome(path, c.generations, true, nullptr, 1);
        for (const VectorLevel level : levels) {
            testhook::CapProcessorVectors(level);
            for (const bool native : {true, false}) {
                testhook::UseNativeCode(native);
                for (const size_t threads : {size_t{1}, size_t{4}}) {
                    const std::string name = std::string(c.name) + ", " + VectorLevelName(level) +
                                             (native ? ", machine code" : ", compiled nodes") + ", " +
                                             std::to_string(threads) + " threads";
                    expectSameRuns(reference, outcome(path, c.generations, false, nullptr, threads), name.c_str());
                }
            }
        }
        testhook::UseNativeCode(true);
        testhook::CapProcessorVectors(VectorLevel::Avx512);
        RunDigest digest;
        digest.add(reference.file.constData(), static_cast<size_t>(reference.file.size()));
        digest.add(reference.calls.init);
        digest.add(reference.calls.generations);
        for (const SampleCall& sample : reference.lastModel.testingSamples) {
            digest.add(sample.output);
            digest.add(sample.undefined);
        }
        char text[32];
        std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(digest.value()));
        EXPECT_EQ(digest.value(), expected[i][WithConstants ? 1 : 0])
            << c.name << ": this processor gives the run digest " << text << " (" << reference.calls.generations.size()
            << " reports, " << reference.file.size() << " bytes of best models)";
    }
}

// Models of the error-provoking run scored by MSE, undefined on some testing samples: random ones,
// one whose first gene and one whose last gene fail on every sample. Each seeds a run of one
// chromosome, so that the testing pass and then the exports test it.
TEST_F(ENGINE_SUITE(BlockEvaluationRunTest), ModelsUndefinedOnSamplesScoreAsTheReference)
{
    const std::vector<int> functions{0, 1, 2, 3, 4, 5, 6, 9, 7, 15, 20, 24};
    const QByteArray path = write(Cases()[0].fixture.set("set_ff#ErrorType", 5, 2).set("set_gen#Chromosomes", 1));
    std::mt19937 rng(99);
    std::vector<RandomModel> models;
    for (int m = 0; m < 2; ++m)
        models.push_back(RandomModelOf(rng, functions, 3));
    const std::vector<int32_t> zeroByZero{Divide, Minus, Minus, Terminal(0), Terminal(0), Terminal(0), Terminal(0)};
    const ModelShape shape{3, 7, 2, WithConstants};
    for (const auto& genes : {std::vector<std::vector<int32_t>>{zeroByZero, {Terminal(1)}, {Terminal(0)}},
                              std::vector<std::vector<int32_t>>{{Terminal(1)}, {Terminal(0)}, zeroByZero}})
        models.push_back({ModelOf(shape, genes), std::vector<double>(WithConstants ? 30 : 0, 1.5)});

    size_t undefined = 0;
    size_t undefinedPasses = 0;
    for (size_t m = 0; m < models.size(); ++m) {
        const ModelInput input{models[m].codes, models[m].constants};
        const std::string name = "model " + std::to_string(m);
        const RunOutcome reference = outcome(path, 0, true, &input);
        expectSameRuns(reference, outcome(path, 0, false, &input), name.c_str());
        undefinedPasses += reference.result == EngineResult::TestingUndefined ? 1 : 0;
        for (const SampleCall& sample : reference.lastModel.testingSamples)
            undefined += sample.undefined != 0 ? 1 : 0;
    }
    EXPECT_GT(undefined, 0u);
    EXPECT_GT(undefinedPasses, 0u);
}

}  // namespace
