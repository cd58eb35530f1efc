// A simulator in virtual time with the main window's initial texts.
#pragma once

#include "engine/simulator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct SimFixture : ::testing::Test {
    veltrim::VirtualScheduler clock;
    veltrim::Simulator sim{clock};
    std::vector<std::string> messages;

    SimFixture() {
        sim.showMessage = [this](const std::string& m) { messages.push_back(m); };
        sim.FormCreate();
    }
    void seconds(double s) { clock.advance(static_cast<std::int64_t>(s * 1000)); }
};
