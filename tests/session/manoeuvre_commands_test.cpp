#include "helm_fixture.hpp"

using namespace veltrim;

using Manoeuvre = HelmFixture;

TEST_F(Manoeuvre, FixturePolarBestAngleIs42) {
    start("45");
    sim.bestCloseHauled(5);
    EXPECT_FLOAT_EQ(sim.st.bestCloseHauledAngle, 42);
    EXPECT_FLOAT_EQ(sim.st.surfaceWindAngle, 45);
}

TEST_F(Manoeuvre, TackFrom45WithBest42) {
    start("45", true);
    const auto ticks0 = sim.st.tickCount;
    const Position pos0 = sim.st.currentPosition;
    sim.startTack();
    EXPECT_TRUE(sim.helm.tacking());
    EXPECT_FALSE(sim.tickDriver.enabled());
    EXPECT_FALSE(sim.win.SpBtPauseRes.enabled);
    EXPECT_FALSE(sim.param.ChkB_TWS.checked); // frozen
    // The approach luffs three one-degree steps to the best angle ...
    seconds(0.3);
    EXPECT_NEAR(sim.st.surfaceWindAngle, 42, 0.3);
    EXPECT_TRUE(sim.helm.approaching());
    seconds(0.1);
    EXPECT_FALSE(sim.helm.approaching());
    EXPECT_TRUE(sim.swingDriver.enabled());
    // ... then the boat swings through the wind two degrees per 100 ms.
    const float c0 = sim.st.courseThroughWater;
    seconds(0.5);
    EXPECT_NEAR(gap(sim.st.courseThroughWater, c0), 10, 1e-3);
    double maxTicksGap = 0;
    std::int64_t lastTicks = sim.st.tickCount;
    for (int i = 0; i < 100 && sim.helm.tacking(); ++i) {
        seconds(0.1);
        maxTicksGap = std::max<double>(maxTicksGap, double(sim.st.tickCount - lastTicks));
        lastTicks = sim.st.tickCount;
    }
    ASSERT_FALSE(sim.helm.tacking());
    // Back to where it began, or just past it (a swing step is a degree or two).
    EXPECT_GE(sim.st.surfaceWindAngle, 44.5);
    EXPECT_LE(sim.st.surfaceWindAngle, 47);
    EXPECT_EQ(sim.updateTackSide(), TackSide::starboard); // on the other tack
    EXPECT_NEAR(gap(sim.st.headingTrue, 45), 90, 3);
    EXPECT_TRUE(sim.param.ChkB_TWS.checked); // options as before the tack
    EXPECT_FALSE(sim.param.ChkB_TWD.checked);
    EXPECT_TRUE(sim.tickDriver.enabled());
    EXPECT_FALSE(sim.swingDriver.enabled());
    EXPECT_TRUE(sim.win.SpBtPauseRes.enabled);
    // The tick ran all along: the clock advanced and the boat moved.
    EXPECT_LE(maxTicksGap, 2);
    EXPECT_GT(sim.st.tickCount - ticks0, 40);
    EXPECT_NE(sim.st.currentPosition.lat, pos0.lat);
    const auto ticks = sim.st.tickCount;
    seconds(1);
    EXPECT_EQ(sim.st.tickCount, ticks + 20);
}

TEST_F(Manoeuvre, GybeFrom150) {
    start("150");
    sim.startGybe();
    EXPECT_TRUE(sim.helm.gybing());
    EXPECT_EQ(sim.win.BtBestHaul.caption, "EMPANNAGE EN COURS");
    EXPECT_NEAR(sim.helm.turn.step, 60.0 / 65, 1e-5);
    float h = sim.st.headingTrue;
    for (int i = 0; i < 63; ++i) {
        seconds(0.05);
        EXPECT_NEAR(gap(sim.st.headingTrue, h), 0.923, 1e-3) << "step " << i;
        h = sim.st.headingTrue;
    }
    EXPECT_TRUE(sim.helm.gybing());
    seconds(0.05); // the 64th tick: quarter steps to the end
    EXPECT_FALSE(sim.helm.gybing());
    EXPECT_NEAR(sim.helm.turn.step, 60.0 / 65 / 4, 1e-5);
    EXPECT_NEAR(sim.st.surfaceWindAngle, 150, 0.5);
    EXPECT_NEAR(sim.st.headingTrue, 210, 0.5);
    EXPECT_EQ(sim.updateTackSide(), TackSide::starboard);
    EXPECT_EQ(sim.win.BtBestHaul.caption, "Venir au meilleur près.");
    EXPECT_TRUE(sim.tickDriver.enabled());
}

TEST_F(Manoeuvre, GybeStepCoversAFifthOfTheDistance) {
    start("150");
    while (sim.st.tickCount % 20 != 19) seconds(0.05); // next tick is a whole second
    const Position p0 = sim.st.currentPosition;
    const float sog = sim.st.groundVelocity.speed;
    sim.startGybe();
    seconds(0.05);
    Position want;
    RhumbStep(sim.st.courseOverGround, sog / 18000.0, p0, want);
    EXPECT_NEAR(sim.st.distanceLastStep, sog / 18000.0, 1e-7);
    EXPECT_NEAR(sim.st.currentPosition.lat, want.lat, 1e-6);
}

TEST_F(Manoeuvre, ApproachFrom60) {
    start("60.5", true);
    sim.startCloseHauled();
    EXPECT_EQ(sim.win.BtBestHaul.caption, "AU LOF ....");
    EXPECT_TRUE(sim.approachDriver.enabled());
    EXPECT_FALSE(sim.tickDriver.enabled());
    bool sawApproach = false;
    for (int i = 0; i < 40 && sim.st.surfaceWindAngle - 42 > 0.3f; ++i) {
        seconds(0.1);
        if (sim.win.BtBestHaul.caption == "en approche....") {
            sawApproach = true;
            EXPECT_LT(sim.st.surfaceWindAngle, 45);
        }
        if (sim.st.surfaceWindAngle >= 45) {
            EXPECT_EQ(sim.win.BtBestHaul.caption, "AU LOF ....");
        }
    }
    EXPECT_TRUE(sawApproach);
    // 60.5 luffs in whole degrees, the last step no further than the target.
    for (int i = 0; i < 30 && sim.helm.approaching(); ++i) seconds(0.1);
    EXPECT_FALSE(sim.helm.approaching());
    EXPECT_NEAR(sim.st.surfaceWindAngle, 42, 0.3);
    EXPECT_EQ(sim.win.BtBestHaul.caption, "AU PRES");
    EXPECT_EQ(sim.win.BtBestHaul.color, 0xFFFFFF00u);
    EXPECT_TRUE(sim.tickDriver.enabled());
    seconds(1);
    EXPECT_EQ(sim.win.BtBestHaul.caption, "AU PRES"); // the tick keeps it while there
    EXPECT_EQ(sim.win.BtBestHaul.color, 0xFFFFFF00u);
    // The variation options come back 10 s after "AU PRES".
    EXPECT_FALSE(sim.param.ChkB_TWS.checked);
    seconds(8.9);
    EXPECT_FALSE(sim.param.ChkB_TWS.checked);
    seconds(0.2);
    EXPECT_TRUE(sim.param.ChkB_TWS.checked);
}

TEST_F(Manoeuvre, ApproachFrom40BearsAway) {
    start("40");
    sim.startCloseHauled();
    EXPECT_TRUE(std::get<CloseHauledApproach>(sim.helm.manoeuvre).bearingAway);
    for (float want : {40.4f, 40.8f, 41.2f, 41.6f}) {
        seconds(0.1);
        EXPECT_NEAR(sim.st.surfaceWindAngle, want, 1e-4);
    }
    for (int i = 0; i < 5 && sim.helm.approaching(); ++i) seconds(0.1);
    EXPECT_FALSE(sim.helm.approaching());
    EXPECT_NEAR(sim.st.surfaceWindAngle, 42, 0.3);
}

TEST_F(Manoeuvre, TackWhenPointingTooHighStillGoesThroughTheWind) {
    start("35");
    sim.startTack();
    seconds(0.1);
    EXPECT_TRUE(sim.swingDriver.enabled());
    EXPECT_EQ(sim.helm.turn.step, 1.0f);
    for (int i = 0; i < 100 && sim.helm.tacking(); ++i) seconds(0.1);
    EXPECT_FALSE(sim.helm.tacking());
    EXPECT_EQ(sim.updateTackSide(), TackSide::starboard);
    EXPECT_NEAR(sim.st.surfaceWindAngle, 35, 0.5);
    EXPECT_NEAR(gap(sim.st.headingTrue, 35), 70, 3); // through the wind, not round the stern
}

TEST_F(Manoeuvre, GybeLoopIsBoundedFromASmallAngle) {
    start("40");
    sim.startGybe(); // pressed before the wind update disabled it
    seconds(4);
    EXPECT_FALSE(sim.helm.gybing());
    EXPECT_TRUE(sim.tickDriver.enabled());
    EXPECT_LT(std::fabs(sim.st.surfaceWindAngle - 40), 1.2);
}

TEST_F(Manoeuvre, RefusedWhilePausedOrBusy) {
    start("45");
    sim.pauseOrResume();
    sim.startTack();
    sim.startGybe();
    sim.startCloseHauled();
    EXPECT_FALSE(sim.manoeuvring());
    EXPECT_FALSE(sim.approachDriver.enabled() || sim.swingDriver.enabled() || sim.gybeDriver.enabled());
    sim.pauseOrResume();
    sim.startTack();
    const float step = sim.helm.turn.step;
    sim.startGybe(); // a second manoeuvre on top is ignored
    sim.startTack();
    sim.startCloseHauled();
    EXPECT_FALSE(sim.helm.gybing());
    EXPECT_EQ(sim.helm.turn.step, step);
    sim.pauseOrResume(); // pause is refused during a manoeuvre
    EXPECT_FALSE((sim.phase == RunPhase::Paused));
    for (int i = 0; i < 100 && sim.helm.tacking(); ++i) seconds(0.1);
    EXPECT_FALSE(sim.helm.tacking());
    sim.pauseOrResume();
    EXPECT_TRUE((sim.phase == RunPhase::Paused));
}

TEST_F(Manoeuvre, ApproachThenTackKeepsTheUsersOptions) {
    start("60", true);
    sim.startCloseHauled();
    for (int i = 0; i < 60 && sim.helm.approaching(); ++i) seconds(0.1);
    ASSERT_FALSE(sim.helm.approaching());
    seconds(2); // the options would come back in 8 s: tack now
    sim.startTack();
    for (int i = 0; i < 150 && sim.helm.tacking(); ++i) seconds(0.1);
    ASSERT_FALSE(sim.helm.tacking());
    EXPECT_TRUE(sim.param.ChkB_TWS.checked);
    seconds(20);
    EXPECT_TRUE(sim.param.ChkB_TWS.checked);
}

// A heading change pressed before the manoeuvre, waiting or already turning,
// is dropped: the tack luffs as it should, ends on the other tack, and the
// options frozen on the way all come back.
TEST_F(Manoeuvre, AHeadingChangeBeforeATackIsDropped) {
    for (double waitBeforeTack : {0.5, 2.5}) { // still waiting; already turning
        SCOPED_TRACE(waitBeforeTack);
        start("45", true);
        sim.param.ChkB_HDG.setChecked(true);
        sim.turnBy(10);
        seconds(waitBeforeTack);
        EXPECT_EQ(sim.headingChangeDriver.enabled(), waitBeforeTack > 2);
        const float before = sim.st.headingTrue;
        sim.startTack();
        EXPECT_FALSE(sim.headingChangeDriver.enabled() || sim.headingChangeDelay.enabled());
        EXPECT_EQ(sim.helm.autopilot.request, 0);
        EXPECT_FALSE(sim.win.EdModCap.visible);
        sim.turnBy(-10); // and the other order: a press during the tack waits for nothing
        EXPECT_EQ(sim.helm.autopilot.request, 0);
        seconds(0.1);
        EXPECT_LT(gap(sim.st.headingTrue, 0), gap(before, 0)); // luffing, towards the wind
        for (int i = 0; i < 300 && sim.helm.tacking(); ++i) seconds(0.1);
        ASSERT_FALSE(sim.helm.tacking());
        EXPECT_EQ(sim.updateTackSide(), TackSide::starboard);
        seconds(11);
        EXPECT_TRUE(sim.param.ChkB_TWS.checked);
        EXPECT_TRUE(sim.param.ChkB_HDG.checked);
        sim.pauseOrResume();
    }
}
