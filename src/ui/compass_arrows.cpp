#include "ui/compass_arrows.hpp"

#include "engine/number_format.hpp"

#include <algorithm>
#include <cmath>

namespace veltrim {

namespace {

// The centre in window coordinates; arrows are worked out there and moved into
// the rose's coordinates at the end, each tip offset rounded to a pixel.
constexpr ScreenPoint kCentre{kCompassPos.x + kCompassWidth / 2, kCompassPos.y + kCompassHeight / 2};

PointF inRose(ScreenPoint p) {
    const ScreenPoint c = CoordComp(p, kCompassPos);
    return {static_cast<float>(c.x), static_cast<float>(c.y)};
}

// The tip of a vector's arrow drawn from the centre: a bearing B is the screen
// angle 450 - B.
ScreenPoint tip(double len, double bearing) { return ArrowTip(kCentre, len, 450 - bearing); }

TArrow arrow(ScreenPoint org, ScreenPoint ext, double len, double bearing) {
    TArrow a;
    a.Org = inRose(org);
    a.Ext = inRose(ext);
    a.Len = static_cast<float>(len);
    a.Angle = static_cast<float>(450 - bearing);
    return a;
}

// Pixels per knot: the rings are 5, 10 … 35 knots, or 40 beyond.
double scaleFor(double referenceSpeed) {
    double speedClass = 40;
    if (!(referenceSpeed > 35))
        for (double c : {5, 10, 15, 20, 25, 30, 35})
            if (c >= referenceSpeed) {
                speedClass = c;
                break;
            }
    return (kCompassRadius - 12) / speedClass;
}

} // namespace

void InitCompass(CompassModel& rose) {
    rose.GraduationMineure = 5;
    rose.GraduationMajeure = 30;
    rose.CentreXY = inRose(kCentre);
    rose.FactConvers = 0; // the rose alone until a run starts
}

void UpdateCompass(CompassModel& rose, const BoatState& s) {
    const double ref = std::max({double(s.trueWindSpeed), double(s.apparentWindSpeed), double(s.boatSpeed)});
    const double k = std::isfinite(ref) ? scaleFor(ref) : 0;
    rose.etalon = std::isfinite(ref) ? static_cast<float>(ref) : 0;
    rose.FactConvers = static_cast<float>(k);
    rose.showHints = s.currentSpeed != 0;
    const ScreenPoint C = kCentre;

    const ScreenPoint twTip = tip(k * s.trueWindSpeed, s.trueWindDirection);
    TArrow tw = arrow(twTip, C, k * s.trueWindSpeed, s.trueWindDirection);
    rose.setArrowTrueWind(tw);
    // The wind triangle's sides take the length and angle of the last vector
    // drawn before them: the current's, or the true wind's without current.
    TArrow last = tw;
    ScreenPoint currentEnd = twTip;
    if (s.currentSpeed != 0) {
        const double len = k * s.currentSpeed;
        const double a = DegToRad(450.0 - s.currentDirection);
        currentEnd = {twTip.x + len * std::cos(a), twTip.y - len * std::sin(a)};
        TArrow current = arrow(twTip, currentEnd, len, s.currentDirection);
        current.Epaiss = static_cast<float>(0.5 * s.currentSpeed);
        rose.setArrowCurrent(current);
        last = current;
        rose.setArrowSurfaceWind(arrow(currentEnd, C, k * s.surfaceWind.speed, s.surfaceWind.direction));
        rose.setArrowCOGSOG(arrow(C, C, k * s.speedOverGround, s.courseOverGround));
    } else {
        const TArrow none = arrow(C, C, 0, 0);
        rose.setArrowCurrent(none);
        rose.setArrowSurfaceWind(none);
        rose.setArrowCOGSOG(none);
        rose.setArrowGVW(none);
    }
    const ScreenPoint awTip = tip(k * s.apparentWindSpeed, s.apparentWindDirection);
    rose.setArrowApparWind(arrow(awTip, C, k * s.apparentWindSpeed, s.apparentWindDirection));
    rose.setArrowBoatVelocityWind(arrow(awTip, currentEnd, last.Len, 450 - last.Angle));
    if (s.currentSpeed != 0) rose.setArrowGVW(arrow(awTip, twTip, last.Len, 450 - last.Angle));
    rose.setArrowBoatSpeed(arrow(C, C, k * s.boatSpeed, s.courseThroughWater));
    rose.setArrowHeading(arrow(C, C, k * s.boatSpeed, s.headingTrue));
    if (s.waypointBearingKnown) {
        TArrow wp;
        wp.Org = rose.CentreXY;
        wp.Len = static_cast<float>(kCompassRadius - 12);
        wp.Angle = static_cast<float>(450 - s.bearingToWaypoint);
        rose.setArrowDirWP(wp);
    }
}

} // namespace veltrim
