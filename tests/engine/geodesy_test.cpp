#include "engine/geodesy.hpp"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace veltrim;

namespace {
Position at(double lat, double lon) {
    Position p;
    p.set("", lat, lon);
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
        Position q;
        RhumbStep(c.course, c.dist, at(c.lat, c.lon), q);
        EXPECT_NEAR(q.lat, c.wantLat, 2e-5) << c.course;
        EXPECT_NEAR(q.lon, c.wantLon, 2e-4) << c.course;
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
        Position q;
        RhumbStep(c.course, c.dist, at(c.lat, c.lon), q);
        EXPECT_TRUE(std::isfinite(q.lat) && std::isfinite(q.lon)) << c.course << " " << c.lat;
        EXPECT_LE(std::fabs(q.lat), 90 + 1e-4);
    }
    EXPECT_TRUE(std::isfinite(OrthoBearing(90, 0, -90, 180)));
    EXPECT_TRUE(std::isfinite(OrthoDistance(10, 20, 10, 20)));
    EXPECT_LT(OrthoDistance(10, 20, 10, 20), 1e-3);
    RhumbResult r = RhumbTo(90, 0, -90, 180);
    EXPECT_TRUE(std::isfinite(r.distance) && std::isfinite(r.course));
}

// A thousand pairs against GeographicLib on the same sphere (the engine uses
// its own formulas): near a meridian, across the equator and the
// antimeridian, near the poles, from 0.01 NM to 5,000 NM.
TEST(Geodesy, AThousandPairsAgreeWithGeographicLib) {
    constexpr double R = 60 * 180 / M_PI; // NM: a degree is 60 NM
    const GeographicLib::Geodesic geodesic(R, 0);
    const GeographicLib::Rhumb rhumb(R, 0);
    auto wrap180 = [](double a) { return std::remainder(a, 360.0); };
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 1000; ++i) {
        double lat1 = -80 + 160 * u(rng), lon1 = 360 * u(rng), course = 360 * u(rng);
        const double dist = 0.01 * std::pow(5000 / 0.01, u(rng)); // 0.01 to 5,000 NM, log-uniform
        switch (i % 5) {
        case 1: course = u(rng) < 0.5 ? 1e-4 * u(rng) : 180 - 1e-4 * u(rng); break; // along a meridian
        case 2: lat1 = -0.5 + u(rng); break;                                        // about the equator
        case 3: lon1 = 179.5 + u(rng); break;                                       // about the antimeridian
        case 4: lat1 = (u(rng) < 0.5 ? -1 : 1) * (89 + 0.99 * u(rng)); break;       // near a pole
        default: break;
        }
        double lat2 = 0, lon2 = 0;
        geodesic.Direct(lat1, lon1, course, dist, lat2, lon2);
        EXPECT_NEAR(OrthoDistance(lat1, lon1, lat2, lon2), dist, 1e-4 * dist) << i;
        EXPECT_NEAR(wrap180(OrthoBearing(lat1, lon1, lat2, lon2) - course), 0, 0.01) << i << " " << dist;

        double rhumbDist = 0, rhumbCourse = 0;
        rhumb.Inverse(lat1, lon1, lat2, lon2, rhumbDist, rhumbCourse);
        const RhumbResult r = RhumbTo(lat1, lon1, lat2, lon2);
        EXPECT_NEAR(r.distance, rhumbDist, 1e-4 * rhumbDist + 1e-9) << i;
        EXPECT_NEAR(wrap180(r.course - rhumbCourse), 0, 0.01) << i;

        // The dead-reckoning step along the rhumb line (near a pole a short
        // step, that does not go over it).
        const double step = std::min(dist, std::fabs(lat1) > 89 ? 0.5 : 50.0);
        double wantLat = 0, wantLon = 0;
        rhumb.Direct(lat1, lon1, course, step, wantLat, wantLon);
        Position p, q;
        p.set("", lat1, lon1);
        ASSERT_FALSE(RhumbStep(course, step, p, q)) << i;
        EXPECT_NEAR(q.lat, wantLat, 1e-4 * step / 60 + 1e-12) << i;
        EXPECT_NEAR(wrap180(q.lon - wantLon) * std::cos(wantLat * M_PI / 180), 0, 1e-4 * step / 60 + 1e-12) << i;
    }
}

// Cross-track and along-track distances of a position against a leg, worked
// by hand on the sphere of 60 NM a degree: near the equator and along a
// meridian the track is a line of the grid.
TEST(Geodesy, PositionOnALeg) {
    auto at = [](double lat, double lon) {
        Position p;
        p.set("", lat, lon < 0 ? lon + 360 : lon);
        return p;
    };
    const struct {
        const char* what;
        Position from, to;
        double lat, lon, cross, along, length;
    } cases[] = {
        {"north of an eastbound leg: left", at(0, 0), at(0, 1), 0.1, 0.5, -6, 30, 60},
        {"south of it: right", at(0, 0), at(0, 1), -0.1, 0.5, 6, 30, 60},
        {"behind the origin", at(0, 0), at(0, 1), 0, -0.1, 0, -6, 60},
        {"beyond the waypoint", at(0, 0), at(0, 1), 0, 1.2, 0, 72, 60},
        {"east of a northbound leg: right", at(0, 0), at(1, 0), 0.5, 0.1, 6 * std::cos(0.5 * M_PI / 180), 30, 60},
        {"across the date line", at(0, 179.5), at(0, -179.5), 0.05, 180, -3, 30, 60},
        {"a leg of no length", at(10, 10), at(10, 10), 10.1, 10, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const LegPosition p = PositionOnLeg(c.from, c.to, c.lat, c.lon < 0 ? c.lon + 360 : c.lon);
        EXPECT_NEAR(p.crossTrack, c.cross, 0.01) << c.what;
        EXPECT_NEAR(p.alongTrack, c.along, 0.05) << c.what;
        EXPECT_NEAR(p.legLength, c.length, 1e-6) << c.what;
    }
}
