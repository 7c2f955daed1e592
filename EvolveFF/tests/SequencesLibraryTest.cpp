/*
 * Drives the tree layout and the time series prediction through exports bound by name from the
 * Ostrel and Ostrelnc libraries. The fixture writes a run file, and a start export takes its path
 * with the codes of a model. A layout then goes gene by gene: create the tree of a gene, take
 * positions until the call returns something other than 0, and end the layout after the last gene.
 * A prediction is started and then fetched with one call. The tests show that the two share one
 * started sequence, so starting either ends the other.
 */
#include "EngineLibrary.h"
#include "EvolveFF/EngineApi.h"
#include "ModelCodes.h"
#include "RunFileFixture.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace enginetest;

namespace {

// The tree layout and the prediction through each library as the host binds them; the parameter
// is whether the library has random constants.
class SequencesLibraryTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no export is called on a library
        // that failed to load.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(library.isLoaded());
    }

    // Numbers the files from run1.dov so that a second write in a test replaces nothing. Callers
    // keep the returned bytes in a local, because the exports receive a bare pointer into them.
    QByteArray write(const RunFileFixture& fixture)
    {
        return fixture.write(dir.filePath(QString("run%1.dov").arg(++files))).toUtf8();
    }

    bool withConstants() const { return GetParam(); }

    std::vector<int32_t> model(int genes, const std::vector<std::vector<int32_t>>& codes) const
    {
        return ModelOf({genes, 7, 2, withConstants()}, codes);
    }

    int32_t initTree(const QByteArray& run, const std::vector<int32_t>& codes) const
    {
        return library.bind<EngineExports::CreateTreeFF_Init>("CreateTreeFF_Init")(0, run.constData(), codes.data(),
                                                                                   static_cast<int32_t>(codes.size()));
    }

    int32_t initPrediction(const QByteArray& run, int32_t points, const std::vector<int32_t>& codes) const
    {
        const auto length = static_cast<int32_t>(codes.size());
        if (withConstants()) {
            // Recovers the gene count from the flat codes: three genes give three times the length
            // of one gene, so the division returns 3 and the constants are sized to match.
            const int genes = length / ModelShape{1, 7, 2, true}.geneLength();
            const std::vector<double> constants(static_cast<size_t>(genes * ConstantsPerGene), 0.0);
            return library.bind<EngineExports::Constants::TimeSeriesPredictionInit>("TimeSeriesPredictionInit")(
                run.constData(), points, run.constData(), codes.data(), length, constants.data(),
                static_cast<int32_t>(constants.size()));
        }
        return library.bind<EngineExports::Plain::TimeSeriesPredictionInit>("TimeSeriesPredictionInit")(
            run.constData(), points, run.constData(), codes.data(), length);
    }

    QTemporaryDir dir;
    int files = 0;
    // Must stay above the bound pointers: members are initialised in declaration order and each
    // pointer below is looked up in this library.
    EngineLibrary library{GetParam() ? OSTRELNC_PATH : OSTREL_PATH};
    EngineExports::CreateTreeFF createTree = library.bind<EngineExports::CreateTreeFF>("CreateTreeFF");
    EngineExports::get_NextPosition nextPosition = library.bind<EngineExports::get_NextPosition>("get_NextPosition");
    EngineExports::get_Position position = library.bind<EngineExports::get_Position>("get_Position");
    EngineExports::CreateTreeFF_End endTree = library.bind<EngineExports::CreateTreeFF_End>("CreateTreeFF_End");
    EngineExports::TimeSeriesPrediction predict =
        library.bind<EngineExports::TimeSeriesPrediction>("TimeSeriesPrediction");
};

INSTANTIATE_TEST_SUITE_P(Builds, SequencesLibraryTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ostrelnc" : "Ostrel"; });

TEST_P(SequencesLibraryTest, TheHostLaysOutEveryGeneOfAModel)
{
    const QByteArray run = write(RunFileFixture());
    ASSERT_EQ(initTree(run, model(3, {{Times, Terminal(1), Terminal(0)}, {Terminal(1)}})), EngineResult::Done);
    std::vector<TreeNodeRecord> kept;
    for (int32_t gene = 0; gene < 3; ++gene) {
        createTree(gene);
        // Records of kind -1 are skipped but do not end the loop; only a non-zero return does.
        TreeNodeRecord record{};
        while (nextPosition(&record) == 0)
            if (record.Kind != -1)
                kept.push_back(record);
    }
    endTree();

    // Three nodes of the product, one of the second gene and one of the third, for which no codes
    // were given.
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept[0].Gene, 0);
    EXPECT_EQ(kept[0].FunctionId, Times);
    EXPECT_EQ(kept[0].X, 1.0f);
    EXPECT_EQ(kept[0].ChildX2, 2.0f);
    EXPECT_EQ(kept[2].LeafId, Terminal(0));
    EXPECT_EQ(kept[2].X, 2.0f);
    EXPECT_EQ(kept[3].Gene, 1);
    EXPECT_EQ(kept[3].LeafId, Terminal(1));
    EXPECT_EQ(kept[4].Gene, 2);

    TreeNodeRecord record{};
    EXPECT_EQ(position(0, 0, &record), -1) << "the layout has ended";
    endTree();  // a second end does no harm
}

TEST_P(SequencesLibraryTest, AnyOtherRunFileExportEndsAStartedSequence)
{
    const QByteArray run = write(RunFileFixture());
    const std::vector<int32_t> codes = model(3, {});
    ASSERT_EQ(initTree(run, codes), EngineResult::Done);
    ASSERT_EQ(initPrediction(run, 0, codes), EngineResult::Done);  // a new sequence ends the layout
    TreeNodeRecord record{};
    EXPECT_EQ(position(0, 0, &record), -1);

    // The failed start of a layout is ruled out first, so the refusal below can only come from the
    // ended prediction.
    ASSERT_EQ(initTree(run, codes), EngineResult::Done);  // and the layout ends the prediction
    double values[10] = {};
    int32_t defined[10] = {};
    EXPECT_EQ(predict(0, 0, values, defined, 10), EngineResult::SequenceNotStarted);
    endTree();
    EXPECT_EQ(initTree(run, {Plus}), EngineResult::InvalidModel);
}

TEST_P(SequencesLibraryTest, TheHostPredictsIntoArraysOfTheCountItGives)
{
    const QByteArray run =
        write(RunFileFixture().set("set_gen#Genes", 1).setSamples(1, {{1, 1, 2}, {1, 2, 3}, {2, 3, 5}}));
    ASSERT_EQ(initPrediction(run, 3, model(1, {{Plus, Terminal(0), Terminal(1)}})), EngineResult::Done);
    std::vector<double> values(8, -1.0);
    std::vector<int32_t> defined(8, -1);
    // The model adds the two values before each point: 1+1, 1+2 and 2+3 repeat the samples, then
    // 3+5 and 5+8 continue from them. The count of 5 leaves the last three entries at -1.
    ASSERT_EQ(predict(0, 3, values.data(), defined.data(), 5), EngineResult::Done);
    EXPECT_EQ(values, (std::vector<double>{2, 3, 5, 8, 13, -1, -1, -1}));
    EXPECT_EQ(defined, (std::vector<int32_t>{1, 1, 1, 1, 1, -1, -1, -1}));
    // The fetch above has ended the sequence, so another needs a new start.
    EXPECT_EQ(predict(0, 3, values.data(), defined.data(), 8), EngineResult::SequenceNotStarted);
}

}  // namespace
