/*
 * These tests pin how a model lays out its chromosome over the structure values of a run, and how
 * it stores and checks symbol codes and random constants. A run built by makeRun supplies head,
 * genes, linking function and constants per gene. Most models get codes and constants through
 * makeModel, while some tests call Init themselves to watch what passes between model and run.
 * Changes go in both directions: the run's parameters decide the model's layout, and the model's
 * setters write back into those parameters.
 */
#include "objectmodel/Model.h"
#include "objectmodel/Errors.h"
#include "objectmodel/Run.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/RunFixtures.h"
#include "testruns/SymbolCodes.h"

#include <cmath>
#include <limits>

TEST(ModelTest, LayoutFollowsTheRun)
{
    // With a head of 3 and functions of at most two arguments, the tail is 3 * (2 - 1) + 1 = 4, so
    // a gene has 7 positions. Random constants add a Dc domain as long as the tail, however many
    // constants there are: 3 + 4 + 4 = 11, and three genes make 33.
    struct Case {
        int32_t genes;
        int32_t perGene;
        int32_t geneLength;
        int32_t length;
    };
    for (const Case& row : {Case{1, 0, 7, 7}, Case{1, 3, 11, 11}, Case{3, 0, 7, 21}, Case{3, 3, 11, 33}}) {
        const std::shared_ptr<::Run> run = makeRun(3, row.genes, '+', row.perGene);
        Model model;
        model.Init(run);
        EXPECT_EQ(model.Head(), 3);
        EXPECT_EQ(model.Tail(), 4);
        EXPECT_EQ(model.GeneLength(), row.geneLength);
        EXPECT_EQ(model.ChromosomeLength(), row.length);
        std::vector<double> constants;
        model.GetRandomConstants(constants);
        EXPECT_EQ(constants.size(), static_cast<size_t>(row.genes * row.perGene));
    }
}

TEST(ModelTest, SymbolTypesOfCodes)
{
    // Both edges of each range are covered: codes from 0 up are functions, -40000 alone is the
    // placeholder, and -50000 downwards are constants. The other negative codes, on either side of
    // -40000, are terminals.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0},      {70, 0},     {-1, 1},     {-40001, 1},
                                                 {-49999, 1}, {-40000, 2}, {-50000, 3}, {-50003, 3}};
    for (const auto& [code, type] : cases)
        EXPECT_EQ(SymbolCode::typeOf(code), type) << code;
}

TEST(ModelTest, ItemListTextHasOneElementPerPosition)
{
    const std::shared_ptr<::Run> run = makeRun(3, 1);
    const auto model = makeModel(run, {4, d(0), d(1), d(0), d(0), d(2), d(0)});
    EXPECT_TRUE(model->ItemListText().startsWith(
        R"(<itm i="0" t="0" g="0" l="0">4</itm><itm i="1" t="1" g="0" l="0">-1</itm>)"));
    EXPECT_TRUE(model->ItemListText().endsWith(R"(<itm i="6" t="1" g="0" l="1">-1</itm>)"));

    const std::shared_ptr<::Run> three = makeRun(2, 3);
    std::vector<int32_t> codes(15, d(0));
    // Genes here have 2 + 3 = 5 positions, so position 12 is offset 2 of gene 2, the first one of
    // its tail.
    codes[12] = d(1);
    EXPECT_TRUE(makeModel(three, codes)->ItemListText().contains(R"(<itm i="12" t="1" g="2" l="1">-2</itm>)"));

    const std::shared_ptr<::Run> constants = makeRun(1, 1, '+', 3);
    const auto withDc = makeModel(constants, {fPlus, P, d(0), c(2), c(0)}, {1, 2, 3});
    // The l attribute is 0 in the head, 1 in the tail and 2 in the Dc domain, while t gives the
    // symbol type, so a placeholder in the tail reads t="2" l="1".
    EXPECT_EQ(withDc->ItemListText(),
              R"(<itm i="0" t="0" g="0" l="0">0</itm><itm i="1" t="2" g="0" l="1">-40000</itm>)"
              R"(<itm i="2" t="1" g="0" l="1">-1</itm><itm i="3" t="3" g="0" l="2">-50002</itm>)"
              R"(<itm i="4" t="3" g="0" l="2">-50000</itm>)");
}

TEST(ModelTest, StructureValuesComeFromTheRunWhenItHasThem)
{
    const std::shared_ptr<::Run> run = makeRun(3, 2, '-');
    for (const char* key : {"set_gen#Head", "set_gen#Genes"}) {
        // FindOrdinal also moves the dictionary to the entry it finds, and Remove then deletes
        // that entry, so a key that was not found must stop the test here.
        ASSERT_TRUE(run->Parameters()->FindOrdinal(key));
        run->Parameters()->Remove();
    }
    // Without the keys: the values last given.
    Model model;
    // The linking function is given as the decimal character code, 42 for '*', followed by genes
    // and head. It outlasts Init although the run still holds '-', because a linking function the
    // model already has is not read again.
    model.SetSpecialValues("42", 4, 6);
    model.Init(run);
    EXPECT_EQ(model.Head(), 6);
    EXPECT_EQ(model.Genes(), 4);
    EXPECT_EQ(model.LinkingFunction(), "*");
    // The run's keys win.
    putValue(*run, "set_gen", "Head", 3, vbLong);
    putValue(*run, "set_gen", "Genes", 2, vbLong);
    EXPECT_EQ(model.Head(), 3);
    EXPECT_EQ(model.Genes(), 2);

    // The linking function is read from the run once.
    Model once;
    once.Init(run);
    EXPECT_EQ(once.LinkingFunction(), "-");
    putValue(*run, "set_gen", "LinkingFunction", static_cast<int16_t>('/'), vbInteger);
    EXPECT_EQ(once.LinkingFunction(), "-");
    // Invalidate drops the remembered linking function, so the next call reads the run again.
    once.Invalidate();
    EXPECT_EQ(once.LinkingFunction(), "/");
    EXPECT_FALSE(once.IsReady());
}

TEST(ModelTest, SettersWriteThroughToTheRun)
{
    const std::shared_ptr<::Run> run = makeRun(2, 1);
    Model model;
    model.Init(run);
    // The flag is cleared after Init so that only the three setters can account for the dirty
    // state below.
    model.SetIsDirty(false);
    model.SetGenes(4);
    model.SetRandomConstantsPerGene(7);
    model.SetLinkingFunction("*");
    EXPECT_TRUE(model.IsDirty());
    EXPECT_EQ(valueOf(*run, "set_gen#Genes"), QVariant(4));
    EXPECT_EQ(valueOf(*run, "set_ncs#NCnumconsts"), QVariant(7));
    EXPECT_EQ(valueOf(*run, "set_gen#LinkingFunction").toInt(), '*');
    run->Parameters()->FindOrdinal("set_gen#LinkingFunction");
    // The type matters as well as the value: the linking function is stored as a 16-bit character
    // code, not as text. Value() refers to the entry found by the line above.
    EXPECT_EQ(run->Parameters()->Value().Type, vbInteger);
}

TEST(ModelTest, FitnessSettersStoreZeroForWhatIsNoFiniteNumber)
{
    Model model;
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        model.SetTrainingFitness(bad);
        model.SetTestingFitness(bad);
        EXPECT_EQ(model.TrainingFitness(), 0.0);
        EXPECT_EQ(model.TestingFitness(), 0.0);
    }
    model.SetTrainingFitness(12.5);
    EXPECT_EQ(model.TrainingFitness(), 12.5);
}

TEST(ModelTest, InitWithoutAChromosomeRaises42001)
{
    Model model;
    EXPECT_EQ(errorNumber([&] { model.Init(std::make_shared<::Run>()); }), ErrParametersNotReady);
}

TEST(ModelTest, ArraysThatDoNotFitRaiseAndChangeNothing)
{
    const std::shared_ptr<::Run> run = makeRun(1, 2, '+', 3);  // 5 positions a gene, 6 constants
    const std::vector<int32_t> codes = {fPlus, d(0), d(1), c(0), c(1), fMinus, d(1), d(0), c(2), c(2)};
    const auto model = makeModel(run, codes, {1, 2, 3, 4, 5, 6});

    // Nine codes cannot fill the ten positions. The comparison after it would show a copy that had
    // begun before the length was checked.
    EXPECT_EQ(errorNumber([&] { model->SetModel(std::vector<int32_t>(9, d(0))); }), ErrorSubscriptOutOfRange);
    EXPECT_EQ(codesOf(*model), codes);
    // Constants have the opposite limit from codes: one too many raises, while too few are
    // accepted and the rest read as 0.
    EXPECT_EQ(errorNumber([&] { model->SetRandomConstants({1, 2, 3, 4, 5, 6, 7}); }), ErrorSubscriptOutOfRange);
    EXPECT_EQ(model->GetRandomConstantValue(1, c(2)), 6.0);

    // More codes than positions: the rest is not read.
    std::vector<int32_t> longer = codes;
    longer.push_back(d(3));
    model->SetModel(longer);
    EXPECT_EQ(codesOf(*model), codes);
}

TEST(ModelTest, ConstantsAreNamedAndFoundByGeneAndCode)
{
    const std::shared_ptr<::Run> run = makeRun(1, 2, '+', 3);
    const auto model = makeModel(run, std::vector<int32_t>(10, d(0)), {1.5, 2, 3, 4, 5});
    EXPECT_EQ(model->GetRandomConstantValue(0, c(0)), 1.5);
    // Genes count from 0 here, and the constants lie gene after gene: gene 1 with c1 is entry 1 *
    // 3 + 1 = 4, which holds 5.
    EXPECT_EQ(model->GetRandomConstantValue(1, c(1)), 5.0);
    EXPECT_EQ(model->GetRandomConstantValue(1, c(2)), 0.0);  // a record without a value
    EXPECT_EQ(model->TerminalDcToString(1, c(1)), "c1");

    model->SetRandomConstantValue(1, c(0), 9);
    model->SetRandomConstantValue(1, c(7), 9);  // no such constant
    std::vector<double> values;
    model->GetRandomConstants(values);
    EXPECT_EQ(values, (std::vector<double>{1.5, 2, 3, 9, 5, 0}));
    EXPECT_TRUE(model->RandomConstantsReady());
}

TEST(ModelTest, ReadinessNeedsThreePositionsAndThreeConstants)
{
    // One head position, a tail of one: two positions are not ready.
    auto run = makeRun(1, 1, '+');
    // Without the two-argument functions the largest argument count is 1, so the tail shrinks to 1
    // * (1 - 1) + 1 = 1.
    run->FunctionSet()->DeleteFunction(fPlus);
    for (int32_t index : {fMinus, fTimes, fDivide, fLess})
        run->FunctionSet()->DeleteFunction(index);
    const auto model = makeModel(run, {fSqrt, d(0)});
    EXPECT_FALSE(model->IsReady());
    EXPECT_EQ(model->ToKarva(BreakGenes), "");

    // The two readiness checks are independent: five positions are enough for the model, but two
    // constants are one short for the constants.
    const auto twoConstants = makeModel(makeRun(1, 1, '+', 2), {fPlus, d(0), d(0), c(0), c(1)}, {1, 2});
    EXPECT_TRUE(twoConstants->IsReady());
    EXPECT_FALSE(twoConstants->RandomConstantsReady());
}

TEST(ModelTest, TransposedFormsResolvePlaceholdersThroughTheDcDomain)
{
    const std::shared_ptr<::Run> plain = makeRun(2, 2);
    const std::vector<int32_t> plainCodes = {fPlus, d(0), d(1), d(2), d(0), fMinus, d(1), d(1), d(0), d(2)};
    const auto plainModel = makeModel(plain, plainCodes);
    std::vector<int32_t> codes;
    // Without a Dc domain there is nothing to resolve or remove, so both forms return the codes as
    // they are.
    plainModel->GetModelDCTransposed(codes, 0);
    EXPECT_EQ(codes, plainCodes);
    plainModel->GetModelDCTransposedAndRemoved(codes);
    EXPECT_EQ(codes, plainCodes);

    // Head 3, tail 4: six placeholders; from the fifth on they resolve through the first Dc entry.
    const std::shared_ptr<::Run> run = makeRun(3, 2, '+', 4);
    std::vector<int32_t> chromosome = {fPlus,  P,    P, P,    P,    P,    P,    c(3), c(1), c(2), c(0),
                                       fTimes, d(0), P, d(1), d(0), d(0), d(0), c(1), c(1), c(1), c(1)};
    const auto model = makeModel(run, chromosome, std::vector<double>(8, 1.0));
    model->GetModelDCTransposed(codes, 0);
    // The first four placeholders take c3, c1, c2 and c0 in turn, and the fifth and sixth both
    // take c3. The Karva text differs here, as it gives c1 to the sixth. The second gene resolves
    // through its own Dc domain, hence c1.
    EXPECT_EQ(codes, (std::vector<int32_t>{fPlus,  c(3), c(1), c(2), c(0), c(3), c(3), c(3), c(1), c(2), c(0),
                                           fTimes, d(0), c(1), d(1), d(0), d(0), d(0), c(1), c(1), c(1), c(1)}));
    model->GetModelDCTransposedAndRemoved(codes);
    // Dropping the four Dc positions of each gene leaves 2 * 7 = 14 codes.
    EXPECT_EQ(codes, (std::vector<int32_t>{fPlus, c(3), c(1), c(2), c(0), c(3), c(3), fTimes, d(0), c(1), d(1), d(0),
                                           d(0), d(0)}));
}

TEST(ModelTest, TestedFlagsAndContains)
{
    Model model;
    model.SetTested(dsTrainingSet);
    EXPECT_EQ(model.TestedText(), "1");
    // The flags combine as bits, training 1 and testing 2, and the text is their decimal sum. The
    // time series flag brings in testing, so clearing training afterwards leaves 2.
    model.SetTested(dsTimeSeries);
    EXPECT_TRUE(model.IsTested(dsTestingSet));
    EXPECT_EQ(model.TestedText(), "3");
    model.SetUnTested(dsTrainingSet);
    EXPECT_EQ(model.TestedText(), "2");
    EXPECT_FALSE(ITested().IsTested(dsTrainingSet));

    const auto withCodes = makeModel(makeRun(2, 1), {fTimes, d(0), d(1), d(0), d(0)});
    EXPECT_TRUE(withCodes->Contains(fTimes));
    EXPECT_FALSE(withCodes->Contains(fPlus));
}
