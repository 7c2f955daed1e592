/*
 * These tests fix the exact text a model yields as Karva, as Karva with its constants and as HTML,
 * down to line ends and font tags. Each form walks the genes, names functions through the run's
 * function set, and shows a placeholder as the constant its gene's Dc domain assigns to it. A
 * model that is not ready gives empty text, whereas a ready one without a linking function raises.
 */
#include "objectmodel/Errors.h"
#include "objectmodel/Model.h"
#include "objectmodel/Run.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/RunFixtures.h"
#include "testruns/SymbolCodes.h"

namespace {

const QString kBlue = "<font face='courier' size='2' color='Blue'>";
const QString kBlack = "<font face='courier' size='2' color='Black'>";

}  // namespace

TEST(ModelTextTest, KarvaPutsEachGeneOnItsOwnLine)
{
    const std::shared_ptr<::Run> run = makeRun(2, 2, '*');
    const auto model = makeModel(run, {fPlus, d(0), d(1), d(2), d(0), fMinus, d(1), d(1), d(0), d(2)});
    // The linking function stands on a line of its own between two genes. Plain leaves out both
    // the line breaks and the linking function, so the genes run together with not even a dot
    // between them.
    EXPECT_EQ(model->ToKarva(BreakGenes), "+.d0.d1.d2.d0\r\n*\r\n-.d1.d1.d0.d2");
    EXPECT_EQ(model->ToKarva(Plain), "+.d0.d1.d2.d0-.d1.d1.d0.d2");
    EXPECT_EQ(model->ToKarva(TreeFormat), model->ToKarva(Plain));
    EXPECT_EQ(model->ToKarvaWithRcs(BreakGenes), model->ToKarva(BreakGenes));

    const std::shared_ptr<::Run> oneGeneRun = makeRun(2, 1);
    const auto oneGene = makeModel(oneGeneRun, {fLess, d(0), d(1), d(2), d(0)});
    EXPECT_EQ(oneGene->ToKarva(BreakGenes), "<.d0.d1.d2.d0");
    EXPECT_EQ(oneGene->ToKarva(Plain), oneGene->ToKarva(BreakGenes));
}

TEST(ModelTextTest, PlaceholdersShowTheConstantsOfTheDcDomain)
{
    const std::shared_ptr<::Run> run = makeRun(2, 1, '*', 4);
    const auto model = makeModel(run, {fPlus, P, d(0), P, d(1), c(3), c(1), c(0)}, {1, 2, 3, 4});
    // Only placeholders use up Dc entries: the second one takes c1 although d0 stands between
    // them. The Dc domain itself is not printed.
    EXPECT_EQ(model->ToKarva(BreakGenes), "+.c3.d0.c1.d1");

    // Head 3, tail 4: the fifth and sixth placeholders count again from the first Dc entry.
    const std::shared_ptr<::Run> manyRun = makeRun(3, 1, '+', 4);
    const auto many =
        makeModel(manyRun, {fPlus, P, P, P, P, P, P, c(3), c(1), c(2), c(0)}, std::vector<double>(4, 1.0));
    // The index wraps at the Dc length of 4: the sixth placeholder has index 5, and 5 mod 4 = 1
    // selects c1.
    EXPECT_EQ(many->ToKarva(BreakGenes), "+.c3.c1.c2.c0.c3.c1");
    EXPECT_TRUE(many->ToHtml().contains(kBlack + "c3</font>.</font>" + kBlack + "c1</font></font>"));
}

TEST(ModelTextTest, ConstantsFollowTheKarvaText)
{
    const std::shared_ptr<::Run> run = makeRun(1, 2, '+', 3);
    const auto model =
        makeModel(run, {fPlus, P, d(0), c(2), c(0), fLess, d(0), d(1), c(1), c(1)}, {1.5, 2, -0.25, 4, 5, 6});
    // Gene headings count from 1 but constants from 0, so the first value of the second gene,
    // entry 3 of the list, appears as c0 under Gene 2.
    EXPECT_EQ(model->ToKarvaWithRcs(BreakGenes), "+.c2.d0\r\n+\r\n<.d0.d1\r\n\r\nNumerical Constants:\r\n"
                                                 "\r\nGene 1\r\nc0 = 1.5\r\nc1 = 2\r\nc2 = -0.25\r\n"
                                                 "\r\nGene 2\r\nc0 = 4\r\nc1 = 5\r\nc2 = 6\r\n");
    EXPECT_EQ(model->RandomConstantsToString(),
              "g1c0 = 1.5\r\ng1c1 = 2\r\ng1c2 = -0.25\r\ng2c0 = 4\r\ng2c1 = 5\r\ng2c2 = 6\r\n");
}

TEST(ModelTextTest, HtmlColoursHeadAndTail)
{
    const std::shared_ptr<::Run> run = makeRun(1, 2, '+', 3);
    const auto model =
        makeModel(run, {fPlus, P, d(0), c(2), c(0), fLess, d(0), d(1), c(1), c(1)}, {1.5, 2, 3, 4, 5, 6});
    // With a head of 1 only the first symbol of each gene is blue. The dot belongs to the symbol
    // before it, and the function < has to appear as an entity or it would open a tag.
    const QString expected = "<html><body>" + kBlue + "+.</font>" + kBlack + "c2</font>.</font>" + kBlack +
                             "d0</font></font></font>" + "<br>" + kBlack + "\r\n+\r\n</font><br>" + kBlue +
                             "&lt;.</font>" + kBlack + "d0.</font>" + kBlack + "d1</font></font></font>" + "<p>" +
                             kBlack + "Numerical Constants:<br>" + "<br>" + kBlack +
                             "<strong>Gene 1</strong><br>c0 = 1.5<br>c1 = 2<br>c2 = 3<br>" + "<br>" + kBlack +
                             "<strong>Gene 2</strong><br>c0 = 4<br>c1 = 5<br>c2 = 6<br>" + "</font></p></body></html>";
    EXPECT_EQ(model->ToHtml(), expected);
}

TEST(ModelTextTest, HtmlEscapesEverySymbol)
{
    const std::shared_ptr<::Run> run = makeRun(2, 1);
    // The name holds three characters that HTML reserves. Karva text keeps them raw, and only the
    // HTML form replaces them.
    run->FunctionSet()->AddFunction(functionItem(6, "a&\"b>", 2, true, ftNative), ftNative);
    const auto model = makeModel(run, {6, d(0), d(1), d(2), d(0)});
    EXPECT_EQ(model->ToKarva(BreakGenes), "a&\"b>.d0.d1.d2.d0");
    EXPECT_TRUE(model->ToHtml().contains(kBlue + "a&amp;&quot;b&gt;.</font>"));
}

TEST(ModelTextTest, NamesOfSingleSymbols)
{
    Model model;
    // Terminal names need no run: the number is -1 - code, so -3 gives d2.
    EXPECT_EQ(model.TerminalToString(-1), "d0");
    EXPECT_EQ(model.TerminalToString(-3), "d2");
    EXPECT_EQ(model.TerminalDcToString(0, c(0)), "");
    // Without constants a single name comes back empty, but the list of all constants raises.
    EXPECT_EQ(errorNumber([&] { model.RandomConstantsToString(); }), ErrorSubscriptOutOfRange);
}

TEST(ModelTextTest, TextFormsNeedALinkingFunction)
{
    const std::shared_ptr<::Run> run = makeRun(2, 1);
    ASSERT_TRUE(run->Parameters()->FindOrdinal("set_gen#LinkingFunction"));
    run->Parameters()->Remove();
    const auto model = makeModel(run, {fPlus, d(0), d(1), d(2), d(0)});
    // The one gene has nothing to link, yet each form still demands the linking function. Building
    // the model does not, so the error comes from the text forms alone.
    for (const auto& form : std::vector<std::function<void()>>{
             [&] { model->ToKarva(BreakGenes); }, [&] { model->ToKarvaWithRcs(BreakGenes); }, [&] { model->ToHtml(); }})
        expectNumberedError(form, ErrParametersNotReady, "Marrowin", "Model not ready for translation.");

    // Readiness is checked before the linking function, so a model without a run returns empty
    // text instead of raising.
    Model empty;
    EXPECT_EQ(empty.ToHtml(), "");
    EXPECT_EQ(empty.ToKarvaWithRcs(BreakGenes), "");
}

TEST(ModelTextTest, UnknownFunctionCodesPassTheFunctionSetErrorOn)
{
    const std::shared_ptr<::Run> run = makeRun(2, 1);
    // SetModel takes the code 42 without looking it up. The function set is asked only when the
    // text is built, and its error number arrives unchanged.
    const auto model = makeModel(run, {42, d(0), d(1), d(2), d(0)});
    EXPECT_EQ(errorNumber([&] { model->ToKarva(BreakGenes); }), fseFunctionNotFound);
}
