#include "engine/traffic.hpp"

#include "engine/angles.hpp"

#include <algorithm>
#include <cmath>

namespace veltrim {

int AisTarget::heading() const {
    // Halves to even, as every rounding of the program.
    const double bow = bowHeading >= 0 ? bowHeading : course;
    const long h = std::lrint(std::isfinite(bow) ? bow : 0.0) % 360;
    return int(h < 0 ? h + 360 : h);
}

bool AisTarget::turning() const { return rateOfTurn != 0; }

namespace {

float compass(double degrees) {
    double c = std::fmod(degrees, 360.0);
    if (c < 0) c += 360;
    return float(c >= 360 ? 0 : c);
}

void oneSecond(AisTarget& t) {
    const double step = std::max(0.0, double(t.speed)) / 3600; // NM in one second
    // Waypoints reached within this step are passed; the course then points
    // at the next one, or stays as it is beyond the last.
    while (t.nextWaypoint < t.route.size()) {
        const GeoPoint& w = t.route[t.nextWaypoint];
        const RhumbResult to = RhumbTo(t.position.lat, t.position.lon, w.lat, w.lon);
        if (to.distance > step) {
            t.course = compass(to.course);
            break;
        }
        ++t.nextWaypoint;
    }
    if (t.nextWaypoint >= t.route.size() && t.rateOfTurn != 0)
        t.course = compass(double(t.course) + double(t.rateOfTurn) / 60);
    if (step == 0) return;
    // A second's step is at most a few hundredths of a mile: along so short a
    // rhumb line the departure over the cosine of the mean latitude is the
    // exact step to well below a double's rounding, at a fraction of the
    // cost. Near a pole the full step takes over.
    constexpr double kEarthRadiusNm = 60 * 180 / kPi;
    const double phi1 = DegToRad(t.position.lat), theta = DegToRad(t.course), delta = step / kEarthRadiusNm;
    const double phi2 = phi1 + delta * std::cos(theta);
    if (std::fabs(t.position.lat) < 89 && std::isfinite(phi2)) {
        double lon = t.position.lon + RadToDeg(delta * std::sin(theta) / std::cos(0.5 * (phi1 + phi2)));
        if (lon >= 360) lon -= 360;
        if (lon < 0) lon += 360;
        t.position.lat = RadToDeg(phi2);
        t.position.lon = lon;
        return;
    }
    Position next;
    if (RhumbStep(t.course, step, t.position, next)) t.course = compass(double(t.course) + 180);
    t.position.lat = next.lat;
    t.position.lon = next.lon;
}

} // namespace

void AdvanceTarget(AisTarget& target, int seconds) {
    for (int i = 0; i < seconds; ++i) oneSecond(target);
}

AisTarget* Traffic::find(std::uint32_t mmsi) {
    auto it = std::find_if(targets.begin(), targets.end(), [mmsi](const AisTarget& t) { return t.mmsi == mmsi; });
    return it == targets.end() ? nullptr : &*it;
}

const AisTarget* Traffic::find(std::uint32_t mmsi) const { return const_cast<Traffic*>(this)->find(mmsi); }

void Traffic::put(const AisTarget& target) {
    if (AisTarget* t = find(target.mmsi))
        *t = target;
    else
        targets.push_back(target);
    ++revision;
}

bool Traffic::remove(std::uint32_t mmsi) {
    auto it = std::find_if(targets.begin(), targets.end(), [mmsi](const AisTarget& t) { return t.mmsi == mmsi; });
    if (it == targets.end()) return false;
    targets.erase(it);
    ++revision;
    return true;
}

void Traffic::advance(int seconds) {
    for (AisTarget& t : targets) AdvanceTarget(t, seconds);
}

Approach ClosestApproach(const Position& own, double ownCourse, double ownSpeed, const Position& target,
                         double targetCourse, double targetSpeed) {
    Approach a;
    const RhumbResult to = RhumbTo(own.lat, own.lon, target.lat, target.lon);
    a.range = to.distance;
    a.bearing = to.course;
    // East and north components: the target's place, and its motion
    // relative to the boat, in NM and knots.
    const double b = DegToRad(to.course);
    const double px = a.range * std::sin(b), py = a.range * std::cos(b);
    const double vx = targetSpeed * std::sin(DegToRad(targetCourse)) - ownSpeed * std::sin(DegToRad(ownCourse));
    const double vy = targetSpeed * std::cos(DegToRad(targetCourse)) - ownSpeed * std::cos(DegToRad(ownCourse));
    const double v2 = vx * vx + vy * vy;
    a.cpa = a.range;
    if (!(v2 > 1e-12)) return a; // same motion: the range holds
    const double tHours = -(px * vx + py * vy) / v2;
    a.tcpa = tHours * 60;
    if (tHours > 0) a.cpa = std::hypot(px + vx * tHours, py + vy * tHours);
    if (!std::isfinite(a.cpa) || !std::isfinite(a.tcpa)) {
        a.cpa = a.range;
        a.tcpa = 0;
    }
    return a;
}

bool Dangerous(const Approach& a, double cpaLimitNm, double tcpaLimitMinutes) {
    return a.cpa < cpaLimitNm && a.tcpa >= 0 && a.tcpa <= tcpaLimitMinutes;
}

} // namespace veltrim
