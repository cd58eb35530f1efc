// One tick of physics with typed inputs: the boat moves by its ground speed
// once a second, the wind varies within its bounds, the autopilot holds the
// heading, a gybe moves the boat a fifth as far, and nothing non-finite stays.
#include "engine/boat.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace veltrim;

namespace {

struct Sailing : ::testing::Test {
    BoatState s;
    Polar polar;
    Boat boat{s, polar};

    Sailing() {
        s.headingTrue = s.courseThroughWater = 318;
        s.trueWindSpeed = s.trueWindSpeedSet = 10;
        s.trueWindDirection = s.trueWindDirectionSet = 20;
        s.reciprocalHeading = 138;
        s.currentSpeed = 1;
        s.currentDirection = 75;
        s.currentPosition.Init("", "", "", 51.069, 12.385);
        s.nextPosition = s.currentPosition;
        s.surfaceWind = Sigma_vect(s.trueWind(), s.current());
        boat.tack();
        boat.updateApparentWind();
        boat.speedFromPolar();
        boat.updateGroundVelocity();
    }
    StepResult ticks(int n, const StepInputs& in = {}) {
        StepResult r;
        for (int i = 0; i < n; ++i) r = boat.step(in);
        return r;
    }
};

} // namespace

TEST_F(Sailing, MovesByItsGroundSpeedOnceASecond) {
    for (bool gybing : {false, true}) {
        SCOPED_TRACE(gybing ? "gybing" : "steady");
        StepInputs in;
        in.gybing = gybing;
        ticks(20 - int(s.tickCount % 20), in); // to a whole second
        const TPos_elem before = s.currentPosition;
        const StepResult r = ticks(19, in);
        const float sog = s.speedOverGround; // what the next second sails
        EXPECT_FALSE(r.newSecond);
        EXPECT_EQ(s.currentPosition.lat, before.lat); // nothing between two seconds
        EXPECT_TRUE(ticks(1, in).newSecond);
        const double d = OrthoDistance(before.lat, before.long_, s.currentPosition.lat, s.currentPosition.long_);
        EXPECT_NEAR(d, sog / (gybing ? 18000.0 : 3600.0), 2e-4);
        EXPECT_EQ(s.distanceLastStep, float(sog / (gybing ? 18000.0 : 3600.0)));
    }
}

TEST_F(Sailing, GustsAndShiftsStayWithinTheirBounds) {
    StepInputs in;
    in.windSpeedVaries = in.windDirectionVaries = true;
    float lo = 1e9f, hi = 0;
    for (int i = 0; i < 20 * 600; ++i) {
        boat.step(in);
        lo = std::min(lo, s.trueWindSpeed);
        hi = std::max(hi, s.trueWindSpeed);
        ASSERT_GE(s.trueWindDirection, 0);
        ASSERT_LE(s.trueWindDirection, 360);
        ASSERT_LE(std::fabs(Fold180(double(s.trueWindDirection) - 20)), 28.1);
    }
    EXPECT_GE(lo, 5);
    EXPECT_LE(hi, 14);
    EXPECT_LT(hi - lo, 9); // they do vary
    EXPECT_GT(hi - lo, 3);
    // Steady conditions stay exactly as set.
    ticks(40);
    EXPECT_EQ(s.trueWindSpeed, 10);
    EXPECT_EQ(s.trueWindDirection, 20);
}

TEST_F(Sailing, TheAutopilotHoldsTheHeadingAndTheHelmDoesNot) {
    StepInputs held;
    ticks(40, held);
    EXPECT_NEAR(s.headingTrue, 318, 1e-3);
    EXPECT_NEAR(Fold180(double(s.courseThroughWater) - s.headingTrue), s.leewayAngle, 1e-3);
    // Left alone (a manoeuvre), the course through the water stays and a new
    // leeway turns the bow instead.
    StepInputs free;
    free.headingHeld = false;
    s.leewayAngle = 0;
    const float ctw = s.courseThroughWater;
    ticks(1, free);
    EXPECT_EQ(s.courseThroughWater, ctw);
    EXPECT_NEAR(s.headingTrue, ctw - s.leewayAngle, 1e-3);
}

TEST_F(Sailing, AManoeuvreSetsTheSpeedItself) {
    StepInputs in;
    in.speedFromPolar = false;
    s.boatSpeed = 1.25f;
    ticks(5, in);
    EXPECT_EQ(s.boatSpeed, 1.25f);
    in.speedFromPolar = true;
    ticks(1, in);
    EXPECT_GT(s.boatSpeed, 3);
}

TEST_F(Sailing, NothingNonFiniteStays) {
    s.trueWindSpeedSet = NAN;
    s.currentSpeed = INFINITY;
    s.headingTrue = NAN;
    ticks(25);
    for (float v : {s.boatSpeed, s.trueWindSpeed, s.headingTrue, s.courseOverGround, s.speedOverGround,
                    s.currentPosition.lat, s.currentPosition.long_, s.apparentWindAngle, s.waterDepth})
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(Sailing, TheSounderTakesASampleEachSecond) {
    ticks(20 - int(s.tickCount % 20));
    const float middle = s.depthProfile[18];
    const float newest = s.depthProfile[0];
    ticks(20);
    EXPECT_EQ(s.depthProfile[19], middle); // the profile moved by one sample
    EXPECT_EQ(s.depthProfile[2], newest);
    EXPECT_EQ(s.waterDepth, s.depthProfile[17] / 5);
}
