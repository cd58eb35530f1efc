#include "engine/geodesy.hpp"

#include "engine/angles.hpp"

#include <algorithm>
#include <cmath>

namespace veltrim {

namespace {

// Keep the Mercator and east-west formulas away from the poles, where
// cos(lat) is 0 and tan(lat/2 + 45) turns negative.
constexpr double kMaxLat = 89.9999;

double clampLat(double lat) { return std::clamp(lat, -kMaxLat, kMaxLat); }

double mercator(double latRad) { return std::log(SafeTan(latRad / 2 + kPi / 4)); }

constexpr double kHalfPi32 = 1.5707964;
constexpr double kPi32 = 3.1415927;
constexpr double kThreeHalfPi32 = 4.712389;

} // namespace

void TPos_elem::Init(const std::string& nm, const std::string&, const std::string&, double lt,
                     double lg) {
    nom = nm.substr(0, 255);
    lat = static_cast<float>(lt);
    long_ = static_cast<float>(lg);
}

void RhumbStep(double C, double d, const TPos_elem& P, TPos_elem& Q) {
    double p = P.lat;
    double l = P.long_;
    if (std::fabs(C - 90) < 1e-6 || std::fabs(C - 270) < 1e-6) {
        double dl = d / std::cos(DegToRad(clampLat(p))) / 60;
        double lon = std::fabs(C - 90) < 1e-6 ? l + dl : l - dl;
        Q.lat = static_cast<float>(p);
        Wrap360InPlace(lon);
        Q.long_ = static_cast<float>(lon);
        return;
    }
    // Past a pole the step stops at it rather than leaving the sphere.
    double lat = std::clamp(p + d * std::cos(DegToRad(C)) / 60, -90.0, 90.0);
    double dpsi = mercator(DegToRad(clampLat(lat))) - mercator(DegToRad(clampLat(p)));
    double lon = RadToDeg(DegToRad(EastLong360(l)) + SafeTan(DegToRad(C)) * dpsi);
    Wrap360InPlace(lon);
    if (C == 0 || C == 180) lon = l;
    Q.lat = static_cast<float>(lat);
    Q.long_ = static_cast<float>(std::isfinite(lon) ? lon : l);
}

double OrthoDistance(double lat1, double lon1, double lat2, double lon2) {
    double f1 = DegToRad(lat1), f2 = DegToRad(lat2);
    double dl = DegToRad(lon2) - DegToRad(lon1);
    WrapPi(dl);
    double c = std::sin(f2) * std::sin(f1) + std::cos(f2) * std::cos(f1) * std::cos(dl);
    return std::fabs(RadToDeg(ArcCosine(c))) * 60;
}

double OrthoBearing(double lat1, double lon1, double lat2, double lon2) {
    if (lon2 == lon1) return lat2 > lat1 ? 0 : 180;
    double la1 = DegToRad(lat1), la2 = DegToRad(lat2);
    double lo1 = DegToRad(lon1), lo2 = DegToRad(lon2);
    double dl = lo2 - lo1;
    WrapPi(dl);
    // A point one ten-thousandth of the way along in longitude on the great
    // circle through both points: the first leg is taken as a rhumb line.
    double lam = lo1 + dl / 10000;
    double phi = std::atan((SafeTan(la2) * std::sin(lam - lo1) - SafeTan(la1) * std::sin(lam - lo2)) /
                           std::sin(lo2 - lo1));
    double course = RadToDeg(RhumbSolve(phi - la1, lam - lo1, la1, phi).course);
    return std::isfinite(course) ? course : 0;
}

RhumbResult RhumbTo(double lat1, double lon1, double lat2, double lon2) {
    double dphi = DegToRad(lat2) - DegToRad(lat1);
    double dlam = DegToRad(lon2) - DegToRad(lon1);
    WrapPi(dlam);
    RhumbResult r = RhumbSolve(dphi, dlam, DegToRad(lat1), DegToRad(lat2));
    r.course = RadToDeg(r.course);
    return r;
}

RhumbResult RhumbSolve(double dphi, double dlam, double phi1, double phi2) {
    RhumbResult r;
    if (std::fabs(dphi) < 3e-6) {
        r.course = dlam < 0 ? kThreeHalfPi32 : kHalfPi32;
        r.distance = std::fabs(RadToDeg(dlam) * 60 * std::cos(phi2));
    } else {
        double lim = DegToRad(kMaxLat);
        double dpsi = mercator(std::clamp(phi2, -lim, lim)) - mercator(std::clamp(phi1, -lim, lim));
        double q = std::atan(dlam / dpsi);
        if (dphi < 0 && dlam < 0)
            r.course = q + kPi;
        else if (dphi < 0)
            r.course = kPi - std::fabs(q);
        else if (q > 0)
            r.course = q;
        else
            r.course = q + 2 * kPi;
        r.distance = std::fabs(RadToDeg(dphi) * 60 / std::cos(r.course));
    }
    if (r.distance < 3) {
        // Plane sailing over short distances.
        if (std::fabs(dlam) > 3e-8) {
            double p = dlam * std::cos(phi2);
            r.distance = std::sqrt(std::pow(60 * RadToDeg(dphi), 2) + std::pow(60 * RadToDeg(p), 2));
            double a = std::atan(dphi / p);
            if (p < 0) a += kPi;
            r.course = 5 * kPi / 2 - a;
            if (dphi == 0) r.course = p < 0 ? kThreeHalfPi32 : kHalfPi32;
            while (r.course > 2 * kPi) r.course -= 2 * kPi;
        } else {
            r.distance = 60 * std::fabs(RadToDeg(dphi));
            r.course = dphi > 0 ? 0 : kPi32;
        }
    }
    if (!std::isfinite(r.distance)) r.distance = 0;
    if (!std::isfinite(r.course)) r.course = 0;
    return r;
}

} // namespace veltrim
