/*
 * Checks the two engine libraries from outside, as a host process sees them. The first test
 * compares the symbols that nm lists with the export tables; the others load both libraries side
 * by side and call their functions through pointers looked up by name. Both builds export
 * functions of the same name with different parameters, so each pointer has to be bound with the
 * type of its own library. Run files broken in one respect each show through the result codes
 * which build answered.
 */
#include "EngineLibrary.h"
#include "EvolveFF/EngineApi.h"
#include "EvolveFF/EngineTestHook.h"
#include "RunFileFixture.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace enginetest;

namespace {

// The defined dynamic symbols of a library, sorted.
QStringList DefinedDynamicSymbols(const QString& path)
{
    QProcess nm;
    nm.start("nm", {"-D", "--defined-only", path});
    // A failure returns a list that matches no export table, so the comparison fails and prints
    // the reason.
    if (!nm.waitForFinished(30000) || nm.exitCode() != 0)
        return {"nm failed"};
    QStringList names;
    // The name is the last field of a line: "0000000000001139 T TestingMainFF" gives
    // "TestingMainFF".
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        names << line.split(' ', Qt::SkipEmptyParts).last();
    names.sort();
    return names;
}

// The names of a library's table and the tests' hooks, sorted.
template <size_t N>
QStringList Sorted(const char* const (&names)[N])
{
    QStringList list;
    for (const char* name : names)
        list << name;
    list << EngineExports::TestHookFixSeedName << EngineExports::TestHookGeneratorStartsName
         << EngineExports::TestHookUseThreadsName;
    // Both lists go through the same sort, so they can be compared element by element whatever the
    // order of the table.
    list.sort();
    return list;
}

TEST(EngineExportsTest, EachLibraryExportsExactlyTheNamesOfItsTableAndTheTestHooks)
{
    // Equality of the whole lists catches a symbol exported by accident as well as a missing one.
    EXPECT_EQ(DefinedDynamicSymbols(OSTREL_PATH), Sorted(EngineExports::PlainNames));
    EXPECT_EQ(DefinedDynamicSymbols(OSTRELNC_PATH), Sorted(EngineExports::ConstantsNames));

    const EngineLibrary plain(OSTREL_PATH);
    const EngineLibrary constants(OSTRELNC_PATH);
    ASSERT_TRUE(plain.isLoaded()) << dlerror();
    ASSERT_TRUE(constants.isLoaded()) << dlerror();
    for (const char* name : EngineExports::PlainNames)
        EXPECT_NE(plain.find(name), nullptr) << name;
    for (const char* name : EngineExports::ConstantsNames)
        EXPECT_NE(constants.find(name), nullptr) << name;
    // These names belong to the plain library only; finding one here would mean that the constants
    // build exports too much.
    for (const char* name : {"GetBestModel", "CalculateError", "CalculateStats", "CalculateFitness", "CalcularRSquare"})
        EXPECT_EQ(constants.find(name), nullptr) << name;
    EXPECT_EQ(plain.find("_ZN6engine5stateE"), nullptr);  // the engine state stays inside
}

// Holds both libraries loaded at once, with output buffers that the calls to either of them share.
class EngineLibrariesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test calls a pointer
        // that was never bound.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(plain.isLoaded());
        ASSERT_TRUE(constants.isLoaded());
        plainTesting = plain.bind<EngineExports::Plain::TestingMainFF>("TestingMainFF");
        constantsTesting = constants.bind<EngineExports::Constants::TestingMainFF>("TestingMainFF");
    }

    QByteArray write(const RunFileFixture& fixture)
    {
        return fixture.write(dir.filePath(QString("run%1.dov").arg(++files))).toUtf8();
    }

    // The last argument is the length of `codes`. The buffer holds zeros and not a model, so a run
    // file that passes the earlier checks ends in InvalidModel.
    int32_t testPlain(const QByteArray& path) { return plainTesting(nullptr, 1, path.constData(), results, codes, 64); }

    int32_t testConstants(const QByteArray& path)
    {
        return constantsTesting(nullptr, 1, path.constData(), results, codes, 64, constantValues, 64);
    }

    QTemporaryDir dir;
    int files = 0;
    EngineLibrary plain{OSTREL_PATH};
    EngineLibrary constants{OSTRELNC_PATH};
    // Null until SetUp binds them. The two types differ: the constants build takes a further
    // buffer and its length.
    EngineExports::Plain::TestingMainFF plainTesting = nullptr;
    EngineExports::Constants::TestingMainFF constantsTesting = nullptr;
    double results[EvaluationResultsSize] = {};
    int32_t codes[64] = {};
    double constantValues[64] = {};
};

TEST_F(EngineLibrariesTest, BothLibrariesInOneProcessAnswerForTheirOwnBuild)
{
    // A selection range of 0 is refused by the constants build only; the plain one goes on.
    const QByteArray noRange = write(RunFileFixture().set("set_ff#SelectionRange", 0.0));
    const QByteArray noConstants = write(RunFileFixture().set("set_ncs#NCnumconsts", 0));
    const QByteArray missingKey = write(RunFileFixture().remove("set_gen#Head"));
    const QByteArray missingSamples = write(RunFileFixture().setQuery(1, QVariant()));
    const QByteArray nothingSelected = write(RunFileFixture().setFunctions({}));

    // Calls to the two libraries alternate and the whole series runs twice, so state shared
    // between them, or left by an earlier failure, would show as a changed result.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(testConstants(noRange), EngineResult::ZeroSize);
        EXPECT_EQ(testPlain(noRange), EngineResult::InvalidModel);  // 64 codes are not the run's
        // With no constants per gene the constants build rejects the settings, while the plain
        // build gets past them and fails only at the model.
        EXPECT_EQ(testConstants(noConstants), EngineResult::SettingsNotRead);
        EXPECT_EQ(testPlain(noConstants), EngineResult::InvalidModel);
        EXPECT_EQ(testPlain(missingKey), EngineResult::SettingsNotRead);
        EXPECT_EQ(testConstants(missingKey), EngineResult::SettingsNotRead);
        EXPECT_EQ(testPlain(missingSamples), EngineResult::SamplesNotRead);
        EXPECT_EQ(testConstants(missingSamples), EngineResult::SamplesNotRead);
        EXPECT_EQ(testPlain(nothingSelected), EngineResult::ZeroSize);
        EXPECT_EQ(testConstants(nothingSelected), EngineResult::ZeroSize);
    }
}

TEST_F(EngineLibrariesTest, GetBestModelOutsideAnEvolutionWritesNothing)
{
    // The sevens are a marker: a single element written by the call would break the check below.
    int32_t buffer[4] = {7, 7, 7, 7};
    plain.bind<EngineExports::Plain::GetBestModel>("GetBestModel")(buffer, 4);
    EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](int32_t v) { return v == 7; }));
}

TEST_F(EngineLibrariesTest, TheSequenceExportsAreSafeWithoutAStartedSequence)
{
    // Kind is set to a marker so that the last check can tell whether a refused call wrote to the
    // record.
    TreeNodeRecord record{};
    record.Kind = 7;
    for (const EngineLibrary* library : {&plain, &constants}) {
        // Ends a sequence that was never started, then asks for nodes: both getters have to answer
        // -1 and leave the record as it was.
        library->bind<EngineExports::CreateTreeFF_End>("CreateTreeFF_End")();
        EXPECT_EQ(library->bind<EngineExports::get_Position>("get_Position")(0, 0, &record), -1);
        EXPECT_EQ(library->bind<EngineExports::get_NextPosition>("get_NextPosition")(&record), -1);
        EXPECT_EQ(record.Kind, 7);
    }
}

}  // namespace
