#include "engine/boat.hpp"

#include "engine/leeway.hpp"
#include "engine/number_format.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace veltrim {

namespace {

// An angle between two directions, 0..180, from their difference whatever its turn.
double offTheBow(double difference) {
    double d = std::fabs(difference);
    if (d >= 360) d = std::fmod(d, 360.0);
    return d > 180 ? 360 - d : d;
}

// Clockwise from H by 0 up to (not including) 180 degrees, R being H's reciprocal.
bool clockwiseFrom(double H, double R, double D) {
    if (H > R) return !(R <= D && D < H);
    return H <= D && D < R;
}

} // namespace

float FiniteFloat(double v) {
    if (!std::isfinite(v)) return 0;
    constexpr double m = std::numeric_limits<float>::max();
    return static_cast<float>(v > m ? m : v < -m ? -m : v);
}

// Once a second the boat moves along its ground track.
void Boat::moveAlongGroundTrack(bool gybing) {
    BoatState& s = s_;
    s.distanceLastStep = s.groundVelocity.speed / (gybing ? 18000.0 : 3600.0);
    if (RhumbStep(s.groundVelocity.direction, s.distanceLastStep, s.currentPosition, s.nextPosition)) {
        // Over the pole the boat keeps its way: what was north is now south.
        s.headingTrue = static_cast<float>(std::fmod(double(s.headingTrue) + 180, 360.0));
        s.courseThroughWater = static_cast<float>(std::fmod(double(s.courseThroughWater) + 180, 360.0));
    }
    s.currentPosition = s.nextPosition;
    if (s.waypointDefined) updateWaypoint();
    double lon = s.nextPosition.lon;
    if (lon > 180) lon -= 360;
    s.longitudeSigned = lon;
}

void Boat::varyTrueWindSpeed(bool varies, double t) {
    BoatState& s = s_;
    // Gusts: three sines around the set speed, kept within 0.5 and 1.4 times it
    // (a gust above 1.4 times comes back at 1.3 times).
    double tws = s.trueWindSpeedSet;
    if (varies)
        tws = s.trueWindSpeedSet * (1 + 0.4 * std::sin(0.2094 * t + 0.6283) + 0.07 * std::sin(0.6282 * t + 3.695) +
                                    0.09 * std::sin(1.047 * t + 0.285));
    s.trueWindSpeed = FiniteFloat(tws);
    // With a set speed of 0 the two ratios have no meaning: the wind stays at 0.
    if (s.trueWindSpeedSet != 0 && s.trueWindSpeed != 0) {
        if (double(s.trueWindSpeed) / s.trueWindSpeedSet > 1.4) s.trueWindSpeed = FiniteFloat(1.3 * s.trueWindSpeedSet);
        if (double(s.trueWindSpeedSet) / s.trueWindSpeed > 2) s.trueWindSpeed = FiniteFloat(s.trueWindSpeedSet / 2.0);
    }
}

void Boat::varyTrueWindDirection(bool varies, double t) {
    BoatState& s = s_;
    // Wind shifts: a slow swing of about 15 degrees and two shorter ones.
    double twd = s.trueWindDirectionSet;
    if (varies)
        twd = s.trueWindDirectionSet - 5 + 15 * std::sin(0.069 * t) + 6 * std::sin(0.2094 * t + 0.579) +
              2 * std::sin(0.34905 * t + 0.285);
    if (twd < 0) twd += 360;
    if (twd > 360) twd = std::fmod(RoundHalfEven(twd), 360.0);
    s.trueWindDirection = FiniteFloat(twd);
}

void Boat::steerHeading(bool held, bool oscillate, double t) {
    BoatState& s = s_;
    // The autopilot holds the heading whatever the leeway does between two
    // seconds; the heading oscillation (at most 1.8 degrees, changed once a
    // second) moves it in every mode.
    double ctw = s.courseThroughWater;
    if (held) ctw = double(s.headingTrue) + s.leewayAngle;
    if (oscillate) {
        ctw -= s.headingNoise;
        const double hdg = double(s.headingTrue) - s.headingNoise;
        s.headingNoise = FiniteFloat(std::sin(0.08 * t) + 0.3 * std::sin(0.16 * t) + 0.5 * std::sin(0.24 * t));
        ctw = hdg + s.leewayAngle + s.headingNoise;
    }
    s.courseThroughWater = FiniteFloat(Norm360(ctw));
    s.headingTrue = FiniteFloat(double(s.courseThroughWater) - s.leewayAngle);
    s.headingMagnetic = FiniteFloat(double(s.headingTrue) - s.magneticDeclination);
}

StepResult Boat::step(const StepInputs& in) {
    BoatState& s = s_;
    StepResult r;

    // Without current the surface wind is the true wind as it stood.
    if (s.currentSpeed == 0) {
        updateDrift();
        s.surfaceWindAngle = s.trueWindAngle;
        s.surfaceWind = s.trueWind();
    }
    s.atBestCloseHauled = 0.3 > std::fabs(double(s.surfaceWindAngle) - s.bestCloseHauledAngle);

    s.tickCount++;
    const bool S = secondBoundary();
    r.newSecond = S;
    const double t = double(s.tickCount) / s.ticksPerSecond;

    if (S) moveAlongGroundTrack(in.gybing);
    r.surfaceWindSpeedBefore = s.surfaceWind.speed;

    varyTrueWindSpeed(in.windSpeedVaries, t);

    // Leeway from the true wind of this tick and the true wind angle of the last.
    s.leewayAngle = FiniteFloat(leeway(in.boatCategory, s.trueWindSpeed, s.trueWindAngle));
    if (tack() == TackSide::starboard) s.leewayAngle = -s.leewayAngle;

    varyTrueWindDirection(in.windDirectionVaries, t);

    s.surfaceWind = s.currentSpeed == 0 ? s.trueWind() : sum(s.trueWind(), s.current());

    steerHeading(in.headingHeld, S && in.headingVaries, t);

    updateApparentWind();
    s.reciprocalHeading = s.headingTrue - 180;
    if (s.reciprocalHeading < 0) s.reciprocalHeading += 360;
    tack();

    updateGroundVelocity();
    if (s.currentSpeed != 0) updateDrift();
    if (in.speedFromPolar) speedFromPolar();
    updateGroundVelocity();

    s.vmgToWind = FiniteFloat(s.boatSpeed * std::cos(DegToRad(s.surfaceWindAngle)));
    // The apparent wind's own side, which a current across may set apart
    // from the true wind's.
    const bool apparentOnStarboard = std::remainder(double(s.apparentWind.direction) - s.headingTrue, 360.0) > 0;
    s.apparentWindAngle360 = apparentOnStarboard ? s.apparentWindAngle : 360 - s.apparentWindAngle;

    if (S) newDepthSample();
    sanitize();
    return r;
}

Cartesian Boat::cartesian(Velocity v) {
    const std::uint64_t key = (std::uint64_t(std::bit_cast<std::uint32_t>(v.speed)) << 32) |
                              std::bit_cast<std::uint32_t>(v.direction);
    for (const CachedVector& e : cache_)
        if (e.key == key) return e.c;
    CachedVector& e = cache_[cacheNext_++ % cache_.size()];
    e.key = key;
    e.c = ToCartesian(v);
    return e.c;
}

Velocity Boat::sum(Velocity a, Velocity b) { return SumCartesian(cartesian(a), cartesian(b)); }

float Boat::windAngle(Velocity w) const {
    // Off the bow, either side, whatever turn the heading is on (it may read
    // 361 or -1 between two wraps).
    return static_cast<float>(offTheBow(double(w.direction) - s_.headingTrue));
}

TackSide Boat::tack() {
    s_.trueWindAngle = windAngle(s_.trueWind());
    return tackSide();
}

TackSide Boat::tackSide() const {
    return clockwiseFrom(s_.headingTrue, s_.reciprocalHeading, s_.trueWindDirection) ? TackSide::starboard
                                                                                      : TackSide::port;
}

double Boat::leeway(int category, double windSpeed, double windAngle) const {
    return LeewayLookup(category, windSpeed, windAngle);
}

void Boat::updateCourseThroughWater() {
    s_.courseThroughWater = static_cast<float>(Norm360(double(s_.headingTrue) + s_.leewayAngle));
}

void Boat::updateApparentWind() {
    BoatState& s = s_;
    s.apparentWind = sum(s.boatVelocity(), s.surfaceWind);
    s.apparentWindSpeed = s.apparentWind.speed;
    s.apparentWindDirection = s.apparentWind.direction;
    s.apparentWindAngle = windAngle(s.apparentWind);
    const double swa = double(s.courseThroughWater) - s.leewayAngle - s.surfaceWind.direction;
    s.surfaceWindAngle = static_cast<float>(offTheBow(swa));
}

void Boat::updateGroundVelocity() {
    s_.groundVelocity = sum(s_.current(), s_.boatVelocity());
    // At rest over the ground the sum has no direction (it would read 270):
    // the course stays the last one made good.
    if (s_.groundVelocity.speed == 0) s_.groundVelocity.direction = s_.courseOverGround;
    s_.speedOverGround = s_.groundVelocity.speed;
    s_.courseOverGround = s_.groundVelocity.direction;
}

void Boat::updateDrift() {
    double d = double(s_.courseOverGround) - s_.headingTrue;
    if (d < 0) d += 360;
    if (d > 180) d = 360 - d;
    s_.driftAngle = static_cast<float>(d);
    s_.driftToStarboard = clockwiseFrom(s_.headingTrue, s_.reciprocalHeading, s_.courseOverGround);
}

void Boat::speedFromPolar() { s_.boatSpeed = polar_.BoatSpeed(s_.surfaceWindAngle, s_.surfaceWind.speed); }

void Boat::turn(float step, bool toStarboard) {
    const double h = toStarboard ? double(s_.headingTrue) + step : double(s_.headingTrue) - step;
    s_.headingTrue = static_cast<float>(Norm360(h));
    s_.courseThroughWater = static_cast<float>(Norm360(double(s_.headingTrue) + s_.leewayAngle));
}

std::pair<float, float> Boat::searchBestCloseHauled(double windSpeed) {
    // Every third of a degree from the polar's first angle, summed in floats;
    // the angles and their cosines only change with the polar.
    const float A0 = static_cast<float>(polar_.table().polarAngles[0]);
    if (!(searchFrom_ == A0)) {
        float a = A0;
        for (int i = 0; i <= 150; ++i) {
            searchAngles_[i] = a;
            searchCosines_[i] = std::cos(DegToRad(a));
            a += 1.0f / 3.0f;
        }
        searchFrom_ = A0;
    }
    std::array<float, 151> speeds;
    polar_.BoatSpeeds(searchAngles_.data(), 151, windSpeed, speeds.data());
    for (int i = 0; i <= 150; ++i) s_.vmgByAngle[i] = static_cast<float>(speeds[i] * searchCosines_[i]);
    float best = s_.vmgByAngle[0];
    float angle = A0;
    for (int i = 1; i <= 150; ++i)
        if (s_.vmgByAngle[i] > best) {
            best = s_.vmgByAngle[i];
            angle = static_cast<float>(A0 + i / 3.0);
        }
    s_.bestCloseHauledAngle = angle;
    return {polar_.BoatSpeed(angle, windSpeed), angle};
}

void Boat::updateBestCloseHauled(double windSpeed) {
    s_.bestCloseHauledSpeed = searchBestCloseHauled(windSpeed).first;
    s_.bestCloseHauledVmg =
        static_cast<float>(s_.bestCloseHauledSpeed * std::cos(DegToRad(s_.bestCloseHauledAngle)));
}

void Boat::updateWaypoint() {
    BoatState& s = s_;
    const double lat = s.nextLatitude(), lon = s.nextLongitude();
    const double wlat = s.waypoint.lat, wlon = s.waypoint.lon;
    s.distanceToWaypoint = static_cast<float>(OrthoDistance(lat, lon, wlat, wlon));
    const double btw = OrthoBearing(lat, lon, wlat, wlon);
    const RhumbResult rh = RhumbTo(lat, lon, wlat, wlon);
    s.rhumbDistance = static_cast<float>(rh.distance);
    s.rhumbBearing = static_cast<float>(rh.course);
    s.bearingToWaypoint = static_cast<float>(btw);
    s.waypointBearingKnown = true;
    if (s.firstBearingToWaypoint == 65535) s.firstBearingToWaypoint = s.rhumbBearing;
    double d = double(s.courseOverGround) - s.bearingToWaypoint;
    if (d < 0) d += 360;
    s.waypointClosingVelocity = static_cast<float>(s.speedOverGround * std::cos(DegToRad(d)));
    // Time to go, h.mm; kept as it was while the boat does not close.
    if (s.waypointClosingVelocity > 0) {
        const double ete = DegToDms(double(s.distanceToWaypoint) / s.waypointClosingVelocity);
        if (std::isfinite(ete)) s.timeToWaypoint = static_cast<float>(ete);
    }
    // The leg starts where the boat was when the waypoint was set.
    if (!s.legOriginSet) {
        s.originWaypoint.set(s.originWaypoint.name, lat, lon);
        s.legOriginSet = true;
    }
    const LegPosition leg = PositionOnLeg(s.originWaypoint, s.waypoint, lat, lon);
    s.crossTrackError = leg.crossTrack;
    s.legLength = leg.legLength;
    s.arrived = s.distanceToWaypoint <= s.arrivalRadius;
    s.perpendicularPassed = leg.legLength > 0 && leg.alongTrack >= leg.legLength;
}

void Boat::newDepthSample() {
    BoatState& s = s_;
    const double t = double(s.tickCount) / s.ticksPerSecond;
    const double depth = 13 + 4 * std::sin(0.06981 * t + 0.6283) + 1.2 * std::sin(3 * 0.069813 * t + 0.5796) +
                         0.8 * std::sin(5 * 0.0698 * t + 0.2855);
    s.depthProfile[0] = FiniteFloat(5 * depth);
    for (int i = kDepthSamples - 2; i >= 0; --i) s.depthProfile[i + 1] = s.depthProfile[i];
    s.waterDepth = s.depthProfile[17] / 5; // the sounder reads the middle of the profile
}

double Boat::headingToSteerMagnetic(Velocity current) const {
    const BoatState& s = s_;
    // The current triangle: the course through the water that, added to the
    // current, makes good the bearing. The current's part across the bearing
    // is cancelled by pointing into it; a current across the track stronger
    // than the boat leaves her pointing straight into it. The bearing is the
    // rhumb line's, as RMB and APB give it.
    const double bearing = s.rhumbBearing;
    double across = 0;
    if (current.speed != 0 && s.boatSpeed > 0) {
        const double ratio = current.speed * std::sin(DegToRad(double(current.direction) - bearing)) / s.boatSpeed;
        across = RadToDeg(std::asin(std::clamp(ratio, -1.0, 1.0)));
    }
    // The bow points the leeway to windward of the course through the water.
    const double heading = bearing - across - s.leewayAngle - s.magneticDeclination;
    const double h = std::fmod(heading, 360.0);
    return h < 0 ? h + 360 : h;
}

void Boat::sanitize() {
    BoatState& s = s_;
    // x - x is 0 for every finite x: one sum tells whether anything needs mending.
    auto z = [](double v) { return v - v; };
    const double check = z(s.boatSpeed) + z(s.courseThroughWater) + z(s.trueWindSpeed) + z(s.trueWindDirection) +
                         z(s.currentSpeed) + z(s.currentDirection) + z(s.surfaceWind.speed) + z(s.surfaceWind.direction) +
                         z(s.apparentWind.speed) + z(s.apparentWind.direction) + z(s.groundVelocity.speed) +
                         z(s.groundVelocity.direction) + z(s.speedOverGround) + z(s.courseOverGround) +
                         z(s.apparentWindSpeed) + z(s.apparentWindDirection) + z(s.headingTrue) +
                         z(s.headingMagnetic) + z(s.reciprocalHeading) + z(s.trueWindAngle) + z(s.surfaceWindAngle) +
                         z(s.apparentWindAngle) + z(s.apparentWindAngle360) + z(s.leewayAngle) + z(s.driftAngle) +
                         z(s.headingNoise) + z(s.trueWindSpeedSet) + z(s.trueWindDirectionSet) +
                         z(s.currentBaseSpeed) + z(s.currentPosition.lat) + z(s.currentPosition.lon) +
                         z(s.nextPosition.lat) + z(s.nextPosition.lon) + z(s.longitudeSigned) +
                         z(s.distanceLastStep) + z(s.distanceToWaypoint) + z(s.bearingToWaypoint) +
                         z(s.rhumbDistance) + z(s.rhumbBearing) + z(s.waypointClosingVelocity) +
                         z(s.timeToWaypoint) + z(s.vmgToWind) + z(s.bestCloseHauledSpeed) +
                         z(s.bestCloseHauledVmg) + z(s.waterDepth);
    if (check == 0) return;
    float* fields[] = {&s.boatSpeed, &s.courseThroughWater, &s.trueWindSpeed, &s.trueWindDirection,
                       &s.currentSpeed, &s.currentDirection, &s.surfaceWind.speed, &s.surfaceWind.direction,
                       &s.apparentWind.speed, &s.apparentWind.direction, &s.groundVelocity.speed, &s.groundVelocity.direction,
                       &s.speedOverGround, &s.courseOverGround, &s.apparentWindSpeed, &s.apparentWindDirection,
                       &s.headingTrue, &s.headingMagnetic, &s.reciprocalHeading, &s.trueWindAngle,
                       &s.surfaceWindAngle, &s.apparentWindAngle, &s.apparentWindAngle360, &s.leewayAngle,
                       &s.driftAngle, &s.headingNoise, &s.trueWindSpeedSet, &s.trueWindDirectionSet,
                       &s.currentBaseSpeed, &s.distanceToWaypoint,
                       &s.bearingToWaypoint, &s.rhumbDistance, &s.rhumbBearing, &s.waypointClosingVelocity,
                       &s.timeToWaypoint, &s.vmgToWind, &s.bestCloseHauledSpeed, &s.bestCloseHauledVmg,
                       &s.waterDepth};
    for (float* f : fields)
        if (!std::isfinite(*f)) *f = 0;
    for (double* d : {&s.currentPosition.lat, &s.currentPosition.lon, &s.nextPosition.lat, &s.nextPosition.lon,
                      &s.longitudeSigned, &s.distanceLastStep})
        if (!std::isfinite(*d)) *d = 0;
}

} // namespace veltrim
