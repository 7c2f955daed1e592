/*
 * Holds the engine's custom fitness evaluation against a plain reference that spells out each
 * model as script text and runs it. TextPath writes targets, outputs and parameters as
 * assignments, evaluates the body and applies the same scoring rules, and the tests then require
 * equal fitnesses, best index and error flag from the engine. Further tests pin down scores
 * without the reference: ties, chromosomes in error, failing or endless scripts, the five
 * parameters, and the moment when a classification run thresholds its outputs. The population
 * tests work through the global state, so installing, setting the body and evaluating must come in
 * that order.
 */
#include "FitnessFixture.h"

#include "CustomFitness.h"
#include "Fitness.h"
#include "FitnessMeasures.h"
#include "UserFunctions.h"

#include "platform/ScriptHost.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

// The custom fitness as the program text of each model, statement by statement: the reference
// that the compiled path must match.
class TextPath {
public:
    // The timeout is read once, here; a later change of CFFTimeout does not reach an existing
    // TextPath.
    TextPath() : script_(state.settings.CFFTimeout) {}

    // Every chromosome of the population on the loaded set, as the population pass rates it.
    void ratePopulation(std::vector<double>& fitnesses, Long& bestIndex)
    {
        const RunSettings& s = state.settings;
        const Values targets = LoadedTargets();
        QString targetText = QStringLiteral("aOutputTarget = new Array();");
        for (Long i = 0; i < targets.size(); ++i)
            targetText += Assignment("aOutputTarget", i, targets[i]);
        // The -1 marks a slot not yet rated; the loop replaces it with 0 for a chromosome in error
        // or with a score of at least 0.
        fitnesses.assign(static_cast<size_t>(s.Chromosomes), -1.0);
        // Starting from 0 and comparing with >= lets a score of 0 take the lead and gives ties to
        // the later chromosome. If every chromosome is in error, index 0 stays.
        double best = 0.0;
        bestIndex = 0;
        for (Long c = 0; c < s.Chromosomes; ++c) {
            // The targets are written again for each model, since a body may change the array, as
            // the one calling shift() does. A chromosome in error leaves this text behind unused,
            // which is harmless because the next one starts with a new array.
            script_.addCode(targetText);
            if (state.arrays.pIsErrorFree[static_cast<size_t>(c)] != 1) {
                // Skipping the rest keeps this chromosome from becoming the best, even when the
                // others score 0 too.
                fitnesses[static_cast<size_t>(c)] = 0.0;
                continue;
            }
            // The third parameter is a mean of squares: the stored sum is divided by the number of
            // samples before it is handed over.
            const double f = rate(ChromosomeOutputs(c), s.nSamples, state.targets.targetMean,
                                  state.targets.targetSumSquares / s.nSamples, s.Threshold, state.targets.majorityCount,
                                  s.CustomFitnessFunction);
            fitnesses[static_cast<size_t>(c)] = f;
            if (f >= best) {
                best = f;
                bestIndex = c;
            }
        }
    }

    // One model given as arrays; nullopt when the script fails.
    std::optional<double> rateModel(const std::vector<double>& targets, const std::vector<double>& outputs, double mean,
                                    double sumOfSquares, double threshold, Long majority, const std::string& code)
    {
        const Long n = static_cast<Long>(targets.size());
        QString text = QStringLiteral("aOutputTarget = new Array();");
        for (Long i = 0; i < n; ++i)
            text += Assignment("aOutputTarget", i, targets[static_cast<size_t>(i)]);
        script_.addCode(text);
        // Returns the raw result, negative or infinite as it may be, so that a caller can tell a
        // failed script from a poor score.
        return evaluate(ArrayValues(outputs.data(), n), n, mean, sumOfSquares / n, threshold, majority, code);
    }

private:
    // Gives text such as aOutputModel[0] = 0.3; for the sum 0.1 + 0.2. Values pass through their
    // text form, so a body sees the rounded number and not the original double.
    static QString Assignment(const char* array, Long i, double value)
    {
        return QString(array) + u'[' + LongToScriptText(i) + QStringLiteral("] = ") + DoubleToScriptText(value) + u';';
    }

    // No result, NaN, infinity and negative numbers all become 0: "return -5;" and "return 1 / 0;"
    // score the same as a script that throws.
    double rate(Values outputs, Long n, double mean, double variance, double threshold, Long majority,
                const std::string& code)
    {
        const std::optional<double> result = evaluate(outputs, n, mean, variance, threshold, majority, code);
        return result && std::isfinite(*result) && *result >= 0.0 ? *result : 0.0;
    }

    std::optional<double> evaluate(Values outputs, Long n, double mean, double variance, double threshold,
                                   Long majority, const std::string& code)
    {
        script_.addCode(QStringLiteral("aOutputModel = new Array();"));
        for (Long i = 0; i < outputs.size(); ++i)
            script_.addCode(Assignment("aOutputModel", i, outputs[i]));
        // Five arguments make a five-element array; a single one would be taken as a length. The
        // function receives this same array, so a body that sets params[0] to 99 also reads 99
        // from aParameters[0].
        script_.addCode(QStringLiteral("params = new Array(") + LongToScriptText(n) + QStringLiteral(", ") +
                        DoubleToScriptText(mean) + QStringLiteral(", ") + DoubleToScriptText(variance) +
                        QStringLiteral(", ") + DoubleToScriptText(threshold) + QStringLiteral(", ") +
                        LongToScriptText(majority) + QStringLiteral(");"));
        // The call may stand before the function because declarations are hoisted. The closing
        // brace follows the body on the same line, so a body ending in a // comment swallows it
        // and fails to parse.
        const std::optional<double> result =
            script_.evalNumber(QStringLiteral("CustomFitness(params);function CustomFitness(aParameters){") +
                               QString::fromStdString(code) + u'}');
        // Reset after the result has been taken, so that a global such as counter does not carry
        // over into the next model.
        script_.reset();
        return result;
    }

    platform::ScriptHost script_;
};

// Bodies whose results depend on the values, the parameters, the conversion of the answer and on
// state that one model's call could leave for the next.
const char* const Bodies[] = {
    "return aParameters[0];",
    "return -5;",
    "return aOutputModel[0] == 0.3 ? 1 : 2;",  // 0.1 + 0.2 reads back as 0.3 from its 16-digit text
    "var s = 0; for (i = 0; i < aParameters[0]; i++) s += Math.abs(aOutputTarget[i] - aOutputModel[i]);"
    " return 100 / (1 + s);",
    "aOutputTarget.shift(); aOutputModel.push(1); return aOutputTarget.length * 10 + aOutputModel.length;",
    "if (typeof counter == 'undefined') counter = 0; counter++; return counter;",
    "params[0] = 99; return params[1] + params[2] * 10 + params[3] * 100 + params[4] * 1000 + aParameters[0];",
    "return aOutputModel[1] * 1e6 + aOutputTarget[2];",
    "return 'abc';",
    "return;",
    "return '12.5';",
    "return true;",
    "return 1 / 0;",
    "throw new Error('no');",
    "return (;",
    "return 3; // the closing brace is commented out",
};

class ENGINE_SUITE(CustomFitnessTest) : public FitnessFixture {
protected:
    // Four chromosomes with outputs of many digits; chromosome 2 in error.
    void installPopulation(Long category = 0)
    {
        const std::vector<double> targets{2.0 / 3.0, 1e20, 1.5e-5, 0.0, 1.0};
        ASSERT_NO_FATAL_FAILURE(install(targets,
                                        {{0.1 + 0.2, 1.0 / 3.0, -2.5, 1e-7, 4.0},
                                         {1.0, 0.7, 123456.78901234567, 0.0, 1.0},
                                         {9.0, 9.0, 9.0, 9.0, 9.0},
                                         {0.1 + 0.2, 2.0, 3.0, 0.25, 0.5}},
                                        TypeOfError::Custom, category));
        // Chromosome 2 keeps its outputs of 9, which must not influence any score.
        state.arrays.pIsErrorFree[2] = 0;
    }

    void setBody(const std::string& body) { state.settings.CustomFitnessFunction = body; }
};

TEST_F(ENGINE_SUITE(CustomFitnessTest), ThePopulationPassGivesWhatTheProgramTextOfEachModelGives)
{
    for (const Long category : {Long{0}, Classification}) {
        for (const char* body : Bodies) {
            // Installed anew for each body, so that neither fitnesses nor best index can be left
            // over from the body before.
            ASSERT_NO_FATAL_FAILURE(installPopulation(category));
            setBody(body);
            std::vector<double> expected;
            Long expectedBest = -1;
            // The reference runs first and writes to its own variables, not to the state. For a
            // body that throws it yields four zeros and best index 3, the last chromosome free of
            // error.
            TextPath().ratePopulation(expected, expectedBest);

            EvaluateCustomFitnessPopulation();
            EXPECT_EQ(fitnesses(), expected) << body;
            EXPECT_EQ(state.run.bestIndex, expectedBest) << body;
            EXPECT_EQ(state.run.bestFitness, expected[static_cast<size_t>(expectedBest)]) << body;
        }
    }
}

TEST_F(ENGINE_SUITE(CustomFitnessTest), OneModelGivesWhatItsProgramTextGives)
{
    const std::vector<double> targets{2.0 / 3.0, 1e20, 0.0, 1.0};
    const std::vector<double> outputs{0.1 + 0.2, 1.0 / 3.0, -2.5, 1.0};
    for (const char* body : Bodies) {
        const std::optional<double> expected = TextPath().rateModel(targets, outputs, 0.25, 3.5, 0.5, 2, body);
        // Starts at -1, so the call has to write the flag in both outcomes, success and failure.
        Long errorFlag = -1;
        // The larger class goes in as 2.9 while the reference gets 2, so the engine must drop the
        // fraction. The 3.5 is a sum that becomes 3.5 / 4 = 0.875 in the parameters.
        const double fitness = EvaluateCustomFitnessModel(nullptr, targets.data(), outputs.data(), 4, errorFlag, 0.25,
                                                          3.5, 0.5, 2.9, body);
        EXPECT_EQ(errorFlag, expected ? 0 : 1) << body;
        EXPECT_EQ(fitness, CustomFitnessValue(expected)) << body;
    }
}

TEST_F(ENGINE_SUITE(CustomFitnessTest), EveryChromosomeFreeOfErrorScoresWhatTheScriptReturns)
{
    ASSERT_NO_FATAL_FAILURE(installPopulation());
    setBody("return aParameters[0];");
    EvaluateCustomFitnessPopulation();
    EXPECT_EQ(fitnesses(), (std::vector<double>{5, 5, 0, 5}));
    EXPECT_EQ(state.run.bestIndex, 3);  // the later of equal fitnesses
    EXPECT_EQ(state.run.bestFitness, 5.0);

    // A negative result, a syntax error and a loop ended by the timeout are all rated 0. The best
    // index remains 3, since 0 still ties with the starting best.
    for (const char* body : {"return -2;", "return (;", "while (true) {}"}) {
        state.settings.CFFTimeout = 30;
        setBody(body);
        EvaluateCustomFitnessPopulation();
        EXPECT_EQ(fitnesses(), (std::vector<double>{0, 0, 0, 0})) << body;
        EXPECT_EQ(state.run.bestIndex, 3) << body;
    }
}

TEST_F(ENGINE_SUITE(CustomFitnessTest), AChromosomeInErrorIsNeverTheBest)
{
    ASSERT_NO_FATAL_FAILURE(installPopulation());
    std::fill(state.arrays.pIsErrorFree.begin(), state.arrays.pIsErrorFree.end(), 0);
    state.arrays.pIsErrorFree[1] = 1;
    setBody("return -1;");
    EvaluateCustomFitnessPopulation();
    // The single chromosome free of error wins with a score of 0, although index 0 comes first.
    EXPECT_EQ(state.run.bestIndex, 1);

    std::fill(state.arrays.pIsErrorFree.begin(), state.arrays.pIsErrorFree.end(), 0);
    EvaluateCustomFitnessPopulation();
    EXPECT_EQ(state.run.bestIndex, 0);
    EXPECT_EQ(fitnesses(), (std::vector<double>{0, 0, 0, 0}));
}

TEST_F(ENGINE_SUITE(CustomFitnessTest), ThePopulationPassHandsTheFiguresOfTheLoadedSet)
{
    // Targets 1, 0, 1, 0, 1: mean 0.6, variance 1.2 / 5, larger class 3 in a classification run only.
    const char* body = "return aParameters[0] * 1000 + aParameters[1] * 100 + aParameters[2] * 10"
                       " + aParameters[3] + aParameters[4] / 10;";
    for (const Long category : {Long{0}, Classification}) {
        ASSERT_NO_FATAL_FAILURE(install({1, 0, 1, 0, 1}, {{0, 0, 0, 0, 0}}, TypeOfError::Custom, category));
        setBody(body);
        EvaluateCustomFitnessPopulation();
        // Each parameter lands on its own decimal place: 5 samples give 5000, the mean 60, the
        // variance 0.24 gives 2.4, the threshold 0.5, and the larger class 3 adds 0.3. A swapped
        // or missing parameter therefore changes the sum.
        EXPECT_NEAR(fitness(0), 5000 + 60 + 2.4 + 0.5 + (category == Classification ? 0.3 : 0.0), 1e-9) << category;
    }
    Long errorFlag = -1;
    const double targets[] = {1, 0, 1, 0, 1};
    const double outputs[] = {0, 0, 0, 0, 0};
    // 3.99 has to be cut to 3; kept as it is, it would add 0.399 instead of 0.3.
    EXPECT_NEAR(EvaluateCustomFitnessModel(nullptr, targets, outputs, 5, errorFlag, 0.6, 1.2, 0.5, 3.99, body),
                5000 + 60 + 2.4 + 0.5 + 0.3, 1e-9);
    EXPECT_EQ(errorFlag, 0);
}

TEST_F(ENGINE_SUITE(CustomFitnessTest), AFailingModelRaisesTheErrorFlag)
{
    const double values[] = {1, 2};
    for (const char* body : {"return (;", "throw 'x';", "return {};", "while (true) {}"}) {
        state.settings.CFFTimeout = 100;
        Long errorFlag = 0;
        EXPECT_EQ(EvaluateCustomFitnessModel(nullptr, values, values, 2, errorFlag, 1.5, 0.5, 0.5, 1, body), 0.0)
            << body;
        EXPECT_EQ(errorFlag, 1) << body;
    }
    // The flag starts raised and has to be cleared: a negative answer scores 0, yet the script
    // itself succeeded.
    Long errorFlag = 1;
    EXPECT_EQ(EvaluateCustomFitnessModel(nullptr, values, values, 2, errorFlag, 1.5, 0.5, 0.5, 1, "return -3;"), 0.0);
    EXPECT_EQ(errorFlag, 0);
}

TEST_F(ENGINE_SUITE(CustomFitnessTest), AClassificationRunThresholdsEveryChromosomeAfterTheCustomFitness)
{
    ASSERT_NO_FATAL_FAILURE(install({1, 0}, {{0.7, 0.2}, {0.4, 0.9}}, TypeOfError::Custom, Classification));
    state.arrays.pIsErrorFree[1] = 0;
    setBody("return aOutputModel[0] * 10;");  // sees the raw output
    CalculateTrainingFitness();
    // The score 7 comes from the raw 0.7; thresholding first would have made it 10. Afterwards 0.7
    // and 0.2 become 1 and 0, and the chromosome in error is thresholded as well.
    EXPECT_EQ(fitness(0), 7.0);
    EXPECT_EQ(outputs(0), (std::vector<double>{1, 0}));
    EXPECT_EQ(outputs(1), (std::vector<double>{0, 1}));

    // Without the classification category the outputs keep their raw values, here checked through
    // the testing pass.
    ASSERT_NO_FATAL_FAILURE(install({1, 0}, {{0.7, 0.2}}, TypeOfError::Custom));
    setBody("return aOutputModel[0] * 10;");
    Long outliers = 0;
    CalculateTestingFitness(outliers);
    EXPECT_EQ(fitness(0), 7.0);
    EXPECT_EQ(outputs(0), (std::vector<double>{0.7, 0.2}));
}

}  // namespace
