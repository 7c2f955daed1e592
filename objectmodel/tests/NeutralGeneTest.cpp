/*
 * Checks that AddNeutralGene appends a gene that does not alter the result under the run's linking
 * function: d0 - d0 = 0 for addition and subtraction, a terminal divided by itself for
 * multiplication. Each test builds a run and a one-gene model, prepares the function set or the
 * training data, and compares the codes afterwards. On success the gene count in the run's
 * parameters grows along with the model; on refusal both must stay as they were.
 */
#include "objectmodel/Model.h"
#include "objectmodel/Run.h"

#include "testruns/RunFixtures.h"
#include "testruns/SymbolCodes.h"

namespace {

const std::vector<int32_t> kGene = {fPlus, fTimes, d(2), d(1), d(0)};  // head 2, tail 3

}  // namespace

TEST(NeutralGeneTest, AddedOrSubtractedGenesComputeD0MinusD0)
{
    for (char linking : {'+', '-'}) {
        const std::shared_ptr<::Run> run = makeRun(2, 1, linking);
        const auto model = makeModel(run, kGene);
        ASSERT_TRUE(model->AddNeutralGene()) << linking;
        EXPECT_EQ(model->Genes(), 2);
        EXPECT_EQ(valueOf(*run, "set_gen#Genes"), QVariant(2));
        // The new gene starts with minus, d0, d0. Its remaining two places, d1 and d0, are the
        // same as in the first gene, which keeps it at the full length of 5.
        EXPECT_EQ(codesOf(*model),
                  (std::vector<int32_t>{fPlus, fTimes, d(2), d(1), d(0), fMinus, d(0), d(0), d(1), d(0)}));
        // The list counts items from 0 over the whole model, so the last three of ten are 7 to 9.
        // In it d0 appears as -1 and d1 as -2.
        EXPECT_TRUE(model->ItemListText().endsWith(
            R"(<itm i="7" t="1" g="1" l="1">-1</itm>)"
            R"(<itm i="8" t="1" g="1" l="1">-2</itm><itm i="9" t="1" g="1" l="1">-1</itm>)"));
    }
}

TEST(NeutralGeneTest, MultipliedGenesDivideATerminalWithoutZero)
{
    const std::shared_ptr<::Run> run = makeRun(2, 1, '*');
    // The inner lists are columns and the last one is not a terminal. The first column has a zero
    // in its second row, so d0 cannot be the divisor and d1, with 3, 4 and 5, is taken.
    run->SetDataSet(std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1, 0, 2}, {3, 4, 5}, {0, 1, 1}}),
                    dsTrainingSet);
    const auto model = makeModel(run, kGene);
    ASSERT_TRUE(model->AddNeutralGene());
    EXPECT_EQ(codesOf(*model),
              (std::vector<int32_t>{fPlus, fTimes, d(2), d(1), d(0), fDivide, d(1), d(1), d(1), d(0)}));
}

TEST(NeutralGeneTest, RefusalsChangeNothing)
{
    struct Case {
        const char* name;
        char linking;
        std::function<void(::Run&)> prepare;
    };
    // Both terminals contain a zero. The third column has none, but it is not a terminal and must
    // not be picked.
    const std::vector<std::vector<double>> zeros = {{0, 1}, {2, 0}, {5, 6}};
    const Case cases[] = {
        {"no division in the function set", '*', [](::Run& run) { run.FunctionSet()->DeleteFunction(fDivide); }},
        {"division not selected", '/',
         [](::Run& run) {
             FunctionItem item = run.FunctionSet()->GetItemFromIndex(fDivide);
             item.Checked = false;
             run.FunctionSet()->UpdateFunction(item);
         }},
        {"every terminal has a zero", '*',
         [&](::Run& run) { run.SetDataSet(std::make_shared<FakeDataSet>(zeros), dsTrainingSet); }},
        {"no training set", '/', [](::Run&) {}},
        {"no subtraction", '+', [](::Run& run) { run.FunctionSet()->DeleteFunction(fMinus); }},
    };
    for (const Case& row : cases) {
        const std::shared_ptr<::Run> run = makeRun(2, 1, row.linking);
        const auto model = makeModel(run, kGene);
        // The case is applied after the model is built and before the flag is cleared, so the
        // checks below see only what AddNeutralGene does. For the missing training set nothing
        // needs doing, as makeRun installs none.
        row.prepare(*run);
        model->SetIsDirty(false);
        EXPECT_FALSE(model->AddNeutralGene()) << row.name;
        EXPECT_EQ(codesOf(*model), kGene) << row.name;
        EXPECT_EQ(valueOf(*run, "set_gen#Genes"), QVariant(1)) << row.name;
        EXPECT_FALSE(model->IsDirty()) << row.name;
    }

    // A model that was never given a run or codes answers false instead of raising.
    Model empty;
    EXPECT_FALSE(empty.AddNeutralGene());
}

TEST(NeutralGeneTest, ConstantsOfTheFirstGeneAreCopied)
{
    const std::shared_ptr<::Run> run = makeRun(1, 1, '-', 3);
    const auto model = makeModel(run, {fPlus, d(0), SymbolCode::Placeholder, c(2), c(1)}, {1.5, 2.5, 3.5});
    ASSERT_TRUE(model->AddNeutralGene());
    // The places after the placeholder, c2 and c1, are repeated in the new gene.
    EXPECT_EQ(codesOf(*model),
              (std::vector<int32_t>{fPlus, d(0), SymbolCode::Placeholder, c(2), c(1), fMinus, d(0), d(0), c(2), c(1)}));
    std::vector<double> values;
    model->GetRandomConstants(values);
    // The three constants of the first gene are appended once more, so the copied codes have
    // values of their own to refer to.
    EXPECT_EQ(values, (std::vector<double>{1.5, 2.5, 3.5, 1.5, 2.5, 3.5}));
    // Gene 1 is the second gene, and c2 is its third constant, 3.5.
    EXPECT_EQ(model->GetRandomConstantValue(1, c(2)), 3.5);
    EXPECT_EQ(model->TerminalDcToString(1, c(2)), "c2");
}
