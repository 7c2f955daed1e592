// A data set of 100,000 samples and 20 columns in the program's grid, offscreen: the time from an
// empty grid to its first painted frame, and dragging the scroll bar from top to bottom in 100
// steps, each painted. Both count the cells that the grid asks for. Then a results grid of
// 100,000 rows and 6 columns filled cell by cell and shown, filled before and while it is shown.
#include "LargeDataFile.h"

#include <grid/DataSetCellSource.h>
#include <grid/FlexGridView.h>

#include <datasets/InMemorySet.h>

#include <QCoreApplication>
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
    const long screen =
        static_cast<long>(view->viewport()->height() / view->verticalHeader()->defaultSectionSize() + 1) *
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

// Fills 100,000 rows of 6 columns (a row number and five numbers) and shows the first frame, in
// a grid not shown yet and in a shown one.
void BM_FillAndShow(benchmark::State& state)
{
    constexpr int Rows = 100000;
    constexpr int Cols = 6;
    const bool shownFirst = state.range(0) != 0;
    for (auto _ : state) {
        FlexGridView view;
        view.resize(1200, 800);
        if (shownFirst) {
            view.show();
            paint(view);
        }
        view.SetRows(Rows + 1);
        view.SetCols(Cols + 1);
        for (int col = 1; col <= Cols; ++col)
            view.SetTextMatrix(0, col, QStringLiteral("Column %1").arg(col));
        for (int row = 1; row <= Rows; ++row) {
            view.SetTextMatrix(row, 0, QString::number(row));
            for (int col = 1; col <= Cols; ++col)
                view.SetTextMatrix(row, col, QString::number(row * 0.001 + col, 'g', 15));
        }
        view.show();
        paint(view);
        state.PauseTiming();
        view.hide();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(Rows) * Cols;
}

}  // namespace

BENCHMARK(BM_OpenFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragScrollBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAndShow)->ArgName("shown_first")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
