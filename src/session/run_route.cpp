// Route mode: the skipper sails the route's legs by herself. Once a simulated
// second she looks at the leg, the wind over the water and the current, and
// steers, tacks or gybes; at each mark the route follower gives her the next
// leg; after the last one the autopilot holds the heading.
#include "engine/leeway.hpp"
#include "session/run.hpp"

#include <cmath>

namespace veltrim {

bool Run::engageRoute() {
    if (!route.active()) {
        if (showMessage) showMessage("ROUTE : aucune route n'est chargée (menu Route, ligne ROUTE ou --route).");
        return false;
    }
    engageAuto();
    helm.mode = HelmMode::Route;
    helm.skipper.newLeg();
    win.showMode(HelmMode::Route);
    win.BtBestHaul.caption = "Le skipper suit la route";
    showControls();
    return true;
}

void Run::sailRoute() {
    if (manoeuvring() || phase != RunPhase::Running) return;
    // After the last mark the autopilot holds the last heading.
    if (st.arrived && !route.hasNext()) {
        engageAuto();
        if (showMessage)
            showMessage("ROUTE : dernière marque atteinte (" + st.waypoint.name + "), le pilote garde le cap " +
                        std::to_string(int(std::lround(st.headingTrue)) % 360) + "°.");
        return;
    }
    const double windSpeed = st.surfaceWind.speed;
    if (!(st.bestCloseHauledAngle < 180)) boat.searchBestCloseHauled(windSpeed);
    SailingConditions c;
    c.windFrom = st.surfaceWind.direction;
    c.trueWindFrom = st.trueWindDirection;
    c.current = st.current();
    c.speed = [this, windSpeed](double off) { return double(polar.BoatSpeed(off, windSpeed)); };
    c.leeway = [this](double off) { return boat.leeway(param.boatCategory, st.trueWindSpeed, off); };
    c.closeHauled = st.bestCloseHauledAngle;
    c.running = BestRunningAngle(polar, windSpeed);
    LegSituation leg;
    leg.bearing = st.rhumbBearing;
    leg.legBearing = st.legOriginSet ? RhumbTo(st.originWaypoint.lat, st.originWaypoint.lon, st.waypoint.lat,
                                               st.waypoint.lon).course
                                     : st.rhumbBearing;
    leg.crossTrack = st.crossTrackError;
    leg.corridor = corridorHalfWidth;
    leg.heading = st.headingTrue;
    const SkipperOrder order = helm.skipper.next(c, leg);
    if (order.changeSide) {
        // Through the wind close-hauled, through the stern downwind.
        if (Skipper::offTheWind(c, st.headingTrue) < 90) startTack();
        else startGybe();
        return;
    }
    double turn = std::remainder(order.heading - st.headingTrue, 360.0);
    if (std::fabs(turn) >= 1) steerTo(order.heading);
}

} // namespace veltrim
