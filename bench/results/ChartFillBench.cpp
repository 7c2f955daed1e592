// Paging through a large results grid: every refill charts the next window of 500 rows of a
// 100,000-row grid, as the results panel does when the user pages. Target: under 20 ms a refill.
#include "results/ChartControl.h"
#include "results/SharedChartFunctions.h"
#include "results/TextGrid.h"

#include "shell/core/AppSettings.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int GridRows = 100'001;  // header and 100,000 samples
constexpr int Window = 500;

// Row number, target, model output and residual as the results grid shows them; every 97th
// output is "ERROR".
const TextGrid& resultsGrid()
{
    static const TextGrid grid = [] {
        TextGrid g(GridRows, 4);
        const QLocale locale;
        for (int r = 1; r < GridRows; ++r) {
            const double target = std::sin(r / 50.0) * 100;
            const double model = target + std::cos(r / 7.0);
            g.SetTextMatrix(r, 0, QString::number(r));
            g.SetTextMatrix(r, 1, locale.toString(target, 'g', 15));
            g.SetTextMatrix(r, 2, r % 97 == 0 ? QStringLiteral("ERROR") : locale.toString(model, 'g', 15));
            g.SetTextMatrix(r, 3, locale.toString(std::abs(model - target), 'g', 15));
        }
        return g;
    }();
    return grid;
}

// Program settings that cap the results chart at one window.
const shell::AppSettings& settings()
{
    static const shell::AppSettings loaded = [] {
        const QTemporaryDir dir;
        QFile file(dir.filePath("app.xml"));
        file.open(QIODevice::WriteOnly);
        file.write("<appsettings><setting name='MaxDataChartItems'><item>500</item></setting></appsettings>");
        file.close();
        return shell::AppSettings::load(file.fileName());
    }();
    return loaded;
}

// One page further down the grid, back to the top after the last one.
void nextPage(TextGrid& grid)
{
    const int next = grid.TopRow() + Window;
    grid.SetTopRow(next < GridRows ? next : 1);
}

void refill(TextGrid& grid, ChartData& chart)
{
    nextPage(grid);
    int first = 0;
    int last = 0;
    const SharedChartFunctions fillers(settings());
    fillers.FillResultsChart(grid, chart, {1, 2}, {2, 1}, first, last);
    SharedChartFunctions::SetValueAxisScale(chart);
    benchmark::DoNotOptimize(last);
}

// The chart's points alone.
void BM_RefillWindow(benchmark::State& state)
{
    TextGrid grid = resultsGrid();
    ChartData chart;
    for (auto _ : state)
        refill(grid, chart);
    state.SetLabel("500 of 100,000 rows, 2 columns");
}
BENCHMARK(BM_RefillWindow)->Unit(benchmark::kMillisecond);

// The points and the drawn series of the chart control.
void BM_RefillAndRedrawWindow(benchmark::State& state)
{
    TextGrid grid = resultsGrid();
    ChartControl control;
    control.resize(800, 500);
    for (auto _ : state) {
        refill(grid, control.Data());
        benchmark::DoNotOptimize(control.DrawnChart());
    }
    state.SetLabel("500 of 100,000 rows, 2 columns, series rebuilt");
}
BENCHMARK(BM_RefillAndRedrawWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
