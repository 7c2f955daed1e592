// A data set of 100,000 samples and 20 columns in the program's grid, offscreen: the time from an
// empty grid to its first painted frame, and dragging the scroll bar from top to bottom in 100
// steps, each painted. Both count the cells that the grid asks for.
#include "LargeDataFile.h"

#include <grid/DataSetCellSource.h>
#include <grid/FlexGridView.h>

#include <datasets/InMemorySet.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// The data file parsed once, outside every timing.
std::shared_ptr<InMemorySet> largeSet()
{
    static const std::shared_ptr<InMemorySet> set = [] {
        auto parsed = std::make_shared<InMemorySet>();
        parsed->Parse(largeDataFile(), seComma, false, dsTrainingSet);
        return parsed;
    }();
    return set;
}

// Counts the cells asked of the data set's cells.
class CountingSource : public GridCellSource {
public:
    explicit CountingSource(std::shared_ptr<GridCellSource> cells) : cells_(std::move(cells)) {}
    QString CellText(int row, int col) override
    {
        ++asked;
        return cells_->CellText(row, col);
    }
    long asked = 0;

private:
    std::shared_ptr<GridCellSource> cells_;
};

// Lets the grid paint what is pending, as the window would between two mouse moves.
void paint(FlexGridView&)
{
    QCoreApplication::processEvents();
}

// Shows the set in a new grid and paints its first frame.
std::unique_ptr<FlexGridView> openGrid(const std::shared_ptr<CountingSource>& source, int rows, int cols)
{
    auto view = std::make_unique<FlexGridView>();
    view->resize(1200, 800);
    view->gridModel().SetCellSource(source);
    view->SetRows(rows);
    view->SetCols(cols);
    view->show();
    paint(*view);
    return view;
}

void BM_OpenFirstFrame(benchmark::State& state)
{
    const auto set = largeSet();
    const auto cells = std::make_shared<DataSetCellSource>(set);
    long asked = 0;
    for (auto _ : state) {
        auto source = std::make_shared<CountingSource>(cells);
        auto view = openGrid(source, cells->GridRows(), cells->GridCols());
        asked = source->asked;
        state.PauseTiming();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["cells_asked"] = static_cast<double>(asked);
    state.counters["rows"] = cells->GridRows() - 1;
}

void BM_DragScrollBar(benchmark::State& state)
{
    constexpr int Steps = 100;
    const auto set = largeSet();
    const auto cells = std::make_shared<DataSetCellSource>(set);
    auto source = std::make_shared<CountingSource>(cells);
    const auto view = openGrid(source, cells->GridRows(), cells->GridCols());
    QScrollBar* bar = view->verticalScrollBar();
    const long screen = static_cast<long>(view->viewport()->height() / view->verticalHeader()->defaultSectionSize() + 1) *
                        (view->columnAt(view->viewport()->width() - 1) - view->columnAt(0) + 2);
    long asked = 0;
    double stepMs = 0;
    for (auto _ : state) {
        bar->setValue(0);
        paint(*view);
        source->asked = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int step = 1; step <= Steps; ++step) {
            bar->setValue(static_cast<int>(static_cast<long>(bar->maximum()) * step / Steps));
            paint(*view);
        }
        stepMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / Steps;
        asked = source->asked;
    }
    state.counters["ms_per_step"] = stepMs;
    state.counters["cells_asked"] = static_cast<double>(asked);
    state.counters["screens_asked"] = static_cast<double>(asked) / static_cast<double>(screen);
    state.counters["cells_in_set"] = static_cast<double>(cells->GridRows() - 1) * (cells->GridCols() - 1);
}

}  // namespace

BENCHMARK(BM_OpenFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragScrollBar)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
