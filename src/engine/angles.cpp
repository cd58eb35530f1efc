/*
 * Angle conversions, packed degree forms and vector sums for the engine. A vector is put into
 * t_complex, turned to Cartesian form by FromPolar, and added; ToPolar then recovers its modulus
 * and argument. SumCartesian turns that argument into degrees in 0..360.
 */
#include "engine/angles.hpp"

#include <algorithm>
#include <cmath>

namespace veltrim {

double DegToRad(double x) { return x * kPi / 180; }
double RadToDeg(double x) { return x * 180 / kPi; }
// Returns 1 for -0.0, since -0.0 equals its absolute value, and -1 for NaN, which equals nothing.
double SignOf(double x) { return x != std::fabs(x) ? -1.0 : 1.0; }

double Norm360(double x) {
    if (x > 360) x -= 360;
    if (x < 0) x += 360;
    return x;
}

// Example: 190 gives -170; 180 stays 180.
double Fold180(double x) { return x <= 180 ? x : x - 360; }
double EastLong360(double x) { return x <= 0 ? x + 360 : x; }

void Wrap360InPlace(float& v) {
    if (v > 360) v -= 360;
    if (v < 0) v += 360;
}
void Wrap360InPlace(double& v) {
    if (v > 360) v -= 360;
    if (v < 0) v += 360;
}

void WrapPi(double& v) {
    // Makes one correction each way, using the 32-bit value of 2π.
    if (v >= kPi) v -= kTwoPi32;
    if (v <= -kPi) v += kTwoPi32;
}

double DegToDm(double x) {
    double a = std::fabs(x);
    // The 1e-12 keeps a value stored just below a whole degree from losing that degree. Example:
    // 2.5 gives 2.30, that is 2 degrees 30 minutes.
    double c = std::trunc(a + 1e-12);
    return ((a - c) * 3 / 5 + c) * SignOf(x);
}

double DmToDeg(double x) {
    double a = std::fabs(x);
    double c = std::trunc(a + 1e-12);
    return ((a - c) * 5 / 3 + c) * SignOf(x);
}

double DmsToDeg(double x) {
    double a = std::fabs(x);
    double f = a - std::trunc(a);
    // The 1e-9 keeps a minute count stored just below a whole number from losing a minute.
    // Example: 2.3030 gives mm = 30 and ss = 30, so 2.5083 degrees.
    double mm = std::trunc(f * 100 + 1e-9);
    double ss = f * 10000 - mm * 100;
    return (std::trunc(a) + mm / 60 + ss / 3600) * SignOf(x);
}

double DegToDms(double x) {
    double a = std::fabs(x);
    double d = std::trunc(a);
    double m60 = (a - d) * 60;
    double mm = std::trunc(m60);
    double ss = std::rint((m60 - mm) * 60);
    // Seconds that round to 60 carry into the minutes, and 60 minutes carry into the degrees.
    if (ss == 60) {
        ss = 0;
        mm += 1;
        if (mm == 60) {
            mm = 0;
            d += 1;
            if (d == 360) d = 0;
        }
    }
    return (d + mm / 100 + ss / 10000) * SignOf(x);
}

double SafeTan(double x) {
    double c = std::cos(x);
    // A cosine nearer 0 than 1e-7 is replaced by ±1e-7 with its own sign, so the result stays
    // finite.
    if (std::fabs(c) < 1e-7) return std::sin(x) / 1e-7 * SignOf(c);
    return std::sin(x) / c;
}

double ArcCosine(double x) {
    // Rounding in the spherical formulas can push the argument just past 1.
    x = std::clamp(x, -1.0, 1.0);
    // Zero must be handled here because the formula below divides by x².
    if (x == 0) return kHalfPi;
    // The atan form gives 0..π/2 for |x|; a negative x is mirrored to π - r. Example: -1 gives r =
    // 0, so π.
    double r = std::atan(std::sqrt(1 / (x * x) - 1));
    return x < 0 ? kPi - r : r;
}

void ToPolar(t_complex& v) {
    v.modulus = std::sqrt(v.re * v.re + v.im * v.im);
    // atan covers only -π/2..π/2, so the left half-plane adds π and the argument lies in
    // -π/2..3π/2. A zero vector takes the else branch and gets -π/2.
    if (v.re != 0) {
        v.argument = std::atan(v.im / v.re);
        if (v.re < 0) v.argument += kPi;
    } else {
        v.argument = v.im > 0 ? kHalfPi : -kHalfPi;
    }
}

void FromPolar(t_complex& v) {
    v.re = v.modulus * std::cos(v.argument);
    v.im = v.modulus * std::sin(v.argument);
}

t_complex AddComplex(t_complex a, t_complex b) {
    t_complex r;
    r.re = a.re + b.re;
    r.im = a.im + b.im;
    ToPolar(r);
    return r;
}

t_complex SumPolar(t_complex a, t_complex b) {
    FromPolar(a);
    FromPolar(b);
    return AddComplex(a, b);
}

Cartesian ToCartesian(Velocity v) {
    t_complex c;
    c.modulus = v.speed;
    c.argument = DegToRad(v.direction);
    FromPolar(c);
    return {c.re, c.im};
}

Velocity SumCartesian(Cartesian a, Cartesian b) {
    t_complex ca, cb;
    ca.re = a.re;
    ca.im = a.im;
    cb.re = b.re;
    cb.im = b.im;
    t_complex r = AddComplex(ca, cb);
    double deg = RadToDeg(r.argument);
    // A zero vector comes out at 270 degrees.
    if (deg < 0) deg += 360;
    return {static_cast<float>(r.modulus), static_cast<float>(deg)};
}

Velocity AddVelocities(Velocity a, Velocity b) { return SumCartesian(ToCartesian(a), ToCartesian(b)); }

ScreenPoint ArrowTip(ScreenPoint centre, double L, double angle) {
    // y is subtracted because screen y grows downward while the angle turns counter-clockwise.
    return {centre.x + std::rint(L * std::cos(DegToRad(angle))),
            centre.y - std::rint(L * std::sin(DegToRad(angle)))};
}


} // namespace veltrim
