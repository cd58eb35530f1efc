// Waypoint entry and read-outs; magnetic declination.
#include "engine/number_format.hpp"
#include "engine/utf8.hpp"
#include "engine/number_reader.hpp"
#include "nmea/waypoint_ids.hpp"
#include "session/run.hpp"

#include <algorithm>
#include <cmath>

namespace veltrim {

void Run::setWaypointFromEntries() {
    // Without both degree fields nothing changes, and the waypoint stays as it was.
    if (win.EdLatWpDeg.text.empty() || win.EDLGWpDeg.text.empty()) return;
    st.waypointDefined = true;
    // Degrees and minutes are packed as degrees.minutes before DmToDeg, for example 47 and 30 give
    // 47.30. The clamp keeps 90 with 30 minutes at 90.
    double lat = win.readField(win.EdLatWpDeg, 0, 90, "Latitude du waypoint (degrés)") +
                 win.readField(win.EDLatWpmin, 0, 60, "Latitude du waypoint (minutes)") / 100;
    lat = std::min(lat, 90.0);
    // Any latitude whose North button is unchecked counts as south; longitude is treated the same
    // way with East.
    if (!win.RadioButtonWPN.checked) lat = -lat;
    double lon = win.readField(win.EDLGWpDeg, 0, 180, "Longitude du waypoint (degrés)") +
                 win.readField(win.EdLGWpmin, 0, 60, "Longitude du waypoint (minutes)") / 100;
    lon = std::min(lon, 180.0);
    if (!win.RadioButtonWPE.checked) lon = -lon;
    lat = DmToDeg(lat);
    lon = EastLong360(DmToDeg(lon));
    st.waypoint.set(Utf8Prefix(win.EdNwpt.text, 255), lat, lon);
    // 65535 is the same "no bearing yet" value that engageAuto uses until a bearing is computed.
    st.firstBearingToWaypoint = 65535;
    st.waypointBearingKnown = false;
    // A waypoint typed in: the leg starts where the boat is, and any route ends.
    st.originWaypoint.name.clear();
    st.legOriginSet = false;
    route.clear();
    if (helm.mode == HelmMode::Route) engageAuto(); // no route left to sail
    win.LabLeg.setText("");
    showWaypointId(WaypointId(st.waypoint.name));
}

// The ID the sentences carry, beside the name when they differ.
void Run::showWaypointId(const std::string& id) {
    // The label shows only when the ID differs from the name; an empty text hides it.
    win.LabWptId.setText(id == st.waypoint.name ? std::string() : "ID : " + id);
    win.LabWptId.visible = !win.LabWptId.text.empty();
}

void Run::setRoute(Route r) {
    route.take(std::move(r));
    // An empty route is kept, but the waypoint and the leg stay as they were.
    if (route.route.points.empty()) return;
    st.waypointDefined = true;
    setLeg(0);
}

void Run::setLeg(int index) {
    route.setLeg(index);
    const Position& to = route.destination();
    st.waypoint = to;
    st.waypointBearingKnown = false;
    if (index == 0) {
        // The first leg starts where the boat is when the route is taken.
        st.originWaypoint.set("", 0, 0);
        st.legOriginSet = false;
        st.firstBearingToWaypoint = 65535;
    } else {
        st.originWaypoint = *route.origin();
        st.legOriginSet = true;
        // On later legs the first bearing is the rhumb course from the previous mark, so it stays
        // fixed for the whole leg.
        st.firstBearingToWaypoint = static_cast<float>(
            RhumbTo(st.originWaypoint.lat, st.originWaypoint.lon, to.lat, to.lon).course);
    }
    // The waypoint entries show the waypoint sailed to.
    auto show = [](double v, TextField& deg, TextField& min, CheckBox& plus, CheckBox& minus) {
        plus.checked = v >= 0;
        minus.checked = v < 0;
        const double a = std::fabs(v);
        // Minutes are rounded to four decimals, and 60 carries into the degrees. For example,
        // 12.9999999 gives 599999.94, which rounds to 600000, so m is 60 and the value becomes 13°
        // 0'.
        double d = std::trunc(a), m = std::nearbyint((a - d) * 60 * 1e4) / 1e4;
        if (m >= 60) m -= 60, d += 1;
        deg.text = FormatGeneral(d);
        min.text = FormatGeneral(m);
    };
    show(to.lat, win.EdLatWpDeg, win.EDLatWpmin, win.RadioButtonWPN, win.RadioButtonWPS);
    // Longitudes above 180 are shown as west, for example 350 becomes -10.
    show(to.lon > 180 ? to.lon - 360 : to.lon, win.EDLGWpDeg, win.EdLGWpmin, win.RadioButtonWPE,
         win.RadioButtonWPW);
    win.EdNwpt.text = to.name;
    win.LabLeg.setText(route.legText());
    showWaypointId(route.ids[std::size_t(index)]);
    helm.skipper.newLeg();
    // Before the first start and in a pause, the waypoint read-outs wait for the next update.
    if (phase == RunPhase::Running) updateWaypoint();
}

void Run::nextWaypoint() {
    if (route.hasNext()) setLeg(route.leg + 1);
}

void Run::previousWaypoint() {
    if (route.hasPrevious()) setLeg(route.leg - 1);
}

void Run::followRoute() {
    // arrivalHeld decides when the arrival counts. On the last leg nextWaypoint does nothing.
    if (route.arrivalHeld(st.arrived)) nextWaypoint();
}

void Run::updateWaypoint() {
    boat.updateWaypoint();
    win.showWaypoint(st);
}


void Run::readDeclination() {
    // Only the size of the entry is used. The West button alone gives the sign, and west is
    // negative.
    st.magneticDeclination = static_cast<float>(std::fabs(win.readField(win.EdiDECL, -180, 180, "Déclinaison")));
    if (win.RdgDeclW.checked) {
        st.magneticDeclination = -st.magneticDeclination;
        st.declinationHemisphere = 'W';
    } else {
        st.declinationHemisphere = 'E';
    }
}

void Run::steerToWaypoint() {
    // In NAV the plotter steers: the two would fight.
    if (!st.waypointDefined || (phase != RunPhase::Running) || (helm.mode == HelmMode::Standby) || (helm.mode == HelmMode::Nav) || (phase == RunPhase::Paused) || manoeuvring())
        return;
    const double wanted = headingToSteerMagnetic(st.current()) + st.magneticDeclination;
    // Adding 540 before fmod and then subtracting 180 keeps the turn within ±180, which makes it
    // the shorter way round. For example, a wanted 10° from a heading of 350° gives 200, then 20,
    // so the boat turns 20° to starboard.
    const double turn = std::nearbyint(std::fmod(wanted - double(st.headingTrue) + 540.0, 360.0) - 180);
    // An unusable heading to steer yields a non-finite turn, which is ignored just like no turn at
    // all.
    if (turn == 0 || !std::isfinite(turn)) return;
    helm.autopilot.turnBy(float(turn));
    restartHeadingChangeDelay();
}

} // namespace veltrim
