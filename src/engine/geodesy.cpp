#include "engine/geodesy.hpp"

#include "engine/angles.hpp"
#include "engine/utf8.hpp"

#include <algorithm>
#include <cmath>

namespace veltrim {

namespace {

// The simulator's earth: a sphere whose degree of latitude is 60 NM.
constexpr double kEarthRadiusNm = 60 * 180 / kPi;

// Entry fields are not checked: a latitude beyond a pole is taken at the pole.
double latitude(double lat) { return std::isfinite(lat) ? std::clamp(lat, -90.0, 90.0) : 0; }

double east360(double lon) {
    double l = std::fmod(lon, 360.0);
    if (l < 0) l += 360;
    return l;
}

double compass(double radians) {
    double a = std::fmod(RadToDeg(radians), 360.0);
    if (a < 0) a += 360;
    return a >= 360 ? 0 : a;
}

// Longitude difference in radians, the short way round (-pi..pi).
double longitudeGap(double lon1, double lon2) { return DegToRad(std::remainder(lon2 - lon1, 360.0)); }

// Mercator's stretched latitude: rhumb lines are straight in (longitude, psi).
double psi(double phi) { return std::asinh(std::tan(phi)); }

// A rhumb line's ratio of latitude change to stretched-latitude change: the
// cosine of the latitude along an east-west line.
double rhumbQ(double phi1, double dphi, double dpsi) {
    return std::fabs(dpsi) > 1e-12 ? dphi / dpsi : std::cos(phi1);
}

} // namespace

void Position::set(const std::string& nm, double lt, double lg) {
    name = Utf8Prefix(nm, 255);
    lat = lt;
    lon = lg;
}

bool RhumbStep(double C, double d, const Position& P, Position& Q) {
    const double phi1 = DegToRad(latitude(P.lat));
    const double lon1 = std::isfinite(P.lon) ? P.lon : 0;
    Q.lat = RadToDeg(phi1);
    Q.lon = east360(lon1);
    if (!std::isfinite(C) || !std::isfinite(d)) return false;
    const double theta = DegToRad(C), delta = d / kEarthRadiusNm;
    const double phi2 = phi1 + delta * std::cos(theta);
    if (std::fabs(phi2) > kHalfPi) {
        // A rhumb line cannot pass a pole; over so short a step the great
        // circle is the same track, and it goes over the top. Worked with
        // unit vectors, which stay exact right at the pole.
        const double lam1 = DegToRad(lon1);
        const double px = std::cos(phi1) * std::cos(lam1), py = std::cos(phi1) * std::sin(lam1), pz = std::sin(phi1);
        const double tx = -std::sin(phi1) * std::cos(lam1) * std::cos(theta) - std::sin(lam1) * std::sin(theta);
        const double ty = -std::sin(phi1) * std::sin(lam1) * std::cos(theta) + std::cos(lam1) * std::sin(theta);
        const double tz = std::cos(phi1) * std::cos(theta);
        const double x = px * std::cos(delta) + tx * std::sin(delta);
        const double y = py * std::cos(delta) + ty * std::sin(delta);
        const double z = pz * std::cos(delta) + tz * std::sin(delta);
        Q.lat = RadToDeg(std::atan2(z, std::hypot(x, y)));
        Q.lon = east360(RadToDeg(std::atan2(y, x)));
        return true;
    }
    const double dpsi = psi(phi2) - psi(phi1);
    const double dlam = delta * std::sin(theta) / rhumbQ(phi1, phi2 - phi1, dpsi);
    Q.lat = RadToDeg(phi2);
    if (std::isfinite(dlam)) Q.lon = east360(lon1 + RadToDeg(dlam));
    return false;
}

// Great circles by the atan2 forms, well conditioned at every distance.
double OrthoDistance(double lat1, double lon1, double lat2, double lon2) {
    const double f1 = DegToRad(latitude(lat1)), f2 = DegToRad(latitude(lat2));
    const double dl = longitudeGap(lon1, lon2);
    const double y = std::hypot(std::cos(f2) * std::sin(dl),
                                std::cos(f1) * std::sin(f2) - std::sin(f1) * std::cos(f2) * std::cos(dl));
    const double x = std::sin(f1) * std::sin(f2) + std::cos(f1) * std::cos(f2) * std::cos(dl);
    const double s = std::atan2(y, x) * kEarthRadiusNm;
    return std::isfinite(s) ? s : 0;
}

double OrthoBearing(double lat1, double lon1, double lat2, double lon2) {
    const double f1 = DegToRad(latitude(lat1)), f2 = DegToRad(latitude(lat2));
    const double dl = longitudeGap(lon1, lon2);
    const double b = std::atan2(std::sin(dl) * std::cos(f2),
                                std::cos(f1) * std::sin(f2) - std::sin(f1) * std::cos(f2) * std::cos(dl));
    return std::isfinite(b) ? compass(b) : 0;
}

RhumbResult RhumbTo(double lat1, double lon1, double lat2, double lon2) {
    const double f1 = DegToRad(latitude(lat1)), f2 = DegToRad(latitude(lat2));
    const double dphi = f2 - f1, dlam = longitudeGap(lon1, lon2);
    const double dpsi = psi(f2) - psi(f1);
    const double q = rhumbQ(f1, dphi, dpsi);
    RhumbResult r;
    r.distance = std::hypot(dphi, q * dlam) * kEarthRadiusNm;
    r.course = compass(std::atan2(dlam, dpsi));
    if (!std::isfinite(r.distance)) r.distance = 0;
    if (!std::isfinite(r.course)) r.course = 0;
    return r;
}

LegPosition PositionOnLeg(const Position& from, const Position& to, double lat, double lon) {
    constexpr double kNmPerRadian = 60 * 180 / 3.14159265358979323846;
    LegPosition p;
    p.legLength = OrthoDistance(from.lat, from.lon, to.lat, to.lon);
    const double d13 = OrthoDistance(from.lat, from.lon, lat, lon) / kNmPerRadian;
    if (p.legLength == 0 || d13 == 0) return p;
    const double delta = DegToRad(OrthoBearing(from.lat, from.lon, lat, lon) -
                                  OrthoBearing(from.lat, from.lon, to.lat, to.lon));
    const double xt = std::asin(std::clamp(std::sin(d13) * std::sin(delta), -1.0, 1.0));
    p.crossTrack = xt * kNmPerRadian;
    const double at = std::acos(std::clamp(std::cos(d13) / std::cos(xt), -1.0, 1.0));
    p.alongTrack = (std::cos(delta) < 0 ? -at : at) * kNmPerRadian;
    return p;
}

} // namespace veltrim
