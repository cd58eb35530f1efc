// Wind triangle, drift, best close-hauled angle and the alternating current:
// the boat computes, these show it and drive the current's turn.
#include "engine/leeway.hpp"
#include "engine/number_format.hpp"
#include "session/run.hpp"

#include <cmath>

namespace veltrim {

void Run::updateApparentWind() {
    boat.updateApparentWind();
    enableTackOrGybe();
    win.showApparentWind(st, secondBoundary(), helm.tacking(), helm.approaching());
}

// Steady under autopilot, VIRER upwind and EMPANNER downwind.
void Run::enableTackOrGybe() {
    // While the tide turns VIRER and EMPANNER stay off, as the turn left them.
    if (!autopilotSteady() || (helm.mode == HelmMode::Nav) || current.turning()) return;
    if (st.apparentWindAngle > 90) {
        disableTack();
        enableGybe();
    } else {
        disableGybe();
        enableTack();
    }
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
    if (win.RdBtCourAlt.checked) {
        current.beginTurn(st);
        disableTack();
        disableGybe();
        win.SpBtPauseRes.enabled = false;
    } else {
        current.stop(st);
        enableTack();
        enableGybe();
        win.SpBtPauseRes.enabled = !manoeuvring();
    }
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
    if (current.turnOneStep(st)) return;
    win.SpBtPauseRes.enabled = !manoeuvring();
}

} // namespace veltrim
