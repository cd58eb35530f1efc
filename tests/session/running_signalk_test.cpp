// A running boat south and west of Greenwich, with current and heading
// oscillation: its sentences as Signal K's parser reads them agree with the
// navigation state.
#include "nmea/emission.hpp"
#include "session/run.hpp"
#include "signalk_check.hpp"

using namespace veltrim;
using namespace veltrim::signalk;

// The boat starts at 33°52.5′ S 151°15′ W with west declination, true wind and current set. The
// run sails for thirty virtual seconds and is then paused. The three sentence groups are built
// from one snapshot, and the captured lines are compared with that snapshot.
TEST(SignalK, RunningBoatSouthWestWithCurrent) {
    VirtualScheduler scheduler;
    veltrim::Run sim{scheduler};
    ManualClock clock{{2026, 3, 7, 14, 5, 9, 42}};
    NmeaModule nmea{sim, clock};
    std::vector<std::string> sent;
    // Each sentence the generator emits is captured in order, so the check sees what a listener on
    // the output would receive.
    nmea.gen.emit = [&](const std::string& s) { sent.push_back(s); };
    sim.create();
    auto& w = sim.win;
    w.EdLATDeg.setText("33");
    w.EdLATMin.setText("52,5");
    w.RadioButtonN.checked = false;
    w.RadioButtonS.checked = true;
    w.EdLGDEG.setText("151");
    w.EdLGMin.setText("15");
    w.RadioButtonE.checked = false;
    w.RadioButtonW.checked = true;
    w.EdNwpt.setText("Port Jackson");
    w.EdLatWpDeg.setText("33");
    w.EDLatWpmin.setText("40,0");
    w.RadioButtonWPN.checked = false;
    w.RadioButtonWPS.checked = true;
    w.EDLGWpDeg.setText("151");
    w.EdLGWpmin.setText("30,0");
    w.RadioButtonWPE.checked = false;
    w.RadioButtonWPW.checked = true;
    w.RdgDeclE.checked = false;
    w.RdgDeclW.checked = true;
    w.EdiDECL.setText("12.5");
    w.EdHDG.setText("300");
    w.EdTWS.setText("14");
    w.EdTWD.setText("200");
    w.EdFCourant.setText("1.5");
    w.EdDirCourant.setText("40");
    sim.setWaypointFromEntries();
    sim.param.ChkB_HDG.setChecked(true);
    sim.param.tuOffsetHours = -2;
    sim.start();
    // 30000 ms of virtual time is 30 simulated seconds of sailing, with the current and the
    // heading oscillation acting.
    scheduler.advance(30000);
    // Pausing stops the ticks, so the snapshot and the three builds below all describe one
    // unchanging state.
    sim.pauseOrResume();
    ASSERT_LT(sim.st.currentPosition.lat, 0);
    // West longitudes are held as 360 minus the west value, so 151°15′ W is 360 − 151.25 = 208.75,
    // and a value above 180 shows the west button was read.
    ASSERT_GT(sim.st.currentPosition.lon, 180);
    nmea.gen.turns.ggaCycle = 0; // this pass carries GGA
    const NavigationSnapshot nav = sim.navigation();
    sent.clear(); // only this pass
    // All three groups take the same snapshot, clock reading and offset, so every captured
    // sentence describes the same instant.
    nmea.gen.build(veltrim::SentenceGroup::DepthHeadingWind, nav, clock.now(), sim.param.tuOffsetHours);
    nmea.gen.build(veltrim::SentenceGroup::Position, nav, clock.now(), sim.param.tuOffsetHours);
    nmea.gen.build(veltrim::SentenceGroup::WaypointSpeed, nav, clock.now(), sim.param.tuOffsetHours);
    // The clock reads 14:05:09 local time and the offset is −2 hours, so the expected time is
    // 12:05:09 UTC.
    checkAgainstState(nav, sent, "2026-03-07T12:05:09.000Z");
}
