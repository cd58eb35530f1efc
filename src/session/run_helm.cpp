// The helm commands of the window: AUTO and STDBY, the heading steps of the
// autopilot, the tiller bar. The autopilot's and the tiller's own work is in
// helm/; here are the buttons, the timers and the read-outs around it.
#include "engine/number_format.hpp"
#include "session/run.hpp"

#include <cmath>

namespace veltrim {

// A turn step of the helm: the heading moves, the apparent wind follows.
void Run::turn(float step, bool toStarboard) {
    boat.turn(step, toStarboard);
    updateApparentWind();
}

void Run::engageStandby() {
    win.showMode(HelmMode::Standby);
    helm.mode = HelmMode::Standby;
    plotter.watchdog.setEnabled(false);
    holdHeadingVariation();
    win.BtBestHaul.caption = "Utiliser la barre";
    // The tiller timer drives the run; before the first start nothing runs.
    if (phase == RunPhase::Running) tillerDriver.setEnabled(true);
    tickDriver.setEnabled(false);
    showControls();
}

void Run::engageAuto() {
    win.showMode(HelmMode::Auto);
    helm.mode = HelmMode::Auto;
    plotter.watchdog.setEnabled(false);
    centreTiller();
    helm.autopilot.clear();
    // A change pending or turning ends where it is: nothing more is promised.
    if (headingChangeDelay.enabled() || headingChangeDriver.enabled()) {
        headingChangeDelay.setEnabled(false);
        if (headingChangeDriver.enabled()) param.restoreVariations();
        endAutopilotTurn();
    }
    win.BtBestHaul.caption = "Venir au meilleur près";
    tillerDriver.setEnabled(false);
    showControls();
    // The origin-to-destination bearing starts over from the present bearing;
    // before any bearing is known, from the next one computed.
    // A route's leg from a waypoint keeps the bearing of the leg itself.
    if (route.leg <= 0) st.firstBearingToWaypoint = st.waypointBearingKnown ? st.rhumbBearing : 65535;
    st.headingVariationOn = st.headingVariationSaved;
    param.ChkB_HDG.setChecked(st.headingVariationSaved);
    // During a run the autopilot takes the tick over at once.
    if (phase == RunPhase::Running) armDriver();
}

void Run::centreTiller() {
    tillerDriver.setEnabled(false);
    tillerCentringTimer.setEnabled(false);
    tillerCentringStep(); // first notch at once, then one every 200 ms
    tillerCentringTimer.setEnabled(true);
}

void Run::tillerCentringStep() {
    if (helm.tiller.notchTowardsAmidships(!tillerCentringTimer.enabled())) {
        tillerCentringTimer.setEnabled(false);
        win.TrackBarre.value = helm.tiller.position;
        if (phase == RunPhase::Running && (helm.mode == HelmMode::Standby)) tillerDriver.setEnabled(true);
        return;
    }
    win.TrackBarre.value = helm.tiller.position;
}

void Run::holdHeadingVariation() {
    st.headingVariationSaved = param.ChkB_HDG.checked;
    if (helm.mode == HelmMode::Standby) param.ChkB_HDG.setChecked(false);
}

void Run::turnBy(float amount) {
    // Only the autopilot of a running boat turns: not before the first start,
    // not in a pause, not while a manoeuvre steers the boat itself.
    if (!helm.allows(HelmCommand::HeadingStep, phase, current.turnDriver.enabled())) return;
    helm.autopilot.turnBy(amount);
    restartHeadingChangeDelay();
}

void Run::stopEverything() {
    for (Timer* t : {&tickDriver, &tillerDriver, &approachDriver, &swingDriver, &gybeDriver, &current.turnDriver,
                     &current.steadyTimer, &sounderPingTimer, &frozenOptionsTimer, &sentenceTimer, &headingChangeDelay,
                     &headingChangeDriver, &tillerCentringTimer, &plotter.watchdog})
        t->setEnabled(false);
}

void Run::restartHeadingChangeDelay() {
    headingChangeDelay.setEnabled(false);
    headingChangeDelay.setEnabled(true);
    const double r = helm.autopilot.request;
    win.EdModCap.setText((r > 0 ? "ON VIRE A TRIBORD DE " : "ON VIRE A BABORD DE ") + FormatGeneral(std::fabs(r)) +
                         " deg.");
    win.EdModCap.visible = true;
}

void Run::headingChangeDelayOver() {
    headingChangeDelay.setEnabled(false);
    if (headingChangeDriver.enabled()) return; // the running turn already steers for the new target
    if (helm.autopilot.request == 0) {
        endAutopilotTurn(); // "+1" then "-1": nothing to turn
        return;
    }
    beginAutopilotTurn();
}

void Run::beginAutopilotTurn() {
    settleFrozenOptions();
    param.freezeVariations();
    helm.autopilot.begin(*this, helm.turn);
    headingChangeDriver.setEnabled(true);
}

void Run::endAutopilotTurn() {
    headingChangeDriver.setEnabled(false);
    helm.autopilot.clear();
    win.EdModCap.visible = false;
}

void Run::headingChangeStep() {
    if (helm.autopilot.advance(*this, helm.turn)) {
        param.restoreVariations();
        endAutopilotTurn();
    }
}

void Run::tillerTick() {
    if (secondBoundary()) helm.tiller.steer(*this, static_cast<float>(win.TrackBarre.value));
    tick();
}

} // namespace veltrim
