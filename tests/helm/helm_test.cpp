// The helm's state machines on a bare boat: each acts through HelmBoat and
// ends in bounded time where it should.
#include "helm/autopilot.hpp"
#include "helm/close_hauled_approach.hpp"
#include "helm/gybe.hpp"
#include "helm/helm.hpp"
#include "helm/skipper.hpp"
#include "helm/tack.hpp"
#include "helm/tiller.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace veltrim;

namespace {

// A boat with its physics and nothing else: no read-outs, no timers.
struct BareBoat : HelmBoat {
    BoatState s;
    Polar polar;
    Boat boat{s, polar};
    StepInputs in;
    int ticks = 0;

    BareBoat(float heading, float windFrom, float windSpeed) {
        s.headingTrue = s.courseThroughWater = heading;
        s.trueWindSpeed = s.trueWindSpeedSet = windSpeed;
        s.trueWindDirection = s.trueWindDirectionSet = windFrom;
        s.reciprocalHeading = std::fmod(heading + 180, 360.0f);
        s.surfaceWind = s.trueWind();
        boat.tack();
        s.surfaceWindAngle = s.trueWindAngle;
        boat.updateApparentWind();
        boat.speedFromPolar();
        boat.updateGroundVelocity();
        for (int i = 0; i < 40; ++i) boat.step(in);
    }
    const BoatState& state() const override { return s; }
    void turn(float step, bool toStarboard) override {
        boat.turn(step, toStarboard);
        boat.updateApparentWind();
    }
    void setHeading(float h) override { s.headingTrue = h; }
    void setCourseThroughWater(float c) override { s.courseThroughWater = c; }
    void setBoatSpeed(float v) override { s.boatSpeed = v; }
    void speedFromPolar() override { boat.speedFromPolar(); }
    float polarSpeed(double a, double w) override { return polar.BoatSpeed(a, w); }
    double firstPolarAngle() const override { return polar.table().polarAngles[0]; }
    void updateBestCloseHauled() override { boat.updateBestCloseHauled(s.surfaceWind.speed); }
    TackSide tack() override { return boat.tack(); }
    void tick() override {
        StepInputs manoeuvre = in;
        manoeuvre.headingHeld = manoeuvre.speedFromPolar = false;
        boat.step(manoeuvre);
        ++ticks;
    }
};

double gap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

} // namespace

TEST(Autopilot, TurnsBySteadyHalfDegreesAndStopsAtTheTarget) {
    struct Case {
        float from, ask, want;
    } cases[] = {{318, 20, 338}, {350, 15, 5}, {10, -25, 345}, {100, -1, 99}};
    for (const Case& c : cases) {
        BareBoat b(c.from, 20, 10);
        Autopilot ap;
        TurnStep turn;
        ap.turnBy(c.ask);
        ap.begin(b, turn);
        int steps = 0;
        float last = b.s.headingTrue;
        while (!ap.advance(b, turn) && steps < 1000) {
            ++steps;
            EXPECT_NEAR(gap(b.s.headingTrue, last), 0.5, 0.05) << c.from << " " << c.ask;
            last = b.s.headingTrue;
        }
        EXPECT_NEAR(gap(b.s.headingTrue, c.want), 0, 0.5) << c.from << " " << c.ask;
        EXPECT_NEAR(steps, std::fabs(c.ask) * 2, 2);
    }
}

TEST(Tiller, TurnsByTheBarOnceASecondAndComesBackANotchAtATime) {
    BareBoat b(200, 20, 10);
    Tiller t;
    t.steer(b, 20); // five notches up: five degrees to port
    EXPECT_NEAR(b.s.headingTrue, 195, 1e-4);
    EXPECT_NEAR(b.s.courseThroughWater, 195 + b.s.leewayAngle, 1e-4);
    std::vector<float> notches;
    for (bool first = true; !t.notchTowardsAmidships(first); first = false) notches.push_back(t.position);
    EXPECT_EQ(notches, (std::vector<float>{19, 18, 17, 16, 15}));
    EXPECT_EQ(t.position, Tiller::kAmidships);
}

TEST(CloseHauledApproach, ReachesTheBestAngleFromEitherSide) {
    for (float heading : {300.f, 338.f}) { // 80 and 42 degrees off a wind from 20
        BareBoat b(heading, 20, 10);
        CloseHauledApproach a;
        TurnStep turn;
        a.start(b, turn);
        auto p = CloseHauledApproach::Progress::Turning;
        int steps = 0;
        while (p != CloseHauledApproach::Progress::Reached && steps++ < 2000) p = a.advance(b, turn, false);
        ASSERT_EQ(p, CloseHauledApproach::Progress::Reached) << heading;
        EXPECT_LE(std::fabs(b.s.surfaceWindAngle - b.s.bestCloseHauledAngle), 1.0); // within a step
        EXPECT_EQ(b.ticks, steps - 1); // every step but the last ran a tick
    }
}

TEST(Gybe, EndsOnTheOtherSideWithinItsBound) {
    BareBoat b(190, 20, 10); // wind on the quarter, port side
    const TackSide before = b.boat.tackSide();
    Gybe g;
    TurnStep turn;
    g.start(b, turn);
    int steps = 0;
    while (!g.advance(b, turn)) ASSERT_LT(++steps, 64);
    EXPECT_LE(b.ticks, 63 + 4 * Gybe::kSteps);
    EXPECT_NE(b.boat.tackSide(), before);
    EXPECT_LT(std::fabs(b.s.surfaceWindAngle - g.startAngle), 1.5);
}

// Near a dead run with a current across, the wind over the water and the true
// wind blow on opposite sides: the gybe bears away from the wind over the
// water, the one it ends against, and ends on the other gybe.
TEST(Gybe, WithACrossCurrentTurnsAwayFromTheWindOverTheWater) {
    for (float currentTo : {90.f, 270.f}) {
        BareBoat b(currentTo == 90 ? 183 : 177, 0, 10);
        b.s.currentSpeed = 1.5f;
        b.s.currentDirection = currentTo;
        for (int i = 0; i < 40; ++i) b.boat.step(b.in);
        const bool onStarboard = SurfaceWindOnStarboard(b.s);
        ASSERT_NE(onStarboard, b.boat.tackSide() == TackSide::starboard) << "sides should differ";
        Gybe g;
        TurnStep turn;
        g.start(b, turn);
        int steps = 0;
        while (!g.advance(b, turn)) ASSERT_LT(++steps, 64) << currentTo;
        EXPECT_NE(SurfaceWindOnStarboard(b.s), onStarboard) << currentTo;
        EXPECT_LT(std::fabs(b.s.surfaceWindAngle - g.startAngle), 1.5) << currentTo;
        // Away from the wind: the heading swings past the dead run by a few degrees.
        EXPECT_LT(gap(b.s.headingTrue, currentTo == 90 ? 194 : 166), 4) << b.s.headingTrue;
    }
}

// The approach first, then the swing in one-degree steps, ending on the other
// tack with the wind angle back where it began, in bounded time.
TEST(Tack, ApproachThenSwingEndsOnTheOtherTack) {
    BareBoat b(335, 20, 10);
    Tack t;
    TurnStep turn;
    t.start(b, turn);
    int steps = 0;
    while (t.advanceApproach(b, turn) != CloseHauledApproach::Progress::TackSwing) ASSERT_LT(++steps, 500);
    t.beginSwing(b, turn);
    EXPECT_EQ(turn.step, 1.0f);
    while (!t.advanceSwing(b, turn)) ASSERT_LT(++steps, 1000);
    EXPECT_LT(t.swingSteps, Tack::kMaxSwingSteps);
    EXPECT_NE(SurfaceWindOnStarboard(b.s), t.startedOnStarboard); // on the other tack
    EXPECT_GE(b.s.surfaceWindAngle, t.startAngle - 0.5);           // back to where it began, or just past
    EXPECT_LT(b.s.surfaceWindAngle, t.startAngle + 2.5);
}

// What the helm allows, for every command, in each mode and phase of the run,
// with or without a manoeuvre or a turning current. One row per situation;
// the columns are the commands in the order of `commands`.
TEST(HelmAllows, Table) {
    using C = HelmCommand;
    const C commands[] = {C::HeadingStep, C::SteerToWaypoint, C::Tack,       C::Gybe,
                          C::CloseHauled, C::Tiller,          C::SetMode, C::PauseOrResume};
    enum class Doing { Nothing, Approach, Tack, Gybe, CurrentTurn };
    struct Row {
        HelmMode mode;
        RunPhase phase;
        Doing doing;
        const char* allowed; // one 0/1 per command
    } rows[] = {
        {HelmMode::Auto, RunPhase::NotStarted, Doing::Nothing, "00000010"},
        {HelmMode::Auto, RunPhase::Running, Doing::Nothing, "11111011"},
        {HelmMode::Auto, RunPhase::Paused, Doing::Nothing, "00000001"},
        {HelmMode::Auto, RunPhase::Running, Doing::Approach, "00000010"},
        {HelmMode::Auto, RunPhase::Running, Doing::Tack, "00000010"},
        {HelmMode::Auto, RunPhase::Running, Doing::Gybe, "00000010"},
        {HelmMode::Auto, RunPhase::Running, Doing::CurrentTurn, "11000010"},
        {HelmMode::Standby, RunPhase::NotStarted, Doing::Nothing, "00000110"},
        {HelmMode::Standby, RunPhase::Running, Doing::Nothing, "00000111"},
        {HelmMode::Standby, RunPhase::Paused, Doing::Nothing, "00000001"},
        {HelmMode::Nav, RunPhase::Running, Doing::Nothing, "00000011"},
        {HelmMode::Nav, RunPhase::Paused, Doing::Nothing, "00000001"},
    };
    for (const Row& r : rows) {
        Helm helm;
        helm.mode = r.mode;
        if (r.doing == Doing::Approach) helm.manoeuvre.emplace<CloseHauledApproach>();
        if (r.doing == Doing::Tack) helm.manoeuvre.emplace<TackManoeuvre>();
        if (r.doing == Doing::Gybe) helm.manoeuvre.emplace<Gybe>();
        for (std::size_t i = 0; i < std::size(commands); ++i)
            EXPECT_EQ(helm.allows(commands[i], r.phase, r.doing == Doing::CurrentTurn), r.allowed[i] == '1')
                << "mode " << int(r.mode) << ", phase " << int(r.phase) << ", doing " << int(r.doing) << ", command "
                << i;
    }
}

TEST(HelmAllows, ATackIsApproachingUntilItSwings) {
    Helm helm;
    EXPECT_FALSE(helm.approaching());
    helm.manoeuvre.emplace<TackManoeuvre>();
    EXPECT_TRUE(helm.tacking() && helm.approaching() && !helm.autopilotSteady());
    std::get<TackManoeuvre>(helm.manoeuvre).swinging = true;
    EXPECT_TRUE(helm.tacking() && !helm.approaching());
    helm.endManoeuvre();
    EXPECT_TRUE(!helm.manoeuvring() && helm.autopilotSteady());
}

// The skipper's next tack on a beat dead to windward, no current, no leeway,
// the same speed at every angle: from the leg, the port-tack board at 45°
// meets the lay line after 0.707 NM for a mark 1 NM upwind, and the edge of
// a 0.3 NM corridor after 0.3 / sin 45° = 0.424 NM, whichever comes first.
TEST(Skipper, SaysHowFarTheNextTackLies) {
    SailingConditions c;
    c.windFrom = c.trueWindFrom = 0;
    c.speed = [](double) { return 6.0; };
    c.leeway = [](double) { return 0.0; };
    c.closeHauled = 45;
    c.running = 150;
    struct Case {
        double corridor, crossTrack, distance, want;
    } cases[] = {
        {1.0, 0, 1, 0.7071},    // the lay line first
        {0.3, 0, 1, 0.4243},    // the corridor's edge first
        {1.0, 0.2, 1, 0.7071},  // off the leg to the right: the lay line has not moved
        {0.3, 0.35, 2, 0},      // past the edge already: now
    };
    for (const Case& k : cases) {
        Skipper skipper;
        LegSituation leg;
        leg.bearing = leg.legBearing = 0;
        leg.distance = k.distance;
        leg.crossTrack = k.crossTrack;
        leg.corridor = k.corridor;
        leg.heading = 45;
        const SkipperOrder o = skipper.next(c, leg);
        EXPECT_EQ(o.board, Board::Beat);
        EXPECT_NEAR(o.heading, 45, 0.5);
        EXPECT_EQ(o.side, 1); // the wind over the port bow: port tack
        EXPECT_NEAR(o.toChange, k.want, 1e-3) << k.corridor << " " << k.crossTrack;
    }
}

// Fresh from a gybe she holds the new board: a wind that swings the mark onto
// the lay line of the board she left does not gybe her back at once, but
// once the board has settled (kSettleOrders) it does.
TEST(Skipper, HoldsANewBoardThroughAWindSwing) {
    SailingConditions c;
    c.windFrom = c.trueWindFrom = 0;
    c.speed = [](double) { return 6.0; };
    c.leeway = [](double) { return 0.0; };
    c.closeHauled = 45;
    c.running = 150;
    Skipper skipper;
    LegSituation leg;
    leg.bearing = leg.legBearing = 160; // deeper than the running angle
    leg.distance = 5;
    leg.corridor = 0.5;
    leg.heading = 150;
    SkipperOrder o = skipper.next(c, leg); // into the run, on the gybe she is on
    ASSERT_FALSE(o.changeSide);
    // Off the leg's left edge on the board that takes her further left: gybe.
    leg.heading = o.heading;
    leg.crossTrack = -0.6;
    o = skipper.next(c, leg);
    ASSERT_TRUE(o.changeSide);
    EXPECT_EQ(o.board, Board::Run);
    // On the new gybe, back inside the corridor, the wind swings 10° right:
    // the mark now lies at the running angle on the other gybe.
    leg.heading = o.heading;
    leg.crossTrack = -0.4;
    c.windFrom = c.trueWindFrom = 10;
    int orders = 1;
    for (o = skipper.next(c, leg); !o.changeSide && orders < 200; o = skipper.next(c, leg)) {
        EXPECT_EQ(o.side, -1) << orders;
        leg.heading = o.heading;
        ++orders;
    }
    EXPECT_TRUE(o.changeSide);
    EXPECT_EQ(orders, Skipper::kSettleOrders + 1); // the first order after the board has settled
    EXPECT_EQ(o.board, Board::Reach);
    EXPECT_NEAR(o.heading, 160, 0.5);
}
