#include "helm/gybe.hpp"

namespace veltrim {

void Gybe::start(HelmBoat& boat, TurnStep& turn) {
    startAngle = boat.state().surfaceWindAngle;
    startedOnStarboard = SurfaceWindOnStarboard(boat.state());
    ticks = 0;
    turn.step = (360 - 2 * startAngle) / kSteps;
    // Bear away from the wind over the water, the wind the turn is measured
    // against: with a cross current near a dead run the true wind may blow on
    // the other side.
    turn.toStarboard = !startedOnStarboard;
}

bool Gybe::over(const BoatState& s) const {
    return SurfaceWindOnStarboard(s) != startedOnStarboard && s.surfaceWindAngle - startAngle <= 0.5f;
}

bool Gybe::advance(HelmBoat& boat, TurnStep& turn) {
    auto step = [&] {
        boat.turn(turn.step, turn.toStarboard);
        boat.speedFromPolar();
        boat.tick();
    };
    ticks++;
    if (ticks < 64) {
        step();
        return false;
    }
    // The rest of the turn in quarter steps, within this step: the angle
    // comes down from the run towards where it began, on the new gybe; it
    // stops there or as soon as it is passed, and never loops without end.
    turn.step /= 4;
    for (int i = 0; i < kMaxQuarterSteps && !over(boat.state()); ++i) step();
    return true;
}

} // namespace veltrim
