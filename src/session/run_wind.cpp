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
        current.stop();
        enableTack();
        enableGybe();
        win.SpBtPauseRes.enabled = !manoeuvring();
    }
}

// A second of the tide's turn: the current steps, the boat sails on under
// whichever driver runs her tick.
void Run::currentTurnTick() {
    if (current.turnOneStep(st)) return;
    win.SpBtPauseRes.enabled = !manoeuvring();
}

} // namespace veltrim
