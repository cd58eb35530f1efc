#include "helm/skipper.hpp"

#include <algorithm>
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

Velocity Skipper::groundTrack(const SailingConditions& c, double heading) {
    const double off = offTheWind(c, heading);
    const double speed = c.speed(off);
    const double throughWater = heading + side(c, heading) * c.leeway(off);
    const double x = speed * std::sin(throughWater * kRad) + c.current.speed * std::sin(c.current.direction * kRad);
    const double y = speed * std::cos(throughWater * kRad) + c.current.speed * std::cos(c.current.direction * kRad);
    return {static_cast<float>(std::hypot(x, y)), static_cast<float>(norm360(std::atan2(x, y) / kRad))};
}

double Skipper::headingFor(const SailingConditions& c, double bearing) {
    double h = bearing;
    for (int i = 0; i < 6; ++i) {
        const Velocity g = groundTrack(c, h);
        if (g.speed <= 0) break;
        h = norm360(h + std::clamp(norm180(bearing - g.direction), -30.0, 30.0));
    }
    return h;
}

SkipperOrder Skipper::next(const SailingConditions& c, const LegSituation& leg) {
    const int present = side(c, leg.heading);
    // The mark straight on, if the boat can sail it: neither inside the
    // close-hauled angle nor deeper than the running angle, and made good.
    const double direct = headingFor(c, leg.bearing);
    const double off = offTheWind(c, direct);
    const Velocity made = groundTrack(c, direct);
    const bool madeGood = made.speed > 0.05 && std::fabs(norm180(made.direction - leg.bearing)) < 2;
    if (madeGood && off >= c.closeHauled - 0.5 && off <= c.running + 0.5) {
        board_ = Board::Reach;
        return {direct, side(c, direct) != present, Board::Reach};
    }
    // Beating or running: on one side or the other at the best angle.
    const Board board = std::fabs(norm180(leg.bearing - c.windFrom)) < 90 ? Board::Beat : Board::Run;
    const double angle = board == Board::Beat ? c.closeHauled : c.running;
    auto headingOn = [&](int s) { return norm360(c.windFrom + s * angle); };
    int s = present;
    if (board_ != board) {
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
    return {headingOn(s), s != present, board};
}

} // namespace veltrim
