/*
 * Checks the translation of chromosomes by way of a run file and an XML grammar, for FFBasic and
 * for FFBasicRand, whose genes carry a constant domain. Tables of cases cover the expression text,
 * the order of the gene lines and the skipping of the domain. The failure tables go through
 * expectFailures, which runs each row on both classes and compares number, source and description.
 * Run files and grammars are built by the fixture, mostly with one departure from its defaults per
 * case.
 */
#include "TranslatorFixture.h"

#include "platform/Database.h"

namespace {

using Pelgrane::FFBasic;
using Pelgrane::FFBasicRand;
using Pelgrane::Rect;
using Pelgrane::Round;

// The chromosome code of terminal k: d(2) is -3.
constexpr int32_t d(int32_t k)
{
    return -1 - k;
}
// The reference to constant i: constant(3) is -50003.
constexpr int32_t constant(int32_t i)
{
    return -50000 - i;
}

// Adds a public translate, through which the free function expectFailures reaches parse2.
class Parse2Test : public TranslatorFixture {
public:
    QString translate(Pelgrane::ITranslator& translator, const std::vector<int32_t>& codes, const QString& run,
                      const QString& grammar)
    {
        return parse2(translator, codes, run, grammar);
    }
};

// Head 3 and arity 2: genes of 7 codes (tail 4). Terminals d0..d2; + is "(x0+x1)" unless the row
// gives another template, Max is "ma~(x0,x1)".
TEST_F(Parse2Test, GenesBecomeExpressionText)
{
    struct Case {
        const char* what;
        QString addTemplate;
        std::vector<int32_t> codes;
        Pelgrane::ParensEnum parens;
        QString text;
    };
    // Only the first three codes belong to the tree when the root is an addition; the other four
    // fill the gene up to its 7 codes and must not show in the text.
    const std::vector<int32_t> plus01{fAdd, d(0), d(1), d(2), d(0), d(1), d(2)};
    // In "the deepest tree" the levels hold 1, 2, 2 and 2 codes, which uses all 7 codes and the 4
    // levels that head 3 allows. In "a leaf before a function on one level" d(0) takes no
    // arguments, so d(1) and d(2) must both go to Max. Rows with an empty template have no
    // addition in the part that is read.
    const Case cases[] = {
        {"placeholders", "(x0+x1)", plus01, Round, "(d(0)+d(1))"},
        {"an argument named twice", "(x1*x1+x0)", plus01, Round, "(d(1)*d(1)+d(0))"},
        {"x2 under arity 2", "f(x0,x1,x2)", plus01, Round, "f(d(0),d(1),)"},
        {"a literal x is dropped", "max(x0,x1)", plus01, Round, "ma(d(0),d(1))"},
        {"an x written ~ stays", "ma~(x0,x1)", plus01, Round, "ma~(d(0),d(1))"},
        {"a lone x at the end", "f(x0)x", plus01, Round, "f(d(0))"},
        {"square brackets", "(x0+x1)", plus01, Rect, "(d[0]+d[1])"},
        {"a terminal gene", "(x0+x1)", {d(0), fAdd, fAdd, d(1), d(1), d(1), d(1)}, Round, "d(0)"},
        {"a terminal gene, square", "(x0+x1)", {d(0), fAdd, fAdd, d(1), d(1), d(1), d(1)}, Rect, "d[0]"},
        {"terminal code -3", "(x0+x1)", {d(2), d(0), d(0), d(0), d(0), d(0), d(0)}, Round, "d(2)"},
        {"a defined function", "", {fDdf, d(0), d(1), d(2), d(0), d(1), d(2)}, Round, "DDF1(d(0),d(1))"},
        {"a user function at the root", "", {fUdf, fAdd, d(0), d(0), d(0), d(0), d(0)}, Round, "UDF1()"},
        {"a user function as an argument",
         "(x0+x1)",
         {fAdd, fUdf, d(2), d(0), d(0), d(0), d(0)},
         Round,
         "(UDF1()+d(2))"},
        {"index 2 after an unselected item",
         "(x0+x1)",
         {fMax, d(0), d(1), d(0), d(0), d(0), d(0)},
         Round,
         "ma~(d(0),d(1))"},
        {"children in Karva order",
         "(x0+x1)",
         {fAdd, fAdd, fMax, d(0), d(1), d(2), d(0)},
         Round,
         "((d(0)+d(1))+ma~(d(2),d(0)))"},
        {"a leaf before a function on one level",
         "(x0+x1)",
         {fAdd, d(0), fMax, d(1), d(2), d(0), d(0)},
         Round,
         "(d(0)+ma~(d(1),d(2)))"},
        {"the deepest tree", "(x0+x1)", {fAdd, fAdd, d(0), fAdd, d(1), d(2), d(0)}, Round, "(((d(2)+d(0))+d(1))+d(0))"},
        {"a constant reference", "(x0+x1)", {fAdd, constant(3), d(1), d(0), d(0), d(0), d(0)}, Round, "(g1c3+d(1))"},
    };
    // One run file serves all rows, since they differ only in template, codes and brackets.
    const QString run = runFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureTemplates templates = defaultTemplates();
        // The first template is the one for addition; the others keep their defaults.
        templates[0].second = c.addTemplate;
        FFBasic translator;
        // The single gene also ends with CR LF, which the table leaves out.
        EXPECT_EQ(parse2(translator, c.codes, run, grammarFile(templates), c.parens), c.text + "\r\n");
    }
}

TEST_F(Parse2Test, EachGeneIsALineInOrder)
{
    struct Case {
        int32_t genes;
        std::vector<int32_t> codes;
        QString text;
    };
    // No genes with no codes is a valid run and gives empty text. In the second row the constant
    // stands in the second gene, so it is named g2c3: gene numbers in names start at 1. Three
    // genes need 21 codes.
    const Case cases[] = {
        {0, {}, ""},
        {2,
         {d(0), d(0), d(0), d(0), d(0), d(0), d(0), fAdd, constant(3), d(1), d(0), d(0), d(0), d(0)},
         "d(0)\r\n(g2c3+d(1))\r\n"},
        {3,
         {d(2), d(0), d(0), d(0), d(0), d(0), d(0), d(1), d(0), d(0), d(0),
          d(0), d(0), d(0), fDdf, d(0), d(0), d(0), d(0), d(0), d(0)},
         "d(2)\r\nd(1)\r\nDDF1(d(0),d(0))\r\n"},
    };
    // The grammar is the same for all rows; the run file is written anew because the gene count is
    // one of its settings.
    const QString grammar = grammarFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.genes);
        FixtureRun spec;
        spec.genes = c.genes;
        FFBasic translator;
        EXPECT_EQ(parse2(translator, c.codes, runFile(spec), grammar), c.text);
    }
}

// Head 2, arity 2: tail 3, and in the constants' form a domain of 3 after each gene.
TEST_F(Parse2Test, TheConstantsFormPassesOverTheDomain)
{
    FixtureRun spec;
    spec.head = 2;
    spec.genes = 2;
    const QString run = runFile(spec);
    const QString grammar = grammarFile();
    // Five codes, head 2 and tail 3. Constants come out as c2 and c0, without a gene number.
    const std::vector<int32_t> gene1{fAdd, constant(2), d(1), d(0), d(0)};
    const std::vector<int32_t> gene2{fMax, d(2), constant(0), d(0), d(0)};
    const QString text = "(c2+d(1))\r\nma~(d(2),c0)\r\n";
    // The domains go from plain numbers, through -40000, which would be refused inside a gene, to
    // codes that are valid symbols and would change the text if they were read. The result must be
    // the same for all three.
    for (const std::vector<int32_t>& domain : {std::vector<int32_t>{0, 1, 2}, {99, -7, -40000}, {fAdd, d(1), fUdf}}) {
        std::vector<int32_t> codes = gene1;
        codes.insert(codes.end(), domain.begin(), domain.end());
        codes.insert(codes.end(), gene2.begin(), gene2.end());
        codes.insert(codes.end(), domain.begin(), domain.end());
        // Two genes of 5 codes, each followed by a domain of 3.
        ASSERT_EQ(codes.size(), 16u);
        FFBasicRand translator;
        EXPECT_EQ(parse2(translator, codes, run, grammar), text);
    }
}

// One row of a failure table: the inputs of a translation and the error expected from each class.
struct FailureCase {
    const char* what;
    QString run;
    QString grammar;
    std::vector<int32_t> codes;
    long number;          // FFBasic
    long randNumber;      // FFBasicRand, given a domain of tail codes after each gene; 0: no failure
    QString description;  // empty: the cause, only checked to be there
};

// Head 3 and arity 2: 7 codes a gene, 4 more in the constants' form.
const std::vector<int32_t> goodGene{fAdd, d(0), d(1), d(0), d(0), d(0), d(0)};

// Every failure carries the class's number, description and ProgID; the constants' form fails
// alike, with its own numbers.
void expectFailures(Parse2Test& test, std::span<const FailureCase> cases)
{
    // Each row runs on FFBasic first; its error then serves as the model for the description that
    // FFBasicRand must give.
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        FFBasic plain;
        const ThrownError error = thrownBy([&] { test.translate(plain, c.codes, c.run, c.grammar); });
        EXPECT_EQ(error.number, c.number);
        EXPECT_EQ(error.source, "Pelgrane.FFBasic.1");
        if (!c.description.isEmpty())
            EXPECT_EQ(error.description, c.description);
        else
            EXPECT_FALSE(error.description.isEmpty());

        // Four more codes bring goodGene to the 11 that FFBasicRand takes for one gene. Their
        // values do not matter, as the domain is not read.
        std::vector<int32_t> withDomain = c.codes;
        if (c.codes == goodGene)
            withDomain.insert(withDomain.end(), {0, 0, 0, 0});
        FFBasicRand rand;
        const ThrownError randError = thrownBy([&] { test.translate(rand, withDomain, c.run, c.grammar); });
        EXPECT_EQ(randError.number, c.randNumber);
        // With an expected number of 0 there is no error whose source and description could be
        // compared.
        if (c.randNumber != 0) {
            EXPECT_EQ(randError.source, "Pelgrane.FFBasicRand.1");
            EXPECT_EQ(randError.description, error.description);
        }
    }
}

TEST_F(Parse2Test, FailuresOfTheRunFileAndTheGrammar)
{
    const QString grammar = grammarFile();
    const QString run = runFile();
    // A selected native function with an index that the grammar does not list.
    FixtureRun noTemplate;
    noTemplate.functions.push_back({20, "Sqrt", 1, true, ftNative});
    FixtureRun noHead;
    noHead.missing << "set_gen#Head";
    // Only FFBasic asks for this switch, so FFBasicRand is expected to translate the same run file
    // without an error.
    FixtureRun noSwitch;
    noSwitch.missing << "set_ncs#NCuse";
    // This setting is read after the grammar and the function set, so the failure comes from the
    // second round of reader calls.
    FixtureRun noUdfSwitch;
    noUdfSwitch.missing << "UDF#UseUDFs";
    const long fail = Pelgrane::E_FAIL;
    const QString runText = Pelgrane::InvalidRunFileText;
    // The row that lacks both the head setting and the grammar file fixes the order of the steps:
    // it must give E_FAIL from the reader, not the invalid run file that a missing grammar gives
    // by itself.
    const FailureCase cases[] = {
        {"no run file", dir.filePath("none.dov"), grammar, goodGene, fail, fail, ""},
        {"a run file that is not one", grammar, grammar, goodGene, fail, fail, ""},
        {"no head setting", runFile(noHead), grammar, goodGene, fail, fail, ""},
        {"no constants switch (the constants' form does not ask)", runFile(noSwitch), grammar, goodGene, fail, 0, ""},
        {"no user-function switch", runFile(noUdfSwitch), grammar, goodGene, fail, fail, ""},
        {"the reader is asked before the grammar is loaded", runFile(noHead), dir.filePath("none.xml"), goodGene, fail,
         fail, ""},
        {"no grammar file", run, dir.filePath("none.xml"), goodGene, Pelgrane::PARSER_E_INVALID_RUN_FILE,
         Pelgrane::PARSER_RAND_E_INVALID_RUN_FILE, runText},
        {"a grammar that is not XML", run, textFile("<grammar><functions>"), goodGene,
         Pelgrane::PARSER_E_INVALID_RUN_FILE, Pelgrane::PARSER_RAND_E_INVALID_RUN_FILE, runText},
        {"a selected native without a template", runFile(noTemplate), grammar, goodGene, fail, fail,
         "The grammar has no template for the function with index 20."},
    };
    expectFailures(*this, cases);
}

TEST_F(Parse2Test, ModelsTheRunCannotReadAreInvalid)
{
    const QString grammar = grammarFile();
    const QString run = runFile();
    // The only function is not selected, so the table's largest arity stays 0.
    FixtureRun noFunctions;
    noFunctions.functions = {{fAdd, "+", 2, false, ftNative}};
    // One more than the largest arity a shape can have.
    FixtureRun arity5;
    arity5.functions = {{fAdd, "+", 5, true, ftNative}};
    // The terminals alone would fill the table's 4096 places, so the selected functions take the
    // sum over the limit.
    FixtureRun tooManyTerminals;
    tooManyTerminals.terminals = 4096;
    // With arity 2 the tail is 601 and a gene has 1201 codes, so 200 genes make 240200, above the
    // limit of 229504. The level width of 602 is still allowed, which leaves the length as the
    // reason for the refusal.
    FixtureRun tooLong;
    tooLong.head = 600;
    tooLong.genes = 200;
    const long invalid = Pelgrane::PARSER_E_INVALID_MODEL, randInvalid = Pelgrane::PARSER_RAND_E_INVALID_MODEL;
    const QString text = Pelgrane::InvalidModelText;
    // The model that is too long has 12 codes, which exceeds both the 7 of a plain gene and the 11
    // of one with a domain. The unknown terminal is d(3), the first after d(0) to d(2). The row
    // beyond the capacity needs no codes, since the shape is refused before the model is measured.
    const FailureCase cases[] = {
        {"no selected function", runFile(noFunctions), grammar, {d(0), d(0)}, invalid, randInvalid, text},
        {"an arity above 4", runFile(arity5), grammar, goodGene, invalid, randInvalid, text},
        {"more symbols than the table holds", runFile(tooManyTerminals), grammar, goodGene, invalid, randInvalid, text},
        {"a chromosome beyond the capacity", runFile(tooLong), grammar, {}, invalid, randInvalid, text},
        {"a chromosome too short", run, grammar, {fAdd, d(0), d(1)}, invalid, randInvalid, text},
        {"a chromosome too long",
         run,
         grammar,
         {fAdd, d(0), d(1), d(0), d(0), d(0), d(0), d(0), d(0), d(0), d(0), d(0)},
         invalid,
         randInvalid,
         text},
        {"an unselected function",
         run,
         grammar,
         {fSubtract, d(0), d(1), d(0), d(0), d(0), d(0)},
         invalid,
         randInvalid,
         text},
        {"an unselected user function",
         run,
         grammar,
         {fUdfOff, d(0), d(1), d(0), d(0), d(0), d(0)},
         invalid,
         randInvalid,
         text},
        {"no such function", run, grammar, {44, d(0), d(1), d(0), d(0), d(0), d(0)}, invalid, randInvalid, text},
        {"no such terminal", run, grammar, {fAdd, d(3), d(1), d(0), d(0), d(0), d(0)}, invalid, randInvalid, text},
        {"a constant placeholder",
         run,
         grammar,
         {fAdd, -40000, d(1), d(0), d(0), d(0), d(0)},
         invalid,
         randInvalid,
         text},
    };
    expectFailures(*this, cases);
}

// The index text of a function-set item is compared with the grammar's idx texts, never made part
// of a query: a text that would widen a spliced query finds no template.
TEST_F(Parse2Test, AnIndexTextMatchesOnlyItself)
{
    // The run file is created first and then altered in place.
    const QString run = runFile();
    {
        // The inner block closes the database before the translator opens the same file.
        platform::Database db = platform::Database::openRunFile(run);
        // Pasted between quotes into the query, this text would read '0' or '1'='1', which is true
        // for each function element. As the value of a variable it is just a string that equals no
        // idx.
        db.execute(QStringLiteral("UPDATE FunctionSet SET \"index\" = ? WHERE \"index\" = 0"),
                   {QStringLiteral("0' or '1'='1")});
    }
    FFBasic translator;
    // The codes play no part in the outcome, because the function set is read before the model is
    // looked at.
    const ThrownError error = thrownBy([&] {
        parse2(translator, {fMax, d(0), d(1), d(0), d(0), d(0), d(0)}, run, grammarFile());
    });
    EXPECT_EQ(error.number, Pelgrane::E_FAIL);
    // The message repeats the index text unchanged. It also shows that the template is looked up
    // before the index is converted, which would fail with a different message.
    EXPECT_EQ(error.description, "The grammar has no template for the function with index 0' or '1'='1.");
}

}  // namespace
