/*
 * Turns the engine's progress reports into the label texts and chart points of an evolution, and
 * writes them into the run's parameters at the end. Start resets the state, InitReport and
 * GenerationReport feed it, TestEnd adds the testing figures and Save stores the lot. Figures are
 * kept as texts, already formatted, so a change of best fitness is judged on what is shown. Each
 * plotted report adds one value to three parallel series, and chartText later writes those as
 * markup.
 */
#include "runcontrol/EvolutionFigures.h"

#include "runcontrol/ChartLaps.h"
#include "runcontrol/ChartText.h"
#include "runcontrol/EvolutionSeries.h"
#include "runcontrol/RunParameters.h"
#include "runcontrol/RunTexts.h"

#include "datasets/LocaleNumber.h"
#include "shell/core/NumberEntry.h"
#include "shell/core/RunSharedFunctions.h"

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"
#include "utilities/IDictionary.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <optional>

namespace runcontrol {

namespace {

// The type code the binding gives a chart's state.
constexpr std::int32_t ChartStateType = 100;
const QString NotShown = QStringLiteral(" -- ");

// The text a figure label keeps once the panel has laid its labels out.
QString laidOut(const QString& pText)
{
    // Exactly one leading space, whatever came in: " -- " becomes " --", and an empty text becomes
    // a single space.
    return QLatin1Char(' ') + pText.trimmed();
}

QString valueText(double pValue)
{
    return shell::ValueText(NumberText(pValue));
}

QString fitnessText(double pValue)
{
    return shell::FitnessText(NumberText(pValue));
}

// An empty parameter counts as yes, so the chart is off only when a value is present and does not
// read as a set flag.
bool showsChart(Run& pRun)
{
    return ParameterText(QStringLiteral("run_status#PlotChart"), pRun).isEmpty() ||
           ParameterFlag(QStringLiteral("run_status#PlotChart"), pRun);
}

// A testing set alone is not enough for a time series, whose testing can be switched off with "0".
// Another value there, or an empty one, still counts as tested.
bool hasTestingFigures(Run& pRun)
{
    return pRun.GetDataSet(dsTestingSet) != nullptr &&
           !(pRun.ProblemCategory() == TimeSeries &&
             ParameterText(QStringLiteral("set_gen#tsIsTesting"), pRun) == QLatin1String("0"));
}

void store(IDictionary& pParameters, const char* pNamespace, const char* pElement, const QVariant& pValue,
           std::int32_t pType)
{
    const ::Key key{QLatin1String(pNamespace), QLatin1String(pElement)};
    const Quantity quantity{pValue, pType};
    // SetValue takes no key and works on the item that Find has just located, so nothing may touch
    // the dictionary between the two calls.
    if (pParameters.Find(key))
        pParameters.SetValue(quantity);
    else
        pParameters.Add(key, quantity);
}

}  // namespace

// Needs a run with a current model, since the model is read without a null check; Start tests the
// model count first.
CurrentModelFigures CurrentModelFiguresOf(Run& pRun)
{
    const std::shared_ptr<Model> current = pRun.RunModels()->CurrentModel();
    // An error count that is not a number reads as 0, which means no failure.
    auto failed = [&](const QString& pKey) { return NumberIn(ParameterText(pKey, pRun)).value_or(0) > 0; };
    CurrentModelFigures figures;
    figures.trainingFailed = failed(QStringLiteral("results_status#train_CalcErrors"));
    figures.trainingFitness = figures.trainingFailed ? QStringLiteral(" --") : valueText(current->TrainingFitness());
    figures.trainingRSquare = figures.trainingFailed ? QStringLiteral(" --") : fitnessText(current->TrainingRSquare());
    const bool testingFailed = failed(QStringLiteral("results_status#test_CalcErrors"));
    figures.testingFitness = testingFailed ? QStringLiteral(" --") : valueText(current->TestingFitness());
    figures.testingRSquare = testingFailed ? QStringLiteral(" --") : fitnessText(current->TestingRSquare());
    // The maximum is shown even when the testing calculation failed; only fitness and R-square
    // turn into dashes.
    figures.testingMaxFitness = valueText(current->TestingFitnessMax());
    return figures;
}

// Without a testing set the text passed in is kept. With one, a negative maximum gives dashes,
// while a maximum of 0 is still shown as a number.
QString TestingMaximumText(Run& pRun, const QString& pShown)
{
    if (pRun.GetDataSet(dsTestingSet) == nullptr)
        return pShown;
    const double maximum = pRun.MaxFitness(dsTestingSet);
    return maximum < 0 ? QStringLiteral(" --") : NumberText(maximum);
}

// With pRestart the shown texts of the previous evolution stay until new reports replace them; the
// counters, the change record, the confusion cells and the chart start afresh in both cases.
void EvolutionFigures::Start(Run& pRun, bool pRestart)
{
    // While this is set, setBestFitnessText stores the text but records no change.
    initialPhase_ = true;
    initialTries_ = 0;
    // A restart of a chain finds the figures of the run before it.
    if (!pRestart)
        generation_ = bestFitness_ = averageFitness_ = rSquare_ = maxFitness_ = NotShown;
    changedGeneration_ = QStringLiteral("0");
    changeTime_ = QDateTime::currentDateTime();
    classification_ = pRun.ProblemCategory() == Classification;
    confusion_.fill(QStringLiteral("--"));
    // Computed here once because TestEnd gets no run to ask; without a testing set it is 0.
    testingMaximum_ = pRun.GetDataSet(dsTestingSet) != nullptr ? pRun.MaxFitness(dsTestingSet) : 0;
    // The testing figures the panel shows of the run at rest: its current model's, or none.
    if (!pRestart)
        testFitness_ = testRSquare_ = testMaxFitness_ = QString();
    if (!pRestart && pRun.RunModels()->count() > 0) {
        const CurrentModelFigures current = CurrentModelFiguresOf(pRun);
        // A best fitness that the evolution does not change is no change.
        bestFitness_ = laidOut(current.trainingFitness);
        testFitness_ = current.testingFitness;
        testRSquare_ = current.testingRSquare;
        testMaxFitness_ = TestingMaximumText(pRun, current.testingMaxFitness);
    }
    // Kept twice: as text for the chart's left axis and as a float for the series drawn on the
    // fitness scale.
    const double maximum = pRun.MaxFitness(dsTrainingSet);
    chartMaximum_ = NumberText(maximum);
    seriesMaximum_ = static_cast<float>(maximum);
    series_ = {};
    drawPoints_ = 0;
    lapHeld_ = false;
    showChart_ = showsChart(pRun);
}

// Until a population with some fitness turns up, the generation label counts the attempts. Three
// reports with a best of 0 show " 1", " 2" and " 3"; a fourth with a best of 12.5 shows " 0" and
// gives the chart its first point.
void EvolutionFigures::InitReport(double pBest, double pAverage, double pRSquare, double pMaxFitness,
                                  const std::array<std::int32_t, 4>& pConfusion)
{
    ++initialTries_;
    generation_ = QStringLiteral(" %1").arg(initialTries_);
    averageFitness_ = LiveText(pAverage);
    setBestFitnessText(QLatin1Char(' ') + valueText(pBest));
    rSquare_ = QLatin1Char(' ') + fitnessText(pRSquare);
    maxFitness_ = LiveText(pMaxFitness);
    if (classification_)
        for (size_t i = 0; i < confusion_.size(); ++i)
            confusion_[i] = QString::number(pConfusion[i]);
    // A best fitness of 0 means another attempt may follow, so nothing is plotted and the change
    // time stays as it was.
    if (pBest > 0) {
        generation_ = QStringLiteral(" 0");
        changedGeneration_ = QStringLiteral(" 0");
        changeTime_ = QDateTime::currentDateTime();
        if (showChart_)
            plot(pBest, pAverage, pRSquare);
    }
}

void EvolutionFigures::GenerationReport(std::int32_t pGeneration, double pBest, double pAverage, double pRSquare,
                                        double pMaxFitness, const std::array<std::int32_t, 4>& pConfusion)
{
    // This and the generation text must be set before setBestFitnessText, which records changes
    // only outside the initial phase and copies generation_ as the generation of the change.
    initialPhase_ = false;
    generation_ = QStringLiteral(" %1").arg(pGeneration);
    setBestFitnessText(LiveText(pBest));
    maxFitness_ = LiveText(pMaxFitness);
    averageFitness_ = LiveText(pAverage);
    // NaN, infinity and negative values have no usable R-square to show. A value of -1 reads as
    // UNDEFINED here, while plot draws it at 0.
    rSquare_ = std::isfinite(pRSquare) && pRSquare >= 0 ? LiveText(pRSquare) : QStringLiteral(" UNDEFINED");
    if (classification_)
        for (size_t i = 0; i < confusion_.size(); ++i)
            confusion_[i] = QString::number(pConfusion[i]);
    if (showChart_)
        plot(pBest, pAverage, pRSquare);
}

// The maximum shown is the one Start computed for the testing set, not a value from the engine.
void EvolutionFigures::TestEnd(double pFitness, double pRSquare)
{
    testFitness_ = valueText(pFitness);
    testRSquare_ = fitnessText(pRSquare);
    testMaxFitness_ = LiveText(testingMaximum_);
}

QString EvolutionFigures::ChangeTime() const
{
    return GeneralDateText(changeTime_);
}

// Compares the formatted texts, so an improvement too small to alter the shown digits does not
// count as a change. The generation and time of the change move only after the initial phase.
void EvolutionFigures::setBestFitnessText(const QString& pText)
{
    if (bestFitness_ == pText)
        return;
    bestFitness_ = pText;
    if (initialPhase_)
        return;
    changedGeneration_ = generation_.trimmed();
    changeTime_ = QDateTime::currentDateTime();
}

// One point a series; an R-square below 0 is plotted as 0.
void EvolutionFigures::plot(double pBest, double pAverage, double pRSquare)
{
    addPoint(series_[0], static_cast<float>(pBest));
    addPoint(series_[1], static_cast<float>(pAverage));
    addPoint(series_[2], static_cast<float>(pRSquare < 0 ? 0 : pRSquare));
    countDrawPoint();
}

// The chart's laps.
void EvolutionFigures::addPoint(Series& pSeries, float pValue)
{
    const ChartLaps::PointStep step = ChartLaps::StepFor(pSeries.current, pSeries.held);
    // The series cannot take the point yet: it is parked in the single held slot and current does
    // not move, so the arrays stay as they are.
    if (step == ChartLaps::PointStep::Hold) {
        pSeries.held = true;
        pSeries.heldValue = pValue;
        return;
    }
    // A new lap writes from index 0 again, and a parked value goes in first. With 5 held and 7
    // arriving, points[0] becomes 5, points[1] becomes 7 and current ends at 2.
    if (step == ChartLaps::PointStep::OpenLap) {
        pSeries.current = 0;
        if (pSeries.held) {
            pSeries.held = false;
            pSeries.points[static_cast<size_t>(pSeries.current++)] = pSeries.heldValue;
        }
    }
    // The index is not checked here; the bound rests on StepFor answering Hold or OpenLap before
    // the array is full.
    pSeries.points[static_cast<size_t>(pSeries.current++)] = pValue;
}

// Runs once per report, after the three series have their point, so that the held state it sees
// belongs to the same report for all of them.
void EvolutionFigures::countDrawPoint()
{
    const bool held = std::any_of(series_.begin(), series_.end(), [](const Series& s) { return s.held; });
    drawPoints_ = ChartLaps::DrawPointsAfter(drawPoints_, held, lapHeld_);
}

QString EvolutionFigures::chartText() const
{
    QString text = QStringLiteral("<chart leftMax='%1' rightMax='1' last='%2'>")
                       .arg(ChartText::escaped(chartMaximum_))
                       .arg(drawPoints_);
    for (size_t i = 0; i < series_.size(); ++i) {
        QStringList values;
        // One count serves the three series, because plot always gives each of them a point
        // together.
        for (std::int32_t j = 0; j < drawPoints_; ++j)
            values << ChartText::singleText(series_[i].points[static_cast<size_t>(j)]);
        const EvolutionSeries::Look& look = EvolutionSeries::Looks[i];
        // Series off the fitness scale use a maximum of 1, matching the rightMax written in the
        // chart tag.
        const float maximum = look.onFitnessScale ? seriesMaximum_ : 1.0f;
        // The name and the maximum go in through one two-argument call, so a percent sign inside
        // the name is not taken for a placeholder.
        text += QStringLiteral("<series ix='%1' cl='%2' vis='-1' name='%3' maxval='%4'>")
                    .arg(i)
                    .arg(look.colour)
                    .arg(ChartText::escaped(QLatin1String(look.name)), ChartText::singleText(maximum));
        text += values.join(QLatin1Char(' ')) + QStringLiteral("</series> ");
    }
    return text + QStringLiteral("</chart>");
}

// Writes to the run's parameter dictionary only; putting the run on disk is left to the caller.
void EvolutionFigures::Save(Run& pRun, std::int32_t pCondition, const QString& pStopText) const
{
    IDictionary& parameters = *pRun.Parameters();
    constexpr std::int32_t Text = vbString;
    const bool tested = hasTestingFigures(pRun);
    // For a run without testing figures the held texts are ignored and dashes are stored, so
    // leftovers of an earlier state do not get into the parameters.
    auto testing = [&](const QString& pText) { return tested ? laidOut(pText) : QStringLiteral(" --"); };
    store(parameters, "run_status", "BestOfRunTrainFitness", laidOut(bestFitness_), Text);
    store(parameters, "run_status", "BestOfRunTrainRsquare", laidOut(rSquare_), Text);
    store(parameters, "set_calc", "train_MaxFitness", laidOut(maxFitness_), Text);
    store(parameters, "run_status", "BestOfRunTestFitness", testing(testFitness_), Text);
    store(parameters, "run_status", "BestOfRunTestRsquare", testing(testRSquare_), Text);
    store(parameters, "set_calc", "test_MaxFitness", testing(testMaxFitness_), Text);
    store(parameters, "run_status", "EvolveUntil", QString::number(pCondition), vbInteger);
    // A stop value that is no number is not written, as the panel writes none.
    if (const std::optional<double> stop = shell::enteredNumber(pStopText, LocaleNumber()))
        store(parameters, "run_status", "StopValue", *stop, vbDouble);
    store(parameters, "run_status", "Generation", laidOut(generation_), Text);
    store(parameters, "run_status", "AverageFitness", laidOut(averageFitness_), Text);
    store(parameters, "run_status", "BestFitness", laidOut(bestFitness_), Text);
    store(parameters, "run_status", "RSquare", laidOut(rSquare_), Text);
    // Without models, or for a run that Start did not find to be a classification, the four cells
    // are stored as dashes.
    const bool confusion = pRun.HasModels() && classification_;
    // The names stand in the index order of confusion_, so reordering one side would mislabel the
    // counts.
    const char* cells[] = {"train_TP", "train_FN", "train_FP", "train_TN"};
    for (size_t i = 0; i < confusion_.size(); ++i)
        store(parameters, "results_status", cells[i], confusion ? confusion_[i].trimmed() : QStringLiteral("--"), Text);
    store(parameters, "run_status", "ChangedGen", laidOut(changedGeneration_), Text);
    store(parameters, "run_status", "ChangeTime", laidOut(ChangeTime()), Text);
    store(parameters, "run_status", "PlotChart", showChart_ ? QStringLiteral("1") : QStringLiteral("0"), vbBoolean);
    // Reads the flag and writes it back as "1" or "0", which gives it an explicit value and type
    // even if it was not set before.
    store(parameters, "run_status", "BackupOnChange",
          ParameterFlag(QStringLiteral("run_status#BackupOnChange"), pRun) ? QStringLiteral("1") : QStringLiteral("0"),
          vbBoolean);
    store(parameters, "run_status", "RTData", chartText(), ChartStateType);
}

}  // namespace runcontrol
