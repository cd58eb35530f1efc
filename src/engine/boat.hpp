// The simulated boat and its water: one tick of physics (Boat::step), 20 of
// them to the simulated second, and the pieces the helm and the start of a
// run use on their own. Typed inputs in, state out: no texts, timers or pixels.
//
// Units: degrees, knots, nautical miles, metres. Directions are compass
// directions; the wind's is where it comes from, the current's where it goes.
// State values are 32-bit floats with double intermediate arithmetic, so that
// the numbers come out as they always have; positions are Position.
#pragma once

#include "engine/angles.hpp"
#include "engine/geodesy.hpp"
#include "engine/polar.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

namespace veltrim {

inline constexpr int kDepthSamples = 36;
inline constexpr std::array<float, kDepthSamples> kInitialDepthProfile = {
    41.86f, 50.97f, 59.68f, 68.73f, 77.33f, 82.27f, 83.73f, 85.74f, 83.24f, 76.34f, 70.47f, 66.69f,
    58.31f, 54.0f,  52.58f, 51.24f, 52.63f, 56.32f, 62.29f, 67.68f, 71.63f, 77.39f, 80.2f,  78.99f,
    75.55f, 69.14f, 62.62f, 54.33f, 44.62f, 35.45f, 26.71f, 21.92f, 18.64f, 18.23f, 20.94f, 26.17f};

// A value too large for a 32-bit float, or not a number at all, never enters
// the state: clamped to the float's range, 0 when not a number.
float FiniteFloat(double v);

struct BoatState {
    // Through the water. The heading is the course through the water less the
    // leeway; the leeway is positive on the port tack.
    float boatSpeed = 0, courseThroughWater = 0;
    float headingTrue = 0, headingMagnetic = 0, reciprocalHeading = 0;
    float leewayAngle = 0, headingNoise = 0;
    float driftAngle = 0;          // between heading and course over ground
    bool driftToStarboard = false; // the ground track lies to starboard of the heading
    float magneticDeclination = 0; // east positive
    char declinationHemisphere = 'E';

    // Wind and current: the set values and what they are this tick.
    float trueWindSpeed = 0, trueWindDirection = 0, trueWindSpeedSet = 0, trueWindDirectionSet = 0;
    float currentSpeed = 0, currentDirection = 0, currentBaseSpeed = 0;
    Velocity surfaceWind, apparentWind, groundVelocity;
    float speedOverGround = 0, courseOverGround = 0;
    float apparentWindSpeed = 0, apparentWindDirection = 0;
    float trueWindAngle = 0, surfaceWindAngle = 0, apparentWindAngle = 0, apparentWindAngle360 = 0;
    float vmgToWind = 0;

    // Best close-hauled angle of the polar for the surface wind (10000: not yet searched).
    float bestCloseHauledAngle = 10000, bestCloseHauledSpeed = 0, bestCloseHauledVmg = 0;
    std::array<float, 151> vmgByAngle{}; // every third of a degree from the polar's first angle
    bool atBestCloseHauled = false;

    // Position and waypoint. Longitudes are kept 0..360 east.
    Position currentPosition, nextPosition;
    double longitudeSigned = 0, distanceLastStep = 0; // degrees -180..180; NM of the last one-second step
    Position waypoint, originWaypoint;
    bool waypointDefined = false;
    float distanceToWaypoint = 0, bearingToWaypoint = 0;
    float firstBearingToWaypoint = 65535; // 65535: no bearing computed yet
    bool waypointBearingKnown = false;    // a bearing was computed since the waypoint was entered
    float rhumbDistance = 0, rhumbBearing = 0, waypointClosingVelocity = 0;
    float timeToWaypoint = 0; // hours and minutes packed as h.mm
    // The leg sailed: from originWaypoint (the previous waypoint, or where the
    // boat was when the waypoint was set) to waypoint.
    bool legOriginSet = false;
    double arrivalRadius = 0.1;      // NM
    double crossTrackError = 0;      // NM, positive right of the track: steer left
    double legLength = 0;            // NM, origin to destination
    bool arrived = false;            // within the arrival circle
    bool perpendicularPassed = false; // beyond the line through the waypoint square to the leg

    // Sensors: depth offsets (m), the sounder's profile (fifths of a metre).
    double transducerOffset = 0, keelOffset = 0;
    std::array<float, kDepthSamples> depthProfile = kInitialDepthProfile;
    float waterDepth = 0, waterTemperature = 13;

    // Simulated time counts in ticks.
    std::int64_t tickCount = 0;
    int ticksPerSecond = 20;

    Velocity trueWind() const { return {trueWindSpeed, trueWindDirection}; }
    Velocity current() const { return {currentSpeed, currentDirection}; }
    Velocity boatVelocity() const { return {boatSpeed, courseThroughWater}; }
    double nextLatitude() const { return nextPosition.lat; }
    double nextLongitude() const { return nextPosition.lon; }
};

// What the sailor and the helm decide for one tick.
struct StepInputs {
    bool windSpeedVaries = false, windDirectionVaries = false, headingVaries = false;
    int boatCategory = 1;        // leeway table
    bool headingHeld = true;     // the autopilot holds the heading: leeway moves the course, not the bow
    bool speedFromPolar = true;  // steady sailing; a manoeuvre sets the speed itself
    bool gybing = false;         // a gybe's position step is a fifth of a second's
};

struct StepResult {
    bool newSecond = false;           // the tick ended a simulated second
    float surfaceWindSpeedBefore = 0; // before this tick's wind: the best close-hauled search uses it
};

class Boat {
public:
    Boat(BoatState& state, Polar& polar) : s_(state), polar_(polar) {}

    // One tick: 1/20 s of simulated time.
    StepResult step(const StepInputs& in);
    bool secondBoundary() const { return s_.tickCount % s_.ticksPerSecond == 0; }

    // The angle between a wind and the heading, 0..180.
    float windAngle(Velocity wind) const;
    // The tack, from the true wind; `tack()` also refreshes the true wind angle.
    TackSide tack();
    TackSide tackSide() const;
    double leeway(int category, double windSpeed, double windAngle) const;
    void updateCourseThroughWater();
    // Apparent wind from boat and surface wind; apparent and surface wind angles.
    void updateApparentWind();
    void updateGroundVelocity();
    void updateDrift();
    void speedFromPolar();
    // Turns the heading by `step` degrees, the course through the water with it.
    void turn(float step, bool toStarboard);
    // Best VMG upwind for a wind speed: fills vmgByAngle and bestCloseHauledAngle,
    // answers the polar speed and the angle.
    std::pair<float, float> searchBestCloseHauled(double windSpeed);
    // The same, and the speed and VMG kept in the state.
    void updateBestCloseHauled(double windSpeed);
    void updateWaypoint();   // distances, bearings, closing velocity and time to go
    void newDepthSample();   // one sounder sample, the profile shifted
    // APB's heading to steer, magnetic, across the given current.
    double headingToSteerMagnetic(Velocity current) const;
    // Nothing that is not a finite number stays in the state.
    void sanitize();

private:
    // The parts of a tick, in the order `step` runs them (t: simulated seconds).
    void moveAlongGroundTrack(bool gybing);
    void varyTrueWindSpeed(bool varies, double t);
    void varyTrueWindDirection(bool varies, double t);
    void steerHeading(bool held, bool oscillate, double t);
    // AddVelocities, keeping the Cartesian forms of the last few vectors: the
    // current, and the boat's velocity between two speed changes, come back
    // tick after tick. Bit for bit the same sums.
    Velocity sum(Velocity a, Velocity b);
    Cartesian cartesian(Velocity v);
    struct CachedVector {
        std::uint64_t key = ~std::uint64_t(0);
        Cartesian c;
    };
    std::array<CachedVector, 4> cache_{};
    unsigned cacheNext_ = 0;

    BoatState& s_;
    Polar& polar_;
    float searchFrom_ = std::numeric_limits<float>::quiet_NaN(); // first angle of the cached search
    std::array<double, 151> searchAngles_{};
    std::array<double, 151> searchCosines_{};
};

} // namespace veltrim
