// What the sentences are built from: a read-only copy of the run's state.
#include "session/run.hpp"

#include "nmea/waypoint_ids.hpp"

namespace veltrim {

NavigationSnapshot Run::navigation() const {
    NavigationSnapshot n = trueNavigation();
    if (faults.any() || faults.noise().any()) faults.apply(n, runMs());
    return n;
}

NavigationSnapshot Run::trueNavigation() const {
    NavigationSnapshot n;
    n.boatSpeed = st.boatSpeed;
    n.courseThroughWater = st.courseThroughWater;
    n.leewayAngle = st.leewayAngle;
    n.speedOverGround = st.speedOverGround;
    n.courseOverGround = st.courseOverGround;
    n.trueWindSpeed = st.trueWindSpeed;
    n.trueWindDirection = st.trueWindDirection;
    n.apparentWind = st.apparentWind;
    n.apparentWindAngle = st.apparentWindAngle;
    n.apparentWindAngle360 = st.apparentWindAngle360;
    n.starboardTack = tackSide() == TackSide::starboard;
    n.magneticDeclination = st.magneticDeclination;
    n.declinationHemisphere = st.declinationHemisphere;
    n.transducerOffset = st.transducerOffset;
    n.keelOffset = st.keelOffset;
    n.waterDepth = st.waterDepth;
    n.waterTemperature = st.waterTemperature;
    n.currentPosition = st.currentPosition;
    n.waypoint = st.waypoint;
    n.originWaypoint = st.originWaypoint;
    n.distanceToWaypoint = st.distanceToWaypoint;
    n.rhumbDistance = st.rhumbDistance;
    n.rhumbBearing = st.rhumbBearing;
    n.bearingToWaypoint = st.bearingToWaypoint;
    n.firstBearingToWaypoint = st.firstBearingToWaypoint;
    n.waypointClosingVelocity = st.waypointClosingVelocity;
    n.timeToWaypoint = st.timeToWaypoint;
    // The heading to steer is worked out from the present current on every call rather than read
    // from the state.
    n.headingToSteerMagnetic = headingToSteerMagnetic(st.current());
    n.crossTrackError = st.crossTrackError;
    n.legLength = st.legLength;
    n.arrived = st.arrived;
    n.perpendicularPassed = st.perpendicularPassed;
    n.waypointId = WaypointId(st.waypoint.name);
    n.originId = WaypointId(st.originWaypoint.name);
    // With a route, the route's ID table replaces the IDs built from the names, indexed by the
    // leg. The origin's ID changes only from leg 1 on; on leg 0 it keeps the one built from the
    // name. The route name, points and IDs point into the run's own route rather than copying it.
    if (route.active()) {
        n.routeName = route.route.name;
        n.routePoints = &route.route.points;
        n.routeIds = &route.ids;
        n.waypointId = route.ids[std::size_t(route.leg)];
        if (route.leg > 0) n.originId = route.ids[std::size_t(route.leg) - 1];
    }
    return n;
}

} // namespace veltrim
