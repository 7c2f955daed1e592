/*
 * Checks which parameter changes make a run's fitness figures stale, and for which of its data
 * sets. The tests build a run in memory, take its scoring bases as a snapshot, change one
 * parameter and ask which sets now have a new basis or a new maximum. Further tests cover which
 * sets are scored at all and which stored figures are dropped once a set's basis is new. The
 * snapshot has to be taken before the change, since both questions compare the run with it.
 */
#include "shell/core/ScoringBasis.h"

#include "testruns/FakeDataSet.h"
#include "testruns/RunFixtures.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/RunEnums.h"
#include "utilities/DictionaryRecords.h"

#include <gtest/gtest.h>

#include <memory>

using namespace shell;

namespace {

// A run of both sets with every parameter a fitness function reads.
std::shared_ptr<::Run> scoredRun(std::int32_t pCategory, std::int32_t pErrorType)
{
    // The values below are the starting point of the case table: a case shows a change only if its
    // value differs from the one put here. Precision 0.01 is matched by the text "0.010", and the
    // custom function holds a CRLF so that one case can change nothing but the line break.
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
    // The sample counts are parameters of their own and need not match the two rows of the fake
    // sets below. The cases lower them to 6 and 3 without touching the data.
    putValue(*run, "data", "train_Samples", 10, vbLong);
    putValue(*run, "data", "test_Samples", 5, vbLong);
    run->SetDataSet(std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1, 2}, {3, 4}}), dsTrainingSet);
    run->SetDataSet(std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1, 2}, {3, 4}}), dsTestingSet);
    return run;
}

}  // namespace

// A parameter belongs to what a set is scored with only where the fitness function reads it; the
// custom fitness function's maximum changes the maximum alone.
TEST(ScoringBasisRulesTest, OnlyWhatTheFitnessFunctionReadsChangesTheBasis)
{
    constexpr std::int32_t FunctionFinding = 0;
    const std::vector<DataSetEnum> both{dsTrainingSet, dsTestingSet};
    const std::vector<DataSetEnum> training{dsTrainingSet};
    const std::vector<DataSetEnum> testing{dsTestingSet};
    const struct {
        const char* name;
        std::int32_t category;
        std::int32_t errorType;
        const char* key;
        QVariant value;
        // Compared as whole vectors, so order counts: the training set comes before the testing
        // set.
        std::vector<DataSetEnum> changed;
        // Empty unless a row names it; only the two custom maximum rows that expect a new maximum
        // do.
        std::vector<DataSetEnum> newMaximum = {};
    } cases[] = {
        {"training samples", FunctionFinding, RMSE, "data#train_Samples", 6, training},
        {"testing samples", FunctionFinding, RMSE, "data#test_Samples", 3, testing},
        {"the fitness function", FunctionFinding, RMSE, "set_ff#ErrorType", MAE, both},
        {"the fitness function, from custom", FunctionFinding, Custom, "set_ff#ErrorType", RMSE, both},
        {"selection range, with SR", FunctionFinding, AbsoluteComposite, "set_ff#SelectionRange", 10, both},
        {"selection range, hits", FunctionFinding, AbsoluteSimple, "set_ff#SelectionRange", 10, {}},
        {"precision, hits", FunctionFinding, RelativeSimple, "set_ff#Precision", 0.5, both},
        {"precision, RMSE", FunctionFinding, RMSE, "set_ff#Precision", 0.5, {}},
        {"the same precision as text", FunctionFinding, RelativeComposite, "set_ff#Precision", "0.010", {}},
        {"threshold, function finding", FunctionFinding, RMSE, "set_ff#Threshold", 3, {}},
        {"threshold, classification", Classification, ClassRMSE, "set_ff#Threshold", 3, both},
        {"precision, classification", Classification, NumberOfHits, "set_ff#Precision", 0.5, {}},
        {"custom text", FunctionFinding, Custom, "set_ff#CustomFitnessFunction", "return 2;", both},
        {"custom line breaks", FunctionFinding, Custom, "set_ff#CustomFitnessFunction", "return 1;\n// the end", {}},
        {"custom text, RMSE", FunctionFinding, RMSE, "set_ff#CustomFitnessFunction", "return 2;", {}},
        {"custom threshold", FunctionFinding, Custom, "set_ff#Threshold", 3, both},
        {"custom training maximum", FunctionFinding, Custom, "set_ff#CFFTrainMaxFitness", 2000, {}, training},
        {"custom testing maximum", FunctionFinding, Custom, "set_ff#CFFTestMaxFitness", 2000, {}, testing},
        {"custom maximum, RMSE", FunctionFinding, RMSE, "set_ff#CFFTestMaxFitness", 2000, {}},
        {"custom timeout", FunctionFinding, Custom, "set_ff#CFFTimeout", 10, {}},
        {"mutation", FunctionFinding, RelativeComposite, "set_gop#Mutation", 0.3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run for each case, so that no change carries over into the next one.
        const std::shared_ptr<::Run> run = scoredRun(c.category, c.errorType);
        const ScoringBases before = ScoringBasesOf(*run);
        // With nothing changed yet, both answers must be empty. Otherwise a set reported below
        // could not be put down to the parameter under test.
        ASSERT_EQ(SetsOfNewBasis(*run, before), std::vector<DataSetEnum>{});
        ASSERT_EQ(SetsOfNewMaximum(*run, before), std::vector<DataSetEnum>{});
        // The key joins section and name with "#", where putValue takes them apart. For "custom
        // training maximum" the value goes from 1000 to 2000: the basis answer stays empty and the
        // maximum answer names the training set alone.
        SetParameter(QString::fromLatin1(c.key), c.value, *run);
        EXPECT_EQ(SetsOfNewBasis(*run, before), c.changed);
        EXPECT_EQ(SetsOfNewMaximum(*run, before), c.newMaximum);
    }
}

// The same run is moved through three states, each building on the one before, so the order of the
// steps matters.
TEST(ScoringBasisRulesTest, TheTestingSetIsScoredWhenTheRunHasOneAndATimeSeriesTestsItsPredictions)
{
    // tsIsTesting is 0 here and the testing set is scored all the same: outside time series the
    // flag has no say.
    const std::shared_ptr<::Run> run = scoredRun(0, RMSE);
    EXPECT_EQ(ScoredSets(*run), (std::vector<DataSetEnum>{dsTrainingSet, dsTestingSet}));
    // Now the flag counts. Its 0 takes the testing set out although the run still holds one, and
    // setting it to 1 below brings the set back.
    putValue(*run, "set_gen", "ProblemCategory", static_cast<std::int32_t>(TimeSeries), vbInteger);
    EXPECT_EQ(ScoredSets(*run), std::vector<DataSetEnum>{dsTrainingSet});
    putValue(*run, "set_gen", "tsIsTesting", 1, vbInteger);
    EXPECT_EQ(ScoredSets(*run), (std::vector<DataSetEnum>{dsTrainingSet, dsTestingSet}));

    // This run is given a training set only, so the testing set is missing for lack of data and
    // not because of a flag.
    const std::shared_ptr<::Run> trainingOnly = makeRun(6, 3);
    trainingOnly->SetDataSet(std::make_shared<FakeDataSet>(std::vector<std::vector<double>>{{1}, {2}}), dsTrainingSet);
    EXPECT_EQ(ScoredSets(*trainingOnly), std::vector<DataSetEnum>{dsTrainingSet});
}

// What the current model's last evaluation counted on a set goes with its figures there; a change
// that does not reach the current model leaves it.
TEST(ScoringBasisRulesTest, WhatTheCurrentModelsLastEvaluationCountedGoesWithItsFigures)
{
    // Both passes use the same two models and the same stored counts; only the model that the
    // change reaches differs.
    for (const bool currentReached : {true, false}) {
        SCOPED_TRACE(currentReached ? "the current model reached" : "another model reached");
        const std::shared_ptr<::Run> run = scoredRun(0, RelativeComposite);
        for (int m = 1; m <= 2; ++m) {
            const std::shared_ptr<Model> model = makeModel(run, std::vector<std::int32_t>(39, -1));
            // Model 1 gets 100 for training and 50 for testing, model 2 gets 200 and 100, so a
            // figure found on the wrong model shows.
            model->SetTrainingFitness(100 * m);
            model->SetTestingFitness(50 * m);
            run->RunModels()->Add(model);
        }
        // Models are numbered from 1: this is the model that Item(1) returns below.
        run->RunModels()->SetModelCurrent(1);
        // Counts of both sets are stored, so that the checks can tell clearing the training set's
        // counts from clearing them all.
        for (const char* key : {"train_CalcErrors", "train_Outliers", "train_TP", "test_CalcErrors", "test_Outliers"})
            putValue(*run, "results_status", key, 3, 28);
        // Kept as a reference because the predicate below tells models apart by address; a copy
        // would match none of them.
        const Model& current = *run->RunModels()->CurrentModel();
        // The comparison with currentReached turns the choice round: when true it picks the
        // current model alone, when false every model but the current one, here model 2. Only the
        // training set is passed, so testing figures must stay as they are.
        SetFiguresOfNewBasis(*run, {dsTrainingSet},
                             [&](const Model& pModel) { return (&pModel == &current) == currentReached; });

        // A cleared count reads as "--", not as 0 or an empty text; an untouched one still reads
        // as the 3 stored above.
        const QString gone = currentReached ? QStringLiteral("--") : QStringLiteral("3");
        EXPECT_EQ(valueOf(*run, "results_status#train_CalcErrors").toString(), gone);
        EXPECT_EQ(valueOf(*run, "results_status#train_Outliers").toString(), gone);
        EXPECT_EQ(valueOf(*run, "results_status#train_TP").toString(), gone);
        EXPECT_EQ(valueOf(*run, "results_status#test_CalcErrors").toString(), "3");
        EXPECT_EQ(valueOf(*run, "results_status#test_Outliers").toString(), "3");
        // First pass: model 1 loses its 100 and model 2 keeps 200. Second pass: model 1 keeps 100
        // and model 2 loses its 200.
        EXPECT_EQ(run->RunModels()->Item(1)->TrainingFitness(), currentReached ? NoValue : 100);
        EXPECT_EQ(run->RunModels()->Item(2)->TrainingFitness(), currentReached ? 200 : NoValue);
        EXPECT_EQ(run->RunModels()->Item(1)->TestingFitness(), 50);
    }
}
