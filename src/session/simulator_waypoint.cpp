// Waypoint: distance, bearing, closing velocity, time to go; magnetic declination.
#include "engine/number_format.hpp"
#include "engine/number_reader.hpp"
#include "session/simulator.hpp"

#include <cmath>

namespace veltrim {

void Simulator::Init_WP() {
    if (win.EdLatWpDeg.text.empty() || win.EDLGWpDeg.text.empty()) return;
    st.waypointDefined = true;
    double lat = readField(win.EdLatWpDeg) + readField(win.EDLatWpmin) / 100;
    if (!win.RadioButtonWPN.checked) lat = -lat;
    double lon = readField(win.EDLGWpDeg) + readField(win.EdLGWpmin) / 100;
    if (!win.RadioButtonWPE.checked) lon = -lon;
    lat = DmToDeg(lat);
    lon = EastLong360(DmToDeg(lon));
    st.waypoint.Init(win.EdNwpt.text.substr(0, 255), "", "", lat, lon);
    st.firstBearingToWaypoint = 65535;
    st.waypointBearingKnown = false;
}

void Simulator::WpMajDistRel() {
    const double lat = st.nextLatitude(), lon = st.nextLongitude();
    const double wlat = st.waypoint.lat, wlon = st.waypoint.long_;
    st.distanceToWaypoint = static_cast<float>(OrthoDistance(lat, lon, wlat, wlon));
    double btw = OrthoBearing(lat, lon, wlat, wlon);
    win.EdDTW.setNumber(st.distanceToWaypoint, 5, 2, FormatFixed);
    win.LabEddistortho.setText("    " + FormatFixed(st.distanceToWaypoint, 8, 4));
    RhumbResult r = RhumbTo(lat, lon, wlat, wlon);
    st.rhumbDistance = static_cast<float>(r.distance);
    st.rhumbBearing = static_cast<float>(r.course);
    win.LabEdDistLoxo.setText("    " + FormatFixed(st.rhumbDistance, 8, 4));
    st.bearingToWaypoint = static_cast<float>(btw);
    st.waypointBearingKnown = true;
    TArrow a = st.arrowSpec;
    a.Angle = static_cast<float>(450 - st.bearingToWaypoint);
    a.Len = static_cast<float>(st.compassRadius - 12);
    a.Org = compass.CentreXY;
    compass.setArrowDirWP(a);
    win.EdBTW.setNumber(st.bearingToWaypoint, 4, 1, FormatFixed);
    if (st.firstBearingToWaypoint == 65535) st.firstBearingToWaypoint = st.bearingToWaypoint;
    double d = double(st.courseOverGround) - st.bearingToWaypoint;
    if (d < 0) d += 360;
    st.waypointClosingVelocity = static_cast<float>(st.speedOverGround * std::cos(DegToRad(d)));
    win.LbEdWCV.setNumber(st.waypointClosingVelocity, 3, 1, FormatFixed);
    if (st.waypointClosingVelocity > 0) {
        double ete = DegToDms(double(st.distanceToWaypoint) / st.waypointClosingVelocity);
        if (std::isfinite(ete)) st.timeToWaypoint = static_cast<float>(ete);
        double h = std::trunc(double(st.timeToWaypoint));
        win.LbEDETE.setText(FormatGeneral(h) + " h " +
                            FormatFixed((double(st.timeToWaypoint) - h) * 100, 15, 0));
    } else {
        win.LbEDETE.setText(" ");
    }
}

void Simulator::InitDeclinaison() {
    st.magneticDeclination = static_cast<float>(std::fabs(readField(win.EdiDECL)));
    if (win.RdgDeclW.checked) {
        st.magneticDeclination = -st.magneticDeclination;
        st.declinationHemisphere = 'W';
    } else {
        st.declinationHemisphere = 'E';
    }
}

double Simulator::HdGMagToDest(t_vect Cur) const {
    if (Cur.mdl != 0) {
        double h = win.LDeriv.text == "° TRIBORD" ? double(st.bearingToWaypoint) + st.driftAngle
                                                 : double(st.bearingToWaypoint) - st.driftAngle;
        h -= st.magneticDeclination;
        if (h >= 360) h -= 360;
        if (h < 0) h += 360;
        return h;
    }
    return double(st.bearingToWaypoint) - st.magneticDeclination;
}

} // namespace veltrim
