/*
 * Checks the helpers for run parameters: the texts for values, fitness and function names, the
 * length of genes and chromosomes, the reduction of a chromosome to the allowed length, and the
 * check of a custom fitness function. The length functions work on plain numbers; the functions
 * that take a run read its parameters, apply the same arithmetic and write the results back.
 * Parameters are addressed as group#name, and the tests put them into a run built in memory.
 * Messages to the user go to a scripted prompter, which holds the prepared answers and records
 * what was asked.
 */
#include "shell/core/RunSharedFunctions.h"

#include "shelltest/ScriptedPrompter.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/RunFixtures.h"

#include "TestText.h"

#include <gtest/gtest.h>

using namespace shell;

TEST(RunSharedFunctionsTest, ValueAndFitnessTexts)
{
    // ValueText compares by number, so "-11111.0" also becomes "--", whereas FitnessText compares
    // the text and lets "-11111.0" and "-1.0" through. Only the exact text "-1" becomes
    // "UNDEFINED". Text that is not a number, the empty one included, gives "--" in both.
    const struct {
        const char* text;
        const char* value;
        const char* fitness;
    } cases[] = {
        {"0.5", "0.5", "0.5"},
        {"-11111", "--", "--"},
        {"abc", "--", "--"},
        {"", "--", "--"},
        {"-1", "-1", "UNDEFINED"},
        {"-1.0", "-1.0", "-1.0"},
        {"-11111.0", "--", "-11111.0"},
        {"12", "12", "12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueText(c.text), c.value) << c.text;
        EXPECT_EQ(FitnessText(c.text), c.fitness) << c.text;
    }
}

TEST(RunSharedFunctionsTest, LinkingAndFitnessFunctionNames)
{
    // The four operators are given by their character codes, so 43 is '+'. An unknown code gives
    // an empty name and no error.
    EXPECT_EQ(LinkingFunctionName(43), "Addition");
    EXPECT_EQ(LinkingFunctionName(45), "Subtraction");
    EXPECT_EQ(LinkingFunctionName(42), "Multiplication");
    EXPECT_EQ(LinkingFunctionName(47), "Division");
    EXPECT_EQ(LinkingFunctionName(4), "Evolve");
    EXPECT_EQ(LinkingFunctionName(0), "");
    EXPECT_EQ(ErrorTypeName(0), "Relative with SR");
    EXPECT_EQ(ErrorTypeName(1), "Relative Smple");
    EXPECT_EQ(ErrorTypeName(12), "Sensitivity/Specificty");
    // Two codes share one name, so a name cannot be turned back into its code.
    EXPECT_EQ(ErrorTypeName(16), ErrorTypeName(5));
    EXPECT_EQ(ErrorTypeName(21), "RAE");
    // 21 is the last code with a name; values past either end give an empty text.
    EXPECT_EQ(ErrorTypeName(22), "");
    EXPECT_EQ(ErrorTypeName(-1), "");
}

TEST(RunSharedFunctionsTest, GeneAndChromosomeLengths)
{
    // With algorithm 0 a gene is a head of 7 and a tail of 7 * (2 - 1) + 1 = 8, together 15.
    // Algorithms 2 and 3 add the length of the tail once more: 15 + 8 = 23. Algorithm 5 has no
    // length and gives 0.
    EXPECT_EQ(GeneLength(7, 2, 0), 15);
    EXPECT_EQ(GeneLength(7, 2, 1), 15);
    EXPECT_EQ(GeneLength(7, 2, 2), 23);
    EXPECT_EQ(GeneLength(7, 2, 3), 23);
    EXPECT_EQ(GeneLength(7, 2, 5), 0);
    EXPECT_EQ(ChromosomeLength(30, 7, 2, 0), 450);
    EXPECT_EQ(ChromosomeLength(137, 7, 2, 0), 2055);
    // C++ does not trap what the platform trapped: overflow and division by zero raise as there.
    EXPECT_EQ(errorNumber([] { GeneLength(1 << 30, 4, 0); }), 6);
    // Here the gene still fits, with 3 * 4096 + 2 = 12290 positions; it is the product with 2^20
    // genes that overflows.
    EXPECT_EQ(errorNumber([] { ChromosomeLength(1 << 20, 1 << 12, 2, 2); }), 6);
    int32_t genes = 0, head = 7;
    // Neither zero genes nor a maximum arity of zero can be reduced, and both end in error 11.
    EXPECT_EQ(errorNumber([&] { ReduceChromosome(genes, head, 2, false, 0); }), 11);
    genes = 10;
    EXPECT_EQ(errorNumber([&] { ReduceChromosome(genes, head, 0, false, 0); }), 11);
}

TEST(RunSharedFunctionsTest, ReducingTheChromosomeKeepsAGeneAndAHead)
{
    // Ten genes with a head of 200 take 10 * 401 = 4010 positions. Reducing by head drops one gene
    // and cuts the head to 113, as 9 * 227 = 2043 fits and a head of 114 would need 2061. Reducing
    // by genes keeps the head as long as one gene still fits: 137 genes of 15 become 136, but a
    // head of 3000 has to shrink to 1024 even with a single gene left.
    const struct {
        int32_t genes, head, maxArity;
        bool byGenes;
        int32_t algorithm;
        int32_t genesAfter, headAfter;
    } cases[] = {
        {137, 7, 2, true, 0, 136, 7},
        {10, 200, 2, false, 0, 9, 113},
        {10, 200, 2, false, 2, 9, 75},
        // Reduced to nothing before: 3,000 genes by head, a head of 3,000 by genes.
        {3000, 7, 2, false, 0, 683, 1},
        {5, 3000, 2, true, 0, 1, 1024},
        {5, 3000, 4, true, 2, 1, 292},
        {5, 1000, 2, true, 7, 5, 1000},
    };
    for (const auto& c : cases) {
        int32_t genes = c.genes;
        int32_t head = c.head;
        ReduceChromosome(genes, head, c.maxArity, c.byGenes, c.algorithm);
        EXPECT_EQ(genes, c.genesAfter) << c.genes << " x " << c.head;
        EXPECT_EQ(head, c.headAfter) << c.genes << " x " << c.head;
        // Algorithm 7 is left out: its case comes back unchanged, so there is no reduction to hold
        // against the limit.
        if (c.algorithm <= 3) {
            EXPECT_LE(ChromosomeLength(genes, head, c.maxArity, c.algorithm), ChromosomeLimit);
        }
    }
}

TEST(RunSharedFunctionsTest, EnforcingTheLimitOnARun)
{
    const auto run = makeRun(7, 30, '+');
    // The maximum complexity starts below the 30 genes. It is raised to 30 although the chromosome
    // of 30 * 15 = 450 needs no reduction.
    putValue(*run, "set_gen", "ACIMaxComplexity", 20, vbLong);
    EXPECT_EQ(GetChromosomeLength(*run), 450);
    EXPECT_TRUE(IsChromosomeLengthValid(*run));
    EnforceChromosomeLimit(*run, true);
    EXPECT_EQ(valueOf(*run, "set_gen#Genes"), QVariant(30));
    EXPECT_EQ(valueOf(*run, "set_gen#ACIMaxComplexity"), QVariant(30));

    // 137 * 15 = 2055 is just over the limit, and one gene less, 2040, is within it.
    SetParameter("set_gen#Genes", 137, *run);
    EXPECT_FALSE(IsChromosomeLengthValid(*run));
    EnforceChromosomeLimit(*run, true);
    EXPECT_EQ(valueOf(*run, "set_gen#Genes"), QVariant(136));
    EXPECT_EQ(valueOf(*run, "set_gen#ACIMaxComplexity"), QVariant(136));

    SetParameter("set_gen#Genes", 10, *run);
    SetParameter("set_gen#Head", 200, *run);
    // With false the head is reduced. The maximum complexity also follows the genes downwards,
    // from 136 to 9.
    EnforceChromosomeLimit(*run, false);
    EXPECT_EQ(valueOf(*run, "set_gen#Genes"), QVariant(9));
    EXPECT_EQ(valueOf(*run, "set_gen#Head"), QVariant(113));
    EXPECT_EQ(valueOf(*run, "set_gen#ACIMaxComplexity"), QVariant(9));
    // At exactly the number of genes the value is already high enough and stays.
    KeepMaxComplexityAboveGenes(*run);
    EXPECT_EQ(valueOf(*run, "set_gen#ACIMaxComplexity"), QVariant(9));
}

TEST(RunSharedFunctionsTest, ParametersAreReplacedNeverAdded)
{
    const auto run = makeRun(7, 3);
    EXPECT_EQ(GetParameter("set_gen#Head", *run), QVariant(7));
    EXPECT_FALSE(GetParameter("set_gen#Nothing", *run).isValid());
    // The value is stored as the text it was given, while the entry keeps its type, vbLong.
    SetParameter("set_gen#Head", QString("9"), *run);
    EXPECT_EQ(GetParameter("set_gen#Head", *run), QVariant(QString("9")));
    // FindOrdinal moves to the entry it finds, and Value() reads from there, so the two calls
    // belong together.
    run->Parameters()->FindOrdinal("set_gen#Head");
    EXPECT_EQ(run->Parameters()->Value().Type, vbLong);
    // An unknown key is ignored without an error, so a misspelt one leaves no trace in the run.
    SetParameter("set_gen#Nothing", 1, *run);
    EXPECT_FALSE(run->Parameters()->FindOrdinal("set_gen#Nothing"));
}

TEST(RunSharedFunctionsTest, CustomFitnessSettingsAreChecked)
{
    const char* emptyFunction = "Invalid or empty Custom Fitness Function.";
    const char* badTraining = "Invalid Max. Training Fitness (must be numeric and greater than zero).";
    const char* badTesting = "Invalid Max. Testing Fitness (must be numeric and greater than zero).";
    // Only error type 13 has its settings checked: type 5 passes with an empty function and maxima
    // of 0. A run without any error type is refused without a message. The testing maximum counts
    // only when there is a testing set, and numbers may also come as text, such as "2.5".
    const struct {
        const char* name;
        QVariant errorType, function, trainMax, testMax;
        bool testingSet;
        bool valid;
        const char* message;
    } cases[] = {
        {"no fitness function", {}, "x", 1, 1, false, false, nullptr},
        {"not the custom one", 5, "", 0, 0, false, true, nullptr},
        {"empty function", 13, "", 1, 1, false, false, emptyFunction},
        {"training maximum 0", 13, "f", QString("0"), 1, false, false, badTraining},
        {"training maximum not a number", 13, "f", QString("x"), 1, false, false, badTraining},
        {"no testing set: any testing maximum", 13, "f", 10.5, QString("x"), false, true, nullptr},
        {"testing set: testing maximum checked", 13, "f", 10.5, -2, true, false, badTesting},
        {"all good", 13, "f", QString("2.5"), 3, true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = makeRun(7, 3);
        if (c.errorType.isValid())
            putValue(*run, "set_ff", "ErrorType", c.errorType, vbLong);
        putValue(*run, "set_ff", "CustomFitnessFunction", c.function, vbString);
        putValue(*run, "set_ff", "CFFTrainMaxFitness", c.trainMax, vbDouble);
        putValue(*run, "set_ff", "CFFTestMaxFitness", c.testMax, vbDouble);
        if (c.testingSet)
            run->SetDataSet(std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1}, {2}}), dsTestingSet);
        shelltest::ScriptedPrompter prompter;
        // An answer is prepared only where a message is expected, and the prompts are counted
        // below, so a refusal has to ask exactly once.
        if (c.message)
            prompter.answer(MsgAnswer::OK);
        EXPECT_EQ(ValidateCustomFitness(*run, prompter), c.valid);
        if (c.message) {
            ASSERT_EQ(prompter.prompts().size(), 1u);
            EXPECT_EQ(prompter.prompts()[0].message.text, c.message);
            EXPECT_EQ(prompter.prompts()[0].message.icon, MsgIcon::Exclamation);
            EXPECT_EQ(prompter.prompts()[0].message.buttons, MsgButtons::OK);
            EXPECT_EQ(prompter.prompts()[0].message.title, "Solvenar 3.0");
        } else {
            EXPECT_TRUE(prompter.prompts().empty());
        }
    }

    // A body that does not compile is refused with the script's error and its line.
    const auto run = makeRun(7, 3);
    putValue(*run, "set_ff", "ErrorType", 13, vbLong);
    putValue(*run, "set_ff", "CustomFitnessFunction", QStringLiteral("var a = 2;\r\nreturn a +;"), vbString);
    putValue(*run, "set_ff", "CFFTrainMaxFitness", 10, vbDouble);
    shelltest::ScriptedPrompter prompter;
    prompter.answer(MsgAnswer::OK);
    EXPECT_FALSE(ValidateCustomFitness(*run, prompter));
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_TRUE(
        prompter.prompts()[0].message.text.startsWith("Invalid Custom Fitness Function.\r\n\r\nError 1002 at line 2: "))
        << prompter.prompts()[0].message.text.toStdString();
    EXPECT_EQ(prompter.prompts()[0].message.icon, MsgIcon::Exclamation);
}
