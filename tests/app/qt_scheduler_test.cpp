// The program's timers on Qt timers, as the window runs them.
#include "app/qt_scheduler.hpp"
#include "qt_test_support.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace veltrim;

// The window follows the simulation after the handlers of the instant have
// run: the hook comes after each handler, never before it.
TEST(QtScheduler, HookAfterEachHandler) {
    QtScheduler scheduler(10.0); // ten times faster: 50 ms become 5 ms
    Timer tick(scheduler, "tickDriver", 50), second(scheduler, "currentTurnDriver", 1000);
    std::string trace;
    tick.onTimer = [&] { trace += 't'; };
    second.onTimer = [&] { trace += 's'; };
    scheduler.afterFire = [&] { trace += '.'; };
    tick.setEnabled(true);
    second.setEnabled(true);
    ASSERT_TRUE(waitFor([&] { return trace.find('s') != std::string::npos; }, 5000)) << trace;
    tick.setEnabled(false);
    second.setEnabled(false);
    for (std::size_t i = 0; i < trace.size(); i += 2) {
        ASSERT_NE(trace[i], '.') << trace;
        ASSERT_EQ(trace[i + 1], '.') << trace;
    }
    EXPECT_GE(trace.size(), 2u * 10);
}
