/*
 * Runs a tack: the close-hauled approach first (with partOfTack set), then the swing through the
 * wind in one-degree steps, one call per 50 ms step. start must come first. It records the
 * starting wind angle and side, sizes the swing from that angle, and fixes the speeds the swing
 * blends between. ticks counts approach steps and swing steps together, so when the swing's phases
 * fall depends on how long the approach took.
 */
#include "helm/tack.hpp"

#include <cmath>

namespace veltrim {

void Tack::start(HelmBoat& boat, TurnStep& turn) {
    const BoatState& s = boat.state();
    const double A0 = boat.firstPolarAngle();
    ticks = 0;
    // A wind angle of 40 gives 80 steps, so head to wind falls at tick 40, approach steps
    // included.
    totalSteps = 2 * static_cast<int>(std::rint(s.surfaceWindAngle));
    // With a wind angle of 40 and a first polar angle of 30, the slowdown curve starts counting
    // from tick 10.
    stallTick = static_cast<int>(std::rint(s.surfaceWindAngle - A0));
    turn.step = 1.0f;
    startAngle = s.surfaceWindAngle;
    startedOnStarboard = SurfaceWindOnStarboard(s);
    swingSteps = 0;
    boat.updateBestCloseHauled();
    // Head to wind the boat keeps about a third of its close-hauled speed.
    headToWindSpeed = 0.3377f * s.bestCloseHauledSpeed;
    firstPolarAngleSpeed = boat.polarSpeed(A0, s.surfaceWind.speed);
    turn.toStarboard = boat.tack() == TackSide::starboard;
    approach.start(boat, turn);
}

CloseHauledApproach::Progress Tack::advanceApproach(HelmBoat& boat, TurnStep& turn) {
    const CloseHauledApproach::Progress p = approach.advance(boat, turn, true);
    // Only steps that turned the boat count; the results that end the approach do not.
    if (p == CloseHauledApproach::Progress::Turning || p == CloseHauledApproach::Progress::Near) ticks++;
    return p;
}

void Tack::beginSwing(HelmBoat& boat, TurnStep& turn) {
    // Towards the wind in one-degree steps, whatever the approach left.
    boat.setHeading(static_cast<float>(double(boat.state().courseThroughWater) - boat.state().leewayAngle));
    turn.step = 1.0f;
    turn.toStarboard = boat.tack() == TackSide::starboard;
}

bool Tack::over(const BoatState& s) const {
    const bool newTack = SurfaceWindOnStarboard(s) != startedOnStarboard;
    // The tack ends back on the other side, at the starting angle less half a degree, or after
    // kMaxSwingSteps calls, whichever comes first.
    return (newTack && s.surfaceWindAngle >= startAngle - 0.5f) || swingSteps >= kMaxSwingSteps;
}

bool Tack::advanceSwing(HelmBoat& boat, TurnStep& turn) {
    const BoatState& s = boat.state();
    ticks++;
    swingSteps++;
    const int half = totalSteps / 2;
    const double A0 = boat.firstPolarAngle();
    if (ticks < half) {
        boat.turn(turn.step, turn.toStarboard);
        if (s.surfaceWindAngle >= A0) {
            boat.speedFromPolar();
        } else {
            // Inside the polar's first angle the boat slows towards head-to-wind speed.
            const double x = ticks - stallTick;
            // At x = 1 the cubic gives about 1.003, so speed starts just above the first polar
            // angle's speed and falls towards head-to-wind speed.
            if (x >= 1)
                boat.setBoatSpeed(static_cast<float>((firstPolarAngleSpeed - headToWindSpeed) *
                                                         (-0.00001 * x * x * x + 0.0016 * x * x - 0.0733 * x + 1.0749) +
                                                     headToWindSpeed));
        }
        boat.tick();
    } else if (ticks == half) {
        boat.turn(turn.step, turn.toStarboard);
        boat.setBoatSpeed(headToWindSpeed);
    } else if (A0 - s.surfaceWindAngle > 0.5) {
        // Through the wind: way gathers again.
        boat.turn(turn.step, turn.toStarboard);
        const double y = ticks - startAngle;
        boat.setBoatSpeed(
            static_cast<float>(headToWindSpeed * (0.00002 * y * y * y - 0.00007 * y * y + 0.0019 * y + 0.9966)));
        boat.tick();
    }
    // A call may end here, or take one more polar-speed step and check again.
    if (over(s)) return true;
    boat.turn(turn.step, turn.toStarboard);
    boat.speedFromPolar();
    boat.tick();
    return over(s);
}

} // namespace veltrim
