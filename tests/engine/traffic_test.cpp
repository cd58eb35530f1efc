// Targets moved by dead reckoning, and CPA/TCPA worked by hand.
#include "engine/traffic.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace veltrim;

namespace {

Position at(double lat, double lon) {
    Position p;
    p.set("", lat, lon);
    return p;
}

// The point `distance` NM from `p` on the rhumb line of bearing `bearing`.
Position from(const Position& p, double bearing, double distance) {
    Position q;
    RhumbStep(bearing, distance, p, q);
    return q;
}

} // namespace

// The cases as a navigator works them on a plotting sheet: own ship at the
// origin, the target placed by bearing and range, relative motion drawn.
TEST(ClosestApproach, HandWorkedCases) {
    struct Case {
        const char* what;
        double ownCourse, ownSpeed, bearing, range, course, speed;
        double cpa, tcpa; // NM, minutes
    } cases[] = {
        // Head on: 6 NM apart closing at 20 kn, they meet in 18 minutes.
        {"head on", 0, 10, 0, 6, 180, 10, 0, 18},
        // Crossing from starboard: p = (5, 0), v = (-10, -10): t = 50/200 h = 15 min,
        // the target then at (2.5, -2.5), 3.536 NM off.
        {"crossing from starboard", 0, 10, 90, 5, 270, 10, 3.5355, 15},
        // A ship stopped on our track 3 NM ahead: we reach it in 15 minutes.
        {"still on our track", 90, 12, 90, 3, 0, 0, 0, 15},
        // 0.3 NM off our track, 3 NM ahead along it: passes 0.3 NM abeam in 15 min.
        {"still beside our track", 90, 12, std::atan2(3, 0.3) * 180 / 3.141592653589793, std::hypot(3, 0.3), 0, 0,
         0.3, 15},
        // Same course and speed: the range holds, no closest point ahead.
        {"keeping station", 200, 7, 250, 1.5, 200, 7, 1.5, 0},
        // The target ahead runs away faster: closest 24 minutes ago, CPA the range now.
        {"drawing apart", 0, 10, 0, 2, 0, 15, 2, -24},
        // Overtaking from astern: 1 NM behind and 0.2 NM to port, 5 kn faster.
        {"overtaking", 0, 10, 180 + std::atan2(0.2, 1) * 180 / 3.141592653589793, std::hypot(1, 0.2), 0, 15, 0.2,
         12},
    };
    const Position own = at(47.2, 357.6); // off the Loire, west of Greenwich
    for (const Case& c : cases) {
        const Approach a = ClosestApproach(own, c.ownCourse, c.ownSpeed, from(own, c.bearing, c.range), c.course,
                                           c.speed);
        EXPECT_NEAR(a.range, c.range, 1e-6) << c.what;
        EXPECT_NEAR(std::remainder(a.bearing - c.bearing, 360), 0, 1e-4) << c.what;
        EXPECT_NEAR(a.cpa, c.cpa, 1e-3) << c.what;
        EXPECT_NEAR(a.tcpa, c.tcpa, 0.02) << c.what;
    }
}

TEST(ClosestApproach, DangerNeedsBothLimits) {
    struct Case {
        double cpa, tcpa;
        bool danger;
    } cases[] = {
        {0.49, 19.9, true}, {0.5, 10, false}, {0.1, 20.1, false}, {0.1, -1, false}, {0, 0, true},
    };
    for (const Case& c : cases) {
        Approach a;
        a.cpa = c.cpa;
        a.tcpa = c.tcpa;
        EXPECT_EQ(Dangerous(a, 0.5, 20), c.danger) << c.cpa << " NM in " << c.tcpa << " min";
    }
}

TEST(Traffic, DeadReckoningOverAnHour) {
    AisTarget t;
    t.position = at(-33.9, 18.3); // south and east: the signs matter
    t.course = 225;
    t.speed = 12;
    AdvanceTarget(t, 3600);
    const RhumbResult made = RhumbTo(-33.9, 18.3, t.position.lat, t.position.lon);
    EXPECT_NEAR(made.distance, 12, 12e-3); // within 0.1 %
    EXPECT_NEAR(made.course, 225, 0.01);
    // Step for step what the boat's own rhumb-line step gives.
    Position p = at(-33.9, 18.3);
    for (int i = 0; i < 3600; ++i) RhumbStep(225, 12.0 / 3600, p, p);
    EXPECT_NEAR(t.position.lat, p.lat, 1e-10);
    EXPECT_NEAR(t.position.lon, p.lon, 1e-10);

    // West of Greenwich, slowly: a tenth of a knot still moves it.
    AisTarget slow;
    slow.position = at(48.4, 355.5);
    slow.course = 90;
    slow.speed = 0.1;
    AdvanceTarget(slow, 600);
    EXPECT_NEAR(RhumbTo(48.4, 355.5, slow.position.lat, slow.position.lon).distance, 0.1 / 6, 1e-5);

    // Across the date line and over the pole.
    AisTarget east;
    east.position = at(10, 359.999);
    east.course = 90;
    east.speed = 20;
    AdvanceTarget(east, 60);
    EXPECT_NEAR(east.position.lon, 359.999 + (1.0 / 3) / 60 / std::cos(10 * 3.141592653589793 / 180) - 360, 1e-9);
    AisTarget polar;
    polar.position = at(89.999, 10);
    polar.speed = 30;
    AdvanceTarget(polar, 60); // half a mile: over the top
    EXPECT_NEAR(polar.position.lat, 90 - (0.5 - 0.06) / 60, 1e-6);
    EXPECT_NEAR(polar.position.lon, 190, 1e-6);
    EXPECT_NEAR(polar.course, 180, 1e-3);
}

TEST(Traffic, RateOfTurnAndRoute) {
    AisTarget t;
    t.position = at(50, 1);
    t.course = 350;
    t.speed = 10;
    t.rateOfTurn = 3; // degrees a minute to starboard
    AdvanceTarget(t, 600);
    EXPECT_NEAR(t.course, 20, 0.01); // 30 degrees in ten minutes, through north
    t.rateOfTurn = -6;
    AdvanceTarget(t, 600);
    EXPECT_NEAR(t.course, 320, 0.01); // a float course: far below AIS's tenth of a degree

    // A route: north 1 NM, then east 1 NM, then straight on east.
    AisTarget r;
    r.position = at(50, 1);
    r.speed = 20;
    r.rateOfTurn = 5; // the route steers, not the rate of turn
    r.route = {{50 + 1.0 / 60, 1}, {50 + 1.0 / 60, 1 + 1.0 / 60 / std::cos(50.0166 * 3.141592653589793 / 180)}};
    AdvanceTarget(r, 150); // 0.83 NM: still on the first leg
    EXPECT_NEAR(r.course, 0, 1e-6);
    EXPECT_EQ(r.nextWaypoint, 0u);
    AdvanceTarget(r, 100); // past the first waypoint, on the second leg
    EXPECT_EQ(r.nextWaypoint, 1u);
    EXPECT_NEAR(r.course, 90, 0.5);
    AdvanceTarget(r, 200); // past the last at 360 s, then turning at its own rate for 90 s
    EXPECT_EQ(r.nextWaypoint, 2u);
    // The corner cut at the first waypoint leaves the second leg a quarter of a degree off east.
    EXPECT_NEAR(r.course, 90 + 5 * 1.5, 0.3);
}

TEST(Traffic, PutReplacesRemoveForgets) {
    Traffic traffic;
    AisTarget a;
    a.mmsi = 227006760;
    a.name = "ALBATROS";
    traffic.put(a);
    a.name = "GOELAND";
    traffic.put(a);
    ASSERT_EQ(traffic.targets.size(), 1u);
    EXPECT_EQ(traffic.find(227006760)->name, "GOELAND");
    const auto revision = traffic.revision;
    EXPECT_FALSE(traffic.remove(1));
    EXPECT_EQ(traffic.revision, revision);
    EXPECT_TRUE(traffic.remove(227006760));
    EXPECT_EQ(traffic.find(227006760), nullptr);
    EXPECT_GT(traffic.revision, revision);

    AisTarget h;
    for (const auto& [course, heading] : {std::pair{359.6f, 0}, std::pair{0.4f, 0}, std::pair{180.5f, 180}, std::pair{181.5f, 182}}) {
        h.course = course;
        EXPECT_EQ(h.heading(), heading) << course;
    }
}
