// Old run files converted into a run prepared from the conversion template.
#include "ConversionFixture.h"

#include "converter/V2Adapter.h"

#include "objectmodel/FF.h"
#include "objectmodel/FunctionSet.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include "datasets/IDataSet3.h"
#include "platform/Database.h"
#include "testruns/RunFixtures.h"
#include "utilities/IDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using oldruns::Damage;

// The reference run: labels, space separator, both sets, an escaped author, genes joined by " + ",
// "<" and ">" in its function set, and a model that fits its data exactly.
oldruns::OldRun referenceRun()
{
    oldruns::OldRun description;
    description.functionSet = QStringLiteral("+*+-<>");
    return description;
}

struct ExpectedParameter {
    const char* key;
    QVariant value;
    int32_t type;
};

const ExpectedParameter kConvertedParameters[] = {
    {"run_status#Generation", 250, vbLong},
    {"set_gen#Chromosomes", 30, vbLong},
    {"set_gen#Genes", 2, vbLong},
    {"set_gen#Head", 3, vbLong},
    {"set_gen#LinkingFunction", 43, vbInteger},
    {"set_gen#ProblemCategory", 0, vbLong},
    {"set_ff#ErrorType", 0, vbInteger},
    {"set_ff#Precision", 0.01, vbDouble},
    {"set_ff#SelectionRange", 100.0, vbDouble},
    {"set_ff#Threshold", 0.5, vbDouble},
    {"set_gop#Mutation", 0.044, vbDouble},
    {"set_gop#OnePointRec", 0.3, vbDouble},
    {"set_gop#TwoPointRec", 0.3, vbDouble},
    {"set_gop#GeneRec", 0.1, vbDouble},
    {"set_gop#GeneTransp", 0.1, vbDouble},
    {"set_gop#IS", 0.1, vbDouble},
    {"set_gop#RIS", 0.1, vbDouble},
    {"data#train_Separator", 0, vbLong},
    {"data#test_Separator", 0, vbLong},
    {"data#train_Samples", 4, vbLong},
    {"data#test_Samples", 2, vbLong},
    {"data#train_TerminalCount", 2, vbLong},
    {"data#test_TerminalCount", 2, vbLong},
    {"data#train_Path", QStringLiteral("C:\\Data\\train.txt"), vbString},
    {"data#test_Path", QStringLiteral("C:\\Data\\test.txt"), vbString},
    {"run_status#BestFitness", 400.0, vbDouble},
    {"run_status#BestOfRunTrainFitness", 400.0, vbDouble},
    {"run_status#RSquare", 1.0, vbDouble},
    {"run_status#BestOfRunTrainRsquare", 1.0, vbDouble},
    {"run_status#BestOfRunTrainMaxFit", 400.0, vbDouble},
    {"run_status#BestOfRunTestFitness", 200.0, vbDouble},
    {"run_status#BestOfRunTestRsquare", 0.5, vbDouble},
    {"run_status#BestOfRunTestMaxFit", 200.0, vbDouble},
    {"run_status#EvolveUntil", 3, vbLong},
    {"run_status#StopValue", 0.95, vbDouble},
    {"data#UseTestSet", 1, vbLong},
};

// The run holds what the reference file describes.
void expectReferenceRun(::Run& run)
{
    EXPECT_EQ(run.Name(), "Old run");
    EXPECT_EQ(run.Author(), "Ann \"Bo\" Lee <lab>\r\nC:\\runs");
    EXPECT_EQ(run.Comments(), "y = x * (x + y) + y");

    const std::vector<FunctionItem> items = run.FunctionSet()->FunctionItems();
    const std::vector<std::pair<QString, int>> expectedItems = {{"+", 2}, {"*", 1}, {"-", 1}, {"Min", 1}, {"Max", 1}};
    ASSERT_EQ(items.size(), expectedItems.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Symbol, expectedItems[i].first) << i;
        EXPECT_EQ(items[i].Weight, expectedItems[i].second) << i;
        EXPECT_TRUE(items[i].Checked) << i;
        EXPECT_EQ(items[i].ItemType, ftNative) << i;
    }

    IDictionary& parameters = *run.Parameters();
    for (const ExpectedParameter& expected : kConvertedParameters) {
        SCOPED_TRACE(expected.key);
        ASSERT_TRUE(parameters.FindOrdinal(QString::fromLatin1(expected.key)));
        const Quantity stored = parameters.Value();
        EXPECT_EQ(stored.Type, expected.type);
        if (expected.type == vbString)
            EXPECT_EQ(stored.Value.toString(), expected.value.toString());
        else
            EXPECT_DOUBLE_EQ(stored.Value.toDouble(), expected.value.toDouble());
    }

    const std::shared_ptr<IDataSet3> training = run.GetDataSet(dsTrainingSet);
    const std::shared_ptr<IDataSet3> testing = run.GetDataSet(dsTestingSet);
    ASSERT_TRUE(training && testing);
    const std::vector<std::vector<double>> trainingRows = {{1, 2, 5}, {2, 1, 7}, {3, 0.5, 11}, {0.5, 4, 6.25}};
    const std::vector<std::vector<double>> testingRows = {{1, 1, 3}, {2, 2, 10}};
    for (const auto& [set, rows] : {std::pair{training, trainingRows}, {testing, testingRows}}) {
        ASSERT_EQ(set->Rows(), static_cast<int32_t>(rows.size()));
        ASSERT_EQ(set->Columns(), 3);
        EXPECT_EQ(set->GetLabel(0), "x");
        EXPECT_EQ(set->GetLabel(1), "y");
        EXPECT_EQ(set->GetLabel(2), "target");
        for (int32_t r = 0; r < set->Rows(); ++r)
            for (int32_t c = 0; c < 3; ++c)
                EXPECT_EQ(set->GetItem(c, r), rows[static_cast<size_t>(r)][static_cast<size_t>(c)]) << c << ", " << r;
    }

    ASSERT_TRUE(run.HasModels());
    ASSERT_EQ(run.RunModels()->count(), 1);
    const std::shared_ptr<Model> model = run.RunModels()->CurrentModel();
    EXPECT_EQ(model->Id(), 1);
    EXPECT_TRUE(model->Selected());
    // * d0 + d0 d1 d0 d0 | d1 d0 d0 d0 d0 d0 d0: Multiplication is function 2, Addition 0.
    EXPECT_EQ(codesOf(*model), std::vector<int32_t>({2, -1, 0, -1, -2, -1, -1, -2, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(model->TrainingFitness(), 400);
    EXPECT_EQ(model->TrainingRSquare(), 1);
    EXPECT_EQ(model->TrainingFitnessMax(), 400);
    EXPECT_EQ(model->TestingFitness(), 200);
    EXPECT_EQ(model->TestingRSquare(), 0.5);
    EXPECT_EQ(model->TestingFitnessMax(), 200);
}

class ConversionTest : public ConversionFixture {
protected:
    // Converts the file into the run; the number of the error raised, 0 when it converts.
    long convert(const QString& path) { return convertNamingTheFile(path); }

    V2Adapter adapter;
};

TEST_F(ConversionTest, AVersion2FileConvertsIntoTheTemplateRun)
{
    for (const QChar locale : kDecimalSeparators) {
        const LocaleScope scope(locale);
        const QChar writer = locale == u'.' ? u',' : u'.';
        const QString path = oldFile(oldruns::writeVersion2(referenceRun(), {writer, {}}));
        run = conversionRun();
        const QString workPath = run->Path();
        adapter.Convert(path, run);
        expectReferenceRun(*run);
        // Not saved, paths untouched.
        EXPECT_EQ(run->Path(), workPath);

        ASSERT_TRUE(run->Save(run->Path(), pwAll));
        auto reloaded = std::make_shared<::Run>();
        ASSERT_TRUE(reloaded->Load(workPath, true));
        expectReferenceRun(*reloaded);
    }
}

// The engine takes the converted run: its model fits the data exactly.
TEST_F(ConversionTest, TheEngineScoresTheConvertedModel)
{
    adapter.Convert(oldFile(oldruns::writeVersion2(referenceRun())), run);
    ASSERT_TRUE(run->Save(run->Path(), pwAll));
    double fitness = -1;
    EXPECT_EQ(FF::ScoreModel(*run, codesOf(*run->RunModels()->CurrentModel()), fitness), 0);
    EXPECT_DOUBLE_EQ(fitness, run->MaxFitness(dsTrainingSet));
    EXPECT_DOUBLE_EQ(fitness, 400);
}

TEST_F(ConversionTest, FailuresCarryTheirNumbersAndTexts)
{
    const LocaleScope english(u'.');
    const auto damaged = [&](const QList<Damage>& damages) {
        return oldFile(oldruns::writeVersion2(referenceRun(), {u'.', damages}));
    };
    oldruns::OldRun withoutTraining = referenceRun();
    withoutTraining.training.clear();
    // Best models whose genes do not read as K-expressions (head 2: five positions).
    const auto oneGene = [&](const QString& karva) {
        oldruns::OldRun oneGeneRun = referenceRun();
        oneGeneRun.genes = 1;
        oneGeneRun.head = 2;
        oneGeneRun.functionSet = QStringLiteral("-%*");
        oneGeneRun.karva = karva;
        return oldFile(oldruns::writeVersion2(oneGeneRun));
    };
    const QString missing = folder.path(QStringLiteral("missing.dov"));
    struct Case {
        QString path;
        long number;
        const char* source;
        QString description;
    };
    const Case cases[] = {
        {oldFile("Name;Value\r\n"), 5002, "Hollowmere", "Wrong file format."},
        {oldFile("<Varnoke><QEL 1.00>\r\n"), 5002, "Hollowmere", "Wrong file format."},
        {oldFile("<Varnoke><QEL 1.00> \r\n"), 5002, "Hollowmere", "Wrong file format."},
        {oldFile("<QEL>\r\n<VERSION>1.0</VERSION>\r\n"), 5003, "Hollowmere", "Invalid file."},
        {damaged({Damage::setValue("GENES", "65")}), 5003, "Hollowmere", "Invalid file."},
        {damaged({Damage::setValue("HEAD", "1025")}), 5003, "Hollowmere", "Invalid file."},
        {missing, 53, "Hollowmere", "File not found: " + missing},
        {oldFile(""), 62, "Hollowmere", "Input past end of file"},
        {damaged({Damage::dropLine("ATTR")}), 20015, "clsFileParser",
         "The file is invalid or was saved with a different version of QEL."},
        {damaged({Damage::setValue("GENES", "two")}), 13, "Hollowmere", "Type mismatch: \"two\" is not a number"},
        {oldFile(oldruns::writeVersion2(withoutTraining)), 5, "Hollowmere", "Invalid procedure call or argument"},
        {damaged({Damage::setValue("FUNCSET", "+?")}), 5006, "Hollowmere", "Invalid character: ?"},
        {damaged({Damage::setValue("KARVA", "+d0?")}), 5006, "Hollowmere", "Invalid character: ?"},
        // A best model that names an input or a function the run lacks (two inputs, + - * /).
        {damaged({Damage::setValue("KARVA", "*d0+d0d9d0d0 + d1d0d0d0d0d0d0")}), 5006, "Hollowmere",
         "Invalid character: d9"},
        {damaged({Damage::setValue("KARVA", "*d0+d0d2d0d0 + d1d0d0d0d0d0d0")}), 5006, "Hollowmere",
         "Invalid character: d2"},
        {damaged({Damage::setValue("KARVA", "^d0+d0d1d0d0 + d1d0d0d0d0d0d0")}), 5006, "Hollowmere",
         "Invalid character: ^"},
        // A tree of 9 positions, and a function in the tail that the tree does not reach.
        {oneGene("--%d0-"), 5003, "Hollowmere", "Invalid file."},
        {oneGene("-d0d1*d0"), 5003, "Hollowmere", "Invalid file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const ConversionState before = stateOf(*run, c.path);
        expectNumberedError([&] { adapter.Convert(c.path, run); }, c.number, c.source,
                            conversionFailureText(c.path, c.description));
        EXPECT_TRUE(stateOf(*run, c.path) == before);
    }
    // A null run fails once the file has been read.
    const QString sound = damaged({});
    expectNumberedError([&] { adapter.Convert(sound, nullptr); }, 13, "Hollowmere",
                        conversionFailureText(sound, "Type mismatch: no run to fill"));
    EXPECT_EQ(errorNumber([&] { adapter.Convert(missing, nullptr); }), 53);
}

// The damages of the writer: each file converts (0) or fails with its number, and a failure leaves
// the run, the old file and the temporary folder as they were.
TEST_F(ConversionTest, DamagedFiles)
{
    const LocaleScope english(u'.');
    oldruns::OldRun commaRows = referenceRun();
    commaRows.separator = 3;
    const int insideTheRows = static_cast<int>(oldruns::writeVersion2(referenceRun()).indexOf("</TRAIN>") - 4);
    struct Case {
        const char* name;
        QList<Damage> damages;
        long error;
        oldruns::OldRun description = referenceRun();
    };
    const Case cases[] = {
        {"no NAME line", {Damage::dropLine("NAME")}, 0},
        {"no KARVA line", {Damage::dropLine("KARVA")}, 0},
        {"no GENES line", {Damage::dropLine("GENES")}, 5003},
        {"no HEAD line", {Damage::dropLine("HEAD")}, 9},
        // The best model names functions that the run without a function set lacks.
        {"no FUNCSET line", {Damage::dropLine("FUNCSET")}, 5006},
        {"cut inside the settings", {Damage::cutAtByte(300)}, 62},
        {"cut inside the rows", {Damage::cutAtByte(insideTheRows)}, 5},
        // The last GENES line holds: three genes, for a K-expression of two.
        {"GENES repeated", {Damage::repeatTag("GENES", "3")}, 9},
        {"LFUNCTION indented", {Damage::indentTag("LFUNCTION")}, 0},
        {"TERMINALS in lower case", {Damage::lowerCaseTag("TERMINALS")}, 0},
        {"no closing TRAIN line", {Damage::dropClosingTag("TRAIN")}, 5},
        {"no closing TEST line", {Damage::dropClosingTag("TEST")}, 0},
        {"-1,#IND", {Damage::setValue("TRNRSQ", "-1,#IND")}, 0},
        {"-1.#IND", {Damage::setValue("TESTRSQ", "-1.#IND")}, 0},
        {"comma-separated rows", {}, 0, commaRows},
        {"huge Genes", {Damage::setValue("GENES", "99999999999")}, 6},
        {"huge Head", {Damage::setValue("HEAD", "2000000000")}, 5003},
        {"unknown symbol", {Damage::setValue("FUNCSET", "+-#")}, 5006},
        {"head 200 with the K-expression of head 3", {Damage::setValue("HEAD", "200")}, 9},
        {"K-expression of the first gene only", {Damage::setValue("KARVA", "*d0+d0d1d0d0")}, 9},
        {"K-expression one position short", {Damage::setValue("KARVA", "*d0+d0d1d0d0 + d1d0d0d0d0d0")}, 9},
        {"K-expression one position long", {Damage::setValue("KARVA", "*d0+d0d1d0d0 + d1d0d0d0d0d0d0d0")}, 9},
    };
    // One run takes every file: what a file that converts changes is the next one's "before".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = oldFile(oldruns::writeVersion2(c.description, {u'.', c.damages}));
        const ConversionState before = stateOf(*run, path);
        EXPECT_EQ(convert(path), c.error);
        const ConversionState after = stateOf(*run, path);
        EXPECT_EQ(after.oldFile, before.oldFile);
        EXPECT_EQ(after.temporaryFiles, before.temporaryFiles);
        if (c.error != 0) {
            EXPECT_TRUE(after == before);
        }
    }
}

TEST_F(ConversionTest, DamagedFilesThatConvertKeepWhatTheyCanRead)
{
    const LocaleScope english(u'.');
    adapter.Convert(
        oldFile(oldruns::writeVersion2(
            referenceRun(), {u'.', {Damage::setValue("TRNRSQ", "-1,#IND"), Damage::setValue("TESTRSQ", "-1.#IND")}})),
        run);
    EXPECT_EQ(valueOf(*run, "run_status#RSquare").toDouble(), -1);
    EXPECT_EQ(valueOf(*run, "run_status#BestOfRunTestRsquare").toDouble(), -1);

    // Comma-separated rows under a "." keep their commas as separators.
    oldruns::OldRun commaRows = referenceRun();
    commaRows.separator = 3;
    run = conversionRun();
    adapter.Convert(oldFile(oldruns::writeVersion2(commaRows)), run);
    EXPECT_EQ(valueOf(*run, "data#train_Separator").toInt(), seComma);
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->Columns(), 3);
    EXPECT_EQ(run->GetDataSet(dsTrainingSet)->GetItem(1, 2), 0.5);
    // Both sets take the labels as the data: cut by the separator.
    for (const DataSetEnum type : {dsTrainingSet, dsTestingSet}) {
        ASSERT_TRUE(run->GetDataSet(type));
        EXPECT_EQ(run->GetDataSet(type)->GetLabel(1), "y");
        EXPECT_EQ(run->GetDataSet(type)->GetLabel(2), "target");
    }

    // Without a model the history keeps what the template had.
    run = conversionRun();
    adapter.Convert(oldFile(oldruns::writeVersion2(referenceRun(), {u'.', {Damage::dropLine("KARVA")}})), run);
    EXPECT_FALSE(run->HasModels());
}

// Testing rows that are absent or do not read leave the run without a testing set, and
// "data#UseTestSet" as the template has it; the conversion goes on.
TEST_F(ConversionTest, TestingRowsThatDoNotReadAreLeftOut)
{
    oldruns::OldRun withoutTesting = referenceRun();
    withoutTesting.testing.clear();
    QByteArray unreadable = oldruns::writeVersion2(referenceRun());
    unreadable.replace("\r\n1 1 3\r\n", "\r\n1 a 3\r\n");
    QByteArray ragged = oldruns::writeVersion2(referenceRun());
    ragged.replace("\r\n1 1 3\r\n", "\r\n1 1\r\n");
    for (const QByteArray& bytes : {oldruns::writeVersion2(withoutTesting), unreadable, ragged}) {
        run = conversionRun();
        adapter.Convert(oldFile(bytes), run);
        EXPECT_TRUE(run->GetDataSet(dsTrainingSet));
        EXPECT_FALSE(run->GetDataSet(dsTestingSet));
        EXPECT_EQ(valueOf(*run, "data#UseTestSet").toInt(), 0);
        EXPECT_TRUE(run->HasModels());
    }
    // Training rows that do not read fail the conversion.
    QByteArray badTraining = oldruns::writeVersion2(referenceRun());
    badTraining.replace("\r\n2 1 7\r\n", "\r\n2 1\r\n");
    run = conversionRun();
    EXPECT_EQ(convert(oldFile(badTraining)), 41001);
    badTraining.replace("\r\n2 1\r\n", "\r\n2 b 7\r\n");
    EXPECT_EQ(convert(oldFile(badTraining)), 41011);
}

// An old run of one-argument functions: its genes hold 2 x head + 1 positions as in every old run,
// while the run's genes hold head + 1. Each gene keeps its expressed part, and the converted model
// scores on the old data what the old file stored for it.
class OneArgumentSetTest : public ConversionTest {
protected:
    // The old run with these genes (joined by " + ") and data whose target is model of the inputs,
    // scored the largest fitness (100 a sample) as the old program stored it.
    oldruns::OldRun oldRun(const QString& functionSet, int head, const QStringList& genes,
                           const std::function<double(double, double)>& model)
    {
        oldruns::OldRun description = referenceRun();
        description.functionSet = functionSet;
        description.head = head;
        description.genes = static_cast<int>(genes.size());
        description.karva = genes.join(QStringLiteral(" + "));
        description.training.clear();
        description.testing.clear();
        for (const double x : {0.2, 0.5, 0.8, 1.0})
            description.training.append({x * 4, x, model(x * 4, x)});
        for (const double x : {0.3, 0.9})
            description.testing.append({x * 2, x, model(x * 2, x)});
        description.trainingBestFitness = description.trainingMaxFitness = 400;
        description.testingBestFitness = description.testingMaxFitness = 200;
        return description;
    }

    // The converted model's fitness from the engine, beside the old file's.
    void expectTheOldFitness()
    {
        ASSERT_TRUE(run->HasModels());
        ASSERT_TRUE(run->Save(run->Path(), pwAll));
        const std::shared_ptr<Model> model = run->RunModels()->CurrentModel();
        double fitness = -1;
        EXPECT_EQ(FF::ScoreModel(*run, codesOf(*model), fitness), 0);
        EXPECT_DOUBLE_EQ(fitness, model->TrainingFitness());
    }
};

TEST_F(OneArgumentSetTest, ThreeSquareRootGenesKeepTheirModel)
{
    const auto model = [](double, double d1) { return std::sqrt(d1) + d1 + std::sqrt(std::sqrt(std::sqrt(d1))); };
    adapter.Convert(oldFile(oldruns::writeVersion2(
                        oldRun(QStringLiteral("Q"), 3, {"Qd1Qd1Qd1d1", "d1d0Qd0d0d0d0", "QQQd1d0d0d1"}, model))),
                    run);
    ASSERT_TRUE(run->HasModels());
    // Four positions a gene: Sqrt(d1), d1, Sqrt(Sqrt(Sqrt(d1))), square root being function 6.
    EXPECT_EQ(codesOf(*run->RunModels()->CurrentModel()),
              std::vector<int32_t>({6, -2, 6, -2, -2, -1, 6, -1, 6, 6, 6, -2}));
    expectTheOldFitness();
}

// Every head of 1 to 6 under each set: a gene of nested functions (as deep as the head, or as deep
// as the values stay finite), a gene of one input, and one function of an input, each followed by
// unexpressed functions up to the old gene's last position, which holds an input.
TEST_F(OneArgumentSetTest, OneArgumentSetsOfEveryHeadConvertToTheirModel)
{
    struct Set {
        const char* symbol;
        int deepest;
        double (*function)(double);
    };
    const Set sets[] = {
        {"Q", 6, [](double x) { return std::sqrt(x); }},
        {"E", 3, [](double x) { return std::exp(x); }},
        {"S", 6, [](double x) { return std::sin(x); }},
    };
    for (const Set& set : sets)
        for (int head = 1; head <= 6; ++head) {
            SCOPED_TRACE(QStringLiteral("%1, head %2").arg(QLatin1String(set.symbol)).arg(head).toStdString());
            const QString f = QLatin1String(set.symbol);
            const int depth = std::min(head, set.deepest);
            const auto gene = [&](const QStringList& positions) {
                QStringList all = positions;
                while (all.size() < 2 * head)
                    all.append(f);
                all.append(QStringLiteral("d0"));
                return all.join(QString());
            };
            QStringList nested(depth, f);
            nested.append(QStringLiteral("d1"));
            const QStringList genes = {gene(nested), gene({QStringLiteral("d0")}), gene({f, QStringLiteral("d1")})};
            const auto model = [&](double d0, double d1) {
                double deep = d1;
                for (int i = 0; i < depth; ++i)
                    deep = set.function(deep);
                return deep + d0 + set.function(d1);
            };
            run = conversionRun();
            EXPECT_EQ(convert(oldFile(oldruns::writeVersion2(oldRun(f, head, genes, model)))), 0);
            expectTheOldFitness();
        }
    // A tree deeper than the head does not fit the run's gene; an input must end the old gene.
    run = conversionRun();
    const auto sqrtOnly = [](double, double d1) { return std::sqrt(d1); };
    for (const QString& deep : {QStringLiteral("QQQQd1Qd0"), QStringLiteral("Qd1QQQQQ")})
        EXPECT_EQ(convert(oldFile(oldruns::writeVersion2(oldRun(QStringLiteral("Q"), 3, {deep}, sqrtOnly)))), 5003);
}

// A write that still fails (here the run file lacks the table of the labels) rolls the run file
// back and puts the dictionary, function set and history back.
TEST_F(ConversionTest, AFailedWritePutsTheRunBack)
{
    run->Connection()->execute(QStringLiteral("DROP TABLE DataSetLabels"));
    const QString path = oldFile(oldruns::writeVersion2(referenceRun()));
    const ConversionState before = stateOf(*run, path);
    EXPECT_EQ(convert(path), 41001);
    EXPECT_TRUE(stateOf(*run, path) == before);
    EXPECT_FALSE(run->HasModels());
}

}  // namespace
