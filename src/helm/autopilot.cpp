#include "helm/autopilot.hpp"

#include <cmath>

namespace veltrim {

void Autopilot::begin(const HelmBoat& boat, TurnStep& turn) {
    turn.step = 0.5f;
    base = boat.state().headingTrue;
    turn.toStarboard = request > 0;
}

bool Autopilot::steerTo(const HelmBoat& boat, TurnStep& turn, double headingTrue) {
    base = boat.state().headingTrue;
    const double change = std::remainder(headingTrue - double(base), 360.0);
    if (std::fabs(change) < 0.5) {
        request = 0;
        return false;
    }
    request = static_cast<float>(change);
    turn.step = 0.5f;
    turn.toStarboard = request > 0;
    return true;
}

bool Autopilot::advance(HelmBoat& boat, TurnStep& turn) {
    // A press during the turn may change the request's sign: turn towards it.
    if (request != 0) turn.toStarboard = request > 0;
    turn.step = 0.5f;
    double target = double(base) + request;
    if (target >= 360) target -= 360;
    if (target < 0) target += 360;
    auto distance = [&] {
        const double d = std::fmod(std::fabs(double(boat.state().headingTrue) - target), 360.0);
        return d > 180 ? 360 - d : d;
    };
    if (distance() >= turn.step) {
        boat.turn(turn.step, turn.toStarboard);
        // The autopilot steers the bow: the leeway of the moment moves the course.
        boat.setHeading(static_cast<float>(double(boat.state().courseThroughWater) - boat.state().leewayAngle));
    }
    return turn.step > distance();
}

} // namespace veltrim
