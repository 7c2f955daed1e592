/*
 * Checks how the engine reads a run's settings and derives its dimensions from them. Each case
 * edits a valid default fixture, writes it as a run file, resets the global state and reads the
 * file back, then compares the result code or the fields of `state`. Reading and InitRunDimensions
 * are separate steps with separate failures: values out of range give SettingsNotRead, required
 * sizes of zero give ZeroSize. The same tests serve a plain build and one with constants, so many
 * expectations depend on WithConstants.
 */
#include "EngineTest.h"

#include <functional>

using namespace engine;
using namespace enginetest;

namespace {

// Adds the two entry points that the tests use: reading alone, and reading followed by the
// dimensions.
class ENGINE_SUITE(RunSettingsTest) : public EngineTest {
protected:
    // The reset keeps values of an earlier read in the same test from passing for newly read ones.
    // `path` is a named variable so that the pointer given to the engine stays valid during the
    // call.
    Long readSettings(const RunFileFixture& fixture, Long dataSetType = 1)
    {
        const QByteArray path = write(fixture);
        ResetEngineState();
        return ReadRunSettings(path.constData(), dataSetType);
    }

    // Settings and dimensions, without samples.
    Long prepare(const RunFileFixture& fixture)
    {
        // The dimensions are derived from the settings, so a failed read ends here with its own
        // code and InitRunDimensions is not called.
        const Long code = readSettings(fixture);
        return code != EngineResult::Done ? code : InitRunDimensions();
    }
};

TEST_F(ENGINE_SUITE(RunSettingsTest), ReadsTheSettingsOfTheRun)
{
    // The values changed here differ from the fixture's defaults, except NCtype, while fields such
    // as Genes and Head are left alone and must show those defaults.
    RunFileFixture run;
    run.set("set_gen#ProblemCategory", 1, 2)
        .set("set_gen#Chromosomes", 50)
        .set("set_gen#LinkingFunction", int('*'), 2)
        .set("set_gen#tsIsTesting", 1, 2)
        .set("set_ff#CustomFitnessFunction", "return 1;")
        .set("set_ff#ErrorType", 7, 2)
        .set("set_gop#Inversion", 0.25)
        .set("set_ncs#NCtype", 1, 2);
    ASSERT_EQ(readSettings(run), EngineResult::Done);
    const RunSettings& s = state.settings;
    EXPECT_EQ(s.ProblemCategory, 1);
    EXPECT_EQ(s.Chromosomes, 50);
    EXPECT_EQ(s.Genes, 3);
    EXPECT_EQ(s.LinkingFunction, '*');
    EXPECT_EQ(s.Head, 7);
    EXPECT_TRUE(s.tsIsTesting);
    EXPECT_EQ(s.nTerminals, 2);
    EXPECT_EQ(s.nSamples, 10);
    EXPECT_EQ(s.SelectionRange, 100.0);
    EXPECT_EQ(s.CustomFitnessFunction, "return 1;");
    EXPECT_EQ(s.CFFTimeout, 3000);
    EXPECT_EQ(s.ErrorType, 7);
    EXPECT_EQ(s.Inversion, 0.25);
    EXPECT_EQ(state.symbols.nFunctions, 4);
    // The plain build does not read the constants settings, so there is nothing to expect of them
    // there. NCtype is stored as 1 and arrives as the letter 'F'.
    if (WithConstants) {
        EXPECT_EQ(s.NCnumconsts, 10);
        EXPECT_EQ(s.NClbound, -10.0);
        EXPECT_EQ(s.NCtype, 'F');
    }
}

// Guards against treating any nonzero number as true: 2 and -1 must act like 0, which leaves
// tsIsTesting false and makes NCtype 'I'.
TEST_F(ENGINE_SUITE(RunSettingsTest), FlagsAreSetOnlyByExactlyOne)
{
    for (const int value : {0, 2, -1}) {
        RunFileFixture run;
        run.set("set_gen#tsIsTesting", value, 2).set("set_ncs#NCtype", value, 2);
        ASSERT_EQ(readSettings(run), EngineResult::Done);
        EXPECT_FALSE(state.settings.tsIsTesting) << value;
        if (WithConstants) {
            EXPECT_EQ(state.settings.NCtype, 'I') << value;
        }
    }
}

TEST_F(ENGINE_SUITE(RunSettingsTest), TheDataSetTypeChoosesTrainingOrTestingSizes)
{
    const RunFileFixture run;
    // Type 5, time-series testing, has no count parameters of its own in the fixture and must take
    // those of the testing set, hence 5 samples.
    const std::pair<Long, Long> cases[] = {{1, 10}, {2, 5}, {5, 5}};
    for (const auto& [type, samples] : cases) {
        ASSERT_EQ(readSettings(run, type), EngineResult::Done);
        EXPECT_EQ(state.settings.nSamples, samples) << type;
        EXPECT_EQ(state.settings.nTerminals, 2) << type;
    }
}

TEST_F(ENGINE_SUITE(RunSettingsTest), AMissingKeyFailsTheRead)
{
    // A selection of keys from the different namespaces. data#train_Samples belongs here because
    // readSettings asks for data set 1 by default.
    const char* keys[] = {"set_gen#ProblemCategory",  "set_gen#Head",
                          "set_gen#tsIsTesting",      "data#train_Samples",
                          "set_ff#SelectionRange",    "set_ff#CustomFitnessFunction",
                          "set_ff#CFFTestMaxFitness", "set_gop#Inversion",
                          "set_ff#ErrorType",         "UDF#UseUDFs"};
    for (const char* key : keys) {
        RunFileFixture run;
        run.remove(key);
        EXPECT_EQ(readSettings(run), EngineResult::SettingsNotRead) << key;
    }
    // The testing set's keys are read only for the testing set.
    RunFileFixture run;
    // One file gives two results: the lack of this key matters only once data set 2 is asked for.
    run.remove("data#test_TerminalCount");
    EXPECT_EQ(readSettings(run, 1), EngineResult::Done);
    EXPECT_EQ(readSettings(run, 2), EngineResult::SettingsNotRead);
    // The constants settings are read by the constants build only.
    for (const char* key : {"set_ncs#NCnumconsts", "set_ncs#NCdcInversion", "set_ncs#NCtype"}) {
        // A fresh fixture for each key, so that a single missing key has to cause the failure.
        RunFileFixture constants;
        constants.remove(key);
        EXPECT_EQ(readSettings(constants), WithConstants ? EngineResult::SettingsNotRead : EngineResult::Done) << key;
    }
}

TEST_F(ENGINE_SUITE(RunSettingsTest), AMissingRunFileFailsTheRead)
{
    // The reset is called directly because readSettings would write a run file first.
    ResetEngineState();
    EXPECT_EQ(ReadRunSettings(dir.filePath("none.dov").toUtf8().constData(), 1), EngineResult::SettingsNotRead);
    // Opening a database can create the file when it is missing, so a failed read must also leave
    // no empty file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("none.dov")));
}

// One change to a default fixture and the code expected from each build. Plain and constants
// results are kept apart because a limit can apply to one build alone.
struct LimitCase {
    const char* name;
    std::function<void(RunFileFixture&)> change;
    Long plain;
    Long constants;
};

// Where possible a limit is tried on both sides, so that a bound moved by one is noticed: 8192
// chromosomes pass and 8193 do not, and the rates 0 and 1 are themselves allowed. Cases about
// constants settings are accepted by the plain build, which does not read them.
TEST_F(ENGINE_SUITE(RunSettingsTest), SettingsBeyondTheArraysAndTablesAreRefused)
{
    const Long ok = EngineResult::Done;
    const Long refused = EngineResult::SettingsNotRead;
    // Makes user functions with distinct indexes and symbols, so that their number is the one
    // thing that can be refused.
    auto many = [](int count) {
        std::vector<FixtureItem> items;
        for (int i = 0; i < count; ++i)
            items.push_back(UserFunction(200 + i, QString("u%1").arg(i), "{ return 1; }"));
        return items;
    };
    // Chromosome lengths by the formula below: head 227 with 3 genes gives 683 × 3 = 2049 with
    // constants, and head 136 with 5 genes gives 410 × 5 = 2050, yet only 273 × 5 = 1365 in the
    // plain build. The 65 genes are at most 8 long, so the gene limit alone refuses them. A weight
    // counts as that many symbol table entries: 1519, the 3 other functions and 2 terminals make
    // 1524. The constants build has room for 11 fewer, which equals one placeholder and ten
    // constants.
    const LimitCase cases[] = {
        // Genes x gene length, the gene being 2h + 1 long in the plain build and 3h + 2 with constants.
        {"chromosome of 2049", [](RunFileFixture& r) { r.set("set_gen#Head", 227).set("set_gen#Genes", 3); }, ok, ok},
        {"chromosome of 2050", [](RunFileFixture& r) { r.set("set_gen#Head", 136).set("set_gen#Genes", 5); }, ok,
         refused},
        {"plain chromosome of 2049", [](RunFileFixture& r) { r.set("set_gen#Head", 1024).set("set_gen#Genes", 1); }, ok,
         refused},
        {"plain chromosome over 2049", [](RunFileFixture& r) { r.set("set_gen#Head", 342).set("set_gen#Genes", 3); },
         refused, refused},
        {"65 genes", [](RunFileFixture& r) { r.set("set_gen#Head", 2).set("set_gen#Genes", 65); }, refused, refused},
        {"no genes", [](RunFileFixture& r) { r.set("set_gen#Genes", 0); }, refused, refused},
        {"8193 chromosomes", [](RunFileFixture& r) { r.set("set_gen#Chromosomes", 8193); }, refused, refused},
        {"8192 chromosomes", [](RunFileFixture& r) { r.set("set_gen#Chromosomes", 8192); }, ok, ok},
        {"negative head", [](RunFileFixture& r) { r.set("set_gen#Head", -1); }, refused, refused},
        {"negative sample count", [](RunFileFixture& r) { r.set("data#train_Samples", -10); }, refused, refused},
        {"100 user functions",
         [&](RunFileFixture& r) { r.set("UDF#UseUDFs", "1", 11).setFunctions(r.dynamicItems(), many(100)); }, ok, ok},
        {"101 user functions",
         [&](RunFileFixture& r) { r.set("UDF#UseUDFs", "1", 11).setFunctions(r.dynamicItems(), many(101)); }, refused,
         refused},
        {"symbol table of 1524",
         [](RunFileFixture& r) { r.dynamicItems()[0].weight = WithConstants ? "1508" : "1519"; }, ok, ok},
        {"symbol table over 1524",
         [](RunFileFixture& r) { r.dynamicItems()[0].weight = WithConstants ? "1509" : "1520"; }, refused, refused},
        {"weight beyond the table", [](RunFileFixture& r) { r.dynamicItems()[0].weight = "2000000000"; }, refused,
         refused},
        {"arity 5",
         [](RunFileFixture& r) { r.dynamicItems().push_back(DynamicFunction(101, 5, "f", "(a,b,c,d,e)", "{}")); },
         refused, refused},
        {"arity 0", [](RunFileFixture& r) { r.dynamicItems().push_back(DynamicFunction(101, 0, "f", "()", "{}")); },
         refused, refused},
        {"arity 4", [](RunFileFixture& r) { r.dynamicItems().push_back(NativeFunction(64, 4, "If")); }, ok, ok},
        {"native index 70", [](RunFileFixture& r) { r.dynamicItems().push_back(NativeFunction(70, 1, "x")); }, refused,
         refused},
        {"native with another arity",
         [](RunFileFixture& r) { r.dynamicItems().push_back(NativeFunction(6, 2, "Sqrt")); }, refused, refused},
        {"unselected native out of range",
         [](RunFileFixture& r) {
             // Number 99 and arity 7 would both be refused in a selected item.
             r.dynamicItems().push_back(NativeFunction(99, 7, "x"));
             // Clearing the selection must exempt the item from those checks, as it does not enter
             // the run.
             r.dynamicItems().back().selected = "0";
         },
         ok, ok},
        {"rate above 1", [](RunFileFixture& r) { r.set("set_gop#Mutation", 1.5); }, refused, refused},
        {"negative rate", [](RunFileFixture& r) { r.set("set_gop#IS", -0.1); }, refused, refused},
        {"rates 0 and 1", [](RunFileFixture& r) { r.set("set_gop#RIS", 0.0).set("set_gop#IS", 1.0); }, ok, ok},
        {"linking x", [](RunFileFixture& r) { r.set("set_gen#LinkingFunction", int('x'), 2); }, refused, refused},
        {"linking /", [](RunFileFixture& r) { r.set("set_gen#LinkingFunction", int('/'), 2); }, ok, ok},
        {"fitness function 22", [](RunFileFixture& r) { r.set("set_ff#ErrorType", 22, 2); }, refused, refused},
        {"fitness function -1", [](RunFileFixture& r) { r.set("set_ff#ErrorType", -1, 2); }, refused, refused},
        {"fitness function 21", [](RunFileFixture& r) { r.set("set_ff#ErrorType", 21, 2); }, ok, ok},
        {"no constants", [](RunFileFixture& r) { r.set("set_ncs#NCnumconsts", 0); }, ok, refused},
        {"101 constants", [](RunFileFixture& r) { r.set("set_ncs#NCnumconsts", 101); }, ok, refused},
        {"constant rate above 1", [](RunFileFixture& r) { r.set("set_ncs#NCdcTransp", 2.0); }, ok, refused},
        {"bounds reversed", [](RunFileFixture& r) { r.set("set_ncs#NClbound", 5.0).set("set_ncs#NCubound", 4.0); }, ok,
         refused},
        {"equal bounds", [](RunFileFixture& r) { r.set("set_ncs#NClbound", 4.0).set("set_ncs#NCubound", 4.0); }, ok,
         ok},
    };
    // A new fixture for each case keeps the changes from adding up.
    for (const LimitCase& c : cases) {
        RunFileFixture run;
        c.change(run);
        EXPECT_EQ(readSettings(run), WithConstants ? c.constants : c.plain) << c.name;
    }
}

// Works through one geometry. Head 10 with a maximum arity of 2 gives a tail of 10 × (2 - 1) + 1 =
// 11 and a gene of 21. With constants a Dc region as long as the tail is added, making 32. Four
// genes then give 84 or 128.
TEST_F(ENGINE_SUITE(RunSettingsTest), GeometryFollowsHeadAndMaximumArity)
{
    RunFileFixture run;
    run.set("set_gen#Head", 10).set("set_gen#Genes", 4);
    ASSERT_EQ(prepare(run), EngineResult::Done);
    const Dimensions& d = state.dims;
    EXPECT_EQ(state.symbols.maxArity, 2);
    EXPECT_EQ(state.symbols.minArity, 1);
    EXPECT_EQ(d.tailLength, 11);
    EXPECT_EQ(d.levelWidth, 12);
    EXPECT_EQ(d.nLevels, 11);
    EXPECT_EQ(d.geneLength, WithConstants ? 32 : 21);
    EXPECT_EQ(d.chromosomeLength, WithConstants ? 128 : 84);
    EXPECT_EQ(d.dcLength, WithConstants ? 11 : 0);
    EXPECT_EQ(d.nPlaceholders, WithConstants ? 1 : 0);
    EXPECT_EQ(state.sampleMatrix.rows(), 10);
    // Ten samples times 100 user functions: the room is reserved for the most that a run may have,
    // even though this run uses none.
    EXPECT_EQ(state.pValuesUDFs.size(), 10u * 100u);
}

// These values are zero, not out of range, and must be reported by a code of their own. A head of
// -1 gives SettingsNotRead in the test above, a head of 0 gives ZeroSize here. A selection range
// of 0 is refused by the constants build alone.
TEST_F(ENGINE_SUITE(RunSettingsTest), ARequiredSizeOfZeroIsRefused)
{
    const Long zero = EngineResult::ZeroSize;
    const LimitCase cases[] = {
        {"selection range 0", [](RunFileFixture& r) { r.set("set_ff#SelectionRange", 0.0); }, EngineResult::Done, zero},
        {"nothing selected",
         [](RunFileFixture& r) {
             // dynamicItems returns a reference, so this edits the fixture itself. The items are
             // still written, but without a selected one the run has no functions, just as with an
             // empty set.
             for (FixtureItem& i : r.dynamicItems())
                 i.selected = "0";
         },
         zero, zero},
        {"empty function set", [](RunFileFixture& r) { r.setFunctions({}); }, zero, zero},
        {"head 0", [](RunFileFixture& r) { r.set("set_gen#Head", 0); }, zero, zero},
        {"no terminals", [](RunFileFixture& r) { r.set("data#train_TerminalCount", 0); }, zero, zero},
        {"no samples", [](RunFileFixture& r) { r.set("data#train_Samples", 0); }, zero, zero},
    };
    for (const LimitCase& c : cases) {
        RunFileFixture run;
        c.change(run);
        // The check goes through prepare, since reading alone does not include InitRunDimensions.
        EXPECT_EQ(prepare(run), WithConstants ? c.constants : c.plain) << c.name;
    }
}

// Maps fitness function numbers to the maximum they allow for 10 samples and a selection range of
// 100. Function 13 must take its maximum from the training setting. That is set to 77, a value
// which neither the other functions nor the testing setting, left at 1000, would give.
TEST_F(ENGINE_SUITE(RunSettingsTest), MaximumFitnessFollowsTheFitnessFunction)
{
    const std::pair<int, double> cases[] = {{0, 1000.0}, {2, 1000.0},  {1, 10.0},    {3, 10.0},  {11, 10.0},
                                            {4, 1000.0}, {10, 1000.0}, {12, 1000.0}, {13, 77.0}, {21, 1000.0}};
    for (const auto& [errorType, maxFitness] : cases) {
        RunFileFixture run;
        run.set("set_ff#ErrorType", errorType, 2).set("set_ff#CFFTrainMaxFitness", 77.0);
        ASSERT_EQ(prepare(run), EngineResult::Done);
        EXPECT_EQ(state.run.maxFitness, maxFitness) << errorType;
    }
}

// Both user functions are in the file in every case, so a count of 0 means that they were passed
// over and not that they were absent. "2" and "-1" check that a nonzero number is not enough.
TEST_F(ENGINE_SUITE(RunSettingsTest), UserFunctionsAreReadOnlyWhenUseUdfsIsOne)
{
    // A Boolean True, as the program writes the ticked "Use UDFs", counts as 1.
    const std::pair<const char*, Long> cases[] = {{"0", 0}, {"2", 0},    {"-1", 0},  {"False", 0},
                                                  {"1", 2}, {"True", 2}, {"true", 2}};
    for (const auto& [use, count] : cases) {
        RunFileFixture run;
        // Code 11 stores the value as text exactly as given, so the reader has to deal with both
        // the digits and the words.
        run.set("UDF#UseUDFs", use, 11)
            .setFunctions(run.dynamicItems(),
                          {UserFunction(10, "u", "{ return 1; }"), UserFunction(11, "v", "{ return 2; }")});
        ASSERT_EQ(readSettings(run), EngineResult::Done) << use;
        EXPECT_EQ(state.symbols.nUDFs, count) << use;
    }
}

}  // namespace
