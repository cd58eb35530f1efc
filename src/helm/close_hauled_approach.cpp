#include "helm/close_hauled_approach.hpp"

#include <algorithm>
#include <cmath>

namespace veltrim {

void CloseHauledApproach::start(HelmBoat& boat, TurnStep& turn) {
    turn.step = 1.0f;
    fineStep = turn.step / 100;
    boat.updateBestCloseHauled();
    turn.toStarboard = boat.tack() == TackSide::starboard; // towards the wind
    const BoatState& s = boat.state();
    bearingAway = s.bestCloseHauledAngle > s.surfaceWindAngle &&
                  std::fabs(s.surfaceWindAngle - s.bestCloseHauledAngle) > kTolerance;
    if (bearingAway) {
        turn.step = 40 * fineStep;
        turn.toStarboard = !turn.toStarboard;
    }
    steps = 0;
    lastGap = s.surfaceWindAngle - s.bestCloseHauledAngle;
}

CloseHauledApproach::Progress CloseHauledApproach::advance(HelmBoat& boat, TurnStep& turn, bool partOfTack) {
    const BoatState& s = boat.state();
    const float gap = s.surfaceWindAngle - s.bestCloseHauledAngle;
    if (partOfTack) {
        // A tack swings through the wind as soon as the boat points as high as is best.
        if (gap <= kTolerance || steps >= kMaxSteps) return Progress::TackSwing;
    } else {
        // Within the tolerance, or just past the target (within one step of
        // it), or out of time: the approach is over where the boat is.
        const bool crossed = (gap > 0) != (lastGap > 0);
        if (std::fabs(gap) <= kTolerance || (steps > 0 && crossed) || steps >= kMaxSteps) return Progress::Reached;
    }
    lastGap = gap;
    ++steps;
    // The last step goes no further than the target.
    const float size = partOfTack ? turn.step : std::min(turn.step, std::fabs(gap));
    boat.turn(size, turn.toStarboard);
    boat.speedFromPolar();
    boat.tick();
    return std::fabs(s.surfaceWindAngle - s.bestCloseHauledAngle) < 3 ? Progress::Near : Progress::Turning;
}

} // namespace veltrim
