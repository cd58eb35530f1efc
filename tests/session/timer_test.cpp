/*
 * Checks timers on the virtual scheduler: re-enabling a running timer keeps its phase, but
 * disabling then enabling restarts the period; several timers fire in time order, one handler at a
 * time.
 */
#include "session/timer.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace veltrim;

TEST(VirtualScheduler, EnablingARunningTimerKeepsItsPeriod) {
    VirtualScheduler s;
    Timer t(s, "t", 1000);
    int fired = 0;
    t.onTimer = [&] { ++fired; };
    t.setEnabled(true);
    s.advance(600);
    t.setEnabled(true); // already on: no restart
    s.advance(400);
    EXPECT_EQ(fired, 1);
    s.advance(600);
    t.setEnabled(false); // off then on: the period starts again
    t.setEnabled(true);
    s.advance(999);
    EXPECT_EQ(fired, 1);
    s.advance(1);
    EXPECT_EQ(fired, 2);
}

TEST(VirtualScheduler, FiresInTimeOrderOneAtATime) {
    VirtualScheduler s;
    Timer a(s, "a", 50), b(s, "b", 120), once(s, "once", 70);
    std::string log;
    bool inside = false;
    auto handler = [&](char c) {
        EXPECT_FALSE(inside);
        inside = true;
        log += c;
        inside = false;
    };
    a.onTimer = [&] { handler('a'); };
    b.onTimer = [&] { handler('b'); };
    once.onTimer = [&] {
        handler('o');
        once.setEnabled(false);
    };
    a.setEnabled(true);
    b.setEnabled(true);
    once.setEnabled(true);
    s.advance(250);
    // Firings: a at 50, once at 70 (then disabled), a at 100, b at 120, a at 150 and 200, b at
    // 240, a at 250.
    EXPECT_EQ(log, "aoabaaba");
    EXPECT_EQ(s.now(), 250);
}
