// The wait dialog offscreen: 100,000 steps of a shown dialog, as a loop over 100,000 samples
// calls them, each letting events run.
#include <shell/frmWait.h>

#include <benchmark/benchmark.h>

namespace {

void BM_Increment(benchmark::State& state)
{
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<shell::frmWait> form;
        shell::ShowWaitForm(form, 0, steps, "Testing", " processed samples.", nullptr);
        form->Init();
        for (int i = 0; i < steps && form->KeepRunning; ++i)
            form->Increment();
        state.PauseTiming();
        shell::CloseWaitForm(form);
        state.ResumeTiming();
    }
    state.counters["steps"] = steps;
    state.counters["us_per_step"] =
        benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Increment)->Arg(100000)->Unit(benchmark::kMillisecond);
