#include "helm/skipper.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace veltrim {

namespace {

double norm180(double a) {
    a = std::fmod(a, 360.0);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}
double norm360(double a) {
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360 : a;
}
constexpr double kRad = 3.14159265358979323846 / 180;

} // namespace

int Skipper::side(const SailingConditions& c, double heading) { return norm180(heading - c.windFrom) >= 0 ? 1 : -1; }

double Skipper::offTheWind(const SailingConditions& c, double heading) { return std::fabs(norm180(heading - c.windFrom)); }

// The velocity over the ground of a heading, knots east and north.
Skipper::Vector Skipper::groundVector(const SailingConditions& c, double heading) {
    const double off = offTheWind(c, heading);
    const double speed = c.speed(off);
    const double offTrue = norm180(heading - c.trueWindFrom);
    const double throughWater = heading + (offTrue >= 0 ? 1 : -1) * c.leeway(std::fabs(offTrue));
    return {speed * std::sin(throughWater * kRad) + c.current.speed * std::sin(c.current.direction * kRad),
            speed * std::cos(throughWater * kRad) + c.current.speed * std::cos(c.current.direction * kRad)};
}

Velocity Skipper::groundTrack(const SailingConditions& c, double heading) {
    const Vector v = groundVector(c, heading);
    return {static_cast<float>(std::hypot(v.x, v.y)), static_cast<float>(norm360(std::atan2(v.x, v.y) / kRad))};
}

double Skipper::headingFor(const SailingConditions& c, double bearing, Velocity* made) {
    double h = bearing;
    Velocity g;
    for (int i = 0; i < 6; ++i) {
        g = groundTrack(c, h);
        if (g.speed <= 0) break;
        const double correction = std::clamp(norm180(bearing - g.direction), -30.0, 30.0);
        if (std::fabs(correction) < 0.01) break; // made good to a hundredth of a degree
        h = norm360(h + correction);
        if (i == 5) g = groundTrack(c, h);
    }
    if (made) *made = g;
    return h;
}

// Whether the mark lies so far inside the close-hauled angle that no heading
// she may sail makes it good, sparing the search for a heading straight on
// through a beat. Leeway only takes her track further from the true wind; a
// current slower than the boat turns it towards the wind by at most the angle
// whose sine is their ratio, and she sails no slower than close-hauled until
// the beam reach, beyond which no current that slow brings her track back
// into the wind. The two winds may differ by the current's doing.
bool Skipper::markUnfetchable(const SailingConditions& c, double bearing) {
    const double slowest = c.speed(c.closeHauled - 0.5);
    if (!(c.current.speed < 0.5 * slowest)) return false;
    const double turned = std::asin(c.current.speed / slowest) / kRad;
    const double winds = std::fabs(norm180(c.windFrom - c.trueWindFrom));
    return offTheWind(c, bearing) < c.closeHauled - 0.5 - turned - winds - 3;
}

// The two boards, one either side of the wind, that reach the mark soonest
// over the ground: each at the best angle of the polar or freer (up to 40
// degrees), as the current across makes one board pay more than the other.
Skipper::Boards Skipper::bestBoards(const SailingConditions& c, double bearing, Board board) {
    const double first = board == Board::Beat ? c.closeHauled : c.running - 40;
    const double last = board == Board::Beat ? c.closeHauled + 40 : c.running;
    const double dx = std::sin(bearing * kRad), dy = std::cos(bearing * kRad);
    struct Track {
        double heading, x, y;
    };
    // Every degree over the forty: 41 headings a side.
    std::array<Track, 41> plus, minus;
    std::size_t n = 0;
    for (double a = first; a <= last + 1e-9 && n < plus.size(); a += 1, ++n) {
        for (int s : {1, -1}) {
            const double h = norm360(c.windFrom + s * a);
            const Vector g = groundVector(c, h);
            (s > 0 ? plus : minus)[n] = {h, g.x, g.y};
        }
    }
    Boards best{plus[0].heading, minus[0].heading};
    double fastest = 1e18;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            const Track& p = plus[i];
            const Track& m = minus[j];
            const double det = p.x * m.y - p.y * m.x;
            if (std::fabs(det) < 1e-9) continue;
            const double t1 = (dx * m.y - dy * m.x) / det, t2 = (p.x * dy - p.y * dx) / det;
            if (t1 < 0 || t2 < 0 || t1 + t2 >= fastest) continue;
            fastest = t1 + t2;
            best = {p.heading, m.heading};
        }
    return best;
}

// How far she sails on a board, over the ground, before the other board
// fetches the mark (the lay line) or the corridor's edge comes, whichever is
// first.
double Skipper::distanceToChange(const SailingConditions& c, const LegSituation& leg, double heading,
                                 double other) {
    const Velocity g = groundTrack(c, heading), o = groundTrack(c, other);
    const double ux = std::sin(g.direction * kRad), uy = std::cos(g.direction * kRad);
    const double vx = std::sin(o.direction * kRad), vy = std::cos(o.direction * kRad);
    const double mx = leg.distance * std::sin(leg.bearing * kRad), my = leg.distance * std::cos(leg.bearing * kRad);
    double nearest = std::numeric_limits<double>::infinity();
    // On the lay line the mark lies along the other board's track.
    const double cross = ux * vy - uy * vx;
    if (std::fabs(cross) > 1e-6)
        if (const double t = (mx * vy - my * vx) / cross; t >= 0) nearest = t;
    // NM across the leg for each NM along the track, towards one edge.
    const double across = std::sin(norm180(g.direction - leg.legBearing) * kRad);
    if (std::fabs(across) > 1e-6) {
        const double edge = across > 0 ? leg.corridor : -leg.corridor;
        nearest = std::min(nearest, std::max(0.0, (edge - leg.crossTrack) / across));
    }
    return nearest;
}

SkipperOrder Skipper::next(const SailingConditions& c, const LegSituation& leg) {
    SkipperOrder order = choose(c, leg);
    if (order.changeSide)
        sinceChange_ = 0;
    else if (sinceChange_ < kSettleOrders)
        ++sinceChange_;
    return order;
}

SkipperOrder Skipper::choose(const SailingConditions& c, const LegSituation& leg) {
    const int present = side(c, leg.heading);
    // Fresh from a tack or a gybe she holds the new board a while: in a wind
    // that swings about the lay line she would otherwise tack or gybe to and
    // fro on every swing. Only the corridor's edge ends the board sooner.
    const bool settled = sinceChange_ >= kSettleOrders;
    // The mark straight on, if the boat can sail it: neither inside the
    // close-hauled angle nor deeper than the running angle, and made good.
    Velocity made;
    bool sailable = false;
    double direct = leg.heading;
    if (!markUnfetchable(c, leg.bearing)) {
        direct = headingFor(c, leg.bearing, &made);
        const double off = offTheWind(c, direct);
        const bool madeGood = made.speed > 0.05 && std::fabs(norm180(made.direction - leg.bearing)) < 2;
        sailable = madeGood && off >= c.closeHauled - 0.5 && off <= c.running + 0.5;
    }
    if (sailable && (settled || board_ == Board::Reach || side(c, direct) == present)) {
        board_ = Board::Reach;
        SkipperOrder reach{direct, side(c, direct) != present, Board::Reach};
        reach.side = side(c, direct);
        return reach;
    }
    // Beating or running: on one side or the other at the best angle.
    const Board board = std::fabs(norm180(leg.bearing - c.windFrom)) < 90 ? Board::Beat : Board::Run;
    // The boards are kept as angles off the wind, so that she follows every
    // shift at once; they are worked out again on a new board, when the mark
    // has moved twenty degrees against the wind, and every sixty orders.
    const double markOffWind = norm180(leg.bearing - c.windFrom);
    if (board_ != board || std::fabs(norm180(markOffWind - boardsMarkOffWind_)) > 20 || ++ordersSinceBoards_ >= 60) {
        const Boards b = bestBoards(c, leg.bearing, board);
        boards_ = {norm180(b.plus - c.windFrom), norm180(b.minus - c.windFrom)};
        ordersSinceBoards_ = 0;
        boardsMarkOffWind_ = markOffWind;
    }
    const Boards best{norm360(c.windFrom + boards_.plus), norm360(c.windFrom + boards_.minus)};
    auto headingOn = [&](int s) { return s > 0 ? best.plus : best.minus; };
    int s = present;
    if (board_ != board && settled) {
        // Entering the beat or the run: the side whose track points nearer the mark.
        const double plus = std::fabs(norm180(groundTrack(c, headingOn(1)).direction - leg.bearing));
        const double minus = std::fabs(norm180(groundTrack(c, headingOn(-1)).direction - leg.bearing));
        s = plus <= minus ? 1 : -1;
    } else if (std::fabs(leg.crossTrack) > leg.corridor) {
        // At the corridor's edge, a board that takes her further out ends.
        const double across = std::sin(norm180(groundTrack(c, headingOn(s)).direction - leg.legBearing) * kRad);
        if ((across > 0) == (leg.crossTrack > 0)) s = -s;
    }
    board_ = board;
    SkipperOrder order{headingOn(s), s != present, board};
    if (sailable) order.toChange = 0; // on the lay line: the change waits for the board to settle
    order.side = s;
    if (!sailable && leg.reckonChange) order.toChange = distanceToChange(c, leg, headingOn(s), headingOn(-s));
    return order;
}

} // namespace veltrim
