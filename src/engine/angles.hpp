// Angles, packed degree forms and vectors.
// Angles are degrees unless a name says radians. Compass directions: 0 = north,
// clockwise. A wind vector points where the wind comes from; current and boat
// velocity point where they go: the sum is the same for both, as drawn.
#pragma once

namespace veltrim {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kTwoPi32 = 6.2831854820251465; // 2 pi as a 32-bit value, used by WrapPi
inline constexpr double kDegToRad = 0.017453292519943295;

// Magnitude then direction in degrees.
struct Velocity {
    float speed = 0;
    float direction = 0;
};

// One vector in Cartesian and polar form together; argument in radians.
struct t_complex {
    double re = 0, im = 0, modulus = 0, argument = 0;
};

enum class TackSide { port = 0, starboard = 1 };

double DegToRad(double x);
double RadToDeg(double x);
double SignOf(double x);
double Norm360(double x);      // one correction each way: 360 stays 360, 725 gives 365
double Fold180(double x);      // 0..360 east back to -180..180
double EastLong360(double x);  // signed longitude to 0..360 east (0 becomes 360)
void Wrap360InPlace(float& v);
void Wrap360InPlace(double& v);
void WrapPi(double& v);        // radians

// D.MM packs degrees + minutes/100; D.MMSS degrees + minutes/100 + seconds/10000.
double DegToDm(double x);
double DmToDeg(double x);
double DmsToDeg(double x);
double DegToDms(double x);

double SafeTan(double x);      // radians; never infinite
double ArcCosine(double x);    // radians; argument clamped to -1..1

void ToPolar(t_complex& v);
void FromPolar(t_complex& v);
t_complex AddComplex(t_complex a, t_complex b);
t_complex SumPolar(t_complex a, t_complex b);

// Sum of two vectors; the result direction lies in 0..360.
Velocity AddVelocities(Velocity a, Velocity b);
// The same sum in two halves, for a caller that keeps Cartesian forms.
struct Cartesian {
    double re = 0, im = 0;
};
Cartesian ToCartesian(Velocity v);
Velocity SumCartesian(Cartesian a, Cartesian b);

struct ScreenPoint {
    double x = 0, y = 0;
};

// Tip of an arrow of length L pixels at screen angle `angle` (degrees,
// counter-clockwise from +x, y down) drawn from `centre`, offsets rounded.
ScreenPoint ArrowTip(ScreenPoint centre, double L, double angle);
// Window coordinates to the coordinates of a control placed at `controlPos`.
inline ScreenPoint CoordComp(ScreenPoint p, ScreenPoint controlPos) {
    return {p.x - controlPos.x, p.y - controlPos.y};
}

} // namespace veltrim
