/*
 * Drives the simulator's Run on a virtual clock and checks its timers, the start, pause and resume
 * cycle, position stepping, read-out formats, and how out-of-range or unreadable entries are
 * handled. The tick driver fires every 50 ms. Only each twentieth tick moves the position, by a
 * rhumb step of the ground velocity over one second, and refreshes the formatted read-outs.
 * expectSane checks that no state value is non-finite and that no read-out shows "nan" or "inf".
 * Most tests use the fixture's Run; the bad-entry sweep builds a fresh Run on its own scheduler
 * and calls create before anything else.
 */
#include "engine/leeway.hpp"
#include "engine/number_format.hpp"
#include "engine/number_reader.hpp"
#include "sim_fixture.hpp"

#include <cmath>
#include <regex>

using namespace veltrim;

namespace {

// The displayed fields expectSane scans for "nan" and "inf" text.
std::vector<TextField*> readOuts(MainPanel& w) {
    return {&w.EdHDG,   &w.EdTWS,   &w.EdTWD,   &w.EdBFT,   &w.EdFCourant, &w.EdDirCourant,
            &w.EdBSP,   &w.EdLATDeg, &w.EdLATMin, &w.EdLGDEG, &w.EdLGMin,  &w.EdDTW,
            &w.EdBTW,   &w.LabEddistortho, &w.LabEdDistLoxo, &w.LbEdWCV, &w.LbEDETE,
            &w.EdCAP,   &w.Ed2HDGT, &w.EdHDM,   &w.EdSOG,   &w.EdCOG,      &w.EdVMGVent,
            &w.EdAWS,   &w.EdAWD,   &w.EdAWA,   &w.EdVRS_S, &w.EdVRS_D,    &w.EdVRS_A,
            &w.EdDeriv, &w.LbEdVMGauPres, &w.LbEdBestHaul};
}

// `typed` is the field the user filled in: its text may stay as typed.
void expectSane(veltrim::Run& sim, const std::string& what, const TextField* typed = nullptr) {
    // Every float checked here must be finite. The ASSERTs return only from this helper, so the
    // calling test keeps running after a failure.
    const SimulationState& s = sim.st;
    const float values[] = {s.boatSpeed, s.courseThroughWater, s.trueWindSpeed, s.trueWindDirection,
                            s.currentSpeed, s.currentDirection, s.surfaceWind.speed, s.surfaceWind.direction,
                            s.apparentWind.speed, s.apparentWind.direction, s.groundVelocity.speed,
                            s.groundVelocity.direction, s.headingTrue, s.headingMagnetic,
                            s.trueWindAngle, s.surfaceWindAngle, s.apparentWindAngle,
                            s.leewayAngle, s.driftAngle, float(s.currentPosition.lat),
                            float(s.currentPosition.lon), s.distanceToWaypoint, s.bearingToWaypoint,
                            s.waypointClosingVelocity, s.timeToWaypoint, s.vmgToWind,
                            s.waterDepth};
    for (float v : values) ASSERT_TRUE(std::isfinite(v)) << what;
    for (TextField* f : readOuts(sim.win)) {
        // The field the user filled in is skipped, because its text may still hold what was typed,
        // such as "nan".
        if (f == typed) continue;
        ASSERT_EQ(f->text.find("nan"), std::string::npos) << what << ": " << f->text;
        ASSERT_EQ(f->text.find("inf"), std::string::npos) << what << ": " << f->text;
    }
}

} // namespace

using SimRun = SimFixture;

// Timer intervals are in milliseconds. No driver is enabled until start.
TEST_F(SimRun, CreationState) {
    EXPECT_EQ(sim.tickDriver.interval(), 50);
    EXPECT_EQ(sim.tillerDriver.interval(), 50);
    EXPECT_EQ(sim.approachDriver.interval(), 100);
    EXPECT_EQ(sim.swingDriver.interval(), 100);
    EXPECT_EQ(sim.gybeDriver.interval(), 50);
    EXPECT_EQ(sim.current.turnDriver.interval(), 1000);
    EXPECT_EQ(sim.current.steadyTimer.interval(), 60000);
    EXPECT_EQ(sim.sentenceTimer.interval(), 1000);
    EXPECT_EQ(sim.sounderPingTimer.interval(), 200);
    EXPECT_FALSE(sim.tickDriver.enabled());
    EXPECT_FALSE(sim.tillerDriver.enabled());
    EXPECT_TRUE((sim.phase != RunPhase::Running));
    EXPECT_FALSE(sim.win.SpBtPauseRes.enabled);
    // bestCloseHauledAngle stays at 10000 until start works it out; after start it is below 90.
    EXPECT_EQ(sim.st.bestCloseHauledAngle, 10000);
    EXPECT_EQ(sim.win.caption,
              "Simulateur de Navigation et Générateur de phrases NMEA 0183   Version : 4.6");
    EXPECT_EQ(sim.win.Glyph_AUTO.imageIndex, 0);
    EXPECT_EQ(sim.win.Glyph_STDBY.imageIndex, 1);
    // Without start, ten seconds of clock produce no tick.
    seconds(10); // nothing moves before "SIMULER"
    EXPECT_EQ(sim.st.tickCount, 0);
    EXPECT_EQ(sim.win.EdHDG.text, "318");
}

// start reads the initial texts into the state: heading 318, wind 6 kn, current towards 75, and
// position 51°4.14′ N, 1°23.08′ E.
TEST_F(SimRun, StartSequenceFromTheInitialTexts) {
    sim.start();
    EXPECT_TRUE(sim.tickDriver.enabled());
    EXPECT_TRUE(sim.sentenceTimer.enabled());
    EXPECT_FALSE((sim.phase != RunPhase::Running));
    // The settings menus, the CFG menu and the WIFI switch are locked while running;
    // PauseAndResume shows that a pause unlocks them.
    EXPECT_FALSE(sim.win.MenuParam.enabled);
    EXPECT_FALSE(sim.win.MenuOpenCFG.enabled);
    EXPECT_FALSE(sim.win.SwWIFI.enabled);
    EXPECT_TRUE(sim.win.SpBtPauseRes.enabled);
    EXPECT_TRUE(sim.win.BtBestHaul.enabled);
    EXPECT_FALSE(sim.win.TrackBarre.enabled);
    EXPECT_FLOAT_EQ(sim.st.headingTrue, 318);
    EXPECT_FLOAT_EQ(sim.st.trueWindSpeedSet, 6);
    EXPECT_FLOAT_EQ(sim.st.currentDirection, 75);
    EXPECT_NEAR(sim.st.currentPosition.lat, 51 + 4.14 / 60, 1e-5);
    EXPECT_NEAR(sim.st.currentPosition.lon, 1 + 23.08 / 60, 1e-5); // at sea off Dover
    EXPECT_EQ(sim.win.EdBSP.text, FormatGeneral(sim.st.boatSpeed));
    EXPECT_EQ(sim.win.EdCOG.text, FormatFixed(sim.st.courseOverGround, 5, 2));
    EXPECT_EQ(sim.win.EdAM.text, "TRIBORD AMURE"); // wind from 020 is to starboard of 318
    EXPECT_EQ(sim.win.EdAM.background, 0xFF008000u);
    EXPECT_TRUE(sim.st.waypointDefined);
    EXPECT_NEAR(sim.st.distanceToWaypoint, 2.86, 0.01); // "Att_Dover", a short sail away
    EXPECT_LT(sim.st.bestCloseHauledAngle, 90);
}

TEST_F(SimRun, SixHundredSeconds) {
    sim.start();
    // Expected read-out formats: boat speed with two decimals, COG with one, latitude minutes with
    // four, and heading as three digits and one decimal, e.g. "318.0".
    const std::regex twoDecimals(R"(-?\d+\.\d\d)"), oneDecimal(R"(-?\d+\.\d)"),
        minutes(R"(\d+\.\d{4})"), heading(R"(\d{3}\.\d)");
    int steps = 0;
    for (int i = 0; i < 600 * 20; ++i) {
        // The position and ground velocity are taken before the tick, so the step can be
        // recomputed from the velocity that was in force.
        const Position before = sim.st.currentPosition;
        const Velocity ground = sim.st.groundVelocity;
        const auto ticks = sim.st.tickCount;
        clock.advance(50);
        // Each 50 ms advance gives exactly one tick.
        ASSERT_EQ(sim.st.tickCount, ticks + 1);
        // S marks the whole-second tick, the only one allowed to move the boat.
        const bool S = sim.st.tickCount % 20 == 0;
        if (!S) {
            ASSERT_EQ(sim.st.currentPosition.lat, before.lat);
            ASSERT_EQ(sim.st.currentPosition.lon, before.lon);
        } else {
            ++steps;
            Position want;
            // Ground speed in knots divided by 3600 is the distance in NM for one second, e.g. 6
            // kn gives about 0.00167 NM.
            RhumbStep(ground.direction, ground.speed / 3600.0f, before, want);
            ASSERT_NEAR(sim.st.currentPosition.lat, want.lat, 1e-6);
            ASSERT_NEAR(sim.st.currentPosition.lon, want.lon, 1e-6);
            // Read-outs in their formats, matching the state.
            ASSERT_TRUE(std::regex_match(sim.win.EdHDG.text, heading)) << sim.win.EdHDG.text;
            // A tolerance of 0.05 covers rounding to one decimal.
            ASSERT_NEAR(ReadValidFloat(sim.win.EdHDG.text), sim.st.headingTrue, 0.05);
            ASSERT_EQ(sim.win.Ed2HDGT.text, sim.win.EdHDG.text);
            ASSERT_TRUE(std::regex_match(sim.win.EdBSP.text, twoDecimals)) << sim.win.EdBSP.text;
            ASSERT_TRUE(std::regex_match(sim.win.EdCOG.text, oneDecimal)) << sim.win.EdCOG.text;
            ASSERT_TRUE(std::regex_match(sim.win.EdLATMin.text, minutes)) << sim.win.EdLATMin.text;
            ASSERT_EQ(sim.win.EdTWS.text, FormatFixed(sim.st.trueWindSpeed, 3, 1));
            ASSERT_EQ(sim.win.EdBFT.text, std::to_string(Beaufort(sim.st.trueWindSpeed)));
            // Latitude is rebuilt from the degree and minute fields, e.g. 51 + 4.1400 / 60.
            double lat = ReadValidFloat(sim.win.EdLATDeg.text) + ReadValidFloat(sim.win.EdLATMin.text) / 60;
            ASSERT_NEAR(lat, sim.st.currentPosition.lat, 1e-5);
            ASSERT_TRUE(sim.win.RadioButtonN.checked && sim.win.RadioButtonE.checked);
        }
        // EdCAP is checked on every tick, not only on whole seconds, and always holds three
        // characters.
        ASSERT_EQ(sim.win.EdCAP.text, EntryDirectionText(std::nearbyint(sim.st.headingTrue), 0));
        ASSERT_EQ(sim.win.EdCAP.text.size(), 3u) << sim.win.EdCAP.text;
        // Wind speed variation on: within 0.5 and 1.4 times the set value.
        ASSERT_GE(sim.st.trueWindSpeed, 0.5f * 6);
        ASSERT_LE(sim.st.trueWindSpeed, 1.4f * 6);
    }
    EXPECT_EQ(steps, 600);
    // Negative leeway is the slip to port on starboard tack.
    EXPECT_LT(sim.st.leewayAngle, 0); // starboard tack: the boat slips to port
    // The boat went somewhere north-west at a plausible speed.
    EXPECT_GT(sim.st.currentPosition.lat, 51 + 4.14 / 60 + 0.005);
    EXPECT_GT(sim.st.boatSpeed, 2);
    EXPECT_LT(sim.st.boatSpeed, 8);
}

// tickCount carries across starts, and the first move waits for the next multiple of 20. For r =
// 7, start finds 107 and the boat first moves at 120, after 13 ticks. For r = 0 it waits a full 20
// ticks, so start itself never moves her.
TEST_F(SimRun, FirstStepComesWithTheNextWholeSecond) {
    for (int r : {0, 1, 7, 19}) {
        sim.st.tickCount = 100 + r;
        sim.start();
        const double lat0 = sim.st.currentPosition.lat;
        int ticks = 0;
        while (sim.st.currentPosition.lat == lat0 && ticks < 40) {
            clock.advance(50);
            ++ticks;
        }
        EXPECT_EQ(ticks, 20 - r) << "tickCount at start " << 100 + r;
        // Pausing here means the next start begins from the paused state.
        sim.pauseOrResume();
    }
}

TEST_F(SimRun, HeadingOscillationStaysWithinBounds) {
    sim.param.ChkB_HDG.setChecked(true);
    sim.start();
    float last = sim.st.headingTrue;
    double maxDev = 0;
    for (int i = 0; i < 600 * 20; ++i) {
        clock.advance(50);
        // A plain difference with no wrap is enough, because the heading stays near 318, far from
        // north.
        double dev = std::fabs(sim.st.headingTrue - 318.0);
        maxDev = std::max(maxDev, dev);
        if (sim.st.tickCount % 20 != 0) {
            ASSERT_EQ(sim.st.headingTrue, last); // changes once per second
        }
        last = sim.st.headingTrue;
    }
    EXPECT_LE(maxDev, 1.8);
    EXPECT_GT(maxDev, 0.5); // it does oscillate
}

// Pausing at 37.3 s lands between whole seconds.
TEST_F(SimRun, PauseAndResumeRestartFromTheDisplayedValues) {
    sim.start();
    seconds(37.3);
    sim.pauseOrResume();
    EXPECT_TRUE((sim.phase == RunPhase::Paused));
    EXPECT_TRUE((sim.phase != RunPhase::Running));
    EXPECT_FALSE(sim.tickDriver.enabled());
    EXPECT_FALSE(sim.sentenceTimer.enabled());
    EXPECT_EQ(sim.win.Glyph_AUTO.imageIndex, 2);
    EXPECT_EQ(sim.win.GlyphResPause.imageIndex, 5);
    EXPECT_TRUE(sim.win.MenuParam.enabled);
    EXPECT_TRUE(sim.win.MenuOpenCFG.enabled);
    EXPECT_TRUE(sim.win.SwWIFI.enabled);
    EXPECT_FALSE(sim.win.BtBestHaul.enabled);
    EXPECT_FALSE(sim.win.SpBTAUTO.enabled);
    EXPECT_FALSE(sim.win.SpBtStdBY.enabled);
    // These texts are taken at the pause so the resume can be checked against what was on display.
    const auto ticks = sim.st.tickCount;
    const std::string shownTws = sim.win.EdTWS.text, shownLatMin = sim.win.EdLATMin.text;
    seconds(20);
    // No tick runs while paused.
    EXPECT_EQ(sim.st.tickCount, ticks);
    sim.pauseOrResume();
    EXPECT_FALSE((sim.phase == RunPhase::Paused));
    EXPECT_TRUE(sim.tickDriver.enabled());
    EXPECT_TRUE(sim.sentenceTimer.enabled());
    EXPECT_EQ(sim.win.Glyph_AUTO.imageIndex, 0);
    EXPECT_EQ(sim.win.GlyphResPause.imageIndex, 0);
    EXPECT_TRUE(sim.win.SpBTAUTO.enabled);
    EXPECT_FALSE(sim.win.SwWIFI.enabled);
    // The gust shown at the pause is the new set speed; the position is the displayed one.
    EXPECT_FLOAT_EQ(sim.st.trueWindSpeedSet, float(ReadValidFloat(shownTws)));
    EXPECT_NEAR(sim.st.currentPosition.lat, 51 + ReadValidFloat(shownLatMin) / 60, 1e-6);
    seconds(1);
    // One second after resume is 20 more ticks on the unbroken count.
    EXPECT_EQ(sim.st.tickCount, ticks + 20); // tickCount is never reset
}

TEST_F(SimRun, BeaufortAfterStartIsThatOfTheSurfaceWind) {
    sim.param.ChkB_TWS.setChecked(false);
    sim.win.EdTWS.setText("10");
    // The wind blows from 0 and the current sets towards 0, so the wind over the water is 10 + 4 =
    // 14 kn from 0 at start.
    sim.win.EdTWD.setText("0");
    sim.win.EdFCourant.setText("4");
    sim.win.EdDirCourant.setText("0");
    sim.start();
    EXPECT_EQ(sim.win.EdBFT.text, "4"); // 14 kn of surface wind
    seconds(1);
    EXPECT_EQ(sim.win.EdBFT.text, "3"); // 10 kn of true wind
}

// The depth profile scrolls once each second, and the ping flag stays up for the 200 ms of its
// timer.
TEST_F(SimRun, SounderScrollsOncePerSecond) {
    sim.start();
    seconds(1);
    // After the first second, the new value fills entries 0 and 1, and the initial entry 1 has
    // moved to entry 2.
    EXPECT_NEAR(sim.st.depthProfile[0], 84.48, 0.01);
    EXPECT_EQ(sim.st.depthProfile[1], sim.st.depthProfile[0]);
    EXPECT_FLOAT_EQ(sim.st.depthProfile[2], kInitialDepthProfile[1]);
    EXPECT_NEAR(sim.st.waterDepth, 10.526, 1e-3);
    EXPECT_TRUE(sim.st.sounderPing);
    EXPECT_TRUE(sim.sounderPingTimer.enabled());
    seconds(0.2);
    EXPECT_FALSE(sim.st.sounderPing);
    EXPECT_FALSE(sim.sounderPingTimer.enabled());
    seconds(36);
    for (float v : sim.st.depthProfile) {
        EXPECT_GT(v, 5 * 6.5);
        EXPECT_LT(v, 5 * 19.5);
    }
}

TEST_F(SimRun, TheTickNeverRunsInsideItself) {
    sim.start();
    // The handler re-enters tick whenever EdTWS gets new text. Exactly 60 ticks in 3 s shows the
    // nested calls count for nothing.
    sim.win.EdTWS.onNewText = [this] { sim.tick(); }; // a handler calling back in
    const auto ticks = sim.st.tickCount;
    seconds(3);
    EXPECT_EQ(sim.st.tickCount, ticks + 60);
}

// With no wind and no current the boat must stay at zero speed, with nothing non-finite in the
// state or on display.
TEST_F(SimRun, ZeroWindLeavesTheBoatStill) {
    sim.win.EdTWS.setText("0");
    sim.win.EdFCourant.setText("0");
    sim.start();
    seconds(30);
    expectSane(sim, "zero wind");
    EXPECT_EQ(sim.st.trueWindSpeed, 0);
    EXPECT_EQ(sim.st.boatSpeed, 0);
}

TEST_F(SimRun, BadEntriesNeverPutNanIntoTheState) {
    const char* texts[] = {"", "abc", "1.2.3", "1e30", "1e38", "-3e38", "99999999999", "-50", "nan"};
    TextField MainPanel::*fields[] = {
        &MainPanel::EdHDG,      &MainPanel::EdTWS,       &MainPanel::EdTWD,
        &MainPanel::EdFCourant, &MainPanel::EdDirCourant, &MainPanel::EdBSP,
        &MainPanel::EdLATDeg,   &MainPanel::EdLATMin,    &MainPanel::EdLGDEG,
        &MainPanel::EdLGMin,    &MainPanel::EdiDECL,     &MainPanel::EdLatWpDeg,
        &MainPanel::EDLGWpDeg,  &MainPanel::EdLGWpmin};
    for (auto field : fields)
        for (const char* text : texts) {
            // Each field and text pair gets a fresh Run, so a bad entry never carries into the
            // next case.
            VirtualScheduler clk;
            veltrim::Run s(clk);
            s.create();
            // Heading oscillation is turned on so its computations run on the bad entries too.
            s.param.ChkB_HDG.setChecked(true);
            (s.win.*field).setText(text);
            // Waypoint entries are read here, before start, so bad waypoint texts reach the state.
            s.setWaypointFromEntries();
            s.start();
            clk.advance(20000);
            expectSane(s, std::string(text), &(s.win.*field));
            // A pause and resume reads the displayed values back in, a second path for a bad value
            // to enter.
            s.pauseOrResume();
            s.pauseOrResume();
            clk.advance(5000);
            expectSane(s, std::string(text) + " after resume", &(s.win.*field));
        }
    {
        sim.win.EdTWS.setText("abc");
        sim.start();
        // Unreadable text marks the field invalid and sets the speed to 0.
        EXPECT_TRUE(sim.win.EdTWS.invalid);
        EXPECT_EQ(sim.st.trueWindSpeedSet, 0);
    }
}

// Out-of-range entries are clamped at start: -20 kn becomes 0, 725° becomes 5, 3.4e38 becomes 100,
// latitude 95 becomes 90, and a west declination of 200 is stored as -180.
TEST_F(SimRun, EntriesOutsideTheirRangeAreBroughtBackAndNamedOnce) {
    sim.win.EdTWS.setText("-20");
    sim.win.EdHDG.setText("725");
    sim.win.EdFCourant.setText("3.4e38");
    sim.win.EdLATDeg.setText("95");
    sim.win.RdgDeclW.checked = true;
    sim.win.EdiDECL.setText("200"); // read at once, named with the others at the start
    sim.start();
    EXPECT_EQ(sim.st.trueWindSpeedSet, 0);
    EXPECT_EQ(sim.win.EdTWS.text, "0");
    EXPECT_TRUE(sim.win.EdTWS.invalid);
    EXPECT_NEAR(sim.st.currentSpeed, 100, 1e-4);
    EXPECT_NEAR(sim.st.currentPosition.lat, 90, 1e-9);
    EXPECT_FLOAT_EQ(sim.st.magneticDeclination, -180);
    // All the clamped entries are reported in a single message.
    ASSERT_EQ(messages.size(), 1u);
    for (const char* said : {"Vitesse du vent vrai : -20 hors de 0 à 100 ; 0 retenu", "Cap : 725 hors de 0 à 360 ; 5 retenu",
                             "Vitesse du courant : 3.4e38", "Latitude (degrés) : 95", "Déclinaison : 200"})
        EXPECT_NE(messages[0].find(said), std::string::npos) << said << "\n" << messages[0];
    // Values within range say nothing on the next start.
    sim.pauseOrResume();
    sim.pauseOrResume();
    EXPECT_EQ(messages.size(), 1u);
}

// Headings, courses and directions on display stay in 0 <= x < 360 after
// rounding, whichever side of north the boat sails and whatever the leeway.
TEST_F(SimRun, DirectionsShownWithinTheCircle) {
    // 4 headings × 2 wind directions × 2 declinations give 16 runs, placing values on both sides
    // of north.
    for (const char* heading : {"0.2", "359.8", "0", "0.6"})
        for (const char* windFrom : {"90", "270"})
            for (const char* declination : {"1.5", "0.4"}) {
                sim.win.EdHDG.setText(heading);
                sim.win.EdTWS.setText("14");
                sim.win.EdTWD.setText(windFrom);
                sim.win.EdFCourant.setText("0");
                sim.win.EdiDECL.setText(declination);
                sim.start();
                // Each display field is checked on every tick for two seconds.
                for (int i = 0; i < 40; ++i) {
                    seconds(0.05);
                    for (const TextField* f : {&sim.win.EdHDG, &sim.win.Ed2HDGT, &sim.win.EdCAP, &sim.win.EdHDM,
                                               &sim.win.EdCOG, &sim.win.EdTWD, &sim.win.EdAWD}) {
                        // Empty fields are skipped because there is nothing to read.
                        if (f->text.empty()) continue;
                        const double v = ReadValidFloat(f->text);
                        ASSERT_GE(v, 0) << heading << " " << windFrom << ": " << f->text;
                        ASSERT_LT(v, 360) << heading << " " << windFrom << ": " << f->text;
                    }
                }
                // Three toggles are pause, resume and pause, so the next start begins from the
                // paused state.
                sim.pauseOrResume();
                sim.pauseOrResume();
                sim.pauseOrResume();
            }
}
