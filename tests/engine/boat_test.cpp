// One tick of physics with typed inputs: the boat moves by its ground speed
// once a second, the wind varies within its bounds, the autopilot holds the
// heading, a gybe moves the boat a fifth as far, and nothing non-finite stays.
#include "engine/boat.hpp"
#include "engine/geodesy.hpp"

#include <string>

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
        s.currentPosition.set("", 51.069, 12.385);
        s.nextPosition = s.currentPosition;
        s.surfaceWind = AddVelocities(s.trueWind(), s.current());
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
        const Position before = s.currentPosition;
        const StepResult r = ticks(19, in);
        const float sog = s.speedOverGround; // what the next second sails
        EXPECT_FALSE(r.newSecond);
        EXPECT_EQ(s.currentPosition.lat, before.lat); // nothing between two seconds
        EXPECT_TRUE(ticks(1, in).newSecond);
        const double d = OrthoDistance(before.lat, before.lon, s.currentPosition.lat, s.currentPosition.lon);
        EXPECT_NEAR(d, sog / (gybing ? 18000.0 : 3600.0), 1e-9);
        EXPECT_DOUBLE_EQ(s.distanceLastStep, sog / (gybing ? 18000.0 : 3600.0));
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
        ASSERT_LE(std::fabs(std::remainder(double(s.trueWindDirection) - 20, 360.0)), 28.1);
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
    EXPECT_NEAR(std::remainder(double(s.courseThroughWater) - s.headingTrue, 360.0), s.leewayAngle, 1e-3);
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
    for (double v : {double(s.boatSpeed), double(s.trueWindSpeed), double(s.headingTrue), double(s.courseOverGround), double(s.speedOverGround),
                    s.currentPosition.lat, s.currentPosition.lon, double(s.apparentWindAngle), double(s.waterDepth)})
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

// Dead reckoning over one simulated hour, a second at a time: the boat makes
// good the distance its speed says, on its course, everywhere on the globe and
// at every speed. The ground vector here is the current alone (no wind).
TEST(DeadReckoning, AnHourMakesGoodSpeedTimesAnHourOnTheCourse) {
    struct Case {
        double lat, lon, knots, course;
    } cases[] = {
        {51.07, 12.38, 6, 318},   {51.07, 355, 1, 90},      {51.07, 355, 0.2, 0},   {0, 10, 20, 45},
        {0, 350, 0.05, 270},      {60, 5, 12, 135},         {60, 355, 3, 225},      {-60, 170, 8, 315},
        {-60, 190, 0.5, 90},      {-33, 290, 6, 164},       {0, 179.99, 10, 90},    {45, 180.02, 10, 270},
        {-12, 181, 15, 250},      {33.5, 0.001, 0.05, 180}, {60, 359.99, 20, 60},   {0, 0, 7, 0},
    };
    for (const Case& c : cases) {
        BoatState s;
        Polar polar;
        Boat boat(s, polar);
        s.currentSpeed = static_cast<float>(c.knots);
        s.currentDirection = static_cast<float>(c.course);
        s.currentPosition.set("", c.lat, c.lon);
        s.nextPosition = s.currentPosition;
        boat.updateGroundVelocity();
        const Position start = s.currentPosition;
        const float sog = s.speedOverGround, cog = s.courseOverGround;
        StepInputs in;
        in.speedFromPolar = false; // the boat lies still in the water
        for (int i = 0; i < 20 * 3600; ++i) boat.step(in);
        ASSERT_EQ(s.speedOverGround, sog);
        const RhumbResult made = RhumbTo(start.lat, start.lon, s.currentPosition.lat, s.currentPosition.lon);
        const std::string what = std::to_string(c.lat) + " " + std::to_string(c.lon) + " " +
                                 std::to_string(c.knots) + " kn " + std::to_string(c.course);
        EXPECT_NEAR(made.distance, double(sog), 0.001 * sog) << what;
        EXPECT_NEAR(std::remainder(made.course - cog, 360.0), 0, 0.1) << what;
    }
}

TEST(DeadReckoning, PastThePoleTheBoatComesDownTheOtherSide) {
    Position p, q;
    p.set("", 89.999, 10);
    EXPECT_TRUE(RhumbStep(0, 0.2, p, q));
    EXPECT_NEAR(q.lat, 90 - (0.2 - 0.06) / 60, 1e-9);
    EXPECT_NEAR(q.lon, 190, 1e-6);
    // Sailing north at 6 kn over the top, 1.2 NM short of it: an hour later
    // the boat is 4.8 NM down the other side, heading south along it.
    BoatState s;
    Polar polar;
    Boat boat(s, polar);
    s.headingTrue = s.courseThroughWater = 0;
    s.boatSpeed = 6;
    s.currentPosition.set("", 89.98, 30);
    s.nextPosition = s.currentPosition;
    StepInputs in;
    in.speedFromPolar = false;
    for (int i = 0; i < 20 * 3600; ++i) boat.step(in);
    EXPECT_NEAR(s.currentPosition.lat, 90 - 4.8 / 60, 1e-3);
    EXPECT_NEAR(s.currentPosition.lon, 210, 1e-6);
    EXPECT_EQ(s.headingTrue, 180);
}

// APB's heading to steer: steered, with the leeway and the current, the boat
// makes good the rhumb line's bearing to the waypoint, the bearing APB and
// RMB give (checked by adding the vectors).
TEST(HeadingToSteer, MakesGoodTheBearingThroughTheCurrent) {
    struct Case {
        float bearing, speed, leeway, current, setTowards, declination;
    } cases[] = {
        {274.6f, 5.2f, 2.3f, 1, 75, 1.5f},  {274.6f, 5.2f, -2.3f, 1, 75, 1.5f}, {10, 6, 0, 2, 100, 0},
        {10, 6, 0, 2, 280, -3},             {350, 4, 3, 1.5f, 0, 12.5f},        {180, 7, -4, 3, 90, 0},
        {90, 5, 0, 0, 0, 2},                {0.5f, 3, 1, 0.8f, 250, 0},         {200, 8, 0, 4, 200, 0},
        {45, 2, 0, 1.9f, 135, 0},
    };
    for (const Case& c : cases) {
        BoatState s;
        Polar polar;
        Boat boat(s, polar);
        s.rhumbBearing = c.bearing;
        s.bearingToWaypoint = c.bearing + 5; // the great circle's, not steered by
        s.boatSpeed = c.speed;
        s.leewayAngle = c.leeway;
        s.magneticDeclination = c.declination;
        const Velocity current{c.current, c.setTowards};
        const double h = boat.headingToSteerMagnetic(current);
        ASSERT_GE(h, 0);
        ASSERT_LT(h, 360);
        const double throughWater = h + c.declination + c.leeway;
        const Velocity ground = AddVelocities(current, {c.speed, static_cast<float>(std::fmod(throughWater + 720, 360.0))});
        EXPECT_NEAR(std::remainder(double(ground.direction) - c.bearing, 360.0), 0, 0.01) << c.bearing << " " << c.current << " to " << c.setTowards;
        EXPECT_GT(ground.speed, 0);
    }
}

// At rest over the ground the course stays the last one made good (a zero
// vector has no direction; it used to read 270).
TEST_F(Sailing, AtRestTheCourseOverGroundStays) {
    ticks(5);
    s.currentSpeed = 1;
    s.currentDirection = 75;
    s.trueWindSpeed = s.trueWindSpeedSet = 0;
    s.boatSpeed = 0;
    StepInputs in;
    in.speedFromPolar = false;
    ticks(2, in);
    EXPECT_NEAR(s.courseOverGround, 75, 1e-3);
    s.currentSpeed = 0;
    ticks(3, in);
    EXPECT_EQ(s.speedOverGround, 0);
    EXPECT_NEAR(s.courseOverGround, 75, 1e-3);
}

// MWV and VWR read the apparent wind's side from the apparent wind itself:
// near a dead run with a current across, the true wind may blow on the other
// side. Each case checks the 0–360 angle against the wind's own bearing off
// the bow.
TEST_F(Sailing, TheApparentWindAngleIsOnTheSideItBlowsOn) {
    struct Case {
        float heading, windFrom, currentTo, currentSpeed;
    } cases[] = {
        {183, 0, 90, 1.5f},  // true wind on starboard, wind over the water on port
        {177, 0, 270, 1.5f}, // the mirror
        {318, 20, 75, 1},    // a reach, both on the same side
        {100, 20, 0, 0},     // no current
    };
    for (const Case& c : cases) {
        s.headingTrue = s.courseThroughWater = c.heading;
        s.trueWindDirection = s.trueWindDirectionSet = c.windFrom;
        s.currentDirection = c.currentTo;
        s.currentSpeed = c.currentSpeed;
        ticks(3);
        const double offBow = std::remainder(double(s.apparentWind.direction) - s.headingTrue, 360.0);
        EXPECT_NEAR(s.apparentWindAngle360, offBow < 0 ? offBow + 360 : offBow, 0.01) << c.heading;
    }
}
