/*
 * Generates programs from a small run through grammars written by the tests, and compares the text
 * exactly, line ends included. A test changes the GrammarParts it is about, sets a model and
 * perhaps run parameters, and calls load(), which writes the grammar file and initialises the
 * fixture's Grammar with it; GenerateCode() then gives the program or throws a NumberedError.
 * Changes the translator must see are saved first, because it reads the parameters and the
 * function set from the run file. The last tests need no run: they cover the HTML of the code view
 * and the listing of grammar files.
 */
#include "GrammarRun.h"

#include "objectmodel/Dictionary.h"

#include "ProgramNames.h"
#include "testruns/QtPrinting.h"
#include "translator/FFBasic.h"
#include "utilities/NumberedError.h"

#include <QLocale>

#include <limits>

namespace {

using codeview::Grammar;

// Inputs are coded below zero so that they never meet a function's code, which starts at 0 for
// "+": d(0) is -1 and d(1) is -2.
constexpr int32_t d(int32_t k)
{
    return -1 - k;
}

// One gene of head 6 and tail 7.
std::vector<int32_t> gene(std::initializer_list<int32_t> start)
{
    // Codes are read level by level: {0, d(0), d(1)} is "+" with the next two places as its
    // arguments. The padding with d(0) fills the gene to 6 + 7 = 13 places and lies beyond the
    // expression, so it does not show in the program. A longer list would be cut.
    std::vector<int32_t> codes(start);
    codes.resize(13, d(0));
    return codes;
}

std::vector<int32_t> genes(std::initializer_list<std::vector<int32_t>> parts)
{
    std::vector<int32_t> codes;
    for (const std::vector<int32_t>& part : parts)
        codes.insert(codes.end(), part.begin(), part.end());
    return codes;
}

// The parts of a test grammar; a test changes the ones it is about.
struct GrammarParts {
    // The members hold whole elements, not just their texts, so clearing one takes the element out
    // of the file. The failure tests rely on this.
    QString language = "Test";
    QString commentmark = "<commentmark>//</commentmark>";
    QString indent = "<indent>1</indent>";
    QString parenstype = "<parenstype>0</parenstype>";
    QString header = "<header category=\"default\" fill=\"no\">function qelModel(d)</header>";
    // The "@" stands for the result variable and comes out as "y" in the programs.
    QString tempvar = "<tempvar category=\"default\" present=\"1\" name=\"@\">var @ = 0</tempvar>";
    // Each section's variants stand in an element of their own: the walk over them goes on to the
    // end of their parent.
    QString constants = "<constants><constant category=\"default\" fill=\"no\">{TAB}var {labelname} = "
                        "{labelindex};{CRLF}</constant></constants>";
    QString footer = "<footer category=\"default\" fill=\"no\">return #tempvarname#;{CRLF}end</footer>";
    // The idx is the code a gene uses, and x0 and x1 take the arguments. The link text joins a
    // gene to the ones before it when the run's linking function has that symbol.
    QString functions =
        "<functions>"
        "<function idx=\"0\" symbol=\"+\" name=\"Addition\" link=\"{tempvarname} +=\">(x0+x1)</function>"
        "<function idx=\"1\" symbol=\"-\" name=\"Subtraction\" link=\"{tempvarname} -=\">(x0-x1)</function>"
        "<function idx=\"2\" symbol=\"*\" name=\"Multiplication\" link=\"{tempvarname} *=\">(x0*x1)</function>"
        "<function idx=\"3\" symbol=\"/\" name=\"Division\" link=\"{tempvarname} /=\">(x0/x1)</function>"
        "</functions>";
    // Two helpers are declared, but a program carries only those of the functions it uses.
    QString helpers = "<helpers a=\"\" b=\"\" count=\"2\"><helper symbol=\"*\">times helper</helper>"
                      "<helper symbol=\"/\">over helper</helper></helpers>";

    QByteArray xml() const
    {
        // The header, tempvar, constants and footer sit inside wrappers that stay when the part is
        // empty, while the comment mark, the indent and parenstype vanish without a trace. The two
        // keywords are also reserved as names.
        return ("<grammar name=\"" + language + "\" version=\"1\" ext=\"tst\">" + commentmark +
                "<keywords><keyword>return</keyword><keyword>var</keyword></keywords>" + indent + parenstype +
                "<endline>;{CRLF}</endline><open>begin{CRLF}</open><headers>" + header + "</headers><tempvars>" +
                tempvar + "</tempvars>" + constants + "<footers>" + footer + "</footers>" +
                "<close>{CRLF}close</close>" + functions + helpers + "</grammar>")
            .toUtf8();
    }
};

class GrammarTest : public GrammarRun {
protected:
    Grammar& load(const GrammarParts& parts = {})
    {
        // Loading again replaces the grammar in the same object, so a test can load in a loop and
        // go on using `grammar` after the call. A missing section does not make the file invalid;
        // that shows only when code is generated.
        grammar.Init(writeFile("test_grm.xml", parts.xml()), run);
        EXPECT_TRUE(grammar.IsValid()) << grammar.LastError().toStdString();
        return grammar;
    }

    void setCategory(int16_t category)
    {
        putValue(*run, "set_gen", "ProblemCategory", category, vbInteger);
        save();
    }

    // (d0 + d1), d1 and (d0 * d0).
    void setThreeGenes() { setModel(genes({gene({0, d(0), d(1)}), gene({d(1)}), gene({2, d(0), d(0)})})); }

    Grammar grammar;
};

TEST_F(GrammarTest, AProgramFramesTheGenesWithTheGrammarsTexts)
{
    setThreeGenes();
    // The first gene is assigned, which leaves two spaces after "y =", and the later ones use the
    // link text of "+". The model multiplies but does not divide, so "times helper" follows the
    // footer and "over helper" does not.
    EXPECT_EQ(load().GenerateCode(false), "begin\r\nfunction qelModel(d)\r\n"
                                          "\tvar y = 0\r\n"
                                          "\ty =  (d(0)+d(1));\r\n"
                                          "\ty += d(1);\r\n"
                                          "\ty += (d(0)*d(0));\r\n"
                                          "\treturn y;\r\nend"
                                          "\r\n\r\ntimes helper"
                                          "\r\nclose");
    EXPECT_EQ(grammar.LanguageName(), "Test");
    EXPECT_EQ(grammar.Extension(), "tst");
    EXPECT_EQ(grammar.Comment(), "//");
    // This counts the helpers the grammar declares, not the one the program above needed.
    EXPECT_EQ(grammar.HelpersCount(), 2);
}

TEST_F(GrammarTest, LinkingFunctionsJoinTheGenes)
{
    struct Case {
        int16_t linking;
        QString second;
    };
    // The run stores the linking function as the character code of its symbol, 45 for "-". The
    // grammar has no element for "^", so there is no link text and the gene stands alone after the
    // indent and a space.
    for (const Case& c : {Case{'-', "\ty -= d(1);"}, Case{'/', "\ty /= d(1);"}, Case{'^', "\t d(1);"}}) {
        SCOPED_TRACE(c.linking);
        putValue(*run, "set_gen", "LinkingFunction", c.linking, vbInteger);
        save();
        setThreeGenes();
        EXPECT_TRUE(load().GenerateCode(false).contains("\r\n" + c.second + "\r\n"));
    }
}

// Variants of a section are chosen by the run's category: FF for function finding and time series,
// CL for classification, LS for 4, none for any other.
TEST_F(GrammarTest, SectionVariantsFollowTheProblemCategory)
{
    struct Case {
        const char* what;
        QString variants;
        int16_t category;
        QString header;
    };
    // The category's variant stands before the default here, so a match must not be overwritten by
    // the default that follows it.
    const QString ffAndDefault =
        "<header category=\"FF\" fill=\"no\">ff</header><header category=\"default\" fill=\"no\">def</header>";
    // The walk keeps the latest default until it meets the category's variant. For category 0 the
    // variants one, CL, two give "two", as CL is passed over. In one, empty FF, two the walk stops
    // at FF, which has no text, and falls back to the default seen so far, "one".
    const Case cases[] = {
        {"function finding", ffAndDefault, 0, "ff"},
        {"time series", ffAndDefault, 2, "ff"},
        {"classification", ffAndDefault, 1, "def"},
        {"category 4",
         "<header category=\"LS\" fill=\"no\">ls</header><header category=\"default\" fill=\"no\">def</header>", 4,
         "ls"},
        {"an unknown category takes an empty code",
         "<header category=\"\" fill=\"no\">none</header><header category=\"FF\" fill=\"\">ff</header>", 7, "none"},
        {"an empty variant gives the default",
         "<header category=\"default\" fill=\"no\">def</header><header category=\"FF\" fill=\"no\"></header>", 0,
         "def"},
        {"a second default replaces the first",
         "<header category=\"default\" fill=\"no\">one</header><header category=\"CL\" fill=\"no\">cl</header><header "
         "category=\"default\" fill=\"no\">two</header>",
         0, "two"},
        {"unless the category's variant stops the walk",
         "<header category=\"default\" fill=\"no\">one</header><header category=\"FF\" fill=\"no\"></header><header "
         "category=\"default\" fill=\"no\">two</header>",
         0, "one"},
        {"no variant applies", "<header category=\"CL\" fill=\"no\">cl</header>", 0, ""},
    };
    setThreeGenes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCategory(c.category);
        GrammarParts parts;
        parts.header = c.variants;
        // The match runs on to the variable's line, so a section without a suitable variant is
        // seen to leave an empty line rather than none.
        EXPECT_TRUE(load(parts).GenerateCode(false).startsWith("begin\r\n" + c.header + "\r\n\tvar y"));
    }
}

TEST_F(GrammarTest, YesFillsRunParametersAsNumbers)
{
    // The sum is not 0.3 as a double, so all 17 digits must appear. The second value is a text
    // with spaces and an exponent, which is read as a number and written anew as 2500.
    putValue(*run, "set_ff", "Threshold", 0.1 + 0.2, vbDouble);
    putValue(*run, "run_gen", "Figure", " 2.5e3 ", vbString);
    save();
    setThreeGenes();
    struct Case {
        QString fill;
        QString text;
        QString shown;
    };
    // A place that names no parameter stays as written, even with fill "yes". With "no" the text
    // is not searched at all.
    const Case cases[] = {
        {"yes", "{set_gen#Genes} genes, {set_ff#Threshold}, {run_gen#Figure}, {no#Such}",
         "3 genes, 0.30000000000000004, 2500, {no#Such}"},
        {"no", "{set_gen#Genes} genes", "{set_gen#Genes} genes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill.toStdString());
        GrammarParts parts;
        parts.header = "<header category=\"default\" fill=\"" + c.fill + "\">" + c.text + "</header>";
        // The footer gets the same text, since header and footer are filled separately and either
        // could differ.
        parts.footer = "<footer category=\"default\" fill=\"" + c.fill + "\">" + c.text + "</footer>";
        const QString code = load(parts).GenerateCode(false);
        EXPECT_TRUE(code.startsWith("begin\r\n" + c.shown + "\r\n")) << code.toStdString();
        EXPECT_TRUE(code.contains("\t" + c.shown + "\r\n\r\ntimes helper")) << code.toStdString();
    }

    // A parameter that is not a finite number gives no program, whatever its text.
    const std::pair<const char*, QVariant> notNumbers[] = {
        {"code", QStringLiteral("0.5 else 0.0) if __import__('os').system('x') else (1")},
        {"a number and more", QStringLiteral("0.5;")},
        {"an infinity", std::numeric_limits<double>::infinity()},
    };
    // The ">=" is written as &gt; in the file, as XML text. The grammar is loaded once, and the
    // loop changes only the run's value.
    GrammarParts parts;
    parts.footer = "<footer category=\"default\" fill=\"yes\">return y &gt;= {set_ff#Threshold};{CRLF}end</footer>";
    load(parts);
    // The values are not saved, so this also shows that the places are filled from the run in
    // memory and not from its file.
    for (const auto& [what, value] : notNumbers) {
        SCOPED_TRACE(what);
        putValue(*run, "set_ff", "Threshold", value, value.typeId() == QMetaType::Double ? vbDouble : vbString);
        try {
            grammar.GenerateCode(false);
            ADD_FAILURE() << "a program";
        } catch (const NumberedError& error) {
            EXPECT_EQ(error.number(), 13);
            EXPECT_EQ(error.description(), "Type mismatch. The run parameter set_ff#Threshold is not a number.");
        }
    }
}

TEST_F(GrammarTest, LabelsNameTheInputsAndTheProgram)
{
    // The last column is the output. Its label goes into the function's name, and the labels of
    // the inputs become constants that hold their column's index.
    setTraining("Height Width Area\r\n1 2 3\r\n4 5 6\r\n", true);
    setThreeGenes();
    EXPECT_EQ(load().GenerateCode(true), "begin\r\nfunction qelModelArea(d)\r\n"
                                         "\tvar Height = 0;\r\n\tvar Width = 1;\r\n\r\n"
                                         "\tvar y = 0\r\n"
                                         "\ty =  (d(Height)+d(Width));\r\n"
                                         "\ty += d(Width);\r\n"
                                         "\ty += (d(Height)*d(Height));\r\n"
                                         "\treturn y;\r\nend\r\n\r\ntimes helper\r\nclose");
    EXPECT_EQ(grammar.FunctionName(true), "qelModelArea");
    EXPECT_EQ(grammar.FunctionName(false), "qelModel");
    // Without a rule for the language the file keeps the plain name, even when the function's name
    // carries the label.
    EXPECT_EQ(grammar.FileName(true), "qelModel.tst");

    // A Pascal unit is saved under its name, a MATLAB function file under its function's.
    for (const auto& [language, fileName] :
         {std::pair<QString, QString>{"Pascal", "qelprogram.tst"}, {"MATLAB", "qelModelArea.tst"}}) {
        GrammarParts parts;
        parts.language = language;
        EXPECT_EQ(load(parts).FileName(true), fileName);
    }
    // A parenstype of 1 puts the inputs' indices in square brackets instead of parentheses.
    GrammarParts square;
    square.parenstype = "<parenstype>1</parenstype>";
    EXPECT_TRUE(load(square).GenerateCode(true).contains("\ty += d[Width];"));

    // An input the model does not use is not declared.
    setModel(genes({gene({0, d(1), d(1)}), gene({d(1)}), gene({d(1)})}));
    // Height is column 0, whose code also pads the genes. The padding is not part of an expression
    // and must not count as a use.
    EXPECT_FALSE(load().GenerateCode(true).contains("Height"));
}

// Labels become names of the language: letters, digits and "_", never a reserved word or a name of
// the program, unique (the language ignores case); the label follows in a comment where it differs.
TEST_F(GrammarTest, LabelsBecomeNamesAndNeverCode)
{
    struct Case {
        QByteArray labels;
        QString first, second;  // the names of the two inputs
        QString function;
    };
    // What is no letter, digit or "_" becomes one "_" per stretch, and none stays at the end:
    // "d(1)" gives d_1. A leading digit gets a "v". A taken name gets the first free number from
    // 2, so "a-b" and "a+b" give a_b and a_b_2. In Python "Y" is free, but "y" is the result
    // variable and becomes y_2. "class" is reserved by the language, as the test grammar lists
    // only return and var.
    const Case cases[] = {
        {"d(1) Width Area", "d_1", "Width", "qelModelArea"},
        {"__import__(\"os\").system(\"touch${IFS}M\");a it's\"q\" y=system(\"x\");//", "import_os_system_touch_IFS_M_a",
         "it_s_q", "qelModely_system_x"},
        {"class END t", "class_2", "END", "qelModelt"},
        {"3rd \xc3\xa9t\xc3\xa9 t", "v3rd", "ete", "qelModelt"},
        {"a-b a+b c", "a_b", "a_b_2", "qelModelc"},
        {"Y y c", "Y", "y_2", "qelModelc"},
        {"qelModelc QELMODELC c", "qelModelc_2", "QELMODELC", "qelModelc"},
        {"return var z", "return_2", "var_2", "qelModelz"},
        // Letters without an ASCII form: the name says the column; so does an output's.
        {"\xce\xbc\xce\xae\xce\xba\xce\xbf\xcf\x82 Gr\xc3\xb6\xc3\x9f"
         "e \xcf\x8d\xcf\x88\xce\xbf\xcf\x82",
         "d0", "d1", "qelModel"},
        // A column's own fallback name is its: the label of another column that reads the same yields.
        {"d1 % t", "d1_2", "d1", "qelModelt"},
    };
    GrammarParts parts;
    parts.language = "Python";
    parts.commentmark = "<commentmark>#</commentmark>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels.toStdString());
        setTraining(c.labels + "\r\n1 2 3\r\n4 5 6\r\n", true);
        setThreeGenes();
        const QString code = load(parts).GenerateCode(true);
        // The data file is separated by spaces, so splitting the same text gives the labels as the
        // run has them, to be expected in the comments.
        const QStringList labels = QString::fromUtf8(c.labels).split(u' ');
        const auto declaration = [&](const QString& name, int k, const QString& label) {
            return "\tvar " + name + " = " + QString::number(k) + ";" + (name == label ? QString() : " # " + label) +
                   "\r\n";
        };
        EXPECT_TRUE(code.startsWith("begin\r\nfunction " + c.function + "(d)\r\n" + declaration(c.first, 0, labels[0]) +
                                    declaration(c.second, 1, labels[1]) + "\r\n"))
            << code.toStdString();
        EXPECT_TRUE(code.contains("\ty =  (d(" + c.first + ")+d(" + c.second + "));\r\n")) << code.toStdString();
        EXPECT_EQ(grammar.FunctionName(true), c.function);
    }

    // Labels in double quotes, as R's write.csv writes them, are named after what the quotes hold.
    setTraining("\"body mass\" \"a \"\"b\"\"\" c\r\n1 2 3\r\n4 5 6\r\n", true);
    // A doubled quote inside a quoted label is one quote, so the second label is a "b" with its
    // quotes. These show in the comment but not in the name.
    setThreeGenes();
    const QString quoted = load(parts).GenerateCode(true);
    EXPECT_TRUE(quoted.contains("\tvar body_mass = 0; # body mass\r\n\tvar a_b = 1; # a \"b\"\r\n"))
        << quoted.toStdString();

    // Where the language ignores case, so do the names.
    parts.language = "Pascal";
    setTraining("Y y c\r\n1 2 3\r\n4 5 6\r\n", true);
    setThreeGenes();
    // Compared without case, "Y" clashes with the result variable and becomes Y_2. Then "y"
    // clashes too, and y_2 is the same as Y_2, so it goes on to y_3.
    EXPECT_TRUE(load(parts).GenerateCode(true).contains("\ty =  (d(Y_2)+d(y_3));\r\n"));

    // Java reads what is outside ASCII as escapes, whatever the locale's encoding.
    parts.language = "Java";
    parts.commentmark = "<commentmark>//</commentmark>";
    setTraining("\xce\xbc\xce\xae\xce\xba\xce\xbf\xcf\x82 Caf\xc3\xa9\xf0\x9d\x91\xa5 c\r\n1 2 3\r\n4 5 6\r\n", true);
    setThreeGenes();
    const QString java = load(parts).GenerateCode(true);
    // The mathematical x at the end of the second label lies beyond the 16-bit range, so its
    // escape is a surrogate pair. In the name it becomes a plain x, and the accent of the e is
    // dropped.
    EXPECT_TRUE(java.contains(
        "\tvar d0 = 0; // \\u03bc\\u03ae\\u03ba\\u03bf\\u03c2\r\n\tvar Cafex = 1; // Caf\\u00e9\\ud835\\udc65\r\n"))
        << java.toStdString();

    // Line ends and backslashes never reach beyond the comment.
    EXPECT_EQ(codeview::commentText("a\r\nimport os\u2028b\\"), "aimport osb");
    // In Basic a space and "_" at the end of a line continue it, so they are cut off.
    EXPECT_EQ(codeview::commentText("x _"), "x");
    // Two question marks and a slash are a trigraph for the backslash, so one question mark is
    // dropped. The literal is in two pieces to keep the sequence out of this source as well.
    // Letters with an ASCII form take it, and the others become "?".
    EXPECT_EQ(codeview::commentText(QStringLiteral("a?") + "?/b\u00e4\u4e2d\u6587"), "a?/ba?");
    // Where the language's sources take UTF-8 the text stays, less what would end or turn the line.
    EXPECT_EQ(codeview::commentText(QStringLiteral("a\u202eb\u2028c\r\\ ?") + "?/ \u03bc\u00e9 \U0001d465 _", false),
              QStringLiteral("abc ?/ \u03bc\u00e9 \U0001d465"));
    // A letter followed by a combining accent is joined into the single character.
    EXPECT_EQ(codeview::commentText(QStringLiteral("e\u0301"), false), QStringLiteral("\u00e9"));
}

// The name d<column> of a label without an ASCII form is its column's, whatever the columns before it.
TEST_F(GrammarTest, AFallbackNameKeepsToItsColumn)
{
    setTraining("x d2 \xce\xbc\xce\xae\xce\xba\xce\xbf\xcf\x82 t\r\n1 2 3 4\r\n5 6 7 8\r\n", true);
    // The model uses columns 1 and 2, the two that want the name d2. Column 0 is not used and so
    // not declared.
    setModel(genes({gene({0, d(1), d(2)}), gene({d(1)}), gene({d(2)})}));
    GrammarParts parts;
    parts.language = "Python";
    parts.commentmark = "<commentmark>#</commentmark>";
    const QString code = load(parts).GenerateCode(true);
    EXPECT_TRUE(code.contains("\tvar d2_2 = 1; # d2\r\n\tvar d2 = 2; # \xce\xbc\xce\xae\xce\xba\xce\xbf\xcf\x82\r\n"))
        << code.toStdString();
    EXPECT_TRUE(code.contains("\ty =  (d(d2_2)+d(d2));\r\n")) << code.toStdString();
}

// The names the program makes yield to the symbols of the run's user functions, compared as the
// language compares: an input's and the function's take a suffix, the calls stay as they are.
TEST_F(GrammarTest, NamesNeverHideAUserFunction)
{
    // The genes below are myddf(myudf(), d1), qelModelout(d0) and d1. A user function without
    // arguments, as myudf with code 100, takes no places of the gene after its own.
    FunctionSet& functions = *run->FunctionSet();
    functions.AddFunction(functionItem(70, "myddf", 2, true, ftDDF, "{ return a - b; }", "(a, b)"), ftDDF);
    functions.AddFunction(functionItem(71, "qelModelout", 1, true, ftDDF, "{ return a; }", "(a)"), ftDDF);
    functions.AddFunction(functionItem(100, "myudf", 0, true, ftUDF, "{ return 2; }"), ftUDF);
    putValue(*run, "UDF", "UseUDFs", 1, vbLong);
    setTraining("myddf MyUdf out\r\n1 2 3\r\n4 5 6\r\n", true);
    setModel(genes({gene({70, 100, d(1)}), gene({71, d(0)}), gene({d(1)})}));
    struct Case {
        const char* language;
        QString comment;
        QString first, second;
    };
    // "MyUdf" differs from myudf by case alone, so Python may keep it while Pascal must rename it.
    // The other label and the function's name clash in both.
    for (const Case& c : {Case{"Python", "#", "myddf_2", "MyUdf"}, Case{"Pascal", "//", "myddf_2", "MyUdf_2"}}) {
        SCOPED_TRACE(c.language);
        GrammarParts parts;
        parts.language = c.language;
        const QString code = load(parts).GenerateCode(true);
        EXPECT_TRUE(code.startsWith("begin\r\nfunction qelModelout_2(d)\r\n\tvar " + c.first + " = 0; " + c.comment +
                                    " myddf\r\n\tvar " + c.second + " = 1;"))
            << code.toStdString();
        EXPECT_TRUE(
            code.contains("\ty =  myddf(myudf(),d(" + c.second + "));\r\n\ty += qelModelout(d(" + c.first + "));\r\n"))
            << code.toStdString();
        EXPECT_EQ(grammar.FunctionName(true), "qelModelout_2");
    }

    // Without labels the program's function is qelModel, which no user function may be.
    functions.AddFunction(functionItem(72, "QELMODEL", 1, true, ftDDF, "{ return a; }", "(a)"), ftDDF);
    save();
    setModel(genes({gene({72, d(0)}), gene({d(1)}), gene({d(1)})}));
    GrammarParts pascal;
    pascal.language = "Pascal";
    try {
        load(pascal).GenerateCode(false);
        ADD_FAILURE() << "a program";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 5);
        EXPECT_EQ(error.description(),
                  "The symbol of a user function is the name of the program's function, qelModel.");
    }
    GrammarParts python;
    python.language = "Python";
    EXPECT_TRUE(load(python).GenerateCode(false).contains("\ty =  QELMODEL(d(0));\r\n"));
}

TEST_F(GrammarTest, TheGrammarsTextsAreDecodedBeforeAnythingGoesIn)
{
    FunctionSet& functions = *run->FunctionSet();
    functions.AddFunction(functionItem(70, "ddf1", 2, true, ftDDF, "{\n\treturn ~a + b;\n}", "(a, b)"), ftDDF);
    functions.AddFunction(functionItem(100, "udf1", 0, true, ftUDF, "{ return terminals[0] * 2; } // @ £"), ftUDF);
    putValue(*run, "UDF", "UseUDFs", 1, vbLong);
    save();
    setModel(genes({gene({70, 100, d(1)}), gene({d(1)}), gene({d(0)})}));
    GrammarParts parts;
    parts.language = "Javascript";
    // In the grammar's own texts "@", "~" and "£" are codes that come out as y, x and z, and
    // {SPACE} and {TAB} as white space. The same characters in the user functions' code must stay,
    // so decoding has to come before that code is put in.
    parts.tempvar = "<tempvar category=\"default\" present=\"1\" name=\"@\">{SPACE}var{TAB}@ = ~£;</tempvar>";
    const QString code = load(parts).GenerateCode(false);
    EXPECT_TRUE(code.contains("\r\n\t var\ty = xz;\r\n\ty =  ddf1(udf1(),d(1));\r\n")) << code.toStdString();
    // For Javascript the user functions are written out with their code as helpers, and their lone
    // LF line ends become CR LF like the rest of the program.
    EXPECT_TRUE(code.contains("\r\n\r\nfunction ddf1(a, b)\r\n{\r\n\treturn ~a + b;\r\n}"
                              "\r\n\r\nfunction udf1()\r\n{ return terminals[0] * 2; } // @ £\r\nclose"))
        << code.toStdString();
}

TEST_F(GrammarTest, OtherLanguagesGetCommentsForUserFunctions)
{
    FunctionSet& functions = *run->FunctionSet();
    functions.AddFunction(functionItem(70, "ddf1", 2, true, ftDDF, "{ return a + b; }", "(a, b)"), ftDDF);
    functions.AddFunction(functionItem(71, "ddf2", 1, true, ftDDF, "{ return a; }", "(a)"), ftDDF);
    functions.AddFunction(functionItem(100, "udf1", 0, true, ftUDF, "{ return 1; }"), ftUDF);
    putValue(*run, "UDF", "UseUDFs", 1, vbLong);
    save();
    setModel(genes({gene({70, 100, d(1)}), gene({d(1)}), gene({d(0)})}));
    load();
    // ddf2 is in the function set but not in the model, so it gets no comment. The comment for a
    // function with arguments has a second line for them, with a comment mark of its own.
    EXPECT_EQ(grammar.Helpers(),
              QStringList({"//Add a DDF with the name ddf1 in Test\r\n//and a parameter list equivalent to (a, b)",
                           "//Add a UDF with the name udf1 in Test"}));

    // Symbols and parameter lists lose their line ends; a symbol that is no name gives no program.
    functions.AddFunction(functionItem(72, "ddf3\r\nimport os", 1, true, ftDDF, "{ return a; }", "(a)\nimport sys"),
                          ftDDF);
    save();
    // Function 72 takes one argument, so the d(1) in the third place is not reached.
    setModel(genes({gene({72, d(0), d(1)}), gene({d(1)}), gene({d(0)})}));
    EXPECT_EQ(
        grammar.Helpers(),
        QStringList(
            {"//Add a DDF with the name ddf3import os in Test\r\n//and a parameter list equivalent to (a)import sys"}));
    // Losing the line end still leaves a space in "ddf3import os". Helpers() may show it in a
    // comment, but a call in the program needs a real name.
    try {
        grammar.GenerateCode(false);
        ADD_FAILURE() << "a program";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 5);
        EXPECT_EQ(error.description(), "The symbol of a user function is not a name in Test.");
    }
}

class GrammarConstantsTest : public GrammarTest {
protected:
    bool constants() const override { return true; }
};

// Head 6, tail 7 and a constant domain of 7: the first placeholder of gene 1 takes constant 1.
TEST_F(GrammarConstantsTest, ConstantsAreDeclaredWithTheirExactValues)
{
    constexpr int32_t P = SymbolCode::Placeholder;
    // Constants are coded downwards from FirstConstant, so c(1) is one less than c(0).
    const auto c = [](int32_t i) { return SymbolCode::FirstConstant - i; };
    std::vector<int32_t> codes;
    for (int g = 0; g < 3; ++g) {
        std::vector<int32_t> part = gene({0, P, d(0)});
        // A gene is 13 codes plus 7 for its constants, 20 in all. Its single placeholder takes the
        // first of the seven: constant 1, 0 and 2 for the three genes.
        part.insert(part.end(), {c(g == 0 ? 1 : g == 1 ? 0 : 2), c(0), c(0), c(0), c(0), c(0), c(0)});
        codes.insert(codes.end(), part.begin(), part.end());
    }
    const QLocale before;
    // German writes a decimal comma, which would break the program if numbers followed the default
    // locale. The old default is put back as soon as the code is made, so that later tests do not
    // run under it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Nine values make three per gene: constant 1 of gene 1 is the second, constant 0 of gene 2
    // the fourth (1e-7), and constant 2 of gene 3 the last (8).
    setModel(codes, {1.5, 0.1 + 0.2, -2, 1e-7, 4, 5, 6, 7, 8});
    const QString code = load().GenerateCode(false);
    QLocale::setDefault(before);
    // Only the constants the genes use: gene 1 takes constant 1, gene 2 constant 0, gene 3 constant 2.
    EXPECT_TRUE(code.startsWith("begin\r\nfunction qelModel(d)\r\n"
                                "\tvar g1c1 = 0.30000000000000004;\r\n\tvar g2c0 = 1e-07;\r\n\tvar g3c2 = 8;\r\n\r\n"
                                "\tvar y = 0\r\n\ty =  (g1c1+d(0));\r\n\ty += (g2c0+d(0));\r\n\ty += (g3c2+d(0));\r\n"))
        << code.toStdString();

    // A label that is a constant's name gets another name.
    setTraining("g1c1 b t\r\n1 2 3\r\n4 5 6\r\n", true);
    setModel(codes, {1.5, 0.1 + 0.2, -2, 1e-7, 4, 5, 6, 7, 8});
    EXPECT_TRUE(grammar.GenerateCode(true).contains("\tvar g1c1_2 = 0;\r\n\r\n\tvar g1c1 = 0.30000000000000004;\r\n"))
        << grammar.GenerateCode(true).toStdString();

    // A user function of a constant's name keeps it; the constant yields.
    run->FunctionSet()->AddFunction(functionItem(70, "g1c1", 1, true, ftDDF, "{ return a; }", "(a)"), ftDDF);
    save();
    // Read level by level, "+" takes places 1 and 2, and function 70 in place 1 takes the
    // placeholder in place 3. The constants at the end of the gene stay as they were.
    codes[1] = 70;  // gene 1: (g1c1(constant 1) + d0)
    codes[2] = d(0);
    codes[3] = P;
    setModel(codes, {1.5, 0.1 + 0.2, -2, 1e-7, 4, 5, 6, 7, 8});
    const QString renamed = grammar.GenerateCode(false);
    EXPECT_TRUE(renamed.contains("\tvar g1c1_2 = 0.30000000000000004;\r\n")) << renamed.toStdString();
    EXPECT_TRUE(renamed.contains("\ty =  (g1c1(g1c1_2)+d(0));\r\n")) << renamed.toStdString();

    // A model without its constants declares none.
    putValue(*run, "set_ncs", "NCnumconsts", 0, vbLong);
    setModel(codes);
    // Without this the check below could pass for another reason. The codes still hold
    // placeholders, and even so nothing is declared.
    ASSERT_FALSE(run->RunModels()->CurrentModel()->RandomConstantsReady());
    EXPECT_TRUE(grammar.GenerateCode(false).startsWith("begin\r\nfunction qelModel(d)\r\n\tvar y = 0\r\n"));
}

TEST_F(GrammarTest, FailuresRaiseTheGrammarsErrors)
{
    setThreeGenes();
    struct Case {
        const char* what;
        std::function<void(GrammarParts&)> change;
        bool labels;
        long number;
        QString description;
    };
    const QString missing = "Node is missing. ";
    // A number of 0 means that a program is expected. The constant element also serves the labels,
    // so its absence matters only with labels in this run, which has no constants of its own.
    // Missing elements give 5502, unreadable numbers 13 and a variant without attributes 91, while
    // a comment is passed over.
    const Case cases[] = {
        {"no header", [](GrammarParts& p) { p.header.clear(); }, false, 5502, missing + "header"},
        {"no tempvar", [](GrammarParts& p) { p.tempvar.clear(); }, false, 5502, missing + "tempvars"},
        {"no constants, with labels", [](GrammarParts& p) { p.constants.clear(); }, true, 5502, missing + "constant"},
        {"no constants, without labels", [](GrammarParts& p) { p.constants.clear(); }, false, 0, ""},
        {"no footer", [](GrammarParts& p) { p.footer.clear(); }, false, 5502, missing + "footer"},
        {"no helper", [](GrammarParts& p) { p.helpers = "<helpers a=\"\" b=\"\" count=\"0\"/>"; }, false, 5502,
         missing + "helper"},
        {"no indent", [](GrammarParts& p) { p.indent.clear(); }, false, 13, "Type mismatch"},
        {"an indent that is no number", [](GrammarParts& p) { p.indent = "<indent>two</indent>"; }, false, 13,
         "Type mismatch"},
        {"a parenstype that is no number", [](GrammarParts& p) { p.parenstype = "<parenstype>[</parenstype>"; }, false,
         13, "Type mismatch"},
        {"a variant without attributes", [](GrammarParts& p) { p.footer += "<footer/>"; }, false, 91,
         "A variant of footer lacks its attributes."},
        {"a comment among the variants", [](GrammarParts& p) { p.footer += "<!-- more -->"; }, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrammarParts parts;
        c.change(parts);
        load(parts);
        try {
            grammar.GenerateCode(c.labels);
            EXPECT_EQ(c.number, 0);
        } catch (const NumberedError& error) {
            EXPECT_EQ(error.number(), c.number);
            EXPECT_EQ(error.description(), c.description);
            EXPECT_EQ(error.source(), "Grammar");
        }
    }

    // Without natives the translator needs no template; the linking text needs a function element.
    FunctionSet& functions = *run->FunctionSet();
    // The loop works on copies, so each change has to be handed back with UpdateFunction().
    for (FunctionItem item : functions.FunctionItems()) {
        item.Checked = false;
        functions.UpdateFunction(item);
    }
    functions.AddFunction(functionItem(70, "ddf1", 2, true, ftDDF, "{ return a + b; }", "(a, b)"), ftDDF);
    save();
    // The model calls ddf1 alone, so no native function's template is needed. The genes are still
    // linked by "+", and the link text is looked up among the function elements, of which there
    // are none.
    setModel(genes({gene({70, d(0), d(1)}), gene({d(1)}), gene({d(0)})}));
    GrammarParts noFunction;
    noFunction.functions = "<functions/>";
    try {
        load(noFunction).GenerateCode(false);
        ADD_FAILURE() << "no error";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 5502);
        EXPECT_EQ(error.description(), "Node is missing. function");
    }

    IDictionary& parameters = *run->Parameters();
    // Remove() takes no key and acts on the entry just found, so the test stops here if the search
    // fails.
    ASSERT_TRUE(parameters.FindOrdinal("set_gen#ProblemCategory"));
    parameters.Remove();
    try {
        load().GenerateCode(false);
        ADD_FAILURE() << "no error";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 5501);
        EXPECT_EQ(error.description(), "Run not ready. Problem Category is missing.");
    }
}

TEST_F(GrammarTest, AFileThatDoesNotLoadLeavesTheGrammarInvalid)
{
    const QString path = writeFile("broken_grm.xml", "<grammar name=\"B\">\n  <open>\n</grammar>\n");
    grammar.Init2(path);
    EXPECT_FALSE(grammar.IsValid());
    EXPECT_EQ(grammar.LastError(), "The grammar for this language is not correctly built. \r\n\r\nfile: " + path +
                                       "\r\n\r\nline: 3\r\nsource: </grammar>\r\nerror: Start-end tags mismatch");
    try {
        grammar.GenerateCode(false);
        ADD_FAILURE() << "no error";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), 550);
        EXPECT_EQ(error.description(), "Grammar not initialised.");
        EXPECT_EQ(error.source(), "Grammar");
    }

    // A later load keeps the text; a file that is missing says so.
    load();
    // The old text outlasts a successful load, so IsValid() is what tells whether the last load
    // worked.
    EXPECT_TRUE(grammar.LastError().contains("broken_grm.xml"));
    grammar.Init2(dir.filePath("none_grm.xml"));
    EXPECT_FALSE(grammar.IsValid());
    EXPECT_TRUE(grammar.LastError().contains("line: 0\r\nsource: \r\nerror: ")) << grammar.LastError().toStdString();
}

// An indent out of bounds would make programs of any size: such a file does not load.
TEST_F(GrammarTest, AnIndentOutOfBoundsLeavesTheGrammarInvalid)
{
    // 17 is the first value above the limit, and -1 the first below it.
    for (const char* indent : {"17", "100000000", "-1"}) {
        SCOPED_TRACE(indent);
        GrammarParts parts;
        parts.indent = QStringLiteral("\n<indent>%1</indent>").arg(QLatin1String(indent));
        const QString path = writeFile("deep_grm.xml", parts.xml());
        grammar.Init2(path);
        EXPECT_FALSE(grammar.IsValid());
        const QString error = grammar.LastError();
        EXPECT_TRUE(error.startsWith("The grammar for this language is not correctly built. \r\n\r\nfile: " + path +
                                     "\r\n\r\nline: 2\r\nsource: <indent>" + indent + "</indent>"))
            << error.toStdString();
        EXPECT_TRUE(error.endsWith("\r\nerror: The indent must be a whole number from 0 to 16."))
            << error.toStdString();
    }
    // 16 is the largest indent allowed, and it gives 16 tabs before each statement.
    GrammarParts sixteen;
    sixteen.indent = "<indent>16</indent>";
    setThreeGenes();
    EXPECT_TRUE(load(sixteen).GenerateCode(false).contains("\n" + QString(16, u'\t') + "y +="));
}

TEST_F(GrammarTest, TranslatorErrorsPassUnchanged)
{
    // The first gene uses "-", which is then unticked in the function set, so the translator
    // refuses the model.
    setModel(genes({gene({1, d(0), d(1)}), gene({d(1)}), gene({d(0)})}));
    FunctionSet& functions = *run->FunctionSet();
    FunctionItem minus = functions.GetItemFromIndex(1);
    minus.Checked = false;
    functions.UpdateFunction(minus);
    save();
    try {
        load().GenerateCode(false);
        ADD_FAILURE() << "no error";
    } catch (const NumberedError& error) {
        EXPECT_EQ(error.number(), Pelgrane::PARSER_E_INVALID_MODEL);
        // The source is the translator's own name and not "Grammar", which shows that the error
        // was not wrapped on its way out.
        EXPECT_EQ(error.source(), "Pelgrane.FFBasic.1");
    }
}

TEST(CodeToHtml, KeywordsAndCommentsAreMarked)
{
    QTemporaryDir dir;
    const auto grammarWith = [&](const QString& mark) {
        const QString path = dir.filePath("html_grm.xml");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(("<grammar name=\"H\" v=\"1\" ext=\"h\">" + mark +
                    "<keywords><keyword>return</keyword><keyword>var</keyword></keywords></grammar>")
                       .toUtf8());
        // The file is closed before it is loaded, as buffered bytes might not have reached the
        // disk.
        file.close();
        auto grammar = std::make_unique<Grammar>();
        grammar->Init2(path);
        return grammar;
    };
    // B starts a keyword's colour, G a comment's, K goes back to black and E ends a colour. A tab
    // becomes four hard spaces.
    const QString B = "<font color='#0000ff'>", K = "<font color='#000000'>", E = "</font>",
                  G = "<font color='#009900'>", nb = "&nbsp;&nbsp;&nbsp;&nbsp;";
    struct Case {
        const char* what;
        QString mark;
        QString code;
        QString html;
    };
    // A keyword inside a comment is left unmarked, as "// var" shows. With an empty mark or none,
    // each line that is not blank counts as a comment from its start.
    const Case cases[] = {
        {"a keyword alone", "<commentmark>//</commentmark>", "\treturn", B + nb + "return" + E + K},
        // The rule for ">" and a keyword also finds the keyword just marked.
        {"keywords in a line", "<commentmark>//</commentmark>", "\tvar a = b < c;",
         E + nb + B + E + B + "var" + E + K + E + K + " a = b &lt; c;"},
        {"a keyword before a comma", "<commentmark>//</commentmark>", "f(var,1)", "f(" + E + B + "var," + E + K + "1)"},
        {"a trailing comment", "<commentmark>//</commentmark>", "x = 1; // one & two",
         "x = 1; " + G + "// one &amp; two" + E},
        {"a comment line", "<commentmark>//</commentmark>", "  // var", G + "  // var" + E},
        {"a comment after one tab", "<commentmark>//</commentmark>", "\t// var", G + nb + "// var" + E},
        {"an empty mark", "<commentmark></commentmark>", "var a\r\n\r\nb", G + "var a" + E + "<br><br>" + G + "b" + E},
        {"no mark element", "", "x\r\n\r\ny", G + "x" + E + "<br><br>" + G + "y" + E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(grammarWith(c.mark)->CodeToHtml(c.code), "<font size='2' face='courier'>" + c.html + E);
    }
}

TEST(GrammarFiles, TheGrammarsOfAFolderInNameOrder)
{
    QTemporaryDir dir;
    // The names are created out of order, and the files stay empty because only names matter here.
    // The ending is matched without regard to case, but the sorting is by character code, which
    // puts "Java" before "c".
    for (const char* name : {"python_grm.xml", "c_grm.xml", "Java_GRM.xml", "notes.xml", "grm.xml.bak"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
    }
    // A folder with a fitting name must not be listed as a grammar.
    QDir(dir.path()).mkdir("folder_grm.xml");
    EXPECT_EQ(codeview::grammarFiles(dir.path()),
              QStringList({dir.filePath("Java_GRM.xml"), dir.filePath("c_grm.xml"), dir.filePath("python_grm.xml")}));
}

}  // namespace
