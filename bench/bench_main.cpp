// Benchmarks of the hot paths: run `build/bench/veltrim_bench`.
#include "session/simulator.hpp"
#include "nmea/emission.hpp"

#include <benchmark/benchmark.h>

using namespace veltrim;

// A run a minute old: waypoint, current and every variation on.
static void sailForAMinute(VirtualScheduler& scheduler, Simulator& sim) {
    sim.FormCreate();
    sim.param.ChkB_HDG.setChecked(true);
    sim.BtCalCClick();
    scheduler.advance(60000);
}

// One tick of physics (Boat::step) in steady state.
static void BM_Tick(benchmark::State& state) {
    VirtualScheduler scheduler;
    Simulator sim(scheduler);
    sailForAMinute(scheduler, sim);
    StepInputs in;
    in.windSpeedVaries = in.windDirectionVaries = in.headingVaries = true;
    for (auto _ : state) {
        sim.boat.step(in);
        benchmark::DoNotOptimize(sim.st.headingTrue);
    }
}
BENCHMARK(BM_Tick);

// The whole tick of a run: physics, read-outs, the rose's arrows.
static void BM_SessionTick(benchmark::State& state) {
    VirtualScheduler scheduler;
    Simulator sim(scheduler);
    sailForAMinute(scheduler, sim);
    for (auto _ : state) {
        sim.TimerATTimer();
        benchmark::DoNotOptimize(sim.st.headingTrue);
    }
}
BENCHMARK(BM_SessionTick);

// The three builders with every sentence selected, framed (one emission cycle).
static void BM_Builders(benchmark::State& state) {
    VirtualScheduler scheduler;
    Simulator sim(scheduler);
    ManualClock clock;
    NmeaModule nmea(sim, clock);
    sim.FormCreate();
    sim.BtCalCClick();
    scheduler.advance(30000);
    std::size_t bytes = 0;
    nmea.gen.emit = [&](const std::string& s) { bytes += s.size(); };
    const LocalTime now = clock.now();
    for (auto _ : state) {
        const NavigationSnapshot nav = sim.navigation();
        nmea.gen.BuildDepthHeadingWind(nav, now, 1.5);
        nmea.gen.BuildPosition(nav, now, 1.5);
        nmea.gen.BuildWaypointSpeed(nav, now, 1.5);
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_Builders);
