/*
 * Fits the run page to one run: fills captions and shows or hides elements by problem category,
 * parameters, testing set and current model. AdjustRunPage works through the same element ids in
 * several passes, so their order matters: the category sets the layout, the testing set corrects
 * it, and the state of the models has the last word. Some ids are only ever hidden here, so a
 * second call on the same page does not bring them back.
 */
#include "shell/core/RunPage.h"

#include "shell/core/PageElements.h"
#include "shell/core/RunSharedFunctions.h"
#include "shell/core/VariantNumbers.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include <initializer_list>

namespace shell {

namespace {

void hideAll(PageElements& page, std::initializer_list<const char*> ids)
{
    for (const char* id : ids)
        page.Hide(QString::fromLatin1(id));
}

void showAll(PageElements& page, std::initializer_list<const char*> ids)
{
    for (const char* id : ids)
        page.Show(QString::fromLatin1(id));
}

void showIf(PageElements& page, const char* id, bool shown)
{
    shown ? page.Show(QString::fromLatin1(id)) : page.Hide(QString::fromLatin1(id));
}

// Only a value of exactly 1 counts as on; another number, or a value that yields no number, counts
// as off.
bool parameterIsOne(Run& run, const char* key)
{
    const std::optional<double> number = numberOf(GetParameter(QString::fromLatin1(key), run));
    return number && *number == 1;
}

// A change of the scoring basis drops the counts of the current model's last evaluation on a set
// ("--") and scores the model anew there: the figures it holds are shown, "--" for the rest.
bool scoredAnew(Run& run, const char* set)
{
    return GetParameter(QStringLiteral("results_status#%1_CalcErrors").arg(QLatin1String(set)), run).toString() ==
           QLatin1String("--");
}

}  // namespace

void AdjustRunPage(PageElements& pPage, Run& pRun, bool pUsesRandomConstants)
{
    const ProblemCategoryEnum category = pRun.ProblemCategory();
    const bool timeSeries = category == TimeSeries;
    const bool tsTesting = parameterIsOne(pRun, "set_gen#tsIsTesting");

    const QString panel = timeSeries ? QStringLiteral("Predictions") : QStringLiteral("Results");
    const QString warning =
        QStringLiteral("To see the values of all statistical functions, test the model in the %1 panel.").arg(panel);
    // Both warnings get their text on every call, whether or not they end up visible; the model
    // checks further down decide that.
    pPage.Fill(QStringLiteral("train_warn"), warning);
    pPage.Fill(QStringLiteral("test_warn"), warning);
    if (timeSeries) {
        pPage.Fill(QStringLiteral("TrainingFilePathTitle"), QStringLiteral("Time Series:"));
        hideAll(pPage, {"TestingFilePathTitle", "TestingFilePath"});
        pPage.Show(QStringLiteral("TS"));
        showIf(pPage, "TimeSeriesTestingSamples", tsTesting);
    } else {
        pPage.Fill(QStringLiteral("TrainingFilePathTitle"), QStringLiteral("Training File:"));
        showAll(pPage, {"TestingFilePathTitle", "TestingFilePath"});
        pPage.Hide(QStringLiteral("TS"));
    }

    showIf(pPage, "ComplexIncrease", parameterIsOne(pRun, "set_gen#ACIEnabled"));
    showIf(pPage, "NCs", pUsesRandomConstants);

    // Each branch removes the elements of the other kind of problem: the confusion matrices go
    // unless the run classifies, the outlier counts go if it does.
    if (category == Classification)
        hideAll(pPage, {"precision", "selectionrange", "test_adinfotitle", "test_outliers", "test_FFcalce",
                        "train_adinfotitle", "train_outliers", "train_FFcalce"});
    else
        hideAll(pPage, {"train_classification", "train_confmatrix", "test_classification", "test_confmatrix",
                        "roundthreshold"});

    // For a time series the tsIsTesting parameter decides on the testing results; for other
    // categories the presence of a testing set does, which overrides the testing file elements
    // shown above.
    if (timeSeries) {
        if (!tsTesting)
            pPage.Hide(QStringLiteral("TestingResults"));
    } else if (pRun.GetDataSet(dsTestingSet) == nullptr) {
        hideAll(pPage, {"TestingResults", "TestingFilePathTitle", "TestingFilePath"});
    } else {
        showAll(pPage, {"TestingResults", "TestingFilePathTitle", "TestingFilePath"});
    }

    const std::shared_ptr<Models> models = pRun.RunModels();
    if (models && models->count() > 0) {
        const std::shared_ptr<Model> model = models->CurrentModel();
        // An untested model normally loses its training figures, but one that was scored anew
        // keeps them on show. The warning appears in both cases, because not all of its values are
        // known.
        if (!model->IsTested(dsTrainingSet)) {
            if (!scoredAnew(pRun, "train"))
                hideAll(pPage, {"train_ff", "train_classification", "train_confmatrix", "train_outliers",
                                "train_FFcalce", "train_adinfotitle"});
            pPage.Show(QStringLiteral("train_warn"));
        } else {
            pPage.Hide(QStringLiteral("train_warn"));
        }
        if (!model->IsTested(dsTestingSet)) {
            if (!scoredAnew(pRun, "test"))
                hideAll(pPage, {"test_ff", "test_classification", "test_confmatrix", "test_outliers", "test_FFcalce",
                                "test_adinfotitle"});
            pPage.Show(QStringLiteral("test_warn"));
        } else {
            pPage.Hide(QStringLiteral("test_warn"));
        }
    } else {
        // Without models there is nothing to report, so this hides TestingResults even where the
        // testing set had just shown it.
        hideAll(pPage, {"TrainingResults", "TestingResults", "ModelHistoryTitle", "ModelHistory"});
    }
}

}  // namespace shell
