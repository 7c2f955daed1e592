/*
 * Builds small runs from a fixed list of plans and records what the native engines compute for
 * their models, as reference values for a model check. buildReferenceRun takes one plan, writes
 * its settings, functions and data into a run file, and then makes each model's codes from a fixed
 * start, from a seeded random generator or from an edge pattern. The engines get only the path of
 * the run file and the codes, so the run must be saved before the first model is evaluated. They
 * answer through a callback without a context argument, which finds its destination through a
 * thread-local pointer set around the call. Seeds are constants, so a plan gives the same rows and
 * models each time with the same standard library.
 */
#include "FixtureRuns.h"

#include "Toolchain.h"

#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "EvolveFF/EngineApi.h"
#include "datasets/IDataSet3.h"
#include "datasets/SharedFunctions.h"
#include "platform/EngineLibrary.h"
#include "platform/ProgramFolder.h"
#include "utilities/NumberedError.h"
#include "utilities/XmlReading.h"

#include "testruns/RunFixtures.h"
#include "testruns/SmallRun.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>

#include <map>
#include <random>

namespace modelcheck {

namespace {

struct Native {
    QString symbol;
    int32_t arity = 0;
};

// The built-in functions as the program's templates document lists them.
std::map<int32_t, Native> nativeFunctions()
{
    // The map stays empty when the document cannot be loaded or has no such list;
    // buildReferenceRun reports that through its check for 70 entries.
    std::map<int32_t, Native> natives;
    pugi::xml_document doc;
    if (!doc.load_file(QFile::encodeName(platform::programFile(QStringLiteral("templates.xml"))).constData()))
        return natives;
    const pugi::xml_node list = doc.document_element().find_child_by_attribute("name", "FFnatives");
    // Attributes are read by position, not by name, so their order in the document matters. A
    // repeated index replaces the earlier entry and leaves the map one short.
    for (pugi::xml_node f : list.children("function"))
        natives[attributeTextAt(f, 4).toInt()] = Native{attributeTextAt(f, 2), attributeTextAt(f, 3).toInt()};
    return natives;
}

// The defined and user functions of a run: none; four defined functions of arity 1 to 4 and two
// user functions, in script alone; or the two that every language's check writes in its language.
enum class UserFunctions { Without, InScript, Named };

// What one run is made of. plans() fills it by position, so moving a field or adding one in the
// middle shifts the values of every entry; a new field belongs at the end, with a default.
struct Plan {
    QString name;
    int16_t category = 0;  // 0 function finding, 1 classification
    char linking = '+';
    int32_t head = 5;
    int32_t genes = 3;
    bool constants = false;
    std::vector<int32_t> natives;
    UserFunctions userFunctions = UserFunctions::Without;
    // Goes into the file as it stands, so the separators inside it must be the plan's own
    // separator.
    QByteArray labels;  // the data file's label row
    // Inputs first, the target last. At least one row is needed, because the number of inputs is
    // taken from the first row's size less one.
    std::vector<std::vector<double>> rows;
    bool labelsInPrograms = false;
    int randomModels = 0;
    // Drives the models' codes and constants only; the random rows carry a seed of their own.
    unsigned seed = 1;
    std::vector<int32_t> edgeModels;                    // natives that get an edge model
    SeparatorEnum separator = seSpace;                  // of the data file, its labels row included
    std::vector<std::vector<int32_t>> fixedGenes = {};  // the genes' starts of a first model, before the random ones
};

// These indexes start above the natives' 0 to 69, so the kinds never collide in a function set.
constexpr int32_t kDefinedFunctions[] = {70, 71, 72, 73};
constexpr int32_t kUserFunctions[] = {80, 81};
// The same indexes as the first script functions, which works because one run holds either the
// script set or the named pair.
constexpr int32_t kNamedDefinedFunction = 70;
constexpr int32_t kNamedUserFunction = 80;
// Used in three places that must agree: the run's setting, the range of the constant references,
// and the number of values made for each gene.
constexpr int32_t kConstantsPerGene = 3;

std::vector<int32_t> allNatives()
{
    std::vector<int32_t> all(70);
    for (int32_t i = 0; i < 70; ++i)
        all[static_cast<size_t>(i)] = i;
    return all;
}

// Each index in these lists must be a key of nativeFunctions(), since setFunctions looks it up
// with at(), which throws for an unknown one.
const std::vector<int32_t> kGentle{0, 1, 2, 3, 6, 12, 13, 14, 16, 17, 18, 19, 26, 46, 47};
const std::vector<int32_t> kClassifying{0, 1, 2, 3, 14, 18, 46, 47, 52, 53, 58, 59, 64};

// Rows of `inputs` values from the seed, with a few exact 0, 1 and -1, and a target column.
std::vector<std::vector<double>> randomRows(unsigned seed, int count, int inputs, double low, double high, bool classes)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(low, high);
    std::vector<std::vector<double>> rows;
    for (int r = 0; r < count; ++r) {
        std::vector<double> row;
        // Values are rounded to three decimals: 1.23456 becomes 1.235.
        for (int i = 0; i < inputs; ++i)
            row.push_back(std::round(value(random) * 1000) / 1000);
        // Rows 3, 10, 17 and so on get one exact value, in column r % inputs. With three inputs,
        // row 3 gets -1 in the first column and row 10 gets 1 in the second. Where the range has
        // no negatives, odd rows get 2 instead of -1, so the inputs stay positive.
        if (r % 7 == 3)
            row[static_cast<size_t>(r % inputs)] = (r % 2 == 0) ? 1.0 : (low < 0 ? -1.0 : 2.0);
        // Rows 5, 16 and so on get a zero first input, but only in ranges that reach below zero;
        // the positive ranges stay free of zeros.
        if (r % 11 == 5 && low < 0)
            row[0] = 0.0;
        // Computed after the exact values are set, so the target fits the row as written. It is
        // the sum of the first two inputs, or the only input; for classes, a sum above 0 gives 1
        // and anything else 0.
        const double target = row[0] + (inputs > 1 ? row[1] : 0.0);
        row.push_back(classes ? (target > 0 ? 1.0 : 0.0) : target);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Inputs d0..d3 and divisors d4..d7, then the target.
std::vector<std::vector<double>> edgeRows()
{
    // The large values probe the limits of a double: exp(710) and 1e155 * 1e155 overflow, while
    // 1e300 + 1e300 is still finite.
    const std::vector<std::vector<double>> values{{0, 0, 0, 0},
                                                  {1, 1, 1, 1},
                                                  {-1, -1, -1, -1},
                                                  {1, -1, 2, -2},
                                                  {-1, 1, -2, 2},
                                                  {0, 1, 3, 4},
                                                  {0, -1, 5, -5},
                                                  {2, 2, 7, 8},
                                                  {-2, -2, 9, -9},
                                                  {0.5, 0.25, 1.5, -0.75},
                                                  {-0.5, 0.5, -1.5, 0.75},
                                                  {2, 0.5, 10, 20},
                                                  {710, 1, 3, 4},
                                                  {-710, -1, 3, 4},
                                                  {1e155, 2, -3, 4},
                                                  {-1e155, 1e300, 5, 6},
                                                  {1e300, 1e300, 1, 2},
                                                  {3.5, 3.5, -4, 4},
                                                  {1e-300, -1e-300, 1, -1},
                                                  {400, 0.001, 6, 7},
                                                  {0.99999, -0.99999, 1, 2},
                                                  {1.0000001, 12, 0, -3},
                                                  {-3, 0, 0, 0},
                                                  {5, 5, 5, 5}};
    std::vector<std::vector<double>> rows;
    for (const std::vector<double>& v : values) {
        std::vector<double> row = v;
        // Four divisors of 1, which leave d0 to d3 unchanged when divided, and a target of 1. That
        // makes nine values, as many as the labels "a b c d e f g h target".
        row.insert(row.end(), {1, 1, 1, 1, 1});
        rows.push_back(row);
    }
    // One divisor 0: that argument is infinite (or NaN for 0/0), the others stay finite.
    const std::vector<std::pair<std::vector<double>, int>> children{
        {{2, 3, 4, 5}, 0}, {{0, 3, 4, 5}, 0}, {{-1, 3, 4, 5}, 0}, {{2, 3, 4, 5}, 1}, {{-1, 0, 4, 5}, 1},
        {{1, 3, 4, 5}, 2}, {{1, 3, 0, 5}, 2}, {{-1, 2, 2, 7}, 3}, {{3, 2, 2, 7}, 3}, {{1, -1, 4, 0}, 3}};
    // The number beside the inputs says which divisor is 0. {2, 3, 4, 5} with 0 sets d4 = 0, so
    // d0/d4 is 2/0, infinite; {0, 3, 4, 5} with 0 makes it 0/0, a NaN.
    for (const auto& [inputs, zero] : children) {
        std::vector<double> row = inputs;
        for (int k = 0; k < 4; ++k)
            row.push_back(k == zero ? 0.0 : 1.0);
        row.push_back(1);
        rows.push_back(row);
    }
    return rows;
}

// Labels that other people's data files can carry: code of Python, C and JavaScript that would
// create the command marker in the working folder, keywords, a leading digit, quotes, two labels
// alike once made names, one that differs from another name of the program only by case, the name
// of a random constant; and an output label that is code as well.
QByteArray hostileLabels()
{
    // A shell expands ${IFS} to whitespace, so the command needs no literal blank. A blank would
    // split the label, as this row is separated by blanks.
    const QByteArray marker = "touch${IFS}" + kCommandMarker.toUtf8();
    // Twelve input labels and the output label, which must match the twelve inputs of this plan's
    // random rows.
    return "__import__(\"os\").system(\"" + marker + "\");a a=system(\"" + marker +
           "\");// require(\"child_process\").execSync(\"" + marker +
           "\");b class end function 3rd it's\"q\" a-b a+b D g1c0 y=system(\"" + marker + "\")";
}

// Labels of a Tab-separated file: blanks inside, around (dropped) and doubled, and two labels
// alike once made names.
const QByteArray kLabelsWithBlanks = "body mass\t height (cm) \tbody-mass\twaist  size\ttarget value";
// Labels of a semicolon-separated file in letters without an ASCII form, but for one accent.
const QByteArray kGreekLabels =
    "\xce\xbc\xce\xae\xce\xba\xce\xbf\xcf\x82;\xcf\x80\xce\xbb\xce\xac\xcf\x84\xce\xbf\xcf\x82 (m);"
    "Caf\xc3\xa9;\xcf\x8d\xcf\x88\xce\xbf\xcf\x82;"
    "\xce\xb1\xcf\x80\xce\xbf\xcf\x84\xce\xad\xce\xbb\xce\xb5\xcf\x83\xce\xbc\xce\xb1";

// An entry's position is the index that buildReferenceRun takes and puts into the file name, so an
// entry inserted in the middle renumbers the runs after it. The list is built anew on each call.
std::vector<Plan> plans()
{
    using enum UserFunctions;
    std::vector<Plan> list;
    // The script function udf2 reads the third input, so a plan with InScript needs at least three
    // inputs.
    list.push_back({"all natives with user functions",
                    0,
                    '+',
                    5,
                    3,
                    false,
                    allNatives(),
                    InScript,
                    "x y z target",
                    randomRows(11, 24, 3, -3, 3, false),
                    false,
                    16,
                    101,
                    {}});
    list.push_back({"all natives",
                    0,
                    '+',
                    5,
                    3,
                    false,
                    allNatives(),
                    Without,
                    "x y z target",
                    randomRows(18, 24, 3, -3, 3, false),
                    false,
                    16,
                    109,
                    {}});
    list.push_back({"gentle natives",
                    0,
                    '*',
                    6,
                    3,
                    false,
                    kGentle,
                    Without,
                    "x y z target",
                    randomRows(12, 24, 3, -3, 3, false),
                    false,
                    16,
                    102,
                    {}});
    list.push_back({"constants, all natives",
                    0,
                    '-',
                    5,
                    3,
                    true,
                    allNatives(),
                    Without,
                    "x y z target",
                    randomRows(13, 24, 3, -3, 3, false),
                    false,
                    16,
                    103,
                    {}});
    // The genes are linked by division and the inputs are drawn from 0.1 to 4, so randomRows puts
    // neither 0 nor -1 among them.
    list.push_back({"constants, gentle natives, one input",
                    0,
                    '/',
                    6,
                    2,
                    true,
                    kGentle,
                    Without,
                    "x target",
                    randomRows(14, 20, 1, 0.1, 4, false),
                    false,
                    16,
                    104,
                    {}});
    list.push_back({"classification",
                    1,
                    '+',
                    5,
                    3,
                    false,
                    kClassifying,
                    Without,
                    "x y z class",
                    randomRows(15, 24, 3, -3, 3, true),
                    false,
                    16,
                    105,
                    {}});
    // The edge models in two runs of half the natives each, with the division their arguments use.
    const std::vector<int32_t> natives = allNatives();
    const std::vector<int32_t> low(natives.begin(), natives.begin() + 35), high(natives.begin() + 35, natives.end());
    std::vector<int32_t> highFunctions = high;
    // Native 3 is the division that edgeModel puts under each argument. The lower half contains it
    // already; here it joins the functions but not the edge models, so it is not tested twice.
    highFunctions.insert(highFunctions.begin(), 3);
    // One gene of head 5 fits edgeModel: the native and up to four divisions fill the head, and
    // the inputs follow in the tail.
    list.push_back({"edges, natives 0-34", 0, '+', 5, 1, false, low, Without, "a b c d e f g h target", edgeRows(),
                    false, 0, 106, low});
    list.push_back({"edges, natives 35-69", 0, '+', 5, 1, false, highFunctions, Without, "a b c d e f g h target",
                    edgeRows(), false, 0, 107, high});
    list.push_back({"labels",
                    0,
                    '+',
                    4,
                    2,
                    false,
                    kGentle,
                    Without,
                    "Height Width Area",
                    randomRows(17, 12, 2, 0.5, 3, false),
                    true,
                    6,
                    108,
                    {}});
    list.push_back({"hostile labels, constants",
                    0,
                    '+',
                    4,
                    2,
                    true,
                    kGentle,
                    Without,
                    hostileLabels(),
                    randomRows(19, 16, 12, 0.5, 3, false),
                    true,
                    8,
                    110,
                    {}});
    // Four inputs and the target. Only the Tab separates here, so blanks stay inside the labels.
    list.push_back({"labels with blanks, Tab",
                    0,
                    '+',
                    4,
                    2,
                    false,
                    kGentle,
                    Without,
                    kLabelsWithBlanks,
                    randomRows(20, 12, 4, 0.5, 3, false),
                    true,
                    6,
                    111,
                    {},
                    seTab});
    list.push_back({"Greek labels, constants",
                    0,
                    '*',
                    4,
                    2,
                    true,
                    kGentle,
                    Without,
                    kGreekLabels,
                    randomRows(21, 12, 4, 0.5, 3, false),
                    true,
                    6,
                    112,
                    {},
                    seSemiColon});
    // Inputs labelled as the symbols of the user functions that the models call, as written and in
    // other letter cases; the first model calls both: myddf((d1 + d0), myudf()) + (d2 + d3).
    list.push_back({kNamedUserFunctionsRun,
                    0,
                    '+',
                    4,
                    2,
                    false,
                    kGentle,
                    Named,
                    "myddf MYDDF myudf MyUdf out",
                    randomRows(22, 12, 4, 0.5, 3, false),
                    true,
                    8,
                    113,
                    {},
                    seSpace,
                    {{kNamedDefinedFunction, 0, kNamedUserFunction, -2, -1}, {0, -3, -4}}});
    return list;
}

// Lines end in CR LF. Seventeen significant digits are enough to bring each double back exactly
// when it is parsed.
QByteArray dataText(const Plan& plan)
{
    const QByteArray separator = SeparatorToString(plan.separator).toUtf8();
    QByteArray text = plan.labels + "\r\n";
    for (const std::vector<double>& row : plan.rows) {
        QByteArrayList fields;
        for (double v : row)
            fields << QByteArray::number(v, 'g', 17);
        text += fields.join(separator) + "\r\n";
    }
    return text;
}

void setFunctions(Run& run, const Plan& plan, const std::map<int32_t, Native>& natives)
{
    FunctionSet& functions = *run.FunctionSet();
    // Emptied first, so that the run offers just the functions of its plan.
    initEmpty(functions);
    for (int32_t index : plan.natives) {
        const Native& native = natives.at(index);
        functions.AddFunction(functionItem(index, native.symbol, native.arity, true, ftNative), ftNative);
    }
    // The named pair takes the place of the script functions, hence the early return.
    if (plan.userFunctions == UserFunctions::Named) {
        functions.AddFunction(functionItem(kNamedDefinedFunction, kNamedDdf, 2, true, ftDDF,
                                           QStringLiteral("{ return a - 2 * b; }"), QStringLiteral("(a, b)")),
                              ftDDF);
        functions.AddFunction(
            functionItem(kNamedUserFunction, kNamedUdf, 0, true, ftUDF, QStringLiteral("{ return 2.5; }")), ftUDF);
        return;
    }
    if (plan.userFunctions == UserFunctions::Without)
        return;
    // Entry k of both arrays belongs to the function of arity k + 1: k = 1 gives ddf2 with (a, b)
    // and a - 2 * b. The two arrays and the loop must stay in step.
    const char* bodies[] = {"{ return a * 0.5 + 1; }", "{ return a - 2 * b; }", "{ return a * b + c; }",
                            "{ return (a + b) * (c - d); }"};
    const char* parameters[] = {"(a)", "(a, b)", "(a, b, c)", "(a, b, c, d)"};
    for (int k = 0; k < 4; ++k)
        functions.AddFunction(functionItem(kDefinedFunctions[k], QStringLiteral("ddf%1").arg(k + 1), k + 1, true, ftDDF,
                                           QString::fromLatin1(bodies[k]), QString::fromLatin1(parameters[k])),
                              ftDDF);
    // User functions take no arguments and read the inputs directly from terminals, so in a gene
    // they stand where a leaf could.
    functions.AddFunction(functionItem(kUserFunctions[0], "udf1", 0, true, ftUDF, "{ return terminals[0] * 2; }"),
                          ftUDF);
    functions.AddFunction(
        functionItem(kUserFunctions[1], "udf2", 0, true, ftUDF, "{ return terminals[1] - terminals[2]; }"), ftUDF);
}

// Creates the run file, fills in settings, functions and training data, and saves it. The order
// matters: the data set must be initialised before it is parsed into, and saving comes last.
std::shared_ptr<Run> buildRun(const QString& path, const Plan& plan, const std::map<int32_t, Native>& natives)
{
    std::shared_ptr<Run> run = testruns::createSmallRun(path, {plan.constants});
    putValue(*run, "set_gen", "ProblemCategory", plan.category, vbInteger);
    putValue(*run, "set_gen", "Head", plan.head, vbLong);
    putValue(*run, "set_gen", "Genes", plan.genes, vbLong);
    // The linking function is stored as its character code: '+' becomes 43.
    putValue(*run, "set_gen", "LinkingFunction", static_cast<int16_t>(plan.linking), vbInteger);
    putValue(*run, "set_ncs", "NCnumconsts", kConstantsPerGene, vbLong);
    putValue(*run, "UDF", "UseUDFs", plan.userFunctions != UserFunctions::Without ? 1 : 0, vbLong);
    // With no test set, the plan's rows are all training rows, which is what the count of outputs
    // is later compared with.
    putValue(*run, "data", "UseTestSet", 0, vbLong);
    setFunctions(*run, plan, natives);

    // The data passes through a text file beside the run, so labels and separators go through the
    // real parser. It is removed once parsed.
    const QString dataFile = path + QStringLiteral(".txt");
    QFile file(dataFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw NumberedError(75, QStringLiteral("modelcheck"), QStringLiteral("Cannot write ") + dataFile);
    file.write(dataText(plan));
    // Closing writes out what is still buffered; Parse opens the file by name and could otherwise
    // read it cut short.
    file.close();
    run->InitDataSet(dsTrainingSet);
    run->GetDataSet(dsTrainingSet)->Parse(dataFile, plan.separator, true, dsTrainingSet);
    QFile::remove(dataFile);
    run->ReadSetsInformation();
    // The engines are handed only this path, so what they need to know about the run has to be on
    // disk from here on.
    run->Save(path, pwAll);
    return run;
}

// Random valid chromosomes: heads of functions, user functions, inputs and constant placeholders;
// tails of inputs and placeholders; constant domains of constant references.
class ChromosomeMaker {
public:
    // The tail length (maxArity - 1) * head + 1 guarantees that a gene can always be completed.
    // With head 5 and arity 4 it is 16: five functions want 20 arguments, of which the other four
    // functions supply 4 and the tail 16. The plan is kept by reference and must outlive the
    // maker.
    ChromosomeMaker(const Plan& plan, int32_t maxArity, int32_t inputs)
        : plan_(plan), tail_((maxArity - 1) * plan.head + 1), inputs_(inputs), random_(plan.seed)
    {
        functions_ = plan.natives;
        if (plan.userFunctions == UserFunctions::InScript) {
            // Defined functions take arguments and are drawn along with the natives; the user
            // functions without arguments go into a list of their own, with their own share in
            // headSymbol.
            functions_.insert(functions_.end(), std::begin(kDefinedFunctions), std::end(kDefinedFunctions));
            userFunctions_.assign(std::begin(kUserFunctions), std::end(kUserFunctions));
        } else if (plan.userFunctions == UserFunctions::Named) {
            functions_.push_back(kNamedDefinedFunction);
            userFunctions_.push_back(kNamedUserFunction);
        }
    }

    // A model of the genes that start as given, the rest of each gene the first input.
    std::vector<int32_t> fixedCodes() const
    {
        std::vector<int32_t> codes;
        for (const std::vector<int32_t>& start : plan_.fixedGenes) {
            std::vector<int32_t> gene = start;
            // Pads with -1, the first input, up to head plus tail. No constant domain is added, so
            // fixed genes suit only plans without constants, and a plan must give as many starts
            // as it has genes.
            gene.resize(static_cast<size_t>(plan_.head + tail_), -1);
            codes.insert(codes.end(), gene.begin(), gene.end());
        }
        return codes;
    }

    // Lays out each gene as head, tail and, with constants, a domain as long as the tail. Codes
    // and constants draw from one generator, so an extra draw anywhere changes every later random
    // model of the run.
    std::vector<int32_t> codes()
    {
        std::vector<int32_t> codes;
        for (int32_t g = 0; g < plan_.genes; ++g) {
            for (int32_t i = 0; i < plan_.head; ++i)
                codes.push_back(headSymbol());
            for (int32_t i = 0; i < tail_; ++i)
                codes.push_back(leaf());
            if (plan_.constants)
                for (int32_t i = 0; i < tail_; ++i)
                    codes.push_back(SymbolCode::FirstConstant - pick(kConstantsPerGene));
        }
        return codes;
    }

    // Gives kConstantsPerGene values for each gene. Without constants the result is empty, and
    // that is how engineOutputs knows to use the plain engine.
    std::vector<double> constants()
    {
        std::vector<double> values;
        std::uniform_real_distribution<double> value(-10, 10);
        if (plan_.constants)
            for (int32_t k = 0; k < plan_.genes * kConstantsPerGene; ++k)
                values.push_back(value(random_));
        return values;
    }

    int32_t tail() const { return tail_; }

private:
    // Draws from 0 to count - 1 inclusive, so count must be at least 1.
    int32_t pick(int32_t count) { return std::uniform_int_distribution<int32_t>(0, count - 1)(random_); }

    // A roll below 55 gives a function, 55 to 64 a user function if the run has any, and the rest
    // a leaf. Without user functions, leaves therefore take 45 in 100 instead of 35.
    int32_t headSymbol()
    {
        const int32_t roll = pick(100);
        if (roll < 55)
            return functions_[static_cast<size_t>(pick(static_cast<int32_t>(functions_.size())))];
        if (!userFunctions_.empty() && roll < 65)
            return userFunctions_[static_cast<size_t>(pick(static_cast<int32_t>(userFunctions_.size())))];
        return leaf();
    }

    // With constants, one leaf in four is a placeholder. Inputs are coded downwards from -1: of
    // three inputs, d0 is -1 and d2 is -3.
    int32_t leaf()
    {
        if (plan_.constants && pick(4) == 0)
            return SymbolCode::Placeholder;
        return -1 - pick(inputs_);
    }

    const Plan& plan_;
    int32_t tail_;
    int32_t inputs_;
    std::mt19937 random_;
    std::vector<int32_t> functions_;
    std::vector<int32_t> userFunctions_;
};

// One gene of head 5: native(d0/d4, d1/d5, ...) with as many arguments as its arity.
std::vector<int32_t> edgeModel(int32_t native, int32_t arity, int32_t geneLength)
{
    // For arity 2 the codes are native, 3, 3, -1, -5, -2, -6: the native takes the two divisions,
    // the first of which takes d0 and d4 and the second d1 and d5. The rest is padding that the
    // tree never reaches. Arity 4 uses all eight inputs.
    constexpr int32_t kDivide = 3;
    std::vector<int32_t> codes{native};
    for (int32_t i = 0; i < arity; ++i)
        codes.push_back(kDivide);
    for (int32_t i = 0; i < arity; ++i)
        codes.insert(codes.end(), {-1 - i, -5 - i});
    codes.resize(static_cast<size_t>(geneLength), -1);
    return codes;
}

// The engine's output and undefined flag per training sample.
struct Outputs {
    std::vector<double> values;
    std::vector<bool> defined;
};

// The destination of collect, which has no parameter for one. Being thread-local, it is seen only
// by callbacks made on the thread that called engineOutputs; on other threads it is null and
// nothing is stored.
thread_local Outputs* collecting = nullptr;

void collect(int32_t sample, double output, int32_t undefined, int32_t* keepGoing)
{
    // Samples may come in any order: the vectors grow to the highest number seen, and gaps hold 0
    // and not defined. Negative sample numbers are not stored.
    if (collecting != nullptr && sample >= 0) {
        collecting->values.resize(std::max(collecting->values.size(), static_cast<size_t>(sample) + 1));
        collecting->defined.resize(collecting->values.size());
        collecting->values[static_cast<size_t>(sample)] = output;
        collecting->defined[static_cast<size_t>(sample)] = undefined == 0;
    }
    *keepGoing = 1;
}

int32_t engineOutputs(const QString& runPath, const std::vector<int32_t>& codes, const std::vector<double>& constants,
                      Outputs& outputs)
{
    // The engine's summary results need a buffer of this size but are not used here; the outputs
    // of single samples come through collect.
    std::vector<double> results(EvaluationResultsSize, 0.0);
    // Held in a variable because the engine is given a pointer into it, which must stay valid for
    // the whole call.
    const QByteArray path = runPath.toUtf8();
    collecting = &outputs;
    // Stays -1 if the library or its function is not found, so the caller treats that like an
    // engine failure.
    int32_t code = -1;
    if (constants.empty()) {
        if (auto testing = platform::engineFunction<EngineExports::Plain::TestingMainFF>(QStringLiteral("libOstrel.so"),
                                                                                         "TestingMainFF"))
            code =
                testing(collect, 1, path.constData(), results.data(), codes.data(), static_cast<int32_t>(codes.size()));
    } else if (auto testing = platform::engineFunction<EngineExports::Constants::TestingMainFF>(
                   QStringLiteral("libOstrelnc.so"), "TestingMainFF")) {
        code = testing(collect, 1, path.constData(), results.data(), codes.data(), static_cast<int32_t>(codes.size()),
                       constants.data(), static_cast<int32_t>(constants.size()));
    }
    collecting = nullptr;
    return code;
}

}  // namespace

// Valid indexes for buildReferenceRun run from 0 to this count less one.
int runCount()
{
    return static_cast<int>(plans().size());
}

// On failure, error is set and the result has no models; on success, error is left as it was, so
// it should be empty beforehand. It must not be null. A data file that cannot be written is thrown
// as a NumberedError instead.
CheckRun buildReferenceRun(const QString& folder, int index, QString* error)
{
    const std::vector<Plan> list = plans();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        *error = QStringLiteral("There is no run %1.").arg(index);
        return {};
    }
    const std::map<int32_t, Native> natives = nativeFunctions();
    // Plans ask for indexes up to 69 through at(), so an incomplete list is reported here instead
    // of throwing halfway through a run.
    if (natives.size() != 70) {
        *error = QStringLiteral("The templates document does not list the 70 natives.");
        return {};
    }
    // Refers into the local list, which lives to the end of the function and so outlasts the maker
    // that keeps the reference.
    const Plan& plan = list[static_cast<size_t>(index)];
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("run%1.dov").arg(index));
    // A run file left by an earlier call is removed, so the new one starts afresh.
    QFile::remove(path);
    const std::shared_ptr<Run> run = buildRun(path, plan, natives);
    const int32_t inputs = static_cast<int32_t>(plan.rows.front().size()) - 1;
    // The largest arity comes from the finished function set, defined functions included, because
    // it fixes the length of the tails.
    ChromosomeMaker maker(plan, run->FunctionSet()->MaxArity(), inputs);

    CheckRun checkRun{plan.name, path, plan.labelsInPrograms, {}};
    const int fixed = plan.fixedGenes.empty() ? 0 : 1;
    // Models come in a fixed order: the fixed one if there is any, then the random ones, then the
    // edge models. The run with named user functions has 1 + 8 + 0 = 9.
    const int count = fixed + plan.randomModels + static_cast<int>(plan.edgeModels.size());
    for (int m = 0; m < count; ++m) {
        CheckModel model;
        if (m < fixed) {
            model.codes = maker.fixedCodes();
        } else if (m < fixed + plan.randomModels) {
            model.codes = maker.codes();
            model.constants = maker.constants();
        } else {
            const int32_t native = plan.edgeModels[static_cast<size_t>(m - fixed - plan.randomModels)];
            model.codes = edgeModel(native, natives.at(native).arity, plan.head + maker.tail());
        }
        // This model serves only to produce the Karva text. It is cleared from the history
        // afterwards, and the run is not saved again, so the file that the engines read does not
        // change.
        const std::shared_ptr<Model> history = run->RunModels()->CreateModel(run);
        history->SetModel(model.codes);
        if (!model.constants.empty())
            history->SetRandomConstants(model.constants);
        // Line breaks become " | ", so that the text fits on one line, as in the error message
        // below.
        model.karva = history->ToKarvaWithRcs(BreakGenes).replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
        run->RunModels()->Clear();

        Outputs outputs;
        const int32_t code = engineOutputs(path, model.codes, model.constants, outputs);
        // A zero code alone is not enough: the outputs must also reach exactly to the last
        // training row.
        if (code != 0 || outputs.values.size() != plan.rows.size()) {
            *error = QStringLiteral("The engine answered %1 for model %2 of run \"%3\" (%4).")
                         .arg(code)
                         .arg(m)
                         .arg(plan.name, model.karva);
            // Models already finished are dropped, so a caller never compares against half a run.
            checkRun.models.clear();
            return checkRun;
        }
        // Outputs is created anew for each model, so its vectors can be moved out rather than
        // copied.
        model.outputs = std::move(outputs.values);
        model.defined = std::move(outputs.defined);
        checkRun.models.push_back(std::move(model));
    }
    return checkRun;
}

}  // namespace modelcheck
