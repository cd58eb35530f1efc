/*
 * Checks the angle helpers against fixed cases: normalising and folding degrees, packed
 * degree-minute forms, clamped inverse cosine and bounded tangent, vector sums, and screen points
 * with y growing downwards.
 */
#include "engine/angles.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace veltrim;

TEST(Angles, NormalisingAndFolding) {
    EXPECT_DOUBLE_EQ(Norm360(-10), 350);
    EXPECT_DOUBLE_EQ(Norm360(360), 360);
    // Norm360 keeps 360 itself and turns 725 into 365, not 5.
    EXPECT_DOUBLE_EQ(Norm360(725), 365);
    EXPECT_DOUBLE_EQ(Fold180(180), 180);
    EXPECT_DOUBLE_EQ(Fold180(180.5), -179.5);
    // EastLong360 maps 0 to 360 and raises negative longitudes by 360, so -1.5 becomes 358.5.
    EXPECT_DOUBLE_EQ(EastLong360(0), 360);
    EXPECT_DOUBLE_EQ(EastLong360(-1.5), 358.5);
    double v = 7.0;
    WrapPi(v);
    EXPECT_NEAR(v, 7.0 - kTwoPi32, 1e-12);
    double w = -361;
    Wrap360InPlace(w);
    EXPECT_DOUBLE_EQ(w, -1); // one correction each way
}

TEST(Angles, PackedDegreeForms) {
    struct Case {
        double (*fn)(double);
        double in, want, tol;
    } cases[] = {
        {DegToDm, 51.069, 51.0414, 1e-9},  {DmToDeg, 51.0414, 51.069, 1e-9},
        {DegToDm, -12.5, -12.3, 1e-9},     {DegToDms, 1.99999, 2.0, 1e-9},
        {DegToDms, 359.99999, 0, 1e-9},    {DmsToDeg, 2.3030, 2.508333, 1e-6},
        {DegToDms, 2.5, 2.30, 1e-9},       {DegToDms, -2.5, -2.30, 1e-9},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.fn(c.in), c.want, c.tol) << c.in;
}

TEST(Angles, GuardedTrigonometry) {
    EXPECT_DOUBLE_EQ(ArcCosine(1), 0);
    EXPECT_DOUBLE_EQ(ArcCosine(-1), kPi);
    EXPECT_DOUBLE_EQ(ArcCosine(0), kHalfPi);
    EXPECT_DOUBLE_EQ(ArcCosine(1.0000000001), 0);  // rounding beyond 1 is clamped
    EXPECT_DOUBLE_EQ(ArcCosine(-1.0000000001), kPi);
    // At kHalfPi the tangent stays finite but large, with the sign of the cosine there.
    double t = SafeTan(kHalfPi);
    EXPECT_TRUE(std::isfinite(t));
    EXPECT_GT(std::fabs(t), 1e6);
    EXPECT_EQ(SafeTan(kHalfPi) > 0, std::cos(kHalfPi) > 0);
}

TEST(Angles, VectorSums) {
    struct Case {
        Velocity a, b;
        float speed, direction;
    } cases[] = {
        {{1, 0}, {1, 90}, 1.41421f, 45},
        {{3, 0}, {4, 180}, 1, 180},
        {{0, 0}, {0, 0}, 0, 270},            // the zero vector points to 270
        {{10, 0}, {2, 90}, 10.198f, 11.31f}, // true wind + current = surface wind
        {{6, 45}, {10, 0}, 14.861f, 16.59f}, // boat + surface wind = apparent wind
        {{2, 90}, {6, 45}, 7.549f, 55.80f},  // current + boat = ground velocity
    };
    for (const auto& c : cases) {
        Velocity r = AddVelocities(c.a, c.b);
        EXPECT_NEAR(r.speed, c.speed, 2e-3);
        EXPECT_NEAR(r.direction, c.direction, 1e-2);
        EXPECT_GE(r.direction, 0);
        EXPECT_LE(r.direction, 360);
    }
}

TEST(Angles, ScreenPoints) {
    ScreenPoint c{901, 303};
    // ArrowTip takes 450 minus a bearing: bearing 0 gives 450 and points up, bearing 90 gives 360
    // and points right.
    ScreenPoint north = ArrowTip(c, 100, 450 - 0);
    EXPECT_DOUBLE_EQ(north.x, 901);
    EXPECT_DOUBLE_EQ(north.y, 203); // y grows downwards
    ScreenPoint east = ArrowTip(c, 100, 450 - 90);
    EXPECT_DOUBLE_EQ(east.x, 1001);
    EXPECT_DOUBLE_EQ(east.y, 303);
    // CoordComp subtracts the second point: 901 − 631 = 270, 303 − 16 = 287.
    ScreenPoint local = CoordComp(c, {631, 16});
    EXPECT_DOUBLE_EQ(local.x, 270);
    EXPECT_DOUBLE_EQ(local.y, 287);
}
