#include "helm/close_hauled_approach.hpp"

#include <cmath>

namespace veltrim {

void CloseHauledApproach::start(HelmBoat& boat, TurnStep& turn) {
    turn.step = 1.0f;
    fineStep = turn.step / 100;
    boat.updateBestCloseHauled();
    turn.toStarboard = boat.tack() == t_amure::tribord; // towards the wind
    const BoatState& s = boat.state();
    bearingAway = s.bestCloseHauledAngle > s.surfaceWindAngle &&
                  std::fabs(s.surfaceWindAngle - s.bestCloseHauledAngle) > kTolerance;
    if (bearingAway) {
        turn.step = 40 * fineStep;
        turn.toStarboard = !turn.toStarboard;
    }
}

CloseHauledApproach::Progress CloseHauledApproach::advance(HelmBoat& boat, TurnStep& turn, bool partOfTack) {
    const BoatState& s = boat.state();
    const float gap = s.surfaceWindAngle - s.bestCloseHauledAngle;
    auto step = [&] {
        boat.turn(turn.step, turn.toStarboard);
        boat.speedFromPolar();
        boat.tick();
    };
    if (gap > kTolerance) {
        step();
        return std::fabs(s.surfaceWindAngle - s.bestCloseHauledAngle) < 3 ? Progress::Near : Progress::Turning;
    }
    if (partOfTack) return Progress::TackSwing;
    if (std::fabs(gap) <= kTolerance) return Progress::Reached;
    // Pointing too high after the luff: creep back at a hundredth of a degree.
    if (!bearingAway) {
        turn.step = fineStep;
        turn.toStarboard = !turn.toStarboard;
        bearingAway = true;
    }
    step();
    return Progress::Turning;
}

} // namespace veltrim
