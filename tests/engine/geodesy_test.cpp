#include "engine/geodesy.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace veltrim;

namespace {
TPos_elem at(double lat, double lon) {
    TPos_elem p;
    p.Init("", "", "", lat, lon);
    return p;
}
} // namespace

TEST(Geodesy, RhumbSteps) {
    struct Case {
        double course, dist, lat, lon, wantLat, wantLon;
    } cases[] = {
        {0, 60, 50, 1, 51, 1},
        {90, 60, 60, 1, 60, 3},
        {45, 10, 50, 1, 50.11785, 1.18357},
        {270, 60, 0, 0.5, 0, 359.5},
        {180, 30, -10, 200, -10.5, 200},
    };
    for (const auto& c : cases) {
        TPos_elem q;
        RhumbStep(c.course, c.dist, at(c.lat, c.lon), q);
        EXPECT_NEAR(q.lat, c.wantLat, 2e-5) << c.course;
        EXPECT_NEAR(q.long_, c.wantLon, 2e-4) << c.course;
    }
}

TEST(Geodesy, GreatCircleAndRhumbLine) {
    EXPECT_NEAR(OrthoDistance(50, 0, 51, 1), 71.108, 1e-3);
    EXPECT_NEAR(OrthoBearing(50, 0, 51, 1), 32.07, 1e-2);
    RhumbResult r = RhumbTo(50, 0, 51, 1);
    EXPECT_NEAR(r.distance, 71.108, 1e-3);
    EXPECT_NEAR(r.course, 32.46, 1e-2);

    EXPECT_NEAR(OrthoDistance(50, 0, 50, 10), 385.39, 1e-2);
    EXPECT_NEAR(OrthoBearing(50, 0, 50, 10), 86.17, 1e-2);
    r = RhumbTo(50, 0, 50, 10);
    EXPECT_NEAR(r.distance, 385.67, 1e-2);
    EXPECT_NEAR(r.course, 90.0, 1e-4);

    r = RhumbTo(50, 1, 50.01, 1.01); // plane sailing within 3 NM
    EXPECT_NEAR(r.distance, 0.713, 1e-3);
    EXPECT_NEAR(r.course, 32.73, 1e-2);

    EXPECT_EQ(OrthoBearing(50, 1, 49, 1), 180);
    EXPECT_EQ(OrthoBearing(50, 1, 51, 1), 0);
    // Across the antimeridian the short way round.
    EXPECT_NEAR(OrthoDistance(0, 359.5, 0, 0.5), 60, 1e-3);
    EXPECT_NEAR(RhumbTo(0, 359.5, 0, 0.5).course, 90, 1e-4);
}

TEST(Geodesy, PolesAndOddInputStayFinite) {
    struct Case {
        double course, dist, lat, lon;
    } cases[] = {
        {0, 600, 89.9, 10}, {90, 10, 90, 10}, {270, 10, -90, 10},
        {10, 1e6, 50, 0},   {45, 5, 100, 10}, {135, 5, -123, 10},
    };
    for (const auto& c : cases) {
        TPos_elem q;
        RhumbStep(c.course, c.dist, at(c.lat, c.lon), q);
        EXPECT_TRUE(std::isfinite(q.lat) && std::isfinite(q.long_)) << c.course << " " << c.lat;
        EXPECT_LE(std::fabs(q.lat), 90 + 1e-4);
    }
    EXPECT_TRUE(std::isfinite(OrthoBearing(90, 0, -90, 180)));
    EXPECT_TRUE(std::isfinite(OrthoDistance(10, 20, 10, 20)));
    EXPECT_LT(OrthoDistance(10, 20, 10, 20), 1e-3);
    RhumbResult r = RhumbTo(90, 0, -90, 180);
    EXPECT_TRUE(std::isfinite(r.distance) && std::isfinite(r.course));
}
