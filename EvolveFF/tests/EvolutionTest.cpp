/*
 * Runs whole evolutions through Evolve and checks its result code, the calls the host's callbacks
 * received and the best-models file against one another. A test builds a run with request(),
 * starts it with evolve(), then reads the recorder and, through records(), the file. request() has
 * to come first because it chooses the path that records() and fileExists() look at. The recorder
 * is shared by all runs, so a test that evolves more than once resets it when it needs the calls
 * of one run alone. SetUp fixes the seed, which lets tests compare separate runs, and
 * WithConstants selects the expectations that differ between the builds.
 */
#include "BestModelsReader.h"
#include "EngineCallbackRecorder.h"
#include "EngineTest.h"
#include "ModelCodes.h"

#include "EngineClock.h"
#include "Evolution.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

// Tests compare figures with this through EXPECT_EQ, which a NaN would never satisfy, so it has to
// be an ordinary number.
constexpr double Undefined = EvaluationResults::UndefinedFigure;

// Ten samples of y = d0 d1 + d0³ − 7 d1 scored by MSE: no early generation reaches the maximum.
RunFileFixture HardRun()
{
    SampleRows rows;
    for (int i = 0; i < 10; ++i) {
        const double d0 = i + 1;
        const double d1 = 0.5 * i;
        // The target is the last column. For i = 1 the row is d0 = 2, d1 = 0.5 and y = 1 + 8 - 3.5
        // = 5.5.
        rows.push_back({d0, d1, d0 * d1 + d0 * d0 * d0 - 7 * d1});
    }
    return RunFileFixture().set("set_ff#ErrorType", 5, 2).setSamples(1, rows);
}

// Owns the paths and the model count of the latest request, so a test works with one request at a
// time.
class ENGINE_SUITE(EvolutionTest) : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The recorder is not a member of the fixture, so calls and stop conditions of an earlier
        // test have to be cleared here.
        Reset();
        testhook::FixSeed(20240601u);
    }

    // An evolution of a new run file written from `fixture`, every callback recording.
    EvolutionRequest request(const RunFileFixture& fixture, Long stopType, double stopValue)
    {
        runPath = write(fixture);
        // The counter gives every request a new file name, so a file left by an earlier run cannot
        // satisfy records() or fileExists().
        bestPath = dir.filePath(QString("best%1.bin").arg(++files)).toUtf8();
        EvolutionRequest r;
        r.callbacks = {RecordInit,          RecordGeneration, RecordRunDone,
                       RecordTestingStarts, RecordSample,     RecordTestingDone};
        r.stopType = stopType;
        r.stopValue = stopValue;
        // The request holds bare pointers into runPath and bestPath. They stay valid until the
        // next call of request() replaces those arrays, so an earlier request must not be run
        // after a later one is made.
        r.runPath = runPath.constData();
        r.bestModelsPath = bestPath.constData();
        return r;
    }

    Long evolve(const EvolutionRequest& r) { return Evolve(r, &modelCount); }

    // The reader needs the number of constants per model, so `genes` must match the run file: 3
    // for the fixture's default, 1 where a test sets a single gene. Without constants the number
    // is 0.
    std::vector<FileRecord> records(int genes = 3)
    {
        return ReadBestModels(QString::fromUtf8(bestPath), WithConstants ? genes * ConstantsPerGene : 0);
    }

    bool fileExists() const { return QFile::exists(QString::fromUtf8(bestPath)); }

    std::vector<int32_t> reportedGenerations() const
    {
        std::vector<int32_t> generations;
        for (const ProgressCall& call : Recorder().generations)
            generations.push_back(call.generation);
        return generations;
    }

    QByteArray runPath;
    QByteArray bestPath;
    // No run can count -5 models, so finding it afterwards shows that Evolve left the count alone.
    int32_t modelCount = -5;
};

TEST_F(ENGINE_SUITE(EvolutionTest), RecordsFollowEveryChangeOfTheBestFitness)
{
    ASSERT_EQ(evolve(request(HardRun(), StopType::Generations, 30)), EngineResult::Done);

    const std::vector<ProgressCall>& calls = Recorder().generations;
    ASSERT_EQ(calls.size(), 30u);
    EXPECT_EQ(calls.front().generation, 1);
    EXPECT_EQ(calls.back().generation, 30);
    const std::vector<FileRecord> list = records();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(modelCount, static_cast<int32_t>(list.size()));
    EXPECT_EQ(list[0].generation, 0);
    // The initial population may take several attempts, each with its own init call. Generation 0
    // is recorded from the last one, the population the run starts with.
    EXPECT_EQ(list[0].trainingFitness, Recorder().init.back().bestFitness);

    // One record for each generation whose best fitness differs from the last recorded one, with
    // that generation's figures.
    std::vector<FileRecord> expected{list[0]};
    for (const ProgressCall& call : calls) {
        // The comparison is with the last recorded fitness, not with the previous generation, so
        // small steps add up. With steps of 4e-12 the first two (8e-12 in all) make no record and
        // the third (1.2e-11) does. A fall counts like a rise.
        if (std::abs(call.bestFitness - expected.back().trainingFitness) >= 1e-11) {
            FileRecord record;
            record.generation = call.generation;
            record.trainingFitness = call.bestFitness;
            record.trainingRSquare = call.bestRSquare;
            expected.push_back(record);
        }
    }
    // Requires at least two changes after generation 0, as the loop below would otherwise have
    // next to nothing to compare.
    ASSERT_GT(expected.size(), 2u) << "the run should improve";
    ASSERT_EQ(list.size(), expected.size());
    // Starts at 1 because expected[0] was copied from the list itself.
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_EQ(list[i].generation, expected[i].generation);
        EXPECT_EQ(list[i].trainingFitness, expected[i].trainingFitness);
        EXPECT_EQ(list[i].trainingRSquare, expected[i].trainingRSquare);
        EXPECT_EQ(list[i].trainingMaxFitness, 1000.0);
    }
}

TEST_F(ENGINE_SUITE(EvolutionTest), EachStopTypeEndsTheRunAtTheFirstGenerationItHolds)
{
    // The fixed seed makes every run of the same file take the same course: a run without a stop
    // condition shows where each condition must hold.
    EvolutionRequest probe = request(HardRun(), 9, 0.0);
    Recorder().stopGeneration = [](const ProgressCall& call) { return call.generation == 40; };
    ASSERT_EQ(evolve(probe), EngineResult::HostStopped);
    // A copy, because Reset() in the loop below clears the recorder while the cases still need
    // this course.
    const std::vector<ProgressCall> course = Recorder().generations;
    ASSERT_EQ(course.size(), 40u);
    EXPECT_EQ(reportedGenerations().back(), 40);
    // Reports start at generation 1, so index 20 is generation 21.
    const ProgressCall& later = course[20];
    ASSERT_GT(later.bestFitness, course.front().bestFitness) << "the run should improve";

    // The iterator is dereferenced without a check for the end. That holds as long as each
    // condition is met by `later`, which is itself part of the course.
    const auto firstWhere = [&course](auto holds) {
        return std::find_if(course.begin(), course.end(), holds)->generation;
    };
    // The expected generation is the first to reach the figure, which may come before generation
    // 21: if the best fitness stays level from 18 to 21, the run ends at 18. The generation limit
    // of 4.9 ends at 4, so its fraction does not buy another generation.
    const struct {
        Long stopType;
        double stopValue;
        int32_t lastGeneration;
    } cases[] = {
        {StopType::Generations, 4.9, 4},
        {StopType::Fitness, later.bestFitness,
         firstWhere([&](const ProgressCall& c) { return c.bestFitness >= later.bestFitness; })},
        {StopType::Fitness, later.bestFitness + 1e-12,  // within the tolerance
         firstWhere([&](const ProgressCall& c) { return c.bestFitness >= later.bestFitness; })},
        {StopType::RSquare, later.bestRSquare,
         firstWhere([&](const ProgressCall& c) { return c.bestRSquare >= later.bestRSquare; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stop type " << c.stopType << ", value " << c.stopValue);
        CallbackRecorder& r = Reset();
        // A limit for a stop condition that fails to hold: the host then ends the run at
        // generation 100 and the result is HostStopped instead of Done.
        r.stopGeneration = [](const ProgressCall& call) { return call.generation == 100; };
        r.goOnFlag = -3;  // any value but 0 goes on
        EXPECT_EQ(evolve(request(HardRun(), c.stopType, c.stopValue)), EngineResult::Done);
        ASSERT_FALSE(Recorder().generations.empty());
        EXPECT_EQ(Recorder().generations.back().generation, c.lastGeneration);
    }
}

TEST_F(ENGINE_SUITE(EvolutionTest), TheMaximumFitnessStopsTypeThreeAndAnyOtherTypeRunsUntilTheHostStops)
{
    // y = d0 + d1 is found within a few generations.
    Recorder().stopGeneration = [](const ProgressCall& call) { return call.generation == 500; };
    // Done, not HostStopped, shows that the maximum ended the run before the host's limit at 500.
    ASSERT_EQ(evolve(request(RunFileFixture(), StopType::MaxFitness, 0.0)), EngineResult::Done);
    const std::vector<FileRecord> list = records();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().trainingFitness, 1000.0);

    // Clearing the recorder first keeps the generations of the run above out of the list compared
    // below.
    Reset().stopGeneration = [](const ProgressCall& call) { return call.generation == 6; };
    EXPECT_EQ(evolve(request(HardRun(), -1, 0.0)), EngineResult::HostStopped);
    EXPECT_EQ(reportedGenerations(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ENGINE_SUITE(EvolutionTest), AMaximumReachedByTheInitialPopulationSkipsTheLoop)
{
    // y = d0 + d0 with one input and genes of head 1: a gene of root + over two d0 is perfect. The
    // host stops a loop that should not have run.
    SampleRows rows;
    for (int i = 1; i <= 10; ++i)
        rows.push_back({static_cast<double>(i), 2.0 * i});
    const RunFileFixture fixture = RunFileFixture()
                                       .set("set_gen#Genes", 1)
                                       .set("set_gen#Head", 1)
                                       .set("set_gen#Chromosomes", 100)
                                       .setSamples(1, rows);
    Recorder().stopGeneration = [](const ProgressCall&) { return true; };
    // Stop type -1 has no condition of its own and the host would stop at the first generation, so
    // Done is possible only if the loop was skipped.
    EXPECT_EQ(evolve(request(fixture, -1, 0.0)), EngineResult::Done);
    ASSERT_FALSE(Recorder().init.empty());
    // The checks that follow mean something only if the initial population reached the maximum, so
    // the test ends here if it did not.
    ASSERT_EQ(Recorder().init.back().bestFitness, 1000.0);
    EXPECT_TRUE(Recorder().generations.empty());
    const std::vector<FileRecord> list = records(1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].generation, 0);
}

TEST_F(ENGINE_SUITE(EvolutionTest), ASeededStartEvaluatesTheHostModelAsGenerationZero)
{
    EvolutionRequest r = request(RunFileFixture(), StopType::Generations, 0.0);
    // The first gene gives d0 + d1 and the other two give 0, so their sum is the target itself: d0
    // = 3 and d1 = 4 give 7 + 0 + 0 = 7. Hence the perfect fitness expected below.
    const std::vector<int32_t> codes = ModelOf(
        {3, 7, 2, WithConstants},
        {{Plus, Terminal(0), Terminal(1)}, {Minus, Terminal(0), Terminal(0)}, {Minus, Terminal(0), Terminal(0)}});
    // Parentheses make this a count and a value: a 0.25 for each constant of three genes, or an
    // empty vector in the build without constants.
    const std::vector<double> constants(WithConstants ? 3 * ConstantsPerGene : 0, 0.25);
    r.startFromModel = true;
    r.model = {codes, constants};
    EXPECT_EQ(evolve(r), EngineResult::Done);

    // A seeded start creates no random population, so there is no init call; the model is reported
    // through the generation callback instead.
    EXPECT_TRUE(Recorder().init.empty());
    EXPECT_EQ(reportedGenerations(), std::vector<int32_t>{0});
    const std::vector<FileRecord> list = records();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].generation, 0);
    EXPECT_EQ(list[0].trainingFitness, 1000.0);
    EXPECT_EQ(list[0].trainingFitness, Recorder().generations[0].bestFitness);

    // A code that the function set lacks.
    std::vector<int32_t> unknown = codes;
    unknown[0] = 77;
    r = request(RunFileFixture(), StopType::Generations, 0.0);
    r.startFromModel = true;
    r.model = {unknown, constants};
    // The successful run above has written its count, so the marker is put back before checking
    // that a refused model leaves it untouched.
    modelCount = -5;
    EXPECT_EQ(evolve(r), WithConstants ? EngineResult::InvalidModel : EngineResult::UnknownSymbol);
    EXPECT_FALSE(fileExists());
    EXPECT_EQ(modelCount, -5);
}

TEST_F(ENGINE_SUITE(EvolutionTest), AThousandInitialPopulationsWithoutFitnessEndTheRun)
{
    // Targets without spread give every chromosome an R-square fitness of 0.
    SampleRows rows(6, std::vector<double>{1.0, 2.0, 4.0});
    const RunFileFixture fixture =
        RunFileFixture().set("set_ff#ErrorType", 4, 2).set("set_gen#Chromosomes", 4).setSamples(1, rows);
    EXPECT_EQ(evolve(request(fixture, StopType::Generations, 10)), EngineResult::NoInitialPopulation);
    const std::vector<ProgressCall>& init = Recorder().init;
    // Each attempt makes one init call, so the number of calls is the number of attempts before
    // the engine gives up.
    EXPECT_EQ(init.size(), 1000u);
    EXPECT_TRUE(std::all_of(init.begin(), init.end(), [](const ProgressCall& c) {
        return c.bestFitness == 0.0 && c.averageFitness == 0.0 && c.generation == 0 && c.maxFitness == 1000.0;
    }));
    EXPECT_FALSE(fileExists());
    EXPECT_EQ(modelCount, -5);
}

TEST_F(ENGINE_SUITE(EvolutionTest), ATimeSeriesRunWritesItsFileBeforeRunDoneAndIsNotTested)
{
    EvolutionRequest r = request(RunFileFixture().set("set_gen#ProblemCategory", 2, 2), StopType::Generations, 2);
    // Testing is asked for, so the absent testing calls below come from the problem category and
    // not from the request.
    r.evaluateTestingSet = true;
    bool writtenAtRunDone = false;
    // The file is looked up while the callback runs; a check after evolve() could not tell which
    // came first.
    Recorder().onRunDone = [&] { writtenAtRunDone = fileExists(); };
    EXPECT_EQ(evolve(r), EngineResult::Done);
    EXPECT_TRUE(writtenAtRunDone);
    EXPECT_EQ(Recorder().count("testingStarts"), 0u);
    EXPECT_EQ(Recorder().count("testingDone"), 0u);
}

TEST_F(ENGINE_SUITE(EvolutionTest), AStoppedOrFailedTestingPassReportsUndefinedFigures)
{
    // Both cases leave the training samples intact, so training finishes and only the testing pass
    // goes wrong. Query 2 supplies the testing samples, query 1 the training samples.
    const struct {
        const char* name;
        RunFileFixture fixture;
        bool stopAtSecondSample;
        Long result;
    } cases[] = {
        {"stopped", RunFileFixture(), true, EngineResult::TestingStopped},
        {"testing samples unreadable", RunFileFixture().setQuery(2, QVariant()), false, EngineResult::SamplesNotRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // Index 1 is the second sample, so the pass is interrupted after it has begun and a
        // partial figure could leak into the results.
        if (c.stopAtSecondSample)
            Recorder().stopSample = [](const SampleCall& call) { return call.index == 1; };
        EvolutionRequest r = request(c.fixture, StopType::Generations, 2);
        r.evaluateTestingSet = true;
        EXPECT_EQ(evolve(r), c.result);

        ASSERT_EQ(Recorder().testingDone.size(), 1u);
        // Fitness and R-square are undefined, but the testing maximum is still reported, and
        // testingDone is called once even though the pass failed.
        EXPECT_EQ(Recorder().testingDone[0], (std::array<double, 3>{Undefined, Undefined, 500.0}));
        // The result is not Done, yet the models found in training are written and counted, the
        // last of them carrying the undefined testing figures.
        const std::vector<FileRecord> list = records();
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(modelCount, static_cast<int32_t>(list.size()));
        EXPECT_EQ(list.back().testingFitness, Undefined);
        EXPECT_EQ(list.back().testingRSquare, Undefined);
        EXPECT_EQ(list.back().testingMaxFitness, 500.0);
        // The codes are those of the training run's symbols whatever the pass loaded.
        for (const FileRecord& record : list)
            EXPECT_EQ(std::count(record.codes.begin(), record.codes.end(), -999999), 0);
    }
}

TEST_F(ENGINE_SUITE(EvolutionTest), ACustomFitnessIsTestedAgainstItsTestingMaximum)
{
    const RunFileFixture fixture = RunFileFixture()
                                       .set("set_gen#Chromosomes", 5)
                                       .set("set_ff#ErrorType", 13, 2)
                                       .set("set_ff#CustomFitnessFunction", "return aParameters[0];")
                                       .set("set_ff#CFFTrainMaxFitness", 111.0)
                                       .set("set_ff#CFFTestMaxFitness", 222.0);
    EvolutionRequest r = request(fixture, StopType::Generations, 1);
    r.evaluateTestingSet = true;
    ASSERT_EQ(evolve(r), EngineResult::Done);
    ASSERT_EQ(Recorder().testingDone.size(), 1u);
    // The middle figure, the R-square, is compared with itself, so the test fixes only the fitness
    // and the maximum. 222 must come from the testing setting; the training maximum of 111 is
    // checked in the file below.
    EXPECT_EQ(Recorder().testingDone[0], (std::array<double, 3>{5.0, Recorder().testingDone[0][1], 222.0}));
    const std::vector<FileRecord> list = records();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().trainingMaxFitness, 111.0);
}

TEST_F(ENGINE_SUITE(EvolutionTest), ABestModelsFileThatCannotBeWrittenIsAFailure)
{
    for (const bool testing : {false, true}) {
        SCOPED_TRACE(testing);
        Reset();
        EvolutionRequest r = request(RunFileFixture(), StopType::Generations, 2);
        // The directory "missing" is not created, so the file cannot be opened. Assigning bestPath
        // invalidates the pointer that request() stored, so the request needs the new one.
        bestPath = dir.filePath("missing/best.bin").toUtf8();
        r.bestModelsPath = bestPath.constData();
        r.evaluateTestingSet = testing;
        // The previous round leaves a positive count, which would satisfy the check below without
        // this round writing anything.
        modelCount = -5;
        EXPECT_EQ(evolve(r), EngineResult::BestModelsNotWritten);
        // The write failure does not cut the run short: runDone is still called once and the count
        // is still handed over.
        EXPECT_EQ(Recorder().count("runDone"), 1u);
        EXPECT_GT(modelCount, 0);
    }
    // Without a place for the count the run goes on all the same.
    EXPECT_EQ(Evolve(request(RunFileFixture(), StopType::Generations, 2), nullptr), EngineResult::Done);
}

TEST_F(ENGINE_SUITE(EvolutionTest), TheSameSeedRepeatsARunAndClockSeedsTellRunsApart)
{
    // Each call makes a new request and returns the bytes of its file. The checks are EXPECT
    // because a fatal ASSERT can be used only in a function that returns void.
    const auto fileOfRun = [this] {
        EXPECT_EQ(evolve(request(HardRun(), StopType::Generations, 5)), EngineResult::Done);
        QFile file(QString::fromUtf8(bestPath));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray first = fileOfRun();
    EXPECT_EQ(fileOfRun(), first);
    // Lifts the fixed seed so that each run takes its seed from the clock. SetUp fixes it again
    // for the next test.
    testhook::FixSeed(std::nullopt);
    EXPECT_NE(fileOfRun(), fileOfRun());
}

}  // namespace
