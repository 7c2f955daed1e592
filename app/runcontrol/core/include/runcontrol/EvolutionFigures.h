#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class Run;

namespace runcontrol {

// The figures of a run's current model as the panel shows them at rest; " --" for those that
// failed to compute.
struct CurrentModelFigures {
    bool trainingFailed = false;
    QString trainingFitness;
    QString trainingRSquare;
    QString testingFitness;
    QString testingRSquare;
    QString testingMaxFitness;
};
// The run has models.
CurrentModelFigures CurrentModelFiguresOf(Run& pRun);
// The testing maximum fitness shown for a run with a testing set: the run's, " --" when below 0;
// pShown for a run without one.
QString TestingMaximumText(Run& pRun, const QString& pShown);

// The figures of an evolution as the run panel shows them and keeps them in the run's parameters
// when the evolution ends (run_status, set_calc and results_status): the generation, the best and
// average fitness, the R-square, the maximum fitness, the confusion matrix, the generation of the
// last change of the best fitness, the best of run on training and testing, and the live chart's
// state. The command that evolves without a window keeps them through this class, so that its run
// file holds what the panel's would; the panel shows the texts it keeps.
class EvolutionFigures {
public:
    // A run starts, the first of a chain or a restart: the testing figures are at first those the
    // panel shows of the run at rest (kept when no testing pass runs), the chart starts afresh
    // with the run's maximum fitness.
    void Start(Run& pRun, bool pRestart);
    // One attempt at an initial population.
    void InitReport(double pBest, double pAverage, double pRSquare, double pMaxFitness,
                    const std::array<std::int32_t, 4>& pConfusion);
    // One generation.
    void GenerationReport(std::int32_t pGeneration, double pBest, double pAverage, double pRSquare, double pMaxFitness,
                          const std::array<std::int32_t, 4>& pConfusion);
    // The testing pass of the best model.
    void TestEnd(double pFitness, double pRSquare);

    // The texts as the panel shows them while the evolution runs.
    const QString& Generation() const { return generation_; }
    const QString& BestFitness() const { return bestFitness_; }
    const QString& AverageFitness() const { return averageFitness_; }
    const QString& RSquare() const { return rSquare_; }
    const QString& MaxFitness() const { return maxFitness_; }
    const QString& ChangedGeneration() const { return changedGeneration_; }
    QString ChangeTime() const;
    // The cells TP, FN, FP and TN; "--" until a classification run reports them.
    const std::array<QString, 4>& Confusion() const { return confusion_; }
    const QString& TestFitness() const { return testFitness_; }
    const QString& TestRSquare() const { return testRSquare_; }
    const QString& TestMaxFitness() const { return testMaxFitness_; }
    // The attempts at an initial population reported since the start.
    std::int32_t InitialTries() const { return initialTries_; }

    // Writes the figures, the stop condition (the list index) and its value's text, and the chart
    // settings into the run's parameters as the panel saves them at the end of an evolution; keys
    // the run lacks are added in the panel's order.
    void Save(Run& pRun, std::int32_t pCondition, const QString& pStopText) const;

private:
    struct Series {
        std::array<float, 501> points{};
        std::int32_t current = 0;
        bool held = false;
        float heldValue = 0;
    };
    void plot(double pBest, double pAverage, double pRSquare);
    void addPoint(Series& pSeries, float pValue);
    void countDrawPoint();
    QString chartText() const;
    void setBestFitnessText(const QString& pText);

    bool initialPhase_ = true;
    std::int32_t initialTries_ = 0;
    QString generation_;
    QString bestFitness_;
    QString averageFitness_;
    QString rSquare_;
    QString maxFitness_;
    QString changedGeneration_;
    QDateTime changeTime_ = QDateTime::currentDateTime();
    std::array<QString, 4> confusion_;
    bool classification_ = false;
    QString testFitness_;
    QString testRSquare_;
    QString testMaxFitness_;
    double testingMaximum_ = 0;
    QString chartMaximum_;
    float seriesMaximum_ = 0;
    std::array<Series, 3> series_;
    std::int32_t drawPoints_ = 0;
    bool lapHeld_ = false;
    bool showChart_ = true;
};

}  // namespace runcontrol
