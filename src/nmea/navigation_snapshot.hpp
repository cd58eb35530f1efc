// What the sentences say, read once from the simulation when a builder runs:
// a plain copy, so that the builders depend on nothing but these values.
// Units: knots, degrees (true unless named magnetic), nautical miles, metres.
#pragma once

#include "engine/angles.hpp"
#include "engine/geodesy.hpp"

#include <string>
#include <vector>

namespace veltrim {

// What the instruments cannot say at the moment (faults.hpp): each builder
// sends its instrument's "no data" form, or nothing, as the real one does.
struct InstrumentsNoData {
    bool fix = false;        // the GNSS receiver has no fix: status V, empty position
    int satellitesLost = 0;  // degraded GNSS: used satellites dropped, lowest first
    bool bottom = false;     // the sounder pings but finds no bottom: empty depth fields
    bool sounder = false;    // the sounder sends nothing
    bool wind = false;       // the wind vane's data are void (MWV status V)
    bool speedLog = false;   // the paddle wheel gives nothing: empty VHW speed
    bool compass = false;    // the compass sends nothing
    bool temperature = false; // the water temperature sensor sends nothing
};

struct NavigationSnapshot {
    float boatSpeed = 0, courseThroughWater = 0, leewayAngle = 0; // heading = course through water - leeway
    float speedOverGround = 0, courseOverGround = 0;
    float trueWindSpeed = 0, trueWindDirection = 0; // where the wind comes from
    Velocity apparentWind;
    float apparentWindAngle = 0, apparentWindAngle360 = 0;
    bool starboardTack = false; // wind over the starboard side: VWR says R
    float magneticDeclination = 0;        // east positive
    char declinationHemisphere = 'E';
    double transducerOffset = 0, keelOffset = 0;
    float waterDepth = 0, waterTemperature = 13;

    Position currentPosition, waypoint, originWaypoint;
    // The IDs the waypoint and the leg's origin go out under (waypoint_ids.hpp).
    std::string waypointId, originId;
    float distanceToWaypoint = 0, bearingToWaypoint = 0; // great circle
    float rhumbDistance = 0, rhumbBearing = 0;           // rhumb line
    float firstBearingToWaypoint = 65535; // 65535: no bearing computed yet
    float waypointClosingVelocity = 0, timeToWaypoint = 0;
    double headingToSteerMagnetic = 0; // APB: the heading that makes good the bearing
    // The leg from originWaypoint to waypoint.
    double crossTrackError = 0; // NM, positive right of the track: steer left
    double legLength = 0;       // NM
    bool arrived = false, perpendicularPassed = false;
    // The route being sailed (empty without one): its name and waypoints.
    std::string routeName;
    const std::vector<Position>* routePoints = nullptr;
    const std::vector<std::string>* routeIds = nullptr; // one a route point
    InstrumentsNoData noData;
};

} // namespace veltrim
