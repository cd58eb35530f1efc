// NAV in virtual time: the plotter's orders turn the boat at the autopilot's
// rate, bad lines steer nothing, and silence brings AUTO back.
#include "sim_fixture.hpp"

#include <cstdio>

using namespace veltrim;

namespace {

std::string framed(const std::string& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

std::string apb(double heading, char reference = 'T') {
    char b[96];
    std::snprintf(b, sizeof b, "ECAPB,A,A,0.00,L,N,V,V,%.1f,T,DOVER,%.1f,T,%.1f,%c", heading, heading, heading,
                  reference);
    return framed(b);
}

std::string rmb(double bearing, double xte, char side) {
    char b[96];
    std::snprintf(b, sizeof b, "ECRMB,A,%.2f,%c,,DOVER,,,,,3.0,%.1f,5.0,V", xte, side, bearing);
    return framed(b);
}

double gap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

struct Nav : SimFixture {
    Nav() {
        sim.start();
        sim.engageNav();
    }
    // The plotter speaks on source 1 every three seconds for `s` seconds.
    void repeat(const std::string& line, double s) {
        for (double t = 0; t < s; t += 3) {
            sim.plotter.bytes(1, line);
            seconds(3);
        }
    }
};

} // namespace

TEST_F(Nav, TheAutopilotTurnsToThePlottersHeading) {
    EXPECT_TRUE((sim.helm.mode == HelmMode::Nav));
    EXPECT_EQ(sim.win.Glyph_NAV.imageIndex, 0);
    EXPECT_EQ(sim.win.Glyph_AUTO.imageIndex, 1);
    // The user's own heading changes and manoeuvres would fight the plotter.
    EXPECT_FALSE(sim.win.SpBt10R.enabled);
    EXPECT_FALSE(sim.win.SBtVire.enabled);
    EXPECT_FALSE(sim.win.BtBestHaul.enabled);
    const double start = sim.st.headingTrue;
    const double heading = std::fmod(start + 30, 360);
    sim.plotter.bytes(1, apb(heading));
    seconds(1);
    // Ten degrees a second, as the autopilot turns.
    EXPECT_NEAR(gap(sim.st.headingTrue, start), 10, 1.5);
    seconds(3);
    EXPECT_LT(gap(sim.st.headingTrue, heading), 0.6);
    const double before = sim.st.headingTrue;
    sim.startTack();
    sim.turnBy(10);
    sim.steerToWaypoint();
    EXPECT_FALSE(sim.win.EdModCap.visible);
    seconds(4);
    EXPECT_FALSE(sim.helm.tacking());
    EXPECT_LT(gap(sim.st.headingTrue, before), 0.6);

    // Magnetic: the declination of the window (1.5° E) makes it true; the
    // shorter way round, through north.
    sim.plotter.bytes(1, apb(std::fmod(heading + 300, 360), 'M'));
    seconds(8);
    EXPECT_LT(gap(sim.st.headingTrue, heading + 301.5), 0.6);
    EXPECT_EQ(sim.plotter.counts.valid, 2u);
    EXPECT_EQ(sim.win.LabNav.text, "NAV : 2 valides, 0 rejetée");
}

TEST_F(Nav, RmbSteersOnlyWithoutApb) {
    const double start = sim.st.headingTrue;
    // Right of track by 0.1 NM: the bearing less ten degrees.
    sim.plotter.bytes(1, rmb(std::fmod(start + 20, 360), 0.1, 'L'));
    seconds(3);
    EXPECT_LT(gap(sim.st.headingTrue, start + 10), 0.6);
    // Once APB is heard, RMB is only a sign of life.
    sim.plotter.bytes(1, apb(std::fmod(start + 40, 360)));
    repeat(rmb(std::fmod(start + 200, 360), 0, 'L'), 9);
    EXPECT_LT(gap(sim.st.headingTrue, start + 40), 0.6);
    EXPECT_TRUE((sim.helm.mode == HelmMode::Nav));
    // Ten seconds after the last APB, RMB takes over.
    repeat(rmb(std::fmod(start + 60, 360), 0, 'R'), 9);
    EXPECT_LT(gap(sim.st.headingTrue, start + 60), 0.6);
    EXPECT_TRUE((sim.helm.mode == HelmMode::Nav));
}

TEST_F(Nav, BadLinesAreCountedAndSteerNothing) {
    const double start = sim.st.headingTrue;
    std::string wrongSum = apb(std::fmod(start + 90, 360));
    wrongSum[wrongSum.size() - 3] ^= 1;
    std::string statusV = framed("ECAPB,V,A,0.00,L,N,V,V,10.0,T,DOVER,10.0,T,10.0,T");
    // The same bad lines over ten seconds: nothing steers; no valid order
    // came, so NAV still waits for one, the heading held.
    for (int i = 0; i < 4; ++i) {
        sim.plotter.bytes(1, wrongSum + statusV + framed("ECAPB,A,A") + std::string(100, 'z') + "\n");
        seconds(3);
    }
    EXPECT_LT(gap(sim.st.headingTrue, start), 0.6);
    EXPECT_EQ(sim.plotter.counts.valid, 0u);
    EXPECT_EQ(sim.win.LabNav.text,
              "NAV : 0 valide, 16 rejetées (longueur 4, somme de contrôle 4, champ 4, données non valides 4)");
    EXPECT_TRUE((sim.helm.mode == HelmMode::Nav));
}

TEST_F(Nav, SilenceBringsAutoBackOnThePresentHeading) {
    const double start = sim.st.headingTrue;
    // Orders every three seconds keep NAV; the turn is half done when they stop.
    repeat(apb(start), 30);
    EXPECT_TRUE((sim.helm.mode == HelmMode::Nav));
    sim.plotter.bytes(1, apb(std::fmod(start + 120, 360)));
    seconds(9.5);
    EXPECT_TRUE((sim.helm.mode == HelmMode::Nav));
    EXPECT_TRUE(messages.empty());
    seconds(0.5);
    EXPECT_FALSE((sim.helm.mode == HelmMode::Nav));
    EXPECT_FALSE((sim.helm.mode == HelmMode::Standby));
    EXPECT_EQ(sim.win.Glyph_AUTO.imageIndex, 0);
    EXPECT_EQ(sim.win.Glyph_NAV.imageIndex, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("retour en mode AUTO"), std::string::npos) << messages[0];
    const double held = sim.st.headingTrue;
    EXPECT_GT(gap(held, start), 90); // turning when the plotter fell silent
    EXPECT_LT(gap(held, start), 110);
    seconds(5);
    EXPECT_LT(gap(sim.st.headingTrue, held), 0.6); // AUTO holds it
    EXPECT_TRUE(sim.win.SpBt10R.enabled);
    // Orders in AUTO are counted and steer nothing.
    sim.plotter.bytes(1, apb(std::fmod(held + 90, 360)));
    seconds(5);
    EXPECT_LT(gap(sim.st.headingTrue, held), 0.6);
}

TEST_F(Nav, APauseStopsTheWatch) {
    sim.plotter.bytes(1, apb(sim.st.headingTrue));
    seconds(5);
    sim.pauseOrResume();
    EXPECT_EQ(sim.win.Glyph_NAV.imageIndex, 2); // greyed while paused
    EXPECT_EQ(sim.win.Glyph_AUTO.imageIndex, 1);
    seconds(60);
    sim.pauseOrResume();
    EXPECT_TRUE((sim.helm.mode == HelmMode::Nav));
    EXPECT_EQ(sim.win.Glyph_NAV.imageIndex, 0);
    EXPECT_EQ(sim.win.Glyph_AUTO.imageIndex, 1);
    seconds(9);
    EXPECT_TRUE((sim.helm.mode == HelmMode::Nav)); // a fresh ten seconds from the resume
    seconds(1.5);
    EXPECT_FALSE((sim.helm.mode == HelmMode::Nav));
    // STDBY and AUTO both leave NAV; NAV comes back with its button.
    sim.engageNav();
    sim.engageStandby();
    EXPECT_FALSE((sim.helm.mode == HelmMode::Nav));
    EXPECT_TRUE((sim.helm.mode == HelmMode::Standby));
    seconds(15);
    EXPECT_EQ(messages.size(), 1u);
}
