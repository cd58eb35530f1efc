// What the autopilot tells the NMEA 2000 bus, read from the helm as the boat
// sails: who steers in each mode, and the heading it steers to before,
// during and after a turn asked with +10.
#include "app/autopilot_state.hpp"
#include "session/timer.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace veltrim;

namespace {

double gap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

TEST(AutopilotState, ModesAndTheTurnsTarget) {
    VirtualScheduler scheduler;
    veltrim::Run run{scheduler};
    run.create();
    run.start();
    scheduler.advance(1000);
    const double start = run.st.headingTrue;
    n2k::AutopilotState a = AutopilotStateOf(run);
    EXPECT_EQ(a.mode, n2k::SteeringMode::Heading) << "AUTO holds a heading";
    EXPECT_LT(gap(a.commandedHeading, start), 0.01);

    // +10: asked, the target is ten degrees to starboard at once, and stays
    // there while the bow swings, then the heading reached is held.
    run.turnBy(10);
    a = AutopilotStateOf(run);
    EXPECT_LT(gap(a.commandedHeading, start + 10), 0.01);
    bool swung = false;
    for (int i = 0; i < 200 && gap(run.st.headingTrue, start + 10) > 0.5; ++i) {
        scheduler.advance(50);
        if (gap(run.st.headingTrue, start) > 1 && gap(run.st.headingTrue, start + 10) > 1) {
            swung = true;
            EXPECT_LT(gap(AutopilotStateOf(run).commandedHeading, start + 10), 0.01) << "during the turn";
        }
    }
    EXPECT_TRUE(swung);
    scheduler.advance(1000);
    a = AutopilotStateOf(run);
    EXPECT_LT(gap(a.commandedHeading, run.st.headingTrue), 0.01);
    EXPECT_LT(gap(a.commandedHeading, start + 10), 0.6);

    run.engageStandby();
    a = AutopilotStateOf(run);
    EXPECT_EQ(a.mode, n2k::SteeringMode::Hand);
    EXPECT_TRUE(std::isnan(a.commandedHeading)) << "by hand nothing is commanded";

    run.engageNav();
    EXPECT_EQ(AutopilotStateOf(run).mode, n2k::SteeringMode::Track);
}

} // namespace
