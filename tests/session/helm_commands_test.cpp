#include "helm_fixture.hpp"

using namespace veltrim;

using AutopilotCommands = HelmFixture;

TEST_F(AutopilotCommands, OnePressAtATimeThenTheTurn) {
    start("100");
    for (int i = 0; i < 4; ++i) {
        sim.turnBy(1);
        seconds(0.1);
    }
    EXPECT_TRUE(sim.win.EdModCap.visible);
    EXPECT_EQ(sim.win.EdModCap.text, "ON VIRE A TRIBORD DE 4 deg.");
    seconds(1.85); // 2000 ms after the last press nothing has moved yet
    EXPECT_FLOAT_EQ(sim.st.headingTrue, 100);
    seconds(0.05 + 0.2); // then 10 degrees per second
    EXPECT_NEAR(sim.st.headingTrue, 102, 0.01);
    seconds(0.2);
    EXPECT_NEAR(sim.st.headingTrue, 104, 0.01);
    EXPECT_FALSE(sim.win.EdModCap.visible);
    EXPECT_FALSE(sim.headingChangeDriver.enabled());
    seconds(2);
    EXPECT_NEAR(sim.st.headingTrue, 104, 0.01);
    EXPECT_EQ(sim.win.EdHDG.text, "104.0");
}

TEST_F(AutopilotCommands, TurnsAcrossNorth) {
    struct Case {
        const char* heading;
        float press;
        double target;
        const char* shown;
    } cases[] = {{"355", 10, 5, "ON VIRE A TRIBORD DE 10 deg."},
                 {"3", -10, 353, "ON VIRE A BABORD DE 10 deg."}};
    for (const auto& c : cases) {
        start(c.heading);
        sim.turnBy(c.press);
        EXPECT_EQ(sim.win.EdModCap.text, c.shown);
        seconds(2.5);
        EXPECT_LT(gap(sim.st.headingTrue, c.target), 6);
        seconds(1);
        EXPECT_NEAR(gap(sim.st.headingTrue, c.target), 0, 0.01) << c.heading;
        EXPECT_FALSE(sim.win.EdModCap.visible);
    }
}

// Before the first SIMULER there is no autopilot to turn: the steps refuse,
// as VIRER does, and the start sails the heading that the entry shows.
TEST_F(AutopilotCommands, StepsRefusedBeforeTheFirstStart) {
    EXPECT_FALSE(sim.helm.allows(HelmCommand::HeadingStep, sim.phase, false));
    sim.turnBy(10);
    EXPECT_EQ(sim.helm.autopilot.request, 0);
    EXPECT_FALSE(sim.win.EdModCap.visible);
    seconds(5);
    EXPECT_FALSE(sim.headingChangeDriver.enabled());
    sim.win.EdHDG.setText("318");
    sim.start();
    seconds(3);
    EXPECT_NEAR(sim.st.headingTrue, 318, 0.01);
}

TEST_F(AutopilotCommands, PressesIgnoredInStandbyAndWhilePaused) {
    start("100");
    sim.engageStandby();
    sim.turnBy(1);
    EXPECT_EQ(sim.helm.autopilot.request, 0);
    EXPECT_FALSE(sim.win.EdModCap.visible);
    sim.engageAuto();
    sim.pauseOrResume();
    sim.turnBy(10);
    EXPECT_EQ(sim.helm.autopilot.request, 0);
}

TEST_F(AutopilotCommands, TurnsByExactlyTheAmountShown) {
    // "+ 1" then "- 1": nothing to turn, the message goes away.
    start("100");
    sim.turnBy(1);
    sim.turnBy(-1);
    EXPECT_EQ(sim.win.EdModCap.text, "ON VIRE A BABORD DE 0 deg.");
    seconds(5);
    EXPECT_FLOAT_EQ(sim.st.headingTrue, 100);
    EXPECT_FALSE(sim.win.EdModCap.visible);

    // A press during a turn moves that turn's target.
    sim.turnBy(10);
    seconds(2.5); // turning: about 5 degrees done
    sim.turnBy(10);
    EXPECT_EQ(sim.win.EdModCap.text, "ON VIRE A TRIBORD DE 20 deg.");
    seconds(6);
    EXPECT_NEAR(sim.st.headingTrue, 120, 0.01);

    // A press to the other side during a turn turns back to the new target.
    sim.turnBy(10);
    seconds(2.5);
    sim.turnBy(-10);
    sim.turnBy(-10);
    seconds(6);
    EXPECT_NEAR(sim.st.headingTrue, 110, 0.01);

    // AUTO during a turn ends it where it is.
    sim.turnBy(10);
    seconds(2.3);
    sim.engageAuto();
    const float h = sim.st.headingTrue;
    EXPECT_GT(h, 110.5f);
    EXPECT_LT(h, 120);
    seconds(5);
    EXPECT_FLOAT_EQ(sim.st.headingTrue, h);
    EXPECT_FALSE(sim.win.EdModCap.visible);
}

TEST_F(AutopilotCommands, VariationOptionsFrozenDuringTheTurn) {
    start("100", true);
    sim.turnBy(10);
    seconds(2.2);
    EXPECT_FALSE(sim.param.ChkB_TWS.checked);
    seconds(2);
    EXPECT_TRUE(sim.param.ChkB_TWS.checked);
}

TEST_F(AutopilotCommands, TillerTurnsByTheBarOncePerSecond) {
    start("200"); // wind astern: no leeway to move the heading
    sim.engageStandby();
    EXPECT_TRUE(sim.tillerDriver.enabled());
    EXPECT_FALSE(sim.tickDriver.enabled());
    sim.win.TrackBarre.value = 30;
    seconds(3);
    EXPECT_NEAR(sim.st.headingTrue, 155, 1e-3);
    sim.win.TrackBarre.value = 0;
    seconds(1);
    EXPECT_NEAR(sim.st.headingTrue, 170, 1e-3);
}

TEST_F(AutopilotCommands, TillerBackToTheCentreWithoutBlocking) {
    start("200");
    sim.engageStandby();
    sim.win.TrackBarre.value = 20;
    seconds(1);
    ASSERT_EQ(sim.helm.tiller.position, 20);
    Timer other(clock, "other", 100);
    int otherFired = 0;
    other.onTimer = [&] { ++otherFired; };
    other.setEnabled(true);
    std::vector<double> shown;
    sim.centreTiller();
    shown.push_back(sim.win.TrackBarre.value);
    EXPECT_FALSE(sim.tillerDriver.enabled());
    for (int i = 0; i < 4; ++i) {
        seconds(0.2);
        shown.push_back(sim.win.TrackBarre.value);
    }
    EXPECT_EQ(shown, (std::vector<double>{19, 18, 17, 16, 15}));
    EXPECT_EQ(otherFired, 8);
    seconds(0.2);
    EXPECT_EQ(sim.helm.tiller.position, 15);
    EXPECT_TRUE(sim.tillerDriver.enabled());
}

TEST_F(AutopilotCommands, ModesAndTheirControls) {
    start("100");
    sim.param.ChkB_HDG.setChecked(true);
    sim.engageStandby();
    EXPECT_TRUE((sim.helm.mode == HelmMode::Standby));
    EXPECT_EQ(sim.win.Glyph_AUTO.imageIndex, 1);
    EXPECT_EQ(sim.win.Glyph_STDBY.imageIndex, 0);
    EXPECT_TRUE(sim.win.TrackBarre.enabled);
    EXPECT_FALSE(sim.win.SBtVire.enabled);
    EXPECT_FALSE(sim.win.SBtEmp.enabled);
    EXPECT_FALSE(sim.win.BtBestHaul.enabled);
    EXPECT_EQ(sim.win.BtBestHaul.caption, "Utiliser la barre");
    EXPECT_FALSE(sim.win.SpBt10R.enabled || sim.win.SpBtR.enabled || sim.win.SpBtL.enabled ||
                 sim.win.SpBT10L.enabled);
    EXPECT_FALSE(sim.param.ChkB_HDG.checked); // saved and unticked
    sim.engageAuto();
    EXPECT_FALSE((sim.helm.mode == HelmMode::Standby));
    EXPECT_EQ(sim.win.Glyph_AUTO.imageIndex, 0);
    EXPECT_EQ(sim.win.Glyph_STDBY.imageIndex, 1);
    EXPECT_FALSE(sim.win.TrackBarre.enabled);
    EXPECT_TRUE(sim.win.BtBestHaul.enabled);
    EXPECT_EQ(sim.win.BtBestHaul.caption, "Venir au meilleur près");
    EXPECT_TRUE(sim.win.SpBt10R.enabled && sim.win.SpBtR.enabled && sim.win.SpBtL.enabled &&
                sim.win.SpBT10L.enabled);
    EXPECT_TRUE(sim.param.ChkB_HDG.checked); // put back
    // During a run AUTO takes the tick over at once.
    EXPECT_TRUE(sim.tickDriver.enabled());
    EXPECT_FALSE(sim.tillerDriver.enabled());
    const auto ticks = sim.st.tickCount;
    seconds(1);
    EXPECT_EQ(sim.st.tickCount, ticks + 20);
    // STDBY twice saves the already unticked option: AUTO leaves it off.
    sim.engageStandby();
    sim.engageStandby();
    sim.engageAuto();
    EXPECT_FALSE(sim.param.ChkB_HDG.checked);
    // Pause greys the active mode and disables the mode buttons.
    sim.pauseOrResume();
    EXPECT_EQ(sim.win.Glyph_AUTO.imageIndex, 2);
    EXPECT_FALSE(sim.win.SpBTAUTO.enabled);
}

// Every helm and run control of the panel is lit exactly when its command
// acts: one table over the helm's modes and the run's phases.
TEST_F(AutopilotCommands, PanelFlagsFollowTheModeAndThePhase) {
    struct Row {
        HelmMode mode;
        RunPhase phase;
        bool steps, tackOrGybe, bestHaul, tiller, modes, pause, menus;
    } rows[] = {
        // mode            phase                 steps  vire/emp best   tiller modes  pause  menus
        {HelmMode::Auto,    RunPhase::NotStarted, false, false,   false, false, true,  false, true},
        {HelmMode::Standby, RunPhase::NotStarted, false, false,   false, true,  true,  false, true},
        {HelmMode::Nav,     RunPhase::NotStarted, false, false,   false, false, true,  false, true},
        {HelmMode::Auto,    RunPhase::Running,    true,  true,    true,  false, true,  true,  false},
        {HelmMode::Standby, RunPhase::Running,    false, false,   false, true,  true,  true,  false},
        {HelmMode::Nav,     RunPhase::Running,    false, false,   false, false, true,  true,  false},
        {HelmMode::Auto,    RunPhase::Paused,     false, false,   false, false, false, true,  true},
        {HelmMode::Standby, RunPhase::Paused,     false, false,   false, false, false, true,  true},
        {HelmMode::Nav,     RunPhase::Paused,     false, false,   false, false, false, true,  true},
    };
    for (const Row& r : rows) {
        VirtualScheduler scheduler;
        veltrim::Run run{scheduler};
        run.create();
        auto engage = [&] {
            if (r.mode == HelmMode::Standby) run.engageStandby();
            if (r.mode == HelmMode::Nav) run.engageNav();
        };
        engage();
        if (r.phase != RunPhase::NotStarted) run.start();
        if (r.phase == RunPhase::Paused) run.pauseOrResume();
        ASSERT_EQ(run.phase, r.phase);
        ASSERT_EQ(run.helm.mode, r.mode);
        const MainPanel& w = run.win;
        SCOPED_TRACE(testing::Message() << int(r.mode) << " " << int(r.phase));
        for (const Button* b : {&w.SpBtR, &w.SpBtL, &w.SpBt10R, &w.SpBT10L}) EXPECT_EQ(b->enabled, r.steps);
        EXPECT_EQ(w.SBtVire.enabled || w.SBtEmp.enabled, r.tackOrGybe);
        EXPECT_FALSE(w.SBtVire.enabled && w.SBtEmp.enabled); // one or the other, by the wind's side
        EXPECT_EQ(w.BtBestHaul.enabled, r.bestHaul);
        EXPECT_EQ(w.TrackBarre.enabled, r.tiller);
        for (const Button* b : {&w.SpBTAUTO, &w.SpBtStdBY, &w.SpBtNAV}) EXPECT_EQ(b->enabled, r.modes);
        EXPECT_EQ(w.SpBtPauseRes.enabled, r.pause);
        EXPECT_EQ(w.MenuParam.enabled && w.MenuOpenCFG.enabled && w.SwWIFI.enabled, r.menus);
        EXPECT_EQ(w.MenuParam.enabled || w.MenuOpenCFG.enabled || w.SwWIFI.enabled, r.menus);
    }
    // A manoeuvre under way: the other helm commands and the pause go dark,
    // and come back when it ends.
    start("45");
    ASSERT_TRUE(sim.win.SBtVire.enabled);
    sim.startTack();
    EXPECT_FALSE(sim.win.SBtVire.enabled || sim.win.SBtEmp.enabled || sim.win.SpBtR.enabled ||
                 sim.win.SpBtPauseRes.enabled);
    seconds(60);
    EXPECT_FALSE(sim.helm.manoeuvring());
    EXPECT_TRUE(sim.win.SBtVire.enabled && sim.win.SpBtR.enabled && sim.win.SpBtPauseRes.enabled);
}

// "SIMULER" during a pause starts the run over: the pause button shows the
// pause again, the mode's glyph is lit, and the next press pauses.
TEST_F(AutopilotCommands, SimulerDuringAPauseRunsAgain) {
    start("45");
    sim.pauseOrResume();
    ASSERT_EQ(sim.phase, RunPhase::Paused);
    EXPECT_EQ(sim.win.GlyphResPause.imageIndex, 5);
    EXPECT_EQ(sim.win.Glyph_AUTO.imageIndex, 2);
    sim.start();
    EXPECT_EQ(sim.phase, RunPhase::Running);
    EXPECT_EQ(sim.win.GlyphResPause.imageIndex, 0);
    EXPECT_EQ(sim.win.Glyph_AUTO.imageIndex, 0);
    EXPECT_TRUE(sim.win.SpBTAUTO.enabled);
    sim.pauseOrResume();
    EXPECT_EQ(sim.phase, RunPhase::Paused);
}
