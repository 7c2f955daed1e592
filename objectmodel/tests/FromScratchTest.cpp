/*
 * Exercises Models::FromScratch, which appends the records of a binary best-models file to a run's
 * history and deletes the file when it has read it. BestModelsFileWriter builds the bytes, the
 * fixture writes them to a temporary path, and the run's head, genes and constants per gene decide
 * what a fitting record looks like. Good files are judged by the models they yield. Refused ones
 * are judged by the exact reason, the models already added and the file left in place.
 */
#include "objectmodel/Errors.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include "utilities/NumberedError.h"

#include "testruns/BestModelsFileWriter.h"
#include "testruns/ErrorMatchers.h"
#include "testruns/RunFixtures.h"
#include "testruns/SymbolCodes.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Plain: head 2, tail 3, two genes of 5 positions. With constants: a Dc domain of 3 more.
const std::vector<int32_t> kPlainCodes = {fPlus, d(0), d(1), d(0), d(1), fTimes, d(1), d(1), d(0), d(0)};
const std::vector<int32_t> kConstantCodes = {fPlus, P, d(1), c(2), c(1), c(0), fTimes, d(0),
                                             P,     P, d(0), c(0), c(2), c(1), fMinus, d(1)};

class FromScratchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("best.bin");
    }

    // The setting is stored even for a plain run, because FromScratch raises ErrorKeyNotFound when
    // the key is missing.
    std::shared_ptr<::Run> plainRun(int32_t perGene = 0)
    {
        std::shared_ptr<::Run> run = makeRun(2, 2);
        putValue(*run, "set_ncs", "NCnumconsts", perGene, vbLong);
        return run;
    }

    // Reads the file into the run's history; the number of the error raised, or 0.
    long read(const std::shared_ptr<::Run>& run, const BestModelsFileWriter& file)
    {
        file.writeTo(path);
        return errorNumber([&] { run->RunModels()->FromScratch(run, path); });
    }

    QTemporaryDir dir;
    QString path;
};

}  // namespace

TEST_F(FromScratchTest, EachRecordBecomesTheNextCurrentModel)
{
    const std::shared_ptr<::Run> run = plainRun();
    // One model beforehand and a cleared dirty flag let the checks show that records are appended
    // and that reading marks the history as changed.
    run->RunModels()->CreateModel(run);
    run->RunModels()->SetIsDirty(false);
    BestModelsFileWriter file;
    // The first number is the generation. The six figures are fitness, R-square and maximum
    // fitness for training, then the same three for testing.
    file.record(0, {10, 0.1, 1000, 20, 0.2, 500}, kPlainCodes)
        .record(7, {11, 0.3, 1000, 21, 0.4, 500}, kPlainCodes)
        .record(9, {12.5, 0.5, 1000, 22.5, 0.6, 500}, std::vector<int32_t>(10, d(1)));
    ASSERT_EQ(read(run, file), 0);

    const Models& history = *run->RunModels();
    // One model was there and three records follow, so the history holds 4, and the current index,
    // which counts from 1, is 4 too.
    ASSERT_EQ(history.count(), 4);
    EXPECT_TRUE(history.IsDirty());
    EXPECT_EQ(history.CurrentModelIndex(), 4);
    const Model& last = *history.Item(4);
    EXPECT_EQ(last.Id(), 4);
    EXPECT_TRUE(last.Selected());
    // Selection moves along with the current model, so the record before the last is no longer
    // selected.
    EXPECT_FALSE(history.Item(3)->Selected());
    EXPECT_EQ(last.Generations(), 9);
    EXPECT_EQ(last.TrainingFitness(), 12.5);
    EXPECT_EQ(last.TrainingRSquare(), 0.5);
    EXPECT_EQ(last.TrainingFitnessMax(), 1000);
    EXPECT_EQ(last.TestingFitness(), 22.5);
    EXPECT_EQ(last.TestingRSquare(), 0.6);
    EXPECT_EQ(last.TestingFitnessMax(), 500);
    EXPECT_EQ(codesOf(last), std::vector<int32_t>(10, d(1)));
    // Item 1 is the model made beforehand, so the first record is item 2.
    EXPECT_EQ(codesOf(*history.Item(2)), kPlainCodes);
    EXPECT_FALSE(last.RandomConstantsReady());
    // A plain run keeps at least 1 as the constants per gene.
    EXPECT_EQ(last.RandomConstantsPerGene(), 1);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(FromScratchTest, ARunWithConstantsReadsEveryGenesConstants)
{
    const std::shared_ptr<::Run> run = makeRun(2, 2, '*', 3);
    std::vector<BestModelsFileWriter::Constant> constants;
    // Each value tells its own place: gene 1, index 2 gives 1 * 10 + 2 + 0.25 = 12.25. Quarters
    // are exact in binary, so the checks can compare for equality.
    for (int32_t gene = 0; gene < 2; ++gene)
        for (int32_t index = 0; index < 3; ++index)
            constants.push_back({gene, index, gene * 10 + index + 0.25});
    BestModelsFileWriter file;
    // The second record is found only if the constants of the first were consumed to the last one.
    file.record(3, {1, 2, 3, 4, 5, 6}, kConstantCodes, constants)
        .record(4, {2, 2, 3, 4, 5, 6}, kConstantCodes, constants);
    ASSERT_EQ(read(run, file), 0);

    ASSERT_EQ(run->RunModels()->count(), 2);
    const Model& model = *run->RunModels()->Item(2);
    EXPECT_EQ(codesOf(model), kConstantCodes);
    EXPECT_EQ(model.RandomConstantsPerGene(), 3);
    // Genes count from 0 in this call and from 1 in the text below, where the same constant is
    // g2c2.
    EXPECT_EQ(model.GetRandomConstantValue(1, c(2)), 12.25);
    EXPECT_EQ(model.TerminalDcToString(1, c(2)), "c2");
    EXPECT_EQ(model.RandomConstantsToString(),
              "g1c0 = 0.25\r\ng1c1 = 1.25\r\ng1c2 = 2.25\r\ng2c0 = 10.25\r\ng2c1 = 11.25\r\ng2c2 = 12.25\r\n");
}

TEST_F(FromScratchTest, NoConstantsPerGeneMeansNoConstantPart)
{
    const std::shared_ptr<::Run> run = makeRun(2, 2, '*', 3);
    putValue(*run, "set_ncs", "NCnumconsts", 0, vbLong);
    BestModelsFileWriter file;
    // A reader that expected constants here would take the start of the second record for them;
    // the fitness of 7 read below shows that it does not.
    file.record(0, {1, 2, 3, 4, 5, 6}, kConstantCodes).record(1, {7, 2, 3, 4, 5, 6}, kConstantCodes);
    ASSERT_EQ(read(run, file), 0);
    ASSERT_EQ(run->RunModels()->count(), 2);
    EXPECT_EQ(run->RunModels()->Item(2)->TrainingFitness(), 7);
    EXPECT_FALSE(run->RunModels()->Item(2)->RandomConstantsReady());
    // Reading leaves the run's own setting at 0.
    EXPECT_EQ(valueOf(*run, "set_ncs#NCnumconsts"), QVariant(0));
}

TEST_F(FromScratchTest, AFileWithoutRecordsAddsNothingAndIsDeleted)
{
    const std::shared_ptr<::Run> run = plainRun();
    // No bytes at all, a length of 0 and a negative length each end the reading without an error.
    // The 5 after the 0 is not looked at, or it would be refused as a wrong length.
    for (const BestModelsFileWriter& file :
         {BestModelsFileWriter(), BestModelsFileWriter().whole(0).whole(5), BestModelsFileWriter().whole(-3)}) {
        ASSERT_EQ(read(run, file), 0);
        EXPECT_FALSE(run->RunModels()->HasModels());
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST_F(FromScratchTest, ARecordThatDoesNotFitTheRunIsRefused)
{
    const std::array<double, 6> figures = {1, 2, 3, 4, 5, 6};
    // Constants must come gene by gene with rising indexes. Here gene 0 lists 0, 2, 1, so the
    // second constant is the first one out of place.
    const std::vector<BestModelsFileWriter::Constant> outOfPlace = {{0, 0, 1}, {0, 2, 1}, {0, 1, 1},
                                                                    {1, 0, 1}, {1, 1, 1}, {1, 2, 1}};
    const std::vector<BestModelsFileWriter::Constant> inPlace = {{0, 0, 1}, {0, 1, 1}, {0, 2, 1},
                                                                 {1, 0, 1}, {1, 1, 1}, {1, 2, 1}};
    struct Case {
        const char* name;
        bool constants;
        BestModelsFileWriter tail;  // what follows one good record
        // The end of the error message. For a wrong length it names both counts, so 2147483647 is
        // refused by comparison with the 10 expected and not by running out of file.
        const char* reason;
    };
    // A K-expression is filled level by level: one position for the root, plus the arguments of
    // each function met. Gene 2 of the long tree reads minus, minus, times, d0, minus, which needs
    // 1 + 4 * 2 = 9 positions. Its times already stands in the tail, which starts at position 3,
    // yet the length is what is reported. The tail function of the first K-expression case is
    // refused although its tree, plus with d0 and d1, ends at position 3 and never reaches it.
    const Case cases[] = {
        {"cut in the codes", false, BestModelsFileWriter().record(1, figures, kPlainCodes).cut(5),
         "the file ends inside it."},
        {"cut in the length", false, BestModelsFileWriter().whole(10).cut(2), "the file ends inside it."},
        {"cut in the constants", true, BestModelsFileWriter().record(1, figures, kConstantCodes, inPlace).cut(1),
         "the file ends inside it."},
        {"short chromosome", false, BestModelsFileWriter().record(9, 1, figures, kPlainCodes, {}),
         "it holds 9 symbol codes where the run's chromosomes have 10."},
        {"huge length", false, BestModelsFileWriter().record(0x7fffffff, 1, figures, kPlainCodes, {}),
         "it holds 2147483647 symbol codes where the run's chromosomes have 10."},
        {"constants out of place", true, BestModelsFileWriter().record(1, figures, kConstantCodes, outOfPlace),
         "it holds constant 2 of gene 0 where constant 1 of gene 0 belongs."},
        // Genes that do not read as K-expressions.
        {"a function in a tail", false,
         BestModelsFileWriter().record(1, figures, {fPlus, d(0), d(1), fTimes, d(1), fTimes, d(1), d(1), d(0), d(0)}),
         "its gene 1 holds a function in its tail."},
        {"a tree longer than its gene", false,
         BestModelsFileWriter().record(1, figures,
                                       {fPlus, d(0), d(1), d(0), d(1), fMinus, fMinus, fTimes, d(0), fMinus}),
         "the tree of its gene 2 needs 9 positions of the gene's 5."},
        {"a function the run lacks", false,
         BestModelsFileWriter().record(1, figures, {40, d(0), d(1), d(0), d(1), fTimes, d(1), d(1), d(0), d(0)}),
         "its gene 1 names function 40, which the run lacks."},
    };
    for (const Case& row : cases) {
        // Each case has a fresh run, so the count of 1 below is the good record of that case
        // alone.
        const std::shared_ptr<::Run> run = row.constants ? makeRun(2, 2, '*', 3) : plainRun();
        BestModelsFileWriter file;
        if (row.constants)
            file.record(0, figures, kConstantCodes, inPlace);
        else
            file.record(0, figures, kPlainCodes);
        file.writeTo(path);
        QFile out(path);
        // The bad part is appended behind the good record, which makes it record 2, counted from
        // 1, in the message.
        out.open(QIODevice::Append);
        out.write(row.tail.bytes());
        out.close();

        expectNumberedError([&] { run->RunModels()->FromScratch(run, path); }, ErrModelError, "Models",
                            "Record 2 of the best-models file " + path + " does not fit the run: " + row.reason);
        // Records are added as they are read, so the good one stays; the file is deleted only
        // after a complete reading.
        EXPECT_EQ(run->RunModels()->count(), 1) << row.name;
        EXPECT_TRUE(QFileInfo::exists(path)) << row.name;
    }
}

TEST_F(FromScratchTest, MissingSettingsOrFileAreReportedBeforeReading)
{
    const std::shared_ptr<::Run> run = plainRun();
    BestModelsFileWriter().record(0, {1, 2, 3, 4, 5, 6}, kPlainCodes).writeTo(path);
    // Remove takes no key: it acts on the entry that FindOrdinal has just made current.
    run->Parameters()->FindOrdinal("set_ncs#NCnumconsts");
    run->Parameters()->Remove();
    EXPECT_EQ(errorNumber([&] { run->RunModels()->FromScratch(run, path); }), ErrorKeyNotFound);
    EXPECT_TRUE(QFileInfo::exists(path));

    const std::shared_ptr<::Run> other = plainRun();
    // This run has the setting but the file does not exist, which gives a different error number,
    // 53.
    EXPECT_EQ(errorNumber([&] { other->RunModels()->FromScratch(other, dir.filePath("none.bin")); }), 53);
}
