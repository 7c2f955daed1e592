/*
 * Feeds seed texts to models through FromString and FromStringRand, then checks the error text,
 * the model's codes and the run's settings. A seed that passes the syntax checks goes on to be
 * rated by an engine library; several tests make that library unavailable, so the load failure
 * also shows that the syntax was accepted. A refused seed must leave codes, fitness and gene count
 * as they were, while the one accepted seed replaces the codes. The last test covers the texts
 * given for engine result codes.
 */
#include "objectmodel/Dictionary.h"
#include "objectmodel/FF.h"
#include "objectmodel/Model.h"

#include "testruns/ProgramFolderWithoutEngines.h"
#include "testruns/RunStoreFixture.h"

#include "EvolveFF/EngineApi.h"

namespace {

// Plain runs: head 2, tail 3, two genes of five positions joined by "+". With constants (the
// fixture's run): three constants a gene, Dc domains of 3, joined by "*". Two terminals.
const std::vector<int32_t> kPlainCodes = {fPlus, d(0), d(1), d(0), d(1), fTimes, d(1), d(1), d(0), d(0)};

// Holds two runs with the same three training rows: the fixture's run, whose genes carry random
// constants, and plain, whose genes have none.
class SeedTest : public RunStoreFixture {
protected:
    void SetUp() override
    {
        RunStoreFixture::SetUp();
        plain = makeRun(2, 2);
        bind(plain);
        addSet(plain, dsTrainingSet, "1 2 3\r\n4 5 6\r\n7 8 9\r\n");
        addSet(run, dsTrainingSet, "1 2 3\r\n4 5 6\r\n7 8 9\r\n");
        addModels({0, 5});
        plainModel = plain->RunModels()->CreateModel(plain);
        plainModel->SetModel(kPlainCodes);
    }

    std::shared_ptr<::Run> plain;
    std::shared_ptr<Model> plainModel;
};

struct SeedCase {
    const char* seed;
    const char* message;
};

}  // namespace

// Genes and positions count from 1 in these messages. The run already links with "+", so a seed
// that says "*" is ambiguous, whether its lines end in CR LF, LF or CR alone. A terminal index
// must be bare digits in range: with two terminals, d2, d-1, d+1, d1e0 and "d0 " are all refused.
TEST_F(SeedTest, FromStringRefusesSeedsWithTheirMessages)
{
    const SeedCase cases[] = {
        {"", "Seed is empty."},
        {"+.d0.d1", "Seed is invalid."},
        {"+.d0.d1.d0.d1\r\n*\r\n-.d1.d1.d0.d0", "Ambiguous linking function."},
        {"+.d0.d1.d0.d1\n*\n-.d1.d1.d0.d0", "Ambiguous linking function."},
        {"+.d0.d1.d0.d1\r*\r-.d1.d1.d0.d0", "Ambiguous linking function."},
        {"+.d0.d1.d0.d1\r\n+\r\n-.d1.d1.d0", "Gene number 2 is shorter than expected."},
        {"+.d0.d1.d0.d1.d0\n+\n-.d1.d1.d0.d0", "Gene number 1 is larger than expected."},
        {"+.d2.d1.d0.d1\n+\n-.d1.d1.d0.d0", "Invalid terminal d2 in gene 1, position 2."},
        {"+.d0.d1.d0.d1\n+\n-.d1.d-1.d0.d0", "Invalid terminal d-1 in gene 2, position 3."},
        {"+.d0.d1.d0.d1\n+\n-.d1.d+1.d0.d0", "Invalid terminal d+1 in gene 2, position 3."},
        {"+.d0.d1.d1e0.d1\n+\n-.d1.d1.d0.d0", "Invalid terminal d1e0 in gene 1, position 4."},
        {"+.d0.d1.d0 .d1\n+\n-.d1.d1.d0.d0", "Invalid terminal d0  in gene 1, position 4."},
        {"+. .d1.d0.d1\n+\n-.d1.d1.d0.d0", "Empty symbol in gene 1, position 2."},
        {"+.d0.d1.d0.d1\n+\n-. d1.d1.d0.d0", "Illegal symbol  d1 - Gene 2, position 2."},
        {"+.d0.Cos.d0.d1\n+\n-.d1.d1.d0.d0", "Illegal symbol Cos - Gene 1, position 3."},
        {"+.d0.c0.d0.d1\n+\n-.d1.d1.d0.d0", "Illegal symbol c0 - Gene 1, position 3."},
    };
    for (const SeedCase& row : cases) {
        QString error;
        EXPECT_FALSE(plainModel->FromString(row.seed, error)) << row.seed;
        EXPECT_EQ(error, row.message) << row.seed;
    }
    // The refused rows share one model, so a partial change made by any of them would show here.
    EXPECT_EQ(codesOf(*plainModel), kPlainCodes);
    EXPECT_EQ(valueOf(*plain, "set_gen#Genes"), QVariant(2));
}

TEST_F(SeedTest, ASeedSetsTheLinkingFunctionOnlyWhenTheModelHasNone)
{
    // FindOrdinal makes the key the current entry and Remove, which takes no key, drops that
    // entry; the order matters. The model is created afterwards so that it starts without a
    // linking function.
    plain->Parameters()->FindOrdinal("set_gen#LinkingFunction");
    plain->Parameters()->Remove();
    const std::shared_ptr<Model> model = plain->RunModels()->CreateModel(plain);
    model->SetModel(kPlainCodes);
    // The second seed splits at its line breaks into two genes and an empty third part, so a gene
    // stands where the linking function belongs.
    const SeedCase cases[] = {
        {"+.d0.d1.d0.d1\r\nx\r\n-.d1.d1.d0.d0", "Invalid linking function."},
        {"+.d0.d1.d0.d1\r\n-.d1.d1.d0.d0\r\n", "Error. Remove extra returns from the seed and try again."},
    };
    for (const SeedCase& row : cases) {
        QString error;
        EXPECT_FALSE(model->FromString(row.seed, error));
        EXPECT_EQ(error, row.message);
    }
    EXPECT_FALSE(plain->Parameters()->FindOrdinal("set_gen#LinkingFunction"));
}

// Unlike FromString, symbol messages here count genes from 0, though positions and the gene
// numbers in length messages count from 1. In "+.c3.d1.c2.c1" the c3 is in gene 0, position 2, and
// is refused because a gene has only c0 to c2. A seed gene lists just its five head and tail
// symbols, without the Dc domain.
TEST_F(SeedTest, FromStringRandRefusesSeedsWithTheirMessages)
{
    // Must live through the whole loop, since two rows pass the syntax checks and expect the load
    // failure.
    const ProgramFolderWithoutEngines folder;
    const std::shared_ptr<Model> model = run->RunModels()->Item(2);
    const std::vector<int32_t> codes = codesOf(*model);
    const SeedCase cases[] = {
        {"", "Seed is empty."},
        {"+.c0.d1.c2.c1\r\n+\r\n-.d0.d1.d0.d1", "Ambiguous linking function."},
        {"+.c3.d1.c2.c1\n*\n-.d0.d1.d0.d1", "Invalid random constant c3 in gene 0, position 2."},
        {"+.c0.d1.c2.c1\n*\n-.d0.c-1.d0.d1", "Invalid random constant c-1 in gene 1, position 3."},
        {"+.c0.d2.c2.c1\n*\n-.d0.d1.d0.d1", "Invalid terminal d2 in gene 0, position 3."},
        {"+.c0.x.c2.c1\n*\n-.d0.d1.d0.d1", "Invalid symbol x in gene 0, position 3."},
        {"+.c0.dd.c2.c1\n*\n-.d0.d1.d0.d1", "Invalid symbol dd in gene 0, position 3."},
        {"+.c0.c.c2.c1\n*\n-.d0.d1.d0.d1", "Invalid symbol c in gene 0, position 3."},
        {"+.c0.c1e0.c2.c1\n*\n-.d0.d1.d0.d1", "Invalid symbol c1e0 in gene 0, position 3."},
        // A gene's Dc domain holds three references: a fourth constant has none of its own, and the
        // seed goes on to be rated, which needs the missing engine.
        {"+.c0.c1.c2.c0\n*\n-.d0.d1.d0.d1", "The engine library cannot be loaded."},
        {"+.c0.d1.c2.c1\n*\n-.c0.c1.c2.c0", "The engine library cannot be loaded."},
        {"+.c0.d1.c2.c1", "The seed is too short."},
        {"+.c0.d1.c2.c1\n*\n-.d0.d1.d0.d1\n*\n-.d0.d1.d0.d1", "The seed is too long."},
        {"+.c0.d1.c2\n*\n-.d0.d1.d0.d1.d0", "Gene number 1 is shorter than expected."},
        {"+.c0.d1.c2.c1\n*\n-.d0.d1.d0.d1.d0", "Gene number 2 is larger than expected."},
    };
    for (const SeedCase& row : cases) {
        QString error;
        EXPECT_FALSE(model->FromStringRand(row.seed, error)) << row.seed;
        EXPECT_EQ(error, row.message) << row.seed;
    }
    EXPECT_EQ(codesOf(*model), codes);
}

TEST_F(SeedTest, ARejectedSeedLeavesTheRunAndItsFileAsTheyWere)
{
    // Reads the gene count from the file, not from the run in memory, so a save made while trying
    // the seed would be noticed.
    const auto storedGenes = [&] {
        Dictionary stored;
        stored.Init(200, 50);
        EXPECT_TRUE(stored.Load(stream(), {}));
        return stored.GetValue("set_gen#Genes").Value;
    };
    // Without its engine library a seed cannot be rated.
    const ProgramFolderWithoutEngines folder;

    ASSERT_TRUE(plain->Save(path, pwAllMinusSets));
    plainModel->SetTrainingFitness(12);
    QString error;
    double fitness = 99;
    // Three genes for a run of two are no syntax error here; the seed fails only when it is to be
    // rated. The gene count must then still be 2 and the chromosome length 2 x 5 = 10, and the
    // caller's fitness of 99 stays.
    EXPECT_FALSE(plainModel->FromString("+.d0.d1.d0.d1\r\n+\r\n*.d1.d1.d0.d0\r\n+\r\n-.d0.d0.d1.d1", error, fitness));
    EXPECT_EQ(error, "The engine library cannot be loaded.");
    EXPECT_EQ(fitness, 99);
    EXPECT_EQ(codesOf(*plainModel), kPlainCodes);
    EXPECT_EQ(plainModel->TrainingFitness(), 12);
    EXPECT_EQ(plainModel->ChromosomeLength(), 10);
    EXPECT_EQ(valueOf(*plain, "set_gen#Genes"), QVariant(2));
    EXPECT_EQ(plain->Parameters()->Value().Type, vbLong);
    EXPECT_EQ(storedGenes(), QVariant(2));

    // A model without a linking function of its own leaves the run without one.
    plain->Parameters()->FindOrdinal("set_gen#LinkingFunction");
    plain->Parameters()->Remove();
    const std::shared_ptr<Model> unlinked = plain->RunModels()->CreateModel(plain);
    EXPECT_FALSE(unlinked->FromString("+.d0.d1.d0.d1\r\n*\r\n-.d0.d0.d1.d1", error));
    EXPECT_EQ(error, "The engine library cannot be loaded.");
    EXPECT_EQ(unlinked->LinkingFunction(), "");
    EXPECT_FALSE(plain->Parameters()->FindOrdinal("set_gen#LinkingFunction"));

    const std::shared_ptr<Model> model = run->RunModels()->Item(2);
    const std::vector<int32_t> codes = codesOf(*model);
    // Stored as vbInteger so that the last check also catches a gene count put back with the right
    // number but another type.
    putValue(*run, "set_gen", "Genes", 2, vbInteger);
    EXPECT_FALSE(model->FromStringRand("+.c0.d1.c2.c1\n*\n-.d0.d1.d0.d1", error));
    EXPECT_EQ(error, "The engine library cannot be loaded.");
    EXPECT_EQ(codesOf(*model), codes);
    EXPECT_EQ(run->Parameters()->GetValue("set_gen#Genes").Type, vbInteger);
}

TEST_F(SeedTest, FromStringInARunWithConstantsTakesTheSeedWithTheFitnessGiven)
{
    const std::shared_ptr<Model> model = run->RunModels()->Item(2);
    // Old results are planted so that taking the seed has something to clear: the testing fitness
    // must fall from 5 to 0 and the training set must count as untested, while the maximum of 1000
    // stays.
    model->SetTested(dsTrainingSet);
    model->SetTestingFitness(5);
    model->SetTrainingFitnessMax(1000);
    model->SetIsDirty(false);
    QString error;
    double fitness = 42.5;
    // Here a gene is written with its Dc domain, 5 + 3 = 8 symbols, so two genes give 16 codes.
    ASSERT_TRUE(model->FromString("-.d0.d1.d0.d1.d0.d0.d0\r\n*\r\n/.d1.d1.d0.d0.d1.d1.d1", error, fitness))
        << error.toStdString();
    EXPECT_EQ(error, "");
    EXPECT_EQ(codesOf(*model), (std::vector<int32_t>{fMinus, d(0), d(1), d(0), d(1), d(0), d(0), d(0), fDivide, d(1),
                                                     d(1), d(0), d(0), d(1), d(1), d(1)}));
    EXPECT_EQ(model->TrainingFitness(), 42.5);
    EXPECT_EQ(model->TestingFitness(), 0);
    EXPECT_EQ(model->TrainingRSquare(), 0);
    EXPECT_EQ(model->TrainingFitnessMax(), 1000);
    EXPECT_FALSE(model->IsTested(dsTrainingSet));
    EXPECT_TRUE(model->IsDirty());
}

// The three user function codes share one text. A code without a text is reported by its number,
// as in "Engine error -5." for SettingsNotRead.
TEST(SeedRefusal, EveryEngineCodeHasItsOwnReason)
{
    const struct {
        std::int32_t code;
        const char* text;
    } cases[] = {
        {EngineResult::InvalidModel, "Invalid structure."},
        {-1, "The seed has zero fitness."},
        {-3, "The engine library cannot be loaded."},
        {EngineResult::ScriptStopped, "A script ran past its time-out or out of stack or memory."},
        {EngineResult::UserFunctionsNotPrepared, "UDF calculation errors."},
        {EngineResult::UserFunctionFailed, "UDF calculation errors."},
        {EngineResult::ScriptCodeNotLoaded, "UDF calculation errors."},
        {EngineResult::OutOfMemory, "Out of memory."},
        {EngineResult::SettingsNotRead, "Engine error -5."},
        {EngineResult::NoInitialPopulation, "Engine error -12006."},
    };
    for (const auto& row : cases)
        EXPECT_EQ(FF::RefusalText(row.code), row.text) << row.code;
}
