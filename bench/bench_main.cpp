// Benchmarks of the hot paths: run `build/bench/veltrim_bench`.
#include "session/run.hpp"
#include "nmea/ais_encoder.hpp"
#include "nmea/ais_reporter.hpp"
#include "nmea/emission.hpp"
#include "n2k/bus_sender.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>

using namespace veltrim;

// A run a minute old: waypoint, current and every variation on.
static void sailForAMinute(VirtualScheduler& scheduler, Run& sim) {
    sim.create();
    sim.param.ChkB_HDG.setChecked(true);
    sim.start();
    scheduler.advance(60000);
}

// One tick of physics (Boat::step) in steady state.
static void BM_Tick(benchmark::State& state) {
    VirtualScheduler scheduler;
    Run sim(scheduler);
    sailForAMinute(scheduler, sim);
    StepInputs in;
    in.windSpeedVaries = in.windDirectionVaries = in.headingVaries = true;
    for (auto _ : state) {
        sim.boat.step(in);
        benchmark::DoNotOptimize(std::as_const(sim.st.headingTrue));
    }
}
BENCHMARK(BM_Tick);

// A run with route mode engaged, 500 miles from its mark: beating (argument
// 0) to a mark dead to windward in the default half-mile corridor, so that
// she tacks every twenty minutes or so, or reaching (argument 1) with the
// mark 70° off the wind.
static void sailRouteForAMinute(VirtualScheduler& scheduler, Run& sim, double offTheWind) {
    sim.create();
    sim.param.ChkB_HDG.setChecked(true); // the wind and the heading vary, as in BM_Tick
    sim.start();
    const double b = (sim.st.trueWindDirection + offTheWind) * 3.14159265358979323846 / 180;
    const Position here = sim.st.currentPosition;
    Position mark;
    mark.set("Loin", here.lat + 500 * std::cos(b) / 60,
             here.lon + 500 * std::sin(b) / 60 / std::cos(here.lat * 3.14159265358979323846 / 180));
    sim.setRoute(Route{"banc", {mark}});
    sim.engageRoute();
    scheduler.advance(60000);
}

// The skipper's order, worked out once a simulated second in route mode,
// beating (the dearest case: the two boards are worked out again as the
// wind moves); the heading moves a hundredth of a degree between two.
static void BM_SkipperSecond(benchmark::State& state) {
    VirtualScheduler scheduler;
    Run sim(scheduler);
    sailRouteForAMinute(scheduler, sim, 0);
    float nudge = 0.01f;
    for (auto _ : state) {
        sim.st.headingTrue += nudge;
        nudge = -nudge;
        sim.sailRoute();
        benchmark::DoNotOptimize(std::as_const(sim.st.headingTrue));
    }
}
BENCHMARK(BM_SkipperSecond);

// The same tick in AUTO, the heading held and the speed from the polar at
// each tick as the autopilot's driver has them: what route mode adds is the
// difference with BM_TickRouteMode.
static void BM_TickAuto(benchmark::State& state) {
    VirtualScheduler scheduler;
    Run sim(scheduler);
    sailForAMinute(scheduler, sim);
    for (auto _ : state) {
        sim.boat.step(sim.stepInputs());
        benchmark::DoNotOptimize(std::as_const(sim.st.headingTrue));
    }
}
BENCHMARK(BM_TickAuto);

// One tick with route mode engaged, beating, as the drivers run it but
// without the read-outs a window would show: the autopilot's turn step while
// she turns to the skipper's heading, the physics, and once a second the
// skipper. Her tacks (one every twenty minutes or so) take the whole path.
static void BM_TickRouteMode(benchmark::State& state) {
    VirtualScheduler scheduler;
    Run sim(scheduler);
    sailRouteForAMinute(scheduler, sim, 0);
    sim.readOutsShown = false; // as a run without a window has it
    for (auto _ : state) {
        if (sim.manoeuvring()) {
            scheduler.advance(50);
            continue;
        }
        if (sim.headingChangeDriver.enabled()) sim.headingChangeStep();
        const StepResult r = sim.boat.step(sim.stepInputs());
        if (r.newSecond) {
            sim.followRoute();
            sim.sailRoute();
        }
        benchmark::DoNotOptimize(std::as_const(sim.st.headingTrue));
    }
}
BENCHMARK(BM_TickRouteMode);

// The whole tick of a run in route mode, as the tick driver runs it: physics,
// read-outs, the rose, and once a second the skipper; her tacks and turns
// on their own drivers.
static void BM_SessionTickRouteMode(benchmark::State& state) {
    VirtualScheduler scheduler;
    Run sim(scheduler);
    sailRouteForAMinute(scheduler, sim, state.range(0) == 0 ? 0 : 70);
    for (auto _ : state) {
        scheduler.advance(50);
        benchmark::DoNotOptimize(std::as_const(sim.st.headingTrue));
    }
}
BENCHMARK(BM_SessionTickRouteMode)->Arg(0)->Arg(1);


// The whole tick of a run: physics, read-outs, the rose's arrows.
static void BM_SessionTick(benchmark::State& state) {
    VirtualScheduler scheduler;
    Run sim(scheduler);
    sailForAMinute(scheduler, sim);
    for (auto _ : state) {
        sim.tick();
        benchmark::DoNotOptimize(std::as_const(sim.st.headingTrue));
    }
}
BENCHMARK(BM_SessionTick);

// The three builders with every sentence selected, framed (one emission cycle).
static void BM_Builders(benchmark::State& state) {
    VirtualScheduler scheduler;
    Run sim(scheduler);
    ManualClock clock;
    NmeaModule nmea(sim, clock);
    sim.create();
    sim.start();
    scheduler.advance(30000);
    std::size_t bytes = 0;
    nmea.gen.emit = [&](const std::string& s) { bytes += s.size(); };
    const LocalTime now = clock.now();
    for (auto _ : state) {
        const NavigationSnapshot nav = sim.navigation();
        nmea.gen.build(veltrim::SentenceGroup::DepthHeadingWind, nav, now, 1.5);
        nmea.gen.build(veltrim::SentenceGroup::Position, nav, now, 1.5);
        nmea.gen.build(veltrim::SentenceGroup::WaypointSpeed, nav, now, 1.5);
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_Builders);

// One AIS class A position report, from the target to its framed !AIVDM sentence.
static void BM_Ais(benchmark::State& state) {
    AisTarget t;
    t.mmsi = 227006760;
    t.position.lat = -33.512345;
    t.position.lon = 289.745679;
    t.course = 225.4f;
    t.speed = 12.3f;
    t.rateOfTurn = -10;
    std::size_t bytes = 0;
    int second = 0;
    for (auto _ : state) {
        for (const std::string& s : AisSentences(PositionReportA(t, 1, second), 'A', 0)) bytes += s.size();
        second = (second + 1) % 60;
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_Ais);

// A simulated second of 100 targets: each steps, due reports are framed.
static void BM_AisTrafficSecond(benchmark::State& state) {
    std::vector<AisTarget> targets(100);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        AisTarget& t = targets[i];
        t.mmsi = 227000000 + std::uint32_t(i);
        t.name = "CIBLE " + std::to_string(i);
        t.aisClass = i % 3 ? AisClass::A : AisClass::B;
        t.position.lat = 47 + 0.01 * double(i % 10);
        t.position.lon = 357 + 0.01 * double(i / 10);
        t.course = float(i * 37 % 360);
        t.speed = float(4 + i % 20);
        t.rateOfTurn = i % 7 == 0 ? 2.0f : 0.0f;
    }
    AisReporter reporter;
    std::size_t bytes = 0;
    std::int64_t ms = 0;
    for (auto _ : state) {
        for (AisTarget& t : targets) AdvanceTarget(t);
        ms += 1000;
        reporter.report(targets, ms, int(ms / 1000 % 60), [&](const std::string& s) { bytes += s.size(); });
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_AisTrafficSecond);

// NMEA 2000: one simulated second of every PGN of the table (ten ticks of the
// bus), each message framed and written as gateway lines, in both formats.
// A simulated second on the NMEA 2000 bus: the instruments' PGNs and the
// AIS PGNs of `targets` ships reporting on their schedule (class A at 10 s,
// one in five class B at 30 s, static data every six minutes, all of it
// spread over the seconds as stations are), into gateway lines.
static void BM_Nmea2000Second(benchmark::State& state) {
    VirtualScheduler scheduler;
    Run sim(scheduler);
    sailForAMinute(scheduler, sim);
    const NavigationSnapshot nav = sim.navigation();
    const bool actisense = state.range(0) == 1;
    const int targetCount = int(state.range(1));
    n2k::BusSender sender;
    n2k::GatewayLines gateway(actisense ? n2k::GatewayFormat::ActisenseAscii : n2k::GatewayFormat::YachtDevicesRaw);
    std::size_t bytes = 0;
    const auto line = [&](const std::string& l) { bytes += l.size(); };
    sender.onMessage = [&](const n2k::Message& m, const n2k::PgnRow& row, const LocalTime& utc) {
        gateway.write(m, row.fastPacket, utc, line);
    };
    std::vector<AisTarget> targets(static_cast<std::size_t>(targetCount));
    std::vector<std::int64_t> nextPosition, nextStatic;
    for (int i = 0; i < targetCount; ++i) {
        AisTarget& t = targets[std::size_t(i)];
        t.mmsi = 227000000u + std::uint32_t(i);
        t.name = "CIBLE " + std::to_string(i);
        t.callSign = "FV" + std::to_string(1000 + i);
        t.destination = "DOUVRES";
        t.aisClass = i % 5 == 4 ? AisClass::B : AisClass::A;
        t.toBow = 50, t.toStern = 10, t.toPort = 6, t.toStarboard = 6;
        t.position.lat = 51 + i * 0.001, t.position.lon = 1.3 + i * 0.001;
        t.course = float(i * 7 % 360), t.speed = 10;
        nextPosition.push_back(i * 97 % PositionReportIntervalMs(t));
        nextStatic.push_back(i * 3601 % kStaticReportIntervalMs);
    }
    const LocalTime start{2026, 6, 1, 10, 0, 0, 0};
    std::int64_t ms = 0;
    sender.advance(ms, nav, start); // the address claim and the product, once a minute, are past
    for (auto _ : state) {
        for (int tick = 0; tick < 10; ++tick) {
            ms += 100;
            const LocalTime utc = AddMilliseconds(start, ms);
            sender.advance(ms, nav, utc);
            if (tick != 9) continue;
            for (std::size_t i = 0; i < targets.size(); ++i) {
                const AisTarget& t = targets[i];
                const bool classA = t.aisClass == AisClass::A;
                if (ms >= nextPosition[i]) {
                    nextPosition[i] += PositionReportIntervalMs(t);
                    sender.sendAis({t, classA ? 1 : 18, 0, 'A', utc.second, false}, utc);
                }
                if (ms >= nextStatic[i]) {
                    nextStatic[i] += kStaticReportIntervalMs;
                    if (classA) {
                        sender.sendAis({t, 5, 0, 'B', utc.second, false}, utc);
                    } else {
                        sender.sendAis({t, 24, 0, 'B', utc.second, false}, utc);
                        sender.sendAis({t, 24, 1, 'B', utc.second, false}, utc);
                    }
                }
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes/s"] = benchmark::Counter(double(bytes) / double(state.iterations()));
}
BENCHMARK(BM_Nmea2000Second)->ArgsProduct({{0, 1}, {0, 100}})->ArgNames({"actisense", "targets"});
