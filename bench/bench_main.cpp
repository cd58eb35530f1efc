// Benchmarks of the hot paths: run `build/bench/veltrim_bench`.
#include "engine/simulator.hpp"

#include <benchmark/benchmark.h>

using namespace veltrim;

// One main tick in steady state, waypoint, current and variations on.
static void BM_Tick(benchmark::State& state) {
    VirtualScheduler scheduler;
    Simulator sim(scheduler);
    sim.FormCreate();
    sim.param.ChkB_HDG.setChecked(true);
    sim.BtCalCClick();
    scheduler.advance(60000);
    for (auto _ : state) {
        sim.TimerATTimer();
        benchmark::DoNotOptimize(sim.st.headingTrue);
    }
}
BENCHMARK(BM_Tick);
