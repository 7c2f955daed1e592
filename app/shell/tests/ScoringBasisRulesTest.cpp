#include "shell/core/ScoringBasis.h"

#include "testruns/FakeDataSet.h"
#include "testruns/RunFixtures.h"

#include "objectmodel/RunEnums.h"
#include "utilities/DictionaryRecords.h"

#include <gtest/gtest.h>

#include <memory>

using namespace shell;

namespace {

// A run of both sets with every parameter a fitness function reads.
std::shared_ptr<::Run> scoredRun(std::int32_t pCategory, std::int32_t pErrorType)
{
    std::shared_ptr<::Run> run = makeRun(6, 3);
    putValue(*run, "set_gen", "ProblemCategory", pCategory, vbInteger);
    putValue(*run, "set_gen", "tsIsTesting", 0, vbInteger);
    putValue(*run, "set_ff", "ErrorType", pErrorType, vbInteger);
    putValue(*run, "set_ff", "SelectionRange", 100, vbDouble);
    putValue(*run, "set_ff", "Precision", 0.01, vbDouble);
    putValue(*run, "set_ff", "Threshold", 0.5, vbDouble);
    putValue(*run, "set_ff", "CustomFitnessFunction", QStringLiteral("return 1;\r\n// the end"), vbString);
    putValue(*run, "set_ff", "CFFTrainMaxFitness", 1000, vbDouble);
    putValue(*run, "set_ff", "CFFTestMaxFitness", 1000, vbDouble);
    putValue(*run, "set_ff", "CFFTimeout", 1000, vbDouble);
    putValue(*run, "set_gop", "Mutation", 0.1, vbDouble);
    putValue(*run, "data", "train_Samples", 10, vbLong);
    putValue(*run, "data", "test_Samples", 5, vbLong);
    run->SetDataSet(std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1, 2}, {3, 4}}), dsTrainingSet);
    run->SetDataSet(std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1, 2}, {3, 4}}), dsTestingSet);
    return run;
}

}  // namespace

// A parameter belongs to what a set is scored with only where the fitness function reads it.
TEST(ScoringBasisRulesTest, OnlyWhatTheFitnessFunctionReadsChangesTheBasis)
{
    constexpr std::int32_t FunctionFinding = 0;
    const struct {
        const char* name;
        std::int32_t category;
        std::int32_t errorType;
        const char* space;
        const char* element;
        QVariant value;
        std::int32_t type;
        std::vector<DataSetEnum> changed;
    } cases[] = {
        {"training samples", FunctionFinding, RMSE, "data", "train_Samples", 6, vbLong, {dsTrainingSet}},
        {"testing samples", FunctionFinding, RMSE, "data", "test_Samples", 3, vbLong, {dsTestingSet}},
        {"the fitness function",
         FunctionFinding,
         RMSE,
         "set_ff",
         "ErrorType",
         MAE,
         vbInteger,
         {dsTrainingSet, dsTestingSet}},
        {"selection range, with SR",
         FunctionFinding,
         AbsoluteComposite,
         "set_ff",
         "SelectionRange",
         10,
         vbDouble,
         {dsTrainingSet, dsTestingSet}},
        {"selection range, hits", FunctionFinding, AbsoluteSimple, "set_ff", "SelectionRange", 10, vbDouble, {}},
        {"precision, hits",
         FunctionFinding,
         RelativeSimple,
         "set_ff",
         "Precision",
         0.5,
         vbDouble,
         {dsTrainingSet, dsTestingSet}},
        {"precision, RMSE", FunctionFinding, RMSE, "set_ff", "Precision", 0.5, vbDouble, {}},
        {"the same precision as text",
         FunctionFinding,
         RelativeComposite,
         "set_ff",
         "Precision",
         QStringLiteral("0.010"),
         vbString,
         {}},
        {"threshold, function finding", FunctionFinding, RMSE, "set_ff", "Threshold", 3, vbDouble, {}},
        {"threshold, classification",
         Classification,
         ClassRMSE,
         "set_ff",
         "Threshold",
         3,
         vbDouble,
         {dsTrainingSet, dsTestingSet}},
        {"precision, classification", Classification, NumberOfHits, "set_ff", "Precision", 0.5, vbDouble, {}},
        {"custom text",
         FunctionFinding,
         Custom,
         "set_ff",
         "CustomFitnessFunction",
         QStringLiteral("return 2;"),
         vbString,
         {dsTrainingSet, dsTestingSet}},
        {"custom text of other line breaks",
         FunctionFinding,
         Custom,
         "set_ff",
         "CustomFitnessFunction",
         QStringLiteral("return 1;\n// the end"),
         vbString,
         {}},
        {"custom text, RMSE",
         FunctionFinding,
         RMSE,
         "set_ff",
         "CustomFitnessFunction",
         QStringLiteral("return 2;"),
         vbString,
         {}},
        {"custom threshold",
         FunctionFinding,
         Custom,
         "set_ff",
         "Threshold",
         3,
         vbDouble,
         {dsTrainingSet, dsTestingSet}},
        {"custom training maximum",
         FunctionFinding,
         Custom,
         "set_ff",
         "CFFTrainMaxFitness",
         2000,
         vbDouble,
         {dsTrainingSet}},
        {"custom testing maximum",
         FunctionFinding,
         Custom,
         "set_ff",
         "CFFTestMaxFitness",
         2000,
         vbDouble,
         {dsTestingSet}},
        {"custom timeout", FunctionFinding, Custom, "set_ff", "CFFTimeout", 10, vbDouble, {}},
        {"mutation", FunctionFinding, RelativeComposite, "set_gop", "Mutation", 0.3, vbDouble, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<::Run> run = scoredRun(c.category, c.errorType);
        const ScoringBases before = ScoringBasesOf(*run);
        ASSERT_EQ(SetsOfNewBasis(*run, before), std::vector<DataSetEnum>{});
        putValue(*run, c.space, c.element, c.value, c.type);
        EXPECT_EQ(SetsOfNewBasis(*run, before), c.changed);
    }
}

TEST(ScoringBasisRulesTest, TheTestingSetIsScoredWhenTheRunHasOneAndATimeSeriesTestsItsPredictions)
{
    const std::shared_ptr<::Run> run = scoredRun(0, RMSE);
    EXPECT_EQ(ScoredSets(*run), (std::vector<DataSetEnum>{dsTrainingSet, dsTestingSet}));
    putValue(*run, "set_gen", "ProblemCategory", static_cast<std::int32_t>(TimeSeries), vbInteger);
    EXPECT_EQ(ScoredSets(*run), std::vector<DataSetEnum>{dsTrainingSet});
    putValue(*run, "set_gen", "tsIsTesting", 1, vbInteger);
    EXPECT_EQ(ScoredSets(*run), (std::vector<DataSetEnum>{dsTrainingSet, dsTestingSet}));

    const std::shared_ptr<::Run> trainingOnly = makeRun(6, 3);
    trainingOnly->SetDataSet(std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1}, {2}}), dsTrainingSet);
    EXPECT_EQ(ScoredSets(*trainingOnly), std::vector<DataSetEnum>{dsTrainingSet});
}
