// Route mode: the skipper sails the route's legs by herself. Once a simulated
// second she looks at the leg, the wind over the water and the current, and
// steers, tacks or gybes; at each mark the route follower gives her the next
// leg; after the last one the autopilot holds the heading.
#include "engine/leeway.hpp"
#include "engine/number_format.hpp"
#include "session/run.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veltrim {

void Run::setCorridor(double nauticalMiles) {
    corridorHalfWidth = std::clamp(nauticalMiles, kMinCorridor, kMaxCorridor);
    std::string text = FormatGeneral(corridorHalfWidth);
    std::replace(text.begin(), text.end(), '.', ',');
    param.EdCouloir.setText(text);
}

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

// What the skipper is doing, as a sailor says it: "ROUTE : au près, bâbord
// amures, prochain virement à 0,4 MN".
std::string RouteBoardText(const SkipperOrder& order) {
    std::string text = "ROUTE : ";
    text += order.board == Board::Beat ? "au près" : order.board == Board::Run ? "au portant" : "droit sur la marque";
    text += order.side > 0 ? ", bâbord amures" : ", tribord amures";
    if (order.board != Board::Reach && std::isfinite(order.toChange)) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.1f", std::min(order.toChange, 999.9));
        std::string miles = buffer;
        std::replace(miles.begin(), miles.end(), '.', ',');
        text += order.board == Board::Beat ? ", prochain virement à " : ", prochain empannage à ";
        text += miles + " MN";
    }
    return text;
}

double Run::legCourse() {
    LegCourse& c = legCourse_;
    const Position &a = st.originWaypoint, &b = st.waypoint;
    if (!c.known || c.from[0] != a.lat || c.from[1] != a.lon || c.to[0] != b.lat || c.to[1] != b.lon) {
        c = {{a.lat, a.lon}, {b.lat, b.lon}, RhumbTo(a.lat, a.lon, b.lat, b.lon).course, true};
    }
    return c.course;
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
    // The running angle matters only where the mark lies well off the wind
    // (the current may turn the heading 30° from the bearing): a beat is
    // spared the polar's 91 angles.
    const double markOffTheWind = std::fabs(std::remainder(double(st.rhumbBearing) - c.windFrom, 360.0));
    c.running = markOffTheWind > 50 ? BestRunningAngle(polar, windSpeed) : 180;
    LegSituation leg;
    leg.bearing = st.rhumbBearing;
    leg.legBearing = st.legOriginSet ? legCourse() : st.rhumbBearing;
    leg.crossTrack = st.crossTrackError;
    leg.distance = st.rhumbDistance;
    leg.corridor = corridorHalfWidth;
    leg.heading = st.headingTrue;
    leg.reckonChange = readOutsShown;
    const SkipperOrder order = helm.skipper.next(c, leg);
    if (readOutsShown) win.showRouteBoard(RouteBoardText(order));
    if (order.changeSide) {
        // Through the wind close-hauled, through the stern downwind.
        if (Skipper::offTheWind(c, st.headingTrue) < 90) startTack();
        else startGybe();
        return;
    }
    double turn = std::remainder(order.heading - st.headingTrue, 360.0);
    if (std::fabs(turn) >= 1) steerTo(order.heading, false);
}

} // namespace veltrim
