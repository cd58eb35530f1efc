// Waypoint entry and read-outs; magnetic declination.
#include "engine/number_format.hpp"
#include "engine/utf8.hpp"
#include "engine/number_reader.hpp"
#include "session/simulator.hpp"

#include <algorithm>
#include <cmath>

namespace veltrim {

void Simulator::Init_WP() {
    if (win.EdLatWpDeg.text.empty() || win.EDLGWpDeg.text.empty()) return;
    st.waypointDefined = true;
    // Degrees plus minutes over 100 make one packed value: 51 and "6,18" give 51.0618, which
    // DmToDeg then turns into decimal degrees.
    double lat = readField(win.EdLatWpDeg, 0, 90, "Latitude du waypoint (degrés)") +
                 readField(win.EDLatWpmin, 0, 60, "Latitude du waypoint (minutes)") / 100;
    lat = std::min(lat, 90.0);
    // Any choice other than N, including none checked, makes the latitude south (negative); the
    // longitude likewise turns west without E.
    if (!win.RadioButtonWPN.checked) lat = -lat;
    double lon = readField(win.EDLGWpDeg, 0, 180, "Longitude du waypoint (degrés)") +
                 readField(win.EdLGWpmin, 0, 60, "Longitude du waypoint (minutes)") / 100;
    lon = std::min(lon, 180.0);
    if (!win.RadioButtonWPE.checked) lon = -lon;
    lat = DmToDeg(lat);
    lon = EastLong360(DmToDeg(lon));
    st.waypoint.Init(Utf8Prefix(win.EdNwpt.text, 255), "", "", lat, lon);
    // 65535 marks the origin bearing as unset, so the next computed bearing becomes the reference
    // for the new waypoint.
    st.firstBearingToWaypoint = 65535;
    st.waypointBearingKnown = false;
}

void Simulator::WpMajDistRel() {
    boat.updateWaypoint();
    showWaypoint();
}

void Simulator::showWaypoint() {
    win.EdDTW.setNumber(st.distanceToWaypoint, 5, 2, FormatFixed);
    win.LabEddistortho.setText("    " + FormatFixed(st.distanceToWaypoint, 8, 4));
    win.LabEdDistLoxo.setText("    " + FormatFixed(st.rhumbDistance, 8, 4));
    SetDirection(win.EdBTW, st.bearingToWaypoint, 4, 1);
    win.LbEdWCV.setNumber(st.waypointClosingVelocity, 3, 1, FormatFixed);
    if (st.waypointClosingVelocity > 0) {
        // The hours are split off and the fraction is shown times 100: 2.5 h reads "2 h 50".
        const double h = std::trunc(double(st.timeToWaypoint));
        win.LbEDETE.setText(FormatGeneral(h) + " h " + FormatFixed((double(st.timeToWaypoint) - h) * 100, 15, 0));
    } else {
        win.LbEDETE.setText(" ");
    }
}

void Simulator::InitDeclinaison() {
    // The sign typed is dropped; only the W button makes it negative, so "-1.5" with E checked
    // gives 1.5 east.
    st.magneticDeclination = static_cast<float>(std::fabs(readField(win.EdiDECL, -180, 180, "Déclinaison")));
    if (win.RdgDeclW.checked) {
        st.magneticDeclination = -st.magneticDeclination;
        st.declinationHemisphere = 'W';
    } else {
        st.declinationHemisphere = 'E';
    }
}

} // namespace veltrim
