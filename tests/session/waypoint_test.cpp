#include "nmea/generator.hpp"
#include "engine/number_format.hpp"
#include "engine/number_reader.hpp"
#include "sim_fixture.hpp"

#include <cmath>

using namespace veltrim;

using Waypoint = SimFixture;

TEST_F(Waypoint, DefinedAtCreationFromTheInitialTexts) {
    EXPECT_TRUE(sim.st.waypointDefined);
    EXPECT_EQ(sim.st.waypoint.name, "Att_Dover");
    EXPECT_NEAR(sim.st.waypoint.lat, 51 + 6.18 / 60, 1e-5);
    EXPECT_NEAR(sim.st.waypoint.lon, 1 + 19.88 / 60, 1e-5);
    EXPECT_EQ(sim.st.firstBearingToWaypoint, 65535);
}

TEST_F(Waypoint, EntryWestSouthAndEmptyFields) {
    sim.win.EdLatWpDeg.setText("12");
    sim.win.EDLatWpmin.setText("30");
    sim.win.RadioButtonWPN.checked = false;
    sim.win.RadioButtonWPS.checked = true;
    sim.win.EDLGWpDeg.setText("2");
    sim.win.EdLGWpmin.setText("15,5");
    sim.win.RadioButtonWPE.checked = false;
    sim.win.RadioButtonWPW.checked = true;
    sim.setWaypointFromEntries();
    EXPECT_NEAR(sim.st.waypoint.lat, -12.5, 1e-5);
    EXPECT_NEAR(sim.st.waypoint.lon, 360 - (2 + 15.5 / 60), 1e-4);
    // Emptied fields and "Modif": the previous waypoint stays in force.
    sim.win.EdLatWpDeg.setText("");
    sim.setWaypointFromEntries();
    EXPECT_NEAR(sim.st.waypoint.lat, -12.5, 1e-5);
}

TEST_F(Waypoint, TimeToGo) {
    struct Case {
        double dtw, wcv;
        float ete;
        const char* text;
    } cases[] = {{10, 4, 2.30f, "2 h 30"}, {10, 3, 3.20f, "3 h 20"}, {1, 7, 0.0834f, "0 h 8"}};
    for (const auto& c : cases) {
        // Boat at 50 N, waypoint due north, sailing north at the closing speed.
        sim.st.nextPosition.set("", 50, 1);
        sim.st.waypoint.set("WP", 50 + c.dtw / 60, 1);
        sim.st.speedOverGround = static_cast<float>(c.wcv);
        sim.st.courseOverGround = 0;
        sim.updateWaypoint();
        EXPECT_NEAR(sim.st.distanceToWaypoint, c.dtw, 1e-3);
        EXPECT_NEAR(sim.st.timeToWaypoint, c.ete, 1e-4);
        EXPECT_EQ(sim.win.LbEDETE.text, c.text);
        EXPECT_EQ(sim.win.EdBTW.text, "0.0");
        EXPECT_EQ(sim.win.EdDTW.text, FormatFixed(sim.st.distanceToWaypoint, 5, 2));
    }
    // Sailing away: negative WCV, a single space, the last ETE kept.
    sim.st.courseOverGround = 180;
    sim.updateWaypoint();
    EXPECT_LT(sim.st.waypointClosingVelocity, 0);
    EXPECT_EQ(sim.win.LbEDETE.text, " ");
    EXPECT_NEAR(sim.st.timeToWaypoint, 0.0834f, 1e-4);
}

TEST_F(Waypoint, FirstBearing) {
    sim.st.nextPosition.set("", 50, 0);
    sim.st.waypoint.set("WP", 51, 1);
    sim.st.firstBearingToWaypoint = 65535;
    sim.updateWaypoint();
    EXPECT_NEAR(sim.st.firstBearingToWaypoint, 32.458, 1e-3); // the rhumb line's, as RMB (32.07 on the great circle)
    EXPECT_EQ(sim.win.LabEddistortho.text.substr(0, 4), "    ");
    EXPECT_NEAR(ReadValidFloat(sim.win.LabEddistortho.text), 71.108, 1e-3);
    EXPECT_NEAR(ReadValidFloat(sim.win.LabEdDistLoxo.text), 71.108, 1e-3);
    sim.st.nextPosition.set("", 50.5, 0);
    sim.updateWaypoint();
    EXPECT_NEAR(sim.st.firstBearingToWaypoint, 32.458, 1e-3); // the rhumb line's, as RMB (32.07 on the great circle) // kept until re-entered
    sim.setWaypointFromEntries();
    EXPECT_EQ(sim.st.firstBearingToWaypoint, 65535);
}

TEST_F(Waypoint, Declination) {
    sim.st.headingTrue = 100;
    EXPECT_NEAR(sim.st.headingTrue - sim.st.magneticDeclination, 98.5, 1e-6);
    EXPECT_EQ(sim.st.declinationHemisphere, 'E');
    // Selecting W alone changes nothing until the value is edited.
    sim.win.RdgDeclE.checked = false;
    sim.win.RdgDeclW.checked = true;
    EXPECT_FLOAT_EQ(sim.st.magneticDeclination, 1.5);
    sim.win.EdiDECL.setText("1.5");
    EXPECT_FLOAT_EQ(sim.st.magneticDeclination, -1.5);
    EXPECT_EQ(sim.st.declinationHemisphere, 'W');
    EXPECT_NEAR(sim.st.headingTrue - sim.st.magneticDeclination, 101.5, 1e-6);
}


// A waypoint west of Greenwich goes out exactly as typed.
TEST_F(Waypoint, TypedWestOfGreenwichGoesOutAsTyped) {
    auto& w = sim.win;
    w.EdLatWpDeg.setText("46");
    w.EDLatWpmin.setText("42,50");
    w.EDLGWpDeg.setText("2");
    w.EdLGWpmin.setText("21.00");
    w.RadioButtonWPE.checked = false;
    w.RadioButtonWPW.checked = true;
    sim.setWaypointFromEntries();
    NmeaGenerator gen;
    std::vector<std::string> sent;
    gen.emit = [&](const std::string& s) { sent.push_back(s); };
    gen.build(veltrim::SentenceGroup::WaypointSpeed, sim.navigation(), {2026, 6, 1, 10, 0, 0, 0}, 0);
    int fiveDecimals = 0, fourDecimals = 0;
    for (const std::string& s : sent) {
        fiveDecimals += s.find("4642.50000,N,00221.00000,W") != std::string::npos;
        fourDecimals += s.find("4642.5000,N,00221.0000,W") != std::string::npos;
    }
    EXPECT_EQ(fiveDecimals, 2) << "RMB and WPL";
    EXPECT_EQ(fourDecimals, 2) << "BWR and BWC, a decimal shorter to leave the name its room";
}

// A route of three marks a few cables apart: the autopilot rallies each in
// turn; on arrival the next leg starts from the mark reached.
TEST_F(Waypoint, ARouteIsSailedLegAfterLeg) {
    sim.win.EdLATDeg.setText("49");
    sim.win.EdLATMin.setText("40");
    sim.win.EdLGDEG.setText("1");
    sim.win.EdLGMin.setText("50");
    sim.win.RadioButtonE.checked = false;
    sim.win.RadioButtonW.checked = true;
    sim.win.EdTWS.setText("14");
    sim.win.EdTWD.setText("230");
    sim.win.EdFCourant.setText("1.5");
    sim.win.EdDirCourant.setText("70");
    auto mark = [](const char* name, double lat, double lon) {
        Position p;
        p.set(name, lat, 360 + lon);
        return p;
    };
    Route r{"Essai", {mark("A", 49.672, -1.8333), mark("B", 49.674, -1.8233), mark("C", 49.668, -1.8200)}};
    sim.setRoute(r);
    EXPECT_EQ(sim.win.LabLeg.text, "position → A, 1/3");
    EXPECT_EQ(sim.win.EdNwpt.text, "A");
    EXPECT_EQ(sim.win.EdLatWpDeg.text, "49");
    EXPECT_EQ(sim.win.EDLatWpmin.text, "40.32");
    EXPECT_TRUE(sim.win.RadioButtonWPW.checked);
    sim.start();
    // The first leg starts where the boat was when the run started.
    EXPECT_NEAR(sim.st.originWaypoint.lat, 49 + 40.0 / 60, 1e-9);
    std::vector<int> legs;
    double worstCrossTrackAtArrival = 0;
    for (int s = 0; s < 1800 && !(sim.route.leg == 2 && sim.st.arrived); ++s) {
        if (s % 10 == 0) sim.steerToWaypoint();
        const int before = sim.route.leg;
        seconds(1);
        if (sim.st.arrived) worstCrossTrackAtArrival = std::max(worstCrossTrackAtArrival, std::fabs(sim.st.crossTrackError));
        if (sim.route.leg != before) legs.push_back(sim.route.leg);
    }
    EXPECT_EQ(legs, (std::vector<int>{1, 2}));
    EXPECT_TRUE(sim.st.arrived);
    EXPECT_LT(worstCrossTrackAtArrival, 0.1);
    EXPECT_EQ(sim.win.LabLeg.text, "B → C, 3/3");
    // A leg from a mark: its origin is the mark, its first bearing the leg's.
    EXPECT_EQ(sim.st.originWaypoint.name, "B");
    EXPECT_NEAR(sim.st.firstBearingToWaypoint,
                RhumbTo(r.points[1].lat, r.points[1].lon, r.points[2].lat, r.points[2].lon).course, 1e-3);
    // Pressing AUTO on a leg from a mark keeps the leg's bearing (APB's origin field).
    sim.engageAuto();
    EXPECT_NEAR(sim.st.firstBearingToWaypoint,
                RhumbTo(r.points[1].lat, r.points[1].lon, r.points[2].lat, r.points[2].lon).course, 1e-3);
    // The last mark stays; back one, forward again; a waypoint typed in ends the route.
    sim.nextWaypoint();
    EXPECT_EQ(sim.route.leg, 2);
    sim.previousWaypoint();
    EXPECT_EQ(sim.st.waypoint.name, "B");
    EXPECT_EQ(sim.win.LabLeg.text, "A → B, 2/3");
    sim.win.EdNwpt.setText("Ailleurs");
    sim.setWaypointFromEntries();
    EXPECT_EQ(sim.route.leg, -1);
    EXPECT_EQ(sim.win.LabLeg.text, "");
    EXPECT_EQ(sim.st.waypoint.name, "Ailleurs");
    EXPECT_FALSE(sim.win.LabWptId.visible); // the name is its own ID
    // A name the sentences cannot carry as it is: the window shows the ID they carry.
    sim.win.EdNwpt.setText("Bouée au vent");
    sim.setWaypointFromEntries();
    EXPECT_EQ(sim.win.LabWptId.text, "ID : Bouee au v");
    EXPECT_TRUE(sim.win.LabWptId.visible);
    EXPECT_EQ(sim.navigation().waypointId, "Bouee au v");
}
