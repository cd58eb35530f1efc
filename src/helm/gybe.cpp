#include "helm/gybe.hpp"

namespace veltrim {

void Gybe::start(HelmBoat& boat, TurnStep& turn) {
    startAngle = boat.state().surfaceWindAngle;
    ticks = 0;
    turn.step = (360 - 2 * startAngle) / kSteps;
    turn.toStarboard = boat.tack() != t_amure::tribord; // bear away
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
    // The rest of the turn in quarter steps, within this step. The angle comes
    // down from the run towards the start angle; stop inside the window or as
    // soon as it is passed, and never loop without end.
    turn.step /= 4;
    for (int i = 0; i < 4 * kSteps && boat.state().surfaceWindAngle - startAngle > 0.5f; ++i) step();
    return true;
}

} // namespace veltrim
