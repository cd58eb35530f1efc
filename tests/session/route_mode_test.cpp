// Route mode: the skipper sails legs at every angle off the wind, in light,
// moderate and strong wind, with and without a current across, on each
// shipped polar. Every leg must end at its mark in at most 1.12 times the
// best time the polar allows, worked out here from the polar alone: the
// best single board, or the best pair of boards, over the ground.
#include "engine/angles.hpp"
#include "engine/geodesy.hpp"
#include "engine/leeway.hpp"
#include "sim_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace veltrim;

namespace {

constexpr double kRad = 3.14159265358979323846 / 180;

// Hours for the best one or two boards from the start to a mark at `bearing`
// and `distance`, in the wind over the water, with the current.
double bestHours(Polar& polar, int category, double windSpeed, double windFrom, Velocity current, double bearing,
                 double distance, double trueWind, double trueWindFrom) {
    struct Board {
        double x, y;
    };
    std::vector<Board> boards;
    for (int h = 0; h < 360; ++h) {
        double off = std::fabs(std::remainder(h - windFrom, 360.0));
        const double speed = polar.BoatSpeed(off, windSpeed);
        // Leeway as the boat makes it: from the true wind's angle, to its lee side.
        const double offTrue = std::remainder(h - trueWindFrom, 360.0);
        const double leeway = LeewayLookup(category, trueWind, std::fabs(offTrue));
        const double side = offTrue >= 0 ? 1 : -1;
        const double cw = h + side * leeway;
        boards.push_back({speed * std::sin(cw * kRad) + current.speed * std::sin(current.direction * kRad),
                          speed * std::cos(cw * kRad) + current.speed * std::cos(current.direction * kRad)});
    }
    const double dx = distance * std::sin(bearing * kRad), dy = distance * std::cos(bearing * kRad);
    double best = 1e9;
    for (const Board& a : boards) {
        // One board: along the bearing, made good.
        const double along = (a.x * dx + a.y * dy) / distance;
        const double across = (a.x * dy - a.y * dx) / distance;
        if (along > 0 && std::fabs(across) < 1e-3 * along) best = std::min(best, distance / along);
        for (const Board& b : boards) {
            // Two boards: t1 a + t2 b = d, both times positive.
            const double det = a.x * b.y - a.y * b.x;
            if (std::fabs(det) < 1e-9) continue;
            const double t1 = (dx * b.y - dy * b.x) / det, t2 = (a.x * dy - a.y * dx) / det;
            if (t1 >= 0 && t2 >= 0) best = std::min(best, t1 + t2);
        }
    }
    return best;
}

struct Leg {
    const char* polar;
    int offTheWind;
    double distance, wind, current;
    double corridor = 0.5;
};

// What the boat did on the way.
struct Sailed {
    int manoeuvres = 0;
    double widestOff = 0; // NM, the cross-track error furthest from the leg
};

// Sails one leg in route mode; the ratio of the time taken to the best time.
double sailLeg(const Leg& leg, double* hours, Sailed* sailed = nullptr) {
    VirtualScheduler clock;
    veltrim::Run run{clock};
    run.create();
    EXPECT_EQ(run.polar.LoadFile(std::string(VELTRIM_SOURCE_DIR) + "/resources/DefPolars/" + leg.polar), "");
    run.param.ChkB_HDG.setChecked(false);
    run.param.ChkB_TWS.setChecked(false);
    run.param.ChkB_TWD.setChecked(false);
    const double windFrom = 200;
    const double bearing = std::fmod(windFrom + leg.offTheWind + 360, 360.0);
    run.win.EdTWS.setText(std::to_string(leg.wind));
    run.win.EdTWD.setText(std::to_string(windFrom));
    // The current across the leg, to its right.
    const double set = std::fmod(bearing + 90, 360.0);
    run.win.EdFCourant.setText(std::to_string(leg.current));
    run.win.EdDirCourant.setText(std::to_string(set));
    run.win.EdHDG.setText(std::to_string(std::fmod(bearing + 45, 360.0)));
    run.win.EdLATDeg.setText("50");
    run.win.EdLATMin.setText("0");
    run.win.EdLGDEG.setText("1");
    run.win.EdLGMin.setText("0");
    // The mark on the leg's bearing, in a plane that small (Mercator's minutes).
    const double markLat = 50 + leg.distance * std::cos(bearing * kRad) / 60;
    const double markLon = 1 + leg.distance * std::sin(bearing * kRad) / 60 / std::cos(50.1 * kRad);
    Route route{"essai", {}};
    Position p;
    p.set("Marque", markLat, markLon);
    route.points.push_back(p);
    run.setRoute(route);
    run.setCorridor(leg.corridor);
    run.start();
    EXPECT_TRUE(run.engageRoute());
    const double legBearing = RhumbTo(50, 1, markLat, markLon).course;
    const Velocity surface = AddVelocities({float(leg.wind), float(windFrom)}, {float(leg.current), float(set)});
    const double best = bestHours(run.polar, run.param.boatCategory, surface.speed, surface.direction,
                                  {float(leg.current), float(set)}, legBearing,
                                  RhumbTo(50, 1, markLat, markLon).distance, leg.wind, windFrom);
    const long limitSeconds = long(best * 3600 * 3) + 600;
    long seconds = 0, manoeuvring = 0;
    int tacks = 0;
    bool was = false;
    while (!run.st.arrived && seconds < limitSeconds) {
        clock.advance(1000);
        ++seconds;
        const bool now = run.helm.manoeuvring();
        if (now) ++manoeuvring;
        if (now && !was) ++tacks;
        was = now;
        if (sailed) sailed->widestOff = std::max(sailed->widestOff, std::fabs(double(run.st.crossTrackError)));
    }
    if (sailed) sailed->manoeuvres = tacks;
    EXPECT_LE(manoeuvring, seconds / 10) << tacks << " manoeuvres"; // sailing, not tacking to and fro
    *hours = best;
    return run.st.arrived ? seconds / 3600.0 / best : 99;
}

} // namespace

TEST(RouteMode, EveryLegEndsAtItsMarkNearTheBestTime) {
    const char* polars[] = {"First31_7.pol", "J122.pol", "Croiseur9m.pol"};
    const int angles[] = {0, 20, 40, 60, 90, 120, 150, 170, 180};
    double worst = 0;
    int legs = 0;
    std::printf("%-15s %5s %5s %5s %5s %7s %6s\n", "polaire", "angle", "NM", "vent", "cour.", "h mini", "ratio");
    for (const char* polar : polars)
        for (double wind : {6.0, 12.0, 25.0})
            for (double current : {0.0, 1.5})
                for (double distance : {3.0, 15.0})
                    for (int angle : angles) {
                        double best = 0;
                        const double ratio = sailLeg({polar, angle, distance, wind, current}, &best);
                        std::printf("%-15s %5d %5.0f %5.0f %5.1f %7.2f %6.3f\n", polar, angle, distance, wind, current,
                                    best, ratio);
                        EXPECT_LE(ratio, 1.12) << polar << " " << angle << "° " << distance << " NM " << wind
                                               << " kn current " << current;
                        worst = std::max(worst, ratio);
                        ++legs;
                    }
    std::printf("%d legs, worst ratio %.3f\n", legs, worst);
}

// The corridor set (the COULOIR line, the dialog's "Couloir ±") bounds how far
// she strays from a leg dead to windward or dead downwind: a narrower one
// costs more tacks or gybes, never the mark.
// The skipper spares herself the search for a heading straight on when the
// mark lies deep inside the close-hauled angle. Whenever she does, no heading
// between close-hauled and the running angle, swept every half degree with
// the leeway and the current, may make the mark good within the 2° she asks
// of a heading straight on.
TEST(RouteMode, AMarkCalledUnfetchableIsMadeGoodByNoSailableHeading) {
    VirtualScheduler clock;
    veltrim::Run run{clock};
    run.create();
    const int category = run.param.boatCategory;
    int spared = 0;
    for (const char* file : {"First31_7.pol", "J122.pol", "Croiseur9m.pol"}) {
        Polar polar;
        ASSERT_EQ(polar.LoadFile(std::string(VELTRIM_SOURCE_DIR) + "/resources/DefPolars/" + file), "");
        for (double wind : {4.0, 12.0, 25.0})
            for (double currentSpeed : {0.0, 0.8, 2.0, 3.5})
                for (double set = 0; set < 360; set += 45) {
                    const Velocity current{float(currentSpeed), float(set)};
                    const double trueFrom = 200;
                    const Velocity surface = AddVelocities({float(wind), float(trueFrom)}, current);
                    SailingConditions c;
                    c.windFrom = surface.direction;
                    c.trueWindFrom = trueFrom;
                    c.current = current;
                    c.speed = [&](double off) { return double(polar.BoatSpeed(off, surface.speed)); };
                    c.leeway = [&](double off) { return LeewayLookup(category, wind, off); };
                    c.closeHauled = 0;
                    double bestVmg = 0;
                    for (double a = polar.table().polarAngles[0]; a <= 90; a += 0.5)
                        if (c.speed(a) * std::cos(a * kRad) > bestVmg) {
                            bestVmg = c.speed(a) * std::cos(a * kRad);
                            c.closeHauled = a;
                        }
                    c.running = BestRunningAngle(polar, surface.speed);
                    for (double offBearing = -40; offBearing <= 40; offBearing += 2) {
                        const double bearing = std::fmod(c.windFrom + offBearing + 360, 360.0);
                        if (!Skipper::markUnfetchable(c, bearing)) continue;
                        ++spared;
                        for (double a = c.closeHauled - 0.5; a <= c.running + 0.5; a += 0.5)
                            for (int side : {1, -1}) {
                                const Velocity g = Skipper::groundTrack(c, c.windFrom + side * a);
                                const double miss = std::fabs(std::remainder(g.direction - bearing, 360.0));
                                EXPECT_FALSE(g.speed > 0.05 && miss < 2)
                                    << file << " " << wind << " kn, current " << currentSpeed << " towards " << set
                                    << ", mark " << offBearing << "° off, heading " << side * a << "° off";
                            }
                    }
                }
    }
    EXPECT_GT(spared, 500); // the case she spares is the common one on a beat
}

TEST(RouteMode, TheCorridorBoundsTheBoardsEitherSideOfTheLeg) {
    for (int angle : {0, 180}) {
        Sailed narrow, wide;
        double best = 0;
        EXPECT_LE(sailLeg({"J122.pol", angle, 6, 12, 0, 0.2}, &best, &narrow), 1.25) << angle;
        EXPECT_LE(sailLeg({"J122.pol", angle, 6, 12, 0, 1.0}, &best, &wide), 1.12) << angle;
        EXPECT_LE(narrow.widestOff, 0.2 + 0.05) << angle;
        EXPECT_LE(wide.widestOff, 1.0 + 0.05) << angle;
        EXPECT_GT(wide.widestOff, 0.5) << angle; // the wide corridor is used, not the default
        EXPECT_GT(narrow.manoeuvres, wide.manoeuvres) << angle;
        std::printf("%3d°: corridor 0.2 NM: %d manoeuvres, %.2f NM off at most; 1.0 NM: %d, %.2f\n", angle,
                    narrow.manoeuvres, narrow.widestOff, wide.manoeuvres, wide.widestOff);
    }
}

// The status line under the rose in route mode.
TEST(Skipper, BoardTextAsASailorSaysIt) {
    SkipperOrder beat{40, false, Board::Beat};
    beat.side = 1;
    beat.toChange = 0.43;
    EXPECT_EQ(RouteBoardText(beat), "ROUTE : au près, bâbord amures, prochain virement à 0,4 MN");
    SkipperOrder run{200, false, Board::Run};
    run.side = -1;
    run.toChange = 12.26;
    EXPECT_EQ(RouteBoardText(run), "ROUTE : au portant, tribord amures, prochain empannage à 12,3 MN");
    run.toChange = std::numeric_limits<double>::infinity();
    EXPECT_EQ(RouteBoardText(run), "ROUTE : au portant, tribord amures");
    SkipperOrder reach{90, false, Board::Reach};
    reach.side = -1;
    EXPECT_EQ(RouteBoardText(reach), "ROUTE : droit sur la marque, tribord amures");
}

// The skipper's small corrections let the wind blow on as it varies: only
// her tacks and gybes (and the user's own heading changes) hold it steady.
TEST(RouteMode, HerCorrectionsLeaveTheWindVarying) {
    VirtualScheduler clock;
    veltrim::Run run{clock};
    run.create();
    run.param.ChkB_TWS.setChecked(true);
    run.param.ChkB_TWD.setChecked(true);
    run.win.EdLATDeg.setText("50");
    run.win.EdLATMin.setText("0");
    run.win.EdLGDEG.setText("1");
    run.win.EdLGMin.setText("0");
    run.start();
    // A mark 20 NM on a beam reach.
    const double b = (run.st.trueWindDirectionSet + 90) * kRad;
    Position mark;
    mark.set("Travers", 50 + 20 * std::cos(b) / 60, 1 + 20 * std::sin(b) / 60 / std::cos(50 * kRad));
    run.setRoute(Route{"travers", {mark}});
    ASSERT_TRUE(run.engageRoute());
    int correcting = 0, held = 0;
    for (int s = 0; s < 1800; ++s) {
        clock.advance(1000);
        if (run.manoeuvring() || run.frozenOptionsTimer.enabled()) continue;
        if (run.headingChangeDriver.enabled()) ++correcting;
        if (!run.param.ChkB_TWD.checked || !run.param.ChkB_TWS.checked) ++held;
    }
    EXPECT_GT(correcting, 0); // she does correct
    EXPECT_EQ(held, 0);
}
