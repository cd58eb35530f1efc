// A run on a polar whose best close-hauled angle is 42 degrees, with the
// wind 5 kn from 000, no current and every variation off unless asked.
#pragma once

#include "sim_fixture.hpp"

#include <cmath>

struct HelmFixture : SimFixture {
    void start(const char* heading, bool windSpeedVaries = false) {
        EXPECT_EQ(sim.polar.LoadFile(std::string(VELTRIM_TEST_DATA) + "/best42.pol"), "");
        sim.param.ChkB_HDG.setChecked(false);
        sim.param.ChkB_TWS.setChecked(windSpeedVaries);
        sim.param.ChkB_TWD.setChecked(false);
        sim.win.EdHDG.setText(heading);
        sim.win.EdTWS.setText("5");
        sim.win.EdTWD.setText("0");
        sim.win.EdFCourant.setText("0");
        sim.start();
        seconds(0.05);
    }
    // Angle between two headings, 0..180.
    static double gap(double a, double b) {
        double d = std::fmod(std::fabs(a - b), 360.0);
        return d > 180 ? 360 - d : d;
    }
};
