#include "helm/helm.hpp"

namespace veltrim {

bool Helm::allows(HelmCommand command, RunPhase phase, bool currentTurning) const {
    const bool running = phase == RunPhase::Running;
    switch (command) {
    case HelmCommand::HeadingStep:
    case HelmCommand::SteerToWaypoint:
        // The autopilot's own turns: only while it sails alone; in NAV the
        // plotter steers and the two would fight.
        return running && mode == HelmMode::Auto && !manoeuvring();
    case HelmCommand::Tack:
    case HelmCommand::Gybe:
    case HelmCommand::CloseHauled:
        // One manoeuvre at a time, and none while the tide turns under the boat.
        // The skipper of the route mode tacks and gybes with the same manoeuvres.
        return running && (mode == HelmMode::Auto || mode == HelmMode::Route) && !manoeuvring() && !currentTurning;
    case HelmCommand::Tiller:
        return mode == HelmMode::Standby && phase != RunPhase::Paused;
    case HelmCommand::SetMode:
        return phase != RunPhase::Paused;
    case HelmCommand::PauseOrResume:
        return phase != RunPhase::NotStarted && !manoeuvring() && !currentTurning;
    }
    return false;
}

} // namespace veltrim
