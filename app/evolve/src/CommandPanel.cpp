/*
 * Turns the evolution driver's callbacks into kept figures, progress on standard error and a stop
 * flag. Each generation's update stores its numbers in the fields and then calls the shared
 * progress writer, which limits how often lines appear and picks a bar or a plain line. The end of
 * a run forces a last report and adds its generations to the total of the chain. The owner calls
 * FinishProgress afterwards to close a line still open on the terminal.
 */
#include "CommandPanel.h"

#include "StopSignals.h"

#include "runcontrol/StopCondition.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace evolvecommand {

namespace {

constexpr qint64 ReportEveryMs = 1000;
constexpr int BarWidth = 20;

QString figure(double pValue)
{
    return std::isfinite(pValue) ? QString::number(pValue, 'g', 6) : QStringLiteral("undefined");
}

}  // namespace

CommandPanel::CommandPanel(std::int32_t pCondition, double pStopValue, runcontrol::ComplexityIncrease& pIncrease,
                           bool pQuiet)
    : condition_(pCondition),
      stopValue_(pStopValue),
      increase_(pIncrease),
      quiet_(pQuiet),
      terminal_(::isatty(STDERR_FILENO) == 1)
{
    sinceStart_.start();
}

bool CommandPanel::Stopped() const
{
    return StopSignals::Received() != 0;
}

void CommandPanel::InitUpdateScreen(double pMelhorFitness, double pAverageFitness, double pRSquare, double pFitnessMax,
                                    std::int32_t, std::int32_t pTP, std::int32_t pFN, std::int32_t pFP,
                                    std::int32_t pTN, std::int32_t& pCancel)
{
    figures_.InitReport(pMelhorFitness, pAverageFitness, pRSquare, pFitnessMax, {pTP, pFN, pFP, pTN});
    // The driver gets 0 once a stop signal has arrived and 1 otherwise, the same values as
    // pContinue in EvolUpdateScreen.
    pCancel = Stopped() ? 0 : 1;
}

void CommandPanel::EvolUpdateScreen(double pMelhorFitness, double pAverageFitness, double pRSquare, double pFitnessMax,
                                    std::int32_t pGeneration, std::int32_t pTP, std::int32_t pFN, std::int32_t pFP,
                                    std::int32_t pTN, std::int32_t& pContinue)
{
    figures_.GenerationReport(pGeneration, pMelhorFitness, pAverageFitness, pRSquare, pFitnessMax,
                              {pTP, pFN, pFP, pTN});
    lastGeneration_ = pGeneration;
    best_ = pMelhorFitness;
    rSquare_ = pRSquare;
    maxFitness_ = pFitnessMax;
    // The fields above must be set first, since report takes its numbers from them and not from
    // arguments.
    report(false);
    increase_.RecordBest(pMelhorFitness);
    pContinue = Stopped() ? 0 : 1;
    increase_.CountReport(pContinue);
}

void CommandPanel::TestUpdateScreen(std::int32_t, std::int32_t& pContinue)
{
    // The testing pass of the best model runs to its end, as the panel's does unless cancelled.
    pContinue = -1;
}

void CommandPanel::TestEnd(double pFitness, double pRSquare, double)
{
    figures_.TestEnd(pFitness, pRSquare);
}

void CommandPanel::EndRun()
{
    // Must come before the reset below: the bar is computed from lastGeneration_, which would
    // already be 0. Runs of 500 and 300 generations leave generationsBefore_ at 800.
    report(true);
    generationsBefore_ += lastGeneration_;
    lastGeneration_ = 0;
}

void CommandPanel::FinishProgress()
{
    // The flag makes a second call write nothing, and no empty line appears in quiet mode or in a
    // file.
    if (lineOpen_)
        std::fputc('\n', stderr);
    lineOpen_ = false;
}

void CommandPanel::report(bool pFinal)
{
    if (quiet_)
        return;
    const qint64 now = sinceStart_.elapsed();
    // lastReportMs_ is empty until the first report, which therefore passes at once. After a
    // report at 1200 ms, the next ordinary one appears at 2200 ms or later.
    if (!pFinal && lastReportMs_ && now - *lastReportMs_ < ReportEveryMs)
        return;
    // A final report falling in the same millisecond as the last one is dropped; otherwise it
    // ignores the one-second limit.
    if (pFinal && lastReportMs_ && *lastReportMs_ == now)
        return;
    lastReportMs_ = now;
    // The floor of one millisecond keeps the rate below from dividing by zero.
    const double seconds = std::max<double>(static_cast<double>(now) / 1000.0, 1e-3);
    const std::int64_t generations = Generations();
    QString line = QStringLiteral("generation %1  best fitness %2  R-square %3  %4 generations/s")
                       .arg(generations)
                       .arg(figure(best_), figure(rSquare_))
                       .arg(static_cast<double>(generations) / seconds, 0, 'f', 1);
    if (!terminal_) {
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    // How far the stop condition is reached.
    double done = 0;
    // With a stop value of 1000, generation 250 gives 0.25: five of the 20 cells and 25%. A stop
    // value of zero or less counts as reached for generations and fitness, but as 0 for R-square.
    switch (condition_) {
    case runcontrol::scGenerationNumber:
        done = stopValue_ > 0 ? static_cast<double>(lastGeneration_) / stopValue_ : 1;
        break;
    case runcontrol::scFitness:
        done = stopValue_ > 0 ? best_ / stopValue_ : 1;
        break;
    case runcontrol::scRSquare:
        done = stopValue_ > 0 && std::isfinite(rSquare_) ? rSquare_ / stopValue_ : 0;
        break;
    default:
        done = maxFitness_ > 0 ? best_ / maxFitness_ : 0;
        break;
    }
    // A non-finite ratio becomes 0 and the rest is held to 0..1, so neither QString below gets a
    // negative length.
    done = std::clamp(std::isfinite(done) ? done : 0.0, 0.0, 1.0);
    const int filled = static_cast<int>(std::lround(done * BarWidth));
    // The cells are rounded but the percentage is cut off: 0.999 fills all 20 cells and still
    // shows 99%.
    const QString bar = QStringLiteral("[%1%2] %3% ")
                            .arg(QString(filled, u'#'), QString(BarWidth - filled, u'.'))
                            .arg(static_cast<int>(done * 100), 3);
    // The carriage return overwrites the previous line, and the escape sequence erases what a
    // longer one left to the right.
    std::fprintf(stderr, "\r%s%s\x1b[K", bar.toLocal8Bit().constData(), line.toLocal8Bit().constData());
    std::fflush(stderr);
    lineOpen_ = true;
}

}  // namespace evolvecommand
