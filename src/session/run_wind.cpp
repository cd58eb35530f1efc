// Wind triangle, drift, best close-hauled angle and the alternating current:
// the boat computes, these show it and drive the current's turn.
#include "engine/leeway.hpp"
#include "engine/number_format.hpp"
#include "session/run.hpp"

#include <cmath>

namespace veltrim {

void Run::updateApparentWind() {
    boat.updateApparentWind();
    if (!readOutsShown) return; // a run without a window
    showControls();
    win.showApparentWind(st, secondBoundary(), helm.tacking(), helm.approaching());
}

// Every enabled flag of the panel's helm and run controls, from what the helm
// allows now (its mode, the run's phase, the manoeuvre under way, the tide):
// the buttons show exactly what their command would do. VIRER upwind,
// EMPANNER downwind.
void Run::showControls() {
    const bool turning = current.turning();
    auto allowed = [&](HelmCommand c) { return helm.allows(c, phase, turning); };
    const bool steps = allowed(HelmCommand::HeadingStep);
    win.SpBtL.enabled = win.SpBtR.enabled = win.SpBT10L.enabled = win.SpBt10R.enabled = steps;
    const bool upwind = st.apparentWindAngle <= 90;
    win.SBtVire.enabled = allowed(HelmCommand::Tack) && upwind;
    win.SBtEmp.enabled = allowed(HelmCommand::Gybe) && !upwind;
    // The close-hauled button keeps its caption lit through its own approach.
    win.BtBestHaul.enabled = phase == RunPhase::Running && helm.mode == HelmMode::Auto;
    win.TrackBarre.enabled = allowed(HelmCommand::Tiller);
    win.SpBTAUTO.enabled = win.SpBtStdBY.enabled = win.SpBtNAV.enabled = allowed(HelmCommand::SetMode);
    win.SpBtROUTE.enabled = allowed(HelmCommand::SetMode) && route.active();
    win.SpBtPauseRes.enabled = allowed(HelmCommand::PauseOrResume);
    // While a run goes, the parameters, the configuration and the network rest.
    win.MenuParam.enabled = win.MenuOpenCFG.enabled = win.SwWIFI.enabled = phase != RunPhase::Running;
}





void Run::windSpeedEntryChanged() {
    refreshBestCloseHauled();
    win.EdBFT.setText(std::to_string(Beaufort(st.trueWindSpeed)));
}

void Run::refreshBestCloseHauled(double surfaceWindSpeed) {
    boat.updateBestCloseHauled(surfaceWindSpeed);
    win.showBestCloseHauled(st);
}


void Run::currentKindChanged() {
    // Before the first start and while paused nothing turns; the start sequence
    // and the resume take the choice into account.
    if (phase != RunPhase::Running) return;
    if (win.RdBtCourAlt.checked) current.beginTurn(st);
    else current.stop(st);
    showControls();
}

// Under the tiller the heading does not vary: the user's "Cap vrai" waits
// in headingVariationSaved until the autopilot is engaged again.
VariationChoice Run::variations() const {
    VariationChoice c = param.chosenVariations();
    if (helm.mode == HelmMode::Standby) c.heading = st.headingVariationSaved;
    return c;
}

void Run::chooseVariations(const VariationChoice& c) {
    st.headingVariationSaved = c.heading;
    VariationChoice now = c;
    if (helm.mode == HelmMode::Standby) now.heading = false;
    param.chooseVariations(now);
    st.headingVariationOn = param.ChkB_HDG.checked;
    st.windSpeedVariationOn = param.ChkB_TWS.checked;
    st.windDirectionVariationOn = param.ChkB_TWD.checked;
}

// A second of the tide's turn: the current steps, the boat sails on under
// whichever driver runs her tick.
void Run::currentTurnTick() {
    if (!current.turnOneStep(st)) showControls();
}

} // namespace veltrim
