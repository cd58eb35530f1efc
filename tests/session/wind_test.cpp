#include "engine/number_format.hpp"
#include "engine/geodesy.hpp"
#include "sim_fixture.hpp"

#include <algorithm>

#include <cmath>

using namespace veltrim;

using Wind = SimFixture;

TEST_F(Wind, TackSide) {
    struct Case {
        float heading, twd;
        TackSide want;
    } cases[] = {{0, 0, TackSide::starboard},   {0, 180, TackSide::port},
                 {0, 90, TackSide::starboard},  {0, 270, TackSide::port},
                 {200, 10, TackSide::starboard}, {200, 30, TackSide::port}};
    for (const auto& c : cases) {
        sim.st.headingTrue = c.heading;
        sim.st.reciprocalHeading = c.heading >= 180 ? c.heading - 180 : c.heading + 180;
        sim.st.trueWindDirection = c.twd;
        EXPECT_EQ(sim.updateTackSide(), c.want) << c.heading << " " << c.twd;
    }
}

TEST_F(Wind, TriangleFromTheStartSequence) {
    // True wind 10 kn from 000, current 2 kn towards 090, heading 045.
    sim.win.EdTWS.setText("10");
    sim.win.EdTWD.setText("0");
    sim.win.EdFCourant.setText("2");
    sim.win.EdDirCourant.setText("90");
    sim.win.EdHDG.setText("45");
    sim.start();
    EXPECT_NEAR(sim.st.surfaceWind.speed, 10.198, 1e-3);
    EXPECT_NEAR(sim.st.surfaceWind.direction, 11.31, 1e-2);
    EXPECT_EQ(sim.win.LabTypVent.text, " Vent surface SW");
    EXPECT_EQ(sim.win.LabBestHAul.text, "Meilleur SWA");
    // The apparent wind and the ground vector follow from the boat velocity.
    Velocity aw = AddVelocities(sim.st.boatVelocity(), sim.st.surfaceWind);
    EXPECT_FLOAT_EQ(sim.st.apparentWindSpeed, aw.speed);
    Velocity gv = AddVelocities(sim.st.current(), sim.st.boatVelocity());
    EXPECT_FLOAT_EQ(sim.st.speedOverGround, gv.speed);
    EXPECT_FLOAT_EQ(sim.st.courseOverGround, gv.direction);
    // Heading 045, surface wind from 011.3: port tack... wind on the port bow.
    EXPECT_EQ(sim.win.EdAM.text, "BABORD AMURE");
    EXPECT_EQ(sim.win.EdAM.background, 0xFFFF0000u);
    EXPECT_GT(sim.st.leewayAngle, 0);
    EXPECT_NEAR(sim.st.courseThroughWater, 45 + sim.st.leewayAngle, 1e-4);
}

TEST_F(Wind, ApparentWindAngleAndButtons) {
    // Before the first SIMULER neither button acts, nor shows lit.
    sim.updateApparentWind();
    EXPECT_FALSE(sim.win.SBtVire.enabled || sim.win.SBtEmp.enabled);
    sim.phase = RunPhase::Running;
    sim.st.tickCount = 20;
    sim.st.headingTrue = 45;
    sim.st.courseThroughWater = 45;
    sim.st.leewayAngle = 0;
    sim.st.boatSpeed = 6;
    sim.st.surfaceWind = {10, 0};
    sim.updateApparentWind();
    EXPECT_NEAR(sim.st.apparentWindSpeed, 14.861, 1e-3);
    EXPECT_NEAR(sim.st.apparentWindDirection, 16.59, 1e-2);
    EXPECT_NEAR(sim.st.apparentWindAngle, 28.41, 1e-2);
    EXPECT_EQ(sim.win.EdAWA.text, "28.4");
    EXPECT_TRUE(sim.win.SBtVire.enabled);
    EXPECT_FALSE(sim.win.SBtEmp.enabled);
    // Apparent wind of exactly 90: still a tack.
    sim.st.headingTrue = sim.st.courseThroughWater = 90;
    sim.st.boatSpeed = 0;
    sim.st.surfaceWind = {10, 180};
    sim.updateApparentWind();
    EXPECT_FLOAT_EQ(sim.st.apparentWindAngle, 90);
    EXPECT_TRUE(sim.win.SBtVire.enabled);
    sim.st.surfaceWind = {10, 200};
    sim.updateApparentWind();
    EXPECT_FALSE(sim.win.SBtVire.enabled);
    EXPECT_TRUE(sim.win.SBtEmp.enabled);
}

TEST_F(Wind, BestCloseHauledSearch) {
    ASSERT_EQ(sim.polar.LoadText("TWA\t6\t10\t16\n40\t4\t5\t6\n90\t6\t7\t8\n180\t4\t5\t6\n"), "");
    sim.st.surfaceWind = {10, 0};
    auto [speed, angle] = sim.bestCloseHauled(10);
    // 40, 40.333 ... 90 degrees: VMG = speed(a) cos(a) with speed linear from 5 to 7.
    double best = 0, bestAngle = 0;
    for (int i = 0; i <= 150; ++i) {
        double a = 40 + i / 3.0;
        double v = (5 + 2 * (a - 40) / 50) * std::cos(a * M_PI / 180);
        if (v > best + 1e-6) best = v, bestAngle = a;
    }
    EXPECT_NEAR(angle, bestAngle, 1e-4);
    EXPECT_NEAR(sim.st.bestCloseHauledAngle, bestAngle, 1e-4);
    EXPECT_NEAR(speed, 5 + 2 * (bestAngle - 40) / 50, 1e-4);
    EXPECT_NEAR(sim.st.vmgByAngle[150], 7 * std::cos(90 * M_PI / 180), 1e-3);
    sim.refreshBestCloseHauled();
    EXPECT_EQ(sim.win.LbEdBestHaul.text, FormatFixed(bestAngle, 4, 1));
}

TEST_F(Wind, AlternatingCurrentTurns) {
    sim.win.EdFCourant.setText("1");
    sim.win.EdDirCourant.setText("075");
    sim.start();
    const auto ticksBefore = sim.st.tickCount;
    sim.win.RdBtCourAlt.setChecked(true);
    sim.win.RdBtCourConst.setChecked(false);
    // The autopilot's driver keeps the boat sailing through the turn.
    EXPECT_TRUE(sim.tickDriver.enabled());
    EXPECT_FALSE(sim.win.SpBtPauseRes.enabled);
    EXPECT_FALSE(sim.win.SBtVire.enabled);
    struct Step {
        int n;
        float dir, speed;
    } steps[] = {{1, 88.846f, 1.0095f}, {7, 171.923f, 0.2055f}, {13, 255.0f, 1.0071f}};
    int done = 0;
    for (const auto& s : steps) {
        seconds(s.n - done);
        done = s.n;
        EXPECT_NEAR(sim.st.currentDirection, s.dir, 1e-3) << s.n;
        EXPECT_NEAR(sim.st.currentSpeed, s.speed, 1e-4) << s.n;
        // Neither VIRER nor EMPANNER comes back while the tide turns.
        EXPECT_FALSE(sim.win.SBtVire.enabled || sim.win.SBtEmp.enabled) << s.n;
    }
    EXPECT_EQ(sim.st.tickCount - ticksBefore, 13 * 20); // each step a whole simulated second
    seconds(1); // step 14 ends the turn
    EXPECT_FALSE(sim.current.turnDriver.enabled());
    EXPECT_TRUE(sim.tickDriver.enabled());
    EXPECT_TRUE(sim.current.steadyTimer.enabled());
    EXPECT_TRUE(sim.win.SpBtPauseRes.enabled);
    // The tide runs again at its own strength, and the next turn starts 60 s
    // after the end of the first, from it.
    EXPECT_EQ(sim.st.currentSpeed, 1.0f);
    seconds(59.9);
    EXPECT_FALSE(sim.current.turnDriver.enabled());
    seconds(0.1);
    EXPECT_TRUE(sim.current.turnDriver.enabled());
    EXPECT_EQ(sim.st.currentBaseSpeed, 1.0f);
    seconds(1);
    EXPECT_NEAR(sim.st.currentDirection, 255 + 180.0 / 13, 1e-3);
    // Back to "Constant": the turn stops and the autopilot drives on.
    sim.win.RdBtCourConst.setChecked(true);
    sim.win.RdBtCourAlt.setChecked(false);
    EXPECT_FALSE(sim.current.turnDriver.enabled());
    EXPECT_FALSE(sim.current.steadyTimer.enabled());
    EXPECT_TRUE(sim.tickDriver.enabled());
    EXPECT_TRUE(sim.win.SpBtPauseRes.enabled);
    // A day of turns leaves the tide as strong as it was set, no stronger.
    sim.win.RdBtCourAlt.setChecked(true);
    sim.win.RdBtCourConst.setChecked(false);
    seconds(86400);
    EXPECT_LE(sim.st.currentSpeed, 1.3f);
    EXPECT_EQ(sim.st.currentBaseSpeed, 1.0f);
}

TEST_F(Wind, AlternatingChosenBeforeTheStartWaitsForIt) {
    sim.win.RdBtCourAlt.setChecked(true);
    sim.win.RdBtCourConst.setChecked(false);
    seconds(30);
    EXPECT_EQ(sim.st.tickCount, 0);
    sim.start();
    EXPECT_TRUE(sim.current.turnDriver.enabled());
    EXPECT_TRUE(sim.tickDriver.enabled());
    seconds(14);
    EXPECT_FALSE(sim.current.turnDriver.enabled());
    EXPECT_EQ(sim.st.tickCount, 14 * 20);
    EXPECT_NEAR(sim.st.currentDirection, 75 + 180, 1e-3);
}

// While the tide turns the boat sails on: every simulated second of the turn
// she runs the distance her speed over the ground says, under the autopilot
// and under the tiller alike, while the current swings through 180 degrees.
TEST(TideTurn, TheBoatSailsOnUnderEitherHelm) {
    for (const bool tiller : {false, true}) {
        SCOPED_TRACE(tiller ? "STDBY" : "AUTO");
        veltrim::VirtualScheduler clock;
        veltrim::Run run{clock};
        run.create();
        clock.advance(500);
        // Wind steady, so that within a second only the current changes the speed over the ground.
        run.param.ChkB_TWS.setChecked(false);
        run.param.ChkB_TWD.setChecked(false);
        run.win.EdTWS.setText("12");
        run.win.EdTWD.setText("240");
        run.win.EdHDG.setText("160");
        run.win.EdFCourant.setText("3");
        run.win.EdDirCourant.setText("040");
        if (tiller) run.engageStandby();
        run.start();
        clock.advance(5000);
        const float directionBefore = run.st.currentDirection;
        run.win.RdBtCourAlt.setChecked(true);
        run.win.RdBtCourConst.setChecked(false);
        ASSERT_TRUE(run.current.turning());
        double run13s = 0, expected13s = 0;
        for (int second = 0; second < 13; ++second) {
            const veltrim::Position from = run.st.currentPosition;
            const std::int64_t ticksBefore = run.st.tickCount;
            // The speed over the ground of every tick of this second, 50 ms apart.
            double lowest = 1e9, highest = 0, sum = 0;
            for (int t = 0; t < 20; ++t) {
                clock.advance(50);
                lowest = std::min<double>(lowest, run.st.speedOverGround);
                highest = std::max<double>(highest, run.st.speedOverGround);
                sum += run.st.speedOverGround;
            }
            EXPECT_EQ(run.st.tickCount - ticksBefore, 20) << second;
            const double made = veltrim::OrthoDistance(from.lat, from.lon, run.st.currentPosition.lat,
                                                       run.st.currentPosition.lon);
            EXPECT_GE(made, 0.99 * lowest / 3600) << second;
            EXPECT_LE(made, 1.01 * highest / 3600) << second;
            run13s += made;
            expected13s += sum / 20 / 3600;
        }
        EXPECT_NEAR(run13s, expected13s, 0.005 * expected13s);
        clock.advance(1000);
        EXPECT_FALSE(run.current.turning());
        EXPECT_NEAR(veltrim::Norm360(double(run.st.currentDirection) - directionBefore), 180, 1e-3);
        EXPECT_EQ(run.st.currentSpeed, 3.0f); // the strength comes back, as set
    }
}
