// A simulator in virtual time with the main window's initial texts.
#pragma once

#include "session/run.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

struct SimFixture : ::testing::Test {
    veltrim::VirtualScheduler clock;
    veltrim::Run sim{clock};
    std::vector<std::string> messages;

    SimFixture() {
        sim.showMessage = [this](const std::string& m) { messages.push_back(m); };
        sim.create();
        clock.advance(500); // let the tiller bar settle, as a user would
    }
    void seconds(double s) { clock.advance(std::llround(s * 1000)); }
};
