/*
 * Builds small time-series runs whose current model is a hand-written gene sequence with a known
 * result. The shape is turned into gene codes, which initialise a model in a freshly created run
 * file. The mode parameters are then set and the run is saved, since the engine reads the file and
 * not the object in memory.
 */
#include "TimeSeriesRuns.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include "testruns/RunFixtures.h"

namespace tsruns {

namespace {

constexpr std::int32_t kMinus = 1;
constexpr std::int32_t kTimes = 2;
constexpr std::int32_t d0 = -1, d1 = -2, d2 = -3;
constexpr int kHeadAndTail = 13;  // head 6, tail 7
constexpr int kDc = 7;
constexpr std::int32_t kFirstConstant = -50000;  // the reference of a gene's constant 0
constexpr int kConstantsPerGene = 3;

std::vector<std::int32_t> codesOf(Shape pShape, bool pConstants)
{
    std::vector<std::int32_t> codes;
    const auto gene = [&](std::vector<std::int32_t> start) {
        // The unused rest of the gene is padded with d0 to the fixed length; the expression ends
        // before it.
        start.resize(kHeadAndTail, d0);
        if (pConstants)
            start.insert(start.end(), kDc, kFirstConstant);
        codes.insert(codes.end(), start.begin(), start.end());
    };
    if (pShape == Shape::Extrapolation) {
        gene({d2});
        // Added to the first gene's d2, this gives d2 + (d2 - d1).
        gene({kMinus, d2, d1});
    } else {
        gene({kTimes, d2, kTimes, d2, d2});
        gene({kMinus, d0, d0});
    }
    // d0 - d0 is zero, so the third gene adds nothing to either shape.
    gene({kMinus, d0, d0});
    return codes;
}

}  // namespace

std::shared_ptr<Run> Runs::make(const SeriesOptions& pOptions)
{
    const std::shared_ptr<Run> run = testruns::createSmallRun(
        dir.filePath(QStringLiteral("series%1.dov").arg(++count_)), {.constants = pOptions.constants,
                                                                     .testingSet = pOptions.heldBack,
                                                                     .timeSeries = true,
                                                                     .seriesValues = pOptions.values});
    const std::shared_ptr<Model> model = run->RunModels()->CreateModel(run);
    const std::vector<std::int32_t> codes = codesOf(pOptions.shape, pOptions.constants);
    if (pOptions.constants)
        model->Init2(run, codes, std::vector<double>(3 * kConstantsPerGene, 0.5));
    else
        model->Init1(run, codes);
    if (pOptions.heldBack) {
        putValue(*run, "set_gen", "tsIsTesting", 1, vbInteger);
        putValue(*run, "set_gen", "tsTestSamples", 4, vbLong);
    }
    run->Save(run->Path(), pwModelsAndParams);
    // Cleared last, so that a test can tell whether the code it exercises changes the run.
    run->SetIsDirty(false);
    return run;
}

void Runs::setParameter(Run& pRun, const char* pNamespace, const char* pElement, const QVariant& pValue,
                        std::int32_t pType)
{
    // The value goes into the run first, because the save writes what the run holds.
    putValue(pRun, pNamespace, pElement, pValue, pType);
    pRun.Save(pRun.Path(), pwParameters);
}

}  // namespace tsruns
