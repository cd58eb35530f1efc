// Every manoeuvre ends, on the other side, in bounded time: a sweep over the
// project's four polars, true winds of 3 to 30 kn and wind directions every
// 10 degrees, on both tacks. Tacks start at the best close-hauled angle,
// gybes at 150 degrees off the wind, approaches 25 degrees below the best
// angle. The table of results is printed.
#include "engine/number_format.hpp"
#include "sim_fixture.hpp"

#include <cstdio>
#include <string>

using namespace veltrim;

namespace {

struct Tally {
    int count = 0, ok = 0;
    double longest = 0, widest = 0; // seconds; degrees turned, net (tacks, gybes) or off the target (approaches)
};

std::string format(const char* what, const Tally& t) {
    char line[160];
    std::snprintf(line, sizeof line, "%-10s %5d/%-5d longest %5.1f s  %s %6.2f", what, t.ok, t.count, t.longest,
                  std::string(what) == "approach" ? "max off" : "max turn", t.widest);
    return line;
}

} // namespace

TEST(ManoeuvreSweep, EveryManoeuvreEndsOnTheOtherSideInTime) {
    const std::string data = VELTRIM_TEST_DATA;
    const std::string polars[] = {data + "/../../resources/DefPolars/First31_7.pol",
                                  data + "/../../resources/DefPolars/J122.pol",
                                  data + "/../../resources/DefPolars/Croiseur9m.pol", data + "/best42.pol"};
    std::string report = "\n";
    for (const std::string& polar : polars) {
        VirtualScheduler clock;
        veltrim::Run sim(clock);
        sim.create();
        sim.readOutsShown = false;
        clock.advance(500);
        ASSERT_EQ(sim.polar.LoadFile(polar), "") << polar;
        Tally tacks, gybes, approaches;
        for (int tws = 3; tws <= 30; tws += 3)
            for (int twd = 0; twd < 360; twd += 10)
                for (int side : {1, -1})
                    for (int kind = 0; kind < 3; ++kind) {
                        const float best = sim.bestCloseHauled(tws).second;
                        const double off = kind == 0 ? best : kind == 1 ? 150 : std::min(best + 25.0, 170.0);
                        const double heading = std::fmod(twd + side * off + 720, 360.0);
                        for (CheckBox* c : {&sim.param.ChkB_HDG, &sim.param.ChkB_TWS, &sim.param.ChkB_TWD})
                            c->setChecked(false);
                        sim.win.EdHDG.setText(FormatGeneral(heading));
                        sim.win.EdTWS.setText(std::to_string(tws));
                        sim.win.EdTWD.setText(std::to_string(twd));
                        sim.win.EdFCourant.setText("0");
                        sim.start();
                        clock.advance(50);
                        const TackSide before = sim.tackSide();
                        const double limit = kind == 0 ? 30 : kind == 1 ? 15 : 60;
                        Tally& t = kind == 0 ? tacks : kind == 1 ? gybes : approaches;
                        if (kind == 0) sim.startTack();
                        if (kind == 1) sim.startGybe();
                        if (kind == 2) sim.startCloseHauled();
                        double seconds = 0, turned = 0;
                        float last = sim.st.headingTrue;
                        while (sim.manoeuvring() && seconds < limit + 5) {
                            clock.advance(50);
                            seconds += 0.05;
                            turned += std::remainder(double(sim.st.headingTrue) - last, 360.0); // net, signed
                            last = sim.st.headingTrue;
                        }
                        turned = std::fabs(turned);
                        const double offTarget = std::fabs(sim.st.surfaceWindAngle - sim.st.bestCloseHauledAngle);
                        bool ok = !sim.manoeuvring() && seconds <= limit;
                        if (kind == 0) ok = ok && sim.tackSide() != before && turned < 180;
                        if (kind == 1) ok = ok && sim.tackSide() != before;
                        if (kind == 2) ok = ok && offTarget <= 1.001; // a degree, to the float grid of the polar's angles
                        ++t.count;
                        t.ok += ok;
                        t.longest = std::max(t.longest, seconds);
                        t.widest = std::max(t.widest, kind == 2 ? offTarget : turned);
                        EXPECT_TRUE(ok) << polar << " " << tws << " kn from " << twd << " side " << side << " kind "
                                        << kind << ": " << seconds << " s, turned " << turned << ", off "
                                        << offTarget;
                        sim.pauseOrResume(); // paused: the next set-up starts from its entries
                    }
        const std::string name = polar.substr(polar.rfind('/') + 1);
        report += name + "\n  " + format("tacks", tacks) + "\n  " + format("gybes", gybes) + "\n  " +
                  format("approach", approaches) + "\n";
    }
    std::printf("%s", report.c_str());
}
