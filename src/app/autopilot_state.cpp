/*
 * Maps the helm's mode to a steering mode and works out the commanded heading: the current
 * heading, or the turn's base while a turn runs, plus the pending request.
 */
#include "app/autopilot_state.hpp"

#include <cmath>

namespace veltrim {

n2k::AutopilotState AutopilotStateOf(const Run& run) {
    n2k::AutopilotState a;
    const Helm& helm = run.helm;
    switch (helm.mode) {
    case HelmMode::Standby: return a;
    case HelmMode::Auto: a.mode = n2k::SteeringMode::Heading; break;
    case HelmMode::Nav:
    case HelmMode::Route: a.mode = n2k::SteeringMode::Track; break;
    }
    const double heading = double(run.st.headingTrue);
    double target = heading + helm.autopilot.request; // a pending change turns from here
    if (run.headingChangeDriver.enabled()) target = double(helm.autopilot.base) + helm.autopilot.request;
    // fmod keeps the sign, so a target of -10 stays -10 here and becomes 350 on the next line.
    target = std::fmod(target, 360.0);
    a.commandedHeading = target < 0 ? target + 360 : target;
    return a;
}

} // namespace veltrim
