// The in-memory old run: its computed figures, validating setters, escapes and the settings line of
// version-1 files.
#include "ConverterTestSupport.h"

#include "clsRun.h"

#include <gtest/gtest.h>

namespace {

TEST(clsRun, StartsEmpty)
{
    const clsRun run;
    EXPECT_EQ(run.Kexpression(), "");
    // No genes, so no length. The length is worked out from genes, head and function set, as the
    // next test shows.
    EXPECT_EQ(run.TamanhoCromossoma(), 0);
    EXPECT_EQ(run.FactorLargura(), 0);
    EXPECT_EQ(run.LinkingFunction(), "+");
    // The lengths are handed out as ten numbers joined by @, zeros included, however few were set.
    EXPECT_EQ(run.ISElements(), "0@0@0@0@0@0@0@0@0@0");
    EXPECT_EQ(run.Category_toString(), "FunctionFinding");
    EXPECT_EQ(run.ErrorType_toString(), "Relative");
}

// The lengths fit genes * (head * arity + 1), arity being the most arguments a function of the set
// takes: 3 * (8 * 2 + 1) = 51. An empty set counts as arity 0, which leaves one position per gene.
TEST(clsRun, ChromosomeLengthFollowsHeadGenesAndTheFunctionSet)
{
    struct Case {
        int genes;
        int head;
        const char* functionSet;
        // A negative figure stands for an error: -6 expects error 6, as 2^30 genes of 2^21 + 1
        // positions overflow a 32-bit length.
        long expected;  // the length, or the error number
    };
    const Case cases[] = {
        {3, 8, "+-", 51},
        {3, 8, "", 3},
        {1, 0, "+", 1},
        {1 << 30, 1 << 20, "+", -6},
    };
    for (const Case& c : cases) {
        clsRun run;
        run.SetGenes(c.genes);
        run.SetHead(c.head);
        run.SetFunctionSet(QString::fromLatin1(c.functionSet));
        if (c.expected >= 0)
            EXPECT_EQ(run.TamanhoCromossoma(), c.expected);
        else
            EXPECT_EQ(errorNumber([&] { run.TamanhoCromossoma(); }), -c.expected);
    }
}

// A separator is the sign with a blank on each side, so a + or * that is a function stays. Where "
// + " occurs it alone is dropped and " * " remains, as the third case shows; otherwise each " * "
// goes. Outer blanks are trimmed.
TEST(clsRun, KexpressionDropsOneKindOfGeneSeparator)
{
    const std::pair<const char*, const char*> cases[] = {
        {"+d0d1 + *d0d1", "+d0d1*d0d1"},
        {"+d0d1 * *d0d1 * d1", "+d0d1*d0d1d1"},
        {"+d0 + d1 * d2", "+d0d1 * d2"},
        {"  +d0d1  ", "+d0d1"},
        {"+d0d1", "+d0d1"},
    };
    for (const auto& [karva, expected] : cases) {
        clsRun run;
        run.SetKarva(QString::fromLatin1(karva));
        EXPECT_EQ(run.Kexpression(), QString::fromLatin1(expected)) << karva;
    }
}

// Type 2 has a fixed maximum of 1000, type 3 one point per sample, and types 0 and 1 the selection
// range for each sample: 100 * 40 = 4000. A set without samples has a maximum of 0 whatever the
// type.
TEST(clsRun, MaximumFitnessFollowsTheFitnessFunction)
{
    struct Case {
        int errorType;
        double range;
        int training;
        int testing;
        double maxTraining;
        double maxTesting;
    };
    const Case cases[] = {
        {2, 100, 40, 10, 1000, 1000}, {3, 100, 40, 10, 40, 10}, {0, 100, 40, 10, 4000, 1000},
        {1, 50, 40, 0, 2000, 0},      {2, 100, 40, 0, 1000, 0},
    };
    for (const Case& c : cases) {
        clsRun run;
        run.SetErrorType(c.errorType);
        run.SetSelectionRange(c.range);
        run.SetNumeroResultadosExp(c.training);
        run.SetNumeroResultadosValidar(c.testing);
        // The 7 must not come back: the getters work the maximum out from the type, the range and
        // the counts, not from what was stored.
        run.SetMaxFitnessRun(7);
        run.SetMaxFitnessVal(7);
        EXPECT_EQ(run.MaxFitnessRun(), c.maxTraining) << c.errorType;
        EXPECT_EQ(run.MaxFitnessVal(), c.maxTesting) << c.errorType;
    }
}

TEST(clsRun, CategoryAndErrorTypeTexts)
{
    clsRun run;
    // Switched on first, so that the switch to Classification can be seen turning it off. A text
    // that is not recognised leaves it on.
    run.SetShowFullErrors(true);
    run.SetCategory_fromString("classification");
    EXPECT_EQ(run.Category(), 0);
    EXPECT_TRUE(run.ShowFullErrors());
    // The match is case-sensitive: "classification" above gave category 0, and this spelling gives
    // 1.
    run.SetCategory_fromString("Classification");
    EXPECT_EQ(run.Category(), 1);
    EXPECT_FALSE(run.ShowFullErrors());
    EXPECT_EQ(run.Category_toString(), "Classification");
    // The numeric setter takes a category outside the known ones without an error, and its text is
    // then empty.
    run.SetCategory(5);
    EXPECT_EQ(run.Category_toString(), "");

    // Any text other than the exact names, the empty one included, gives type 0, Relative.
    const std::pair<const char*, int> types[] = {{"Absolute", 1},   {"Relative", 0}, {"Rsquare", 2},
                                                 {"HitsNumber", 3}, {"rsquare", 0},  {"", 0}};
    for (const auto& [text, type] : types) {
        // Starts from 3, so that a 0 afterwards shows that the text was acted on and not ignored.
        run.SetErrorType(3);
        run.SetErrorType_fromString(QString::fromLatin1(text));
        EXPECT_EQ(run.ErrorType(), type) << text;
    }
    for (const auto& [text, type] : {std::pair{"Absolute", 1}, {"Rsquare", 2}, {"HitsNumber", 3}, {"Relative", 0}}) {
        run.SetErrorType(type);
        EXPECT_EQ(run.ErrorType_toString(), QString::fromLatin1(text));
    }
}

TEST(clsRun, ValidatingSettersKeepTheirValueOnARefusal)
{
    clsRun run;
    run.SetErrorType(2);
    // The types run from 0 to 3, so 4 is the first number refused.
    expectNumberedError([&] { run.SetErrorType(4); }, 2001, "Hollowmere", "Invalid Error type.");
    EXPECT_EQ(run.ErrorType(), 2);

    // Differs from the default +, so that the check after the refusal tells a kept value from a
    // reset one.
    run.SetLinkingFunction("*");
    expectNumberedError([&] { run.SetLinkingFunction("-"); }, 1001, "Hollowmere", "Invalid Linking Function - 1");
    EXPECT_EQ(run.LinkingFunction(), "*");

    // One gene needs no linking function.
    run.SetGenes(3);
    EXPECT_EQ(run.LinkingFunction(), "*");
    // Going down to one gene replaces the * by +, so the order of the two setters matters to a
    // caller.
    run.SetGenes(1);
    EXPECT_EQ(run.LinkingFunction(), "+");
}

// Each special character becomes a marker with a blank on both sides: < gives " &lt ", a double
// quote " &asp ", a backslash " &sl " and a CR LF pair " &crlf ". The text's own blanks are kept,
// hence the runs of two and three blanks in the stored form.
TEST(clsRun, AuthorAndCommentsAreKeptEscaped)
{
    const QString plain = QStringLiteral("Ann <lab> \"A\\B\"\r\nline two");
    const QString stored = QStringLiteral("Ann  &lt lab &gt   &asp A &sl B &asp  &crlf line two");
    clsRun run;
    run.SetAuthor(plain);
    run.SetComments(plain);
    EXPECT_EQ(run.Author_Serialize(), stored);
    EXPECT_EQ(run.Comments_Serialize(), stored);
    // The plain getters undo the markers with their blanks, so the round trip gives back each
    // blank of the original.
    EXPECT_EQ(run.Author(), plain);
    EXPECT_EQ(run.Comments(), plain);
    // The stored form handed back in stays as it is.
    run.SetAuthor(stored);
    EXPECT_EQ(run.Author_Serialize(), stored);
    EXPECT_EQ(run.Author(), plain);
}

// A short list is filled up with zeros, and an eleventh entry is dropped without an error, while a
// twelfth raises error 9 after the first ten were taken. An entry that is no number, an empty one
// between two others included, raises 13.
TEST(clsRun, InsertionSequenceLengths)
{
    struct Case {
        const char* text;
        const char* expected;
        long error;
    };
    const Case cases[] = {
        {"1@2@3", "1@2@3@0@0@0@0@0@0@0", 0},
        {"4@5@", "4@5@0@0@0@0@0@0@0@0", 0},
        {"", "0@0@0@0@0@0@0@0@0@0", 0},
        {"1@2@3@4@5@6@7@8@9@10@11", "1@2@3@4@5@6@7@8@9@10", 0},
        {"1@2@3@4@5@6@7@8@9@10@11@12", "1@2@3@4@5@6@7@8@9@10", 9},
        {"1@x@3", "1@0@0@0@0@0@0@0@0@0", 13},
        {"1@@3", "1@0@0@0@0@0@0@0@0@0", 13},
    };
    for (const Case& c : cases) {
        clsRun run;
        // Nines in all ten places show that the setter clears the old lengths: after a failure at
        // the second entry the result is 1 and nine zeros. Unlike the validating setters above, a
        // failure here does not keep the old value.
        run.SetISElements("9@9@9@9@9@9@9@9@9@9");
        run.SetRISElements("9@9@9@9@9@9@9@9@9@9");
        EXPECT_EQ(errorNumber([&] { run.SetISElements(QString::fromLatin1(c.text)); }), c.error) << c.text;
        EXPECT_EQ(errorNumber([&] { run.SetRISElements(QString::fromLatin1(c.text)); }), c.error) << c.text;
        EXPECT_EQ(run.ISElements(), QString::fromLatin1(c.expected)) << c.text;
        EXPECT_EQ(run.RISElements(), QString::fromLatin1(c.expected)) << c.text;
    }
}

// A version-1 settings line: data path, generations, genes, chromosomes, head, linking code,
// training and testing samples, terminals, precision, error type, selection range, five rates,
// function set, IS rate, count and ten lengths, RIS rate, count and ten lengths.
QString settingsLine(const QString& decimalMark = QStringLiteral("."))
{
    // The # cuts 24 fields, numbered 0 to 23. The test of failing fields below changes them by
    // these numbers: terminals 8, error type 10, IS lengths 20, RIS lengths 23.
    const QString line = QStringLiteral(
        "C:\\data\\run1.dat#500#3#50#7#1#40#10#2#0.01#1#100#0.044#0.3#0.2#0.1#0.1#+-*/PT#0.1#3#1@2@3@0@0@0@0@0@0@0#"
        "0.15#2#1@3@0@0@0@0@0@0@0@0");
    // The first replacement changes each dot, the one in the file name too, so the second puts
    // that one back. Without it the comma variant would name run1,dat.
    return QString(line)
        .replace(QStringLiteral("."), decimalMark)
        .replace(QStringLiteral("C:\\data\\run1") + decimalMark, QStringLiteral("C:\\data\\run1."));
}

TEST(clsRun, ConvertValuesTakesOverTheSettingsLine)
{
    // Each locale meets each decimal mark: the settings line has to read the same whether or not
    // its mark is the locale's.
    for (const QChar locale : kDecimalSeparators) {
        for (const QString& mark : {QStringLiteral("."), QStringLiteral(",")}) {
            const LocaleScope scope(locale);
            clsRun run;
            ASSERT_TRUE(run.ConvertValues(settingsLine(mark))) << mark.toStdString();
            EXPECT_EQ(run.DataPath(), "C:\\data\\run1.dat");
            EXPECT_EQ(run.Geracoes(), 500);
            EXPECT_EQ(run.Genes(), 3);
            EXPECT_EQ(run.Cromossomas(), 50);
            EXPECT_EQ(run.Head(), 7);
            // Linking code 1 stands for *.
            EXPECT_EQ(run.LinkingFunction(), "*");
            EXPECT_EQ(run.NumeroResultadosExp(), 40);
            EXPECT_EQ(run.NumeroResultadosValidar(), 10);
            EXPECT_EQ(run.NumeroTerminais(), 2);
            EXPECT_DOUBLE_EQ(run.Precision(), 0.01);
            EXPECT_EQ(run.ErrorType(), 1);
            EXPECT_DOUBLE_EQ(run.SelectionRange(), 100);
            EXPECT_DOUBLE_EQ(run.Mutation(), 0.044);
            EXPECT_DOUBLE_EQ(run.OnePointRec(), 0.3);
            EXPECT_DOUBLE_EQ(run.TwoPointRec(), 0.2);
            EXPECT_DOUBLE_EQ(run.GeneRec(), 0.1);
            EXPECT_DOUBLE_EQ(run.GeneTransp(), 0.1);
            // The letters P and T of a version-1 function set become ^ and G; the other symbols
            // stay.
            EXPECT_EQ(run.FunctionSet(), "+-*/^G");
            EXPECT_DOUBLE_EQ(run.ISTranspRate(), 0.1);
            EXPECT_EQ(run.NumISElem(), 3);
            EXPECT_EQ(run.ISElements(), "1@2@3@0@0@0@0@0@0@0");
            EXPECT_DOUBLE_EQ(run.RISTranspRate(), 0.15);
            EXPECT_EQ(run.NumRISElem(), 2);
            EXPECT_EQ(run.RISElements(), "1@3@0@0@0@0@0@0@0@0");
            // The line has no field for these last three values: the conversion sets them itself.
            EXPECT_EQ(run.StopConditionIndex(), 2);
            EXPECT_EQ(run.StopConditionValue(), 1);
            EXPECT_TRUE(run.ShowInteractive());
        }
    }
}

// Fields are taken in order and kept up to the failure, so a false return leaves a run that is
// partly filled. A bad error type (field 10) comes before the function set (field 17), which then
// stays empty, while a bad length list (field 20) comes after it.
TEST(clsRun, ConvertValuesStopsAtTheFirstFieldThatFails)
{
    const QStringList fields = settingsLine().split(u'#');
    const auto with = [&](int field, const QString& value) {
        // Works on a copy, so that each line differs from the good one in a single field.
        QStringList changed = fields;
        changed[field] = value;
        return changed.join(u'#');
    };
    struct Case {
        QString line;
        int genes;          // field 2, taken before any failure below
        int terminals;      // field 8
        QString functions;  // field 17
    };
    // The first line ends at field 19, so it fails only once the function set is taken. Three IS
    // lengths fail here, although SetISElements by itself fills up a short list.
    const Case cases[] = {
        {fields.mid(0, 20).join(u'#'), 3, 2, QStringLiteral("+-*/^G")},
        {with(10, QStringLiteral("7")), 3, 2, QString()},
        {with(10, QStringLiteral("2.5")), 3, 2, QStringLiteral("+-*/^G")},
        {with(8, QStringLiteral("two")), 3, 0, QString()},
        {with(20, QStringLiteral("1@2@3")), 3, 2, QStringLiteral("+-*/^G")},
        {with(23, QStringLiteral("1@x@0@0@0@0@0@0@0@0")), 3, 2, QStringLiteral("+-*/^G")},
        {QString(), 0, 0, QString()},
    };
    const LocaleScope english(u'.');
    for (const Case& c : cases) {
        // A new run for each line, so that a field never reached shows its starting value, 0 or
        // empty.
        clsRun run;
        const bool converted = run.ConvertValues(c.line);
        // Only the half that rounds to an existing type passes.
        EXPECT_EQ(converted, c.line == with(10, QStringLiteral("2.5"))) << c.line.toStdString();
        EXPECT_EQ(run.Genes(), c.genes) << c.line.toStdString();
        EXPECT_EQ(run.NumeroTerminais(), c.terminals) << c.line.toStdString();
        EXPECT_EQ(run.FunctionSet(), c.functions) << c.line.toStdString();
        // ShowInteractive is set by a conversion that reaches the end, so after a failure it is
        // still off.
        if (!converted) {
            EXPECT_FALSE(run.ShowInteractive());
        }
    }
    // The loop shows only that 2.5 is accepted; this shows that it becomes type 2, not 3.
    clsRun halves;
    ASSERT_TRUE(halves.ConvertValues(with(10, QStringLiteral("2.5"))));
    EXPECT_EQ(halves.ErrorType(), 2);
}

}  // namespace
