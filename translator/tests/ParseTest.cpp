/*
 * Checks the translators that turn a chromosome of integer codes into program text, and the
 * factory that makes them by name. The fixture holds one valid combination of settings, arities
 * and grammar records. The success test varies the model and the bracket style; the failure test
 * spoils the input in a different way per case, runs both translator classes on it and compares
 * the number, description and source of the error.
 */
#include "TranslatorFixture.h"

namespace {

using Pelgrane::FFBasic;
using Pelgrane::FFBasicRand;
using Pelgrane::ParseSettings;

class ParseTest : public TranslatorFixture {
protected:
    // Two genes of head 2 and largest arity 2 (tail 3); functions + (ordinal 1) and D (2), one user
    // function (3), two terminals (4, 5).
    ParseSettings settings{2, 2, 2, 2, 1, 2, 1};
    // One symbol and one arity digit per function, in code order: + is code 1 and D is code 2,
    // each with two arguments. The user function is not listed here.
    std::string arities = "+2D2";

    // The records: + with a template, D a defined function, U a user function, and records nothing
    // uses.
    QString grammar = textFile("5\n+ 0 (x0+x1)\r\n"
                               "D 1 Dist\n"
                               "U 2 Usr1\n"
                               "+ 0 [x0-x1]\n"
                               "* 7 ignored\n");

    // Takes settings and arities from the fixture at the time of the call, so a test changes them
    // first and then parses.
    QString parse(Pelgrane::ITranslator& translator, const std::vector<int32_t>& model, const QString& grammarPath,
                  Pelgrane::ParensEnum parens = Pelgrane::Round)
    {
        return translator.Parse(settings, model, arities, utf8(grammarPath), parens);
    }
};

TEST_F(ParseTest, RecordsSupplyTheFunctionTexts)
{
    struct Case {
        const char* what;
        std::vector<int32_t> model;
        Pelgrane::ParensEnum parens;
        QString text;
    };
    // Each gene takes 2 + 3 = 5 codes and gives one line. Arguments are taken level by level: in
    // the third case 1 is +, its arguments are 2 (D) and 3 (the user function, which takes none),
    // and D then takes 4 and 5, hence d(0) and d(1). In the first case each gene starts with a
    // terminal, so the four codes after it do not show in the text.
    const Case cases[] = {
        {"a terminal per gene", {4, 1, 1, 5, 5, 5, 2, 2, 2, 2}, Pelgrane::Round, "d(0)\r\nd(1)\r\n"},
        {"square brackets", {5, 1, 1, 5, 5, 4, 2, 2, 2, 2}, Pelgrane::Rect, "d[1]\r\nd[0]\r\n"},
        {"first template of a symbol, defined and user functions",
         {1, 2, 3, 4, 5, 5, 4, 4, 4, 4},
         Pelgrane::Round,
         "(Dist(d(0),d(1))+Usr1())\r\nd(1)\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FFBasic translator;
        EXPECT_EQ(parse(translator, c.model, grammar, c.parens), c.text);
    }
}

TEST_F(ParseTest, FailuresRaiseTheClassesErrors)
{
    // Ten codes for two genes of five, all the first terminal: valid under the fixture's settings,
    // so a case that uses it fails through its change alone.
    const std::vector<int32_t> good{4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    struct Case {
        const char* what;
        // Alters the fixture's members before the parse; empty where the model itself is the
        // fault.
        std::function<void()> change;
        std::vector<int32_t> model;
        bool invalidGrammar;  // else an invalid model
    };
    // The case of the missing user function brings its own model: with UDFCount 2 the codes 3 and
    // 4 are user functions and 5 is the first terminal, so the codes stay valid and the second
    // user function has no U record.
    const Case cases[] = {
        {"no grammar file", [this] { grammar = dir.filePath("none.txt"); }, good, true},
        {"a count beyond the records", [this] { grammar = textFile("2 + 0 (x0+x1)"); }, good, true},
        {"more than 511 records", [this] { grammar = textFile("512"); }, good, true},
        {"a symbol of two characters", [this] { grammar = textFile("1 ++ 0 (x0+x1)"); }, good, true},
        {"a word longer than 511", [this] { grammar = textFile("1 + 0 " + QByteArray(512, 'a')); }, good, true},
        {"a function without a record", [this] { arities = "+2*2"; }, good, true},
        {"a user function without a record",
         [this] { settings[Pelgrane::UDFCount] = 2; },
         {5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
         true},
        {"a negative code", nullptr, {4, 4, 4, 4, 4, -1, 4, 4, 4, 4}, false},
        {"code 0", nullptr, {0, 4, 4, 4, 4, 4, 4, 4, 4, 4}, false},
        {"a code beyond the terminals", nullptr, {6, 4, 4, 4, 4, 4, 4, 4, 4, 4}, false},
        {"a chromosome of another length", nullptr, {4, 4, 4}, false},
        {"smallest arity 2", [this] { settings[Pelgrane::MinArity] = 2; }, good, false},
        {"smallest arity 0", [this] { settings[Pelgrane::MinArity] = 0; }, good, false},
        {"largest arity 5", [this] { settings[Pelgrane::MaxArity] = 5; }, good, false},
        {"an arity above the largest", [this] { arities = "+3D2"; }, good, false},
        {"arities cut short", [this] { arities = "+2D"; }, good, false},
        {"a level wider than the capacity", [this] { settings = {1, 800, 2, 2, 1, 3, 1}; }, good, false},
        {"more symbols than the table holds", [this] { settings[Pelgrane::TerminalCount] = 4094; }, good, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool rand : {false, true}) {
            // The previous pass may have changed these members, so each pass starts again from the
            // fixture's values.
            settings = ParseSettings{2, 2, 2, 2, 1, 2, 1};
            arities = "+2D2";
            // The path is put back after the parse; otherwise a broken grammar would spoil the
            // cases that follow.
            const QString kept = grammar;
            if (c.change)
                c.change();
            FFBasic plain;
            FFBasicRand constants;
            // The cast gives both arms of the conditional the interface as their type.
            Pelgrane::ITranslator& translator = rand ? static_cast<Pelgrane::ITranslator&>(constants) : plain;
            // A parse that throws nothing leaves the source empty, so the comparison of sources
            // below still fails.
            const ThrownError error = thrownBy([&] { parse(translator, c.model, grammar); });
            grammar = kept;
            const long expected =
                c.invalidGrammar ? (rand ? Pelgrane::PARSER_RAND_E_INVALID_GRAMMAR : Pelgrane::PARSER_E_INVALID_GRAMMAR)
                                 : (rand ? Pelgrane::PARSER_RAND_E_INVALID_MODEL : Pelgrane::PARSER_E_INVALID_MODEL);
            EXPECT_EQ(error.number, expected) << (rand ? "FFBasicRand" : "FFBasic");
            EXPECT_EQ(error.description, c.invalidGrammar ? Pelgrane::InvalidGrammarText : Pelgrane::InvalidModelText);
            EXPECT_EQ(error.source, rand ? "Pelgrane.FFBasicRand.1" : "Pelgrane.FFBasic.1");
        }
    }
}

TEST(TranslatorFactory, ProgIdsMakeTheirClasses)
{
    // The name works with and without its version suffix.
    for (const char* progId : {"Pelgrane.FFBasic", "Pelgrane.FFBasic.1"}) {
        const auto translator = Pelgrane::CreateTranslator(QString::fromLatin1(progId));
        EXPECT_TRUE(std::dynamic_pointer_cast<Pelgrane::IFFBasic>(translator)) << progId;
    }
    for (const char* progId : {"Pelgrane.FFBasicRand", "Pelgrane.FFBasicRand.1"}) {
        const auto translator = Pelgrane::CreateTranslator(QString::fromLatin1(progId));
        EXPECT_TRUE(std::dynamic_pointer_cast<Pelgrane::IFFBasicRand>(translator)) << progId;
    }
    // Names are matched exactly: an empty name, another version or another letter case gives a
    // null pointer, not an error.
    for (const char* progId : {"", "Pelgrane.FFBasic.2", "pelgrane.ffbasic"})
        EXPECT_EQ(Pelgrane::CreateTranslator(QString::fromLatin1(progId)), nullptr) << progId;
    // Nothing is compared here; the call only has to return without throwing.
    Pelgrane::CreateTranslator("Pelgrane.FFBasic")->Dummy(Pelgrane::MaxArity);
}

}  // namespace
