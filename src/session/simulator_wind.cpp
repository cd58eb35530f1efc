// Wind triangle, drift, best close-hauled angle and the alternating current:
// the boat computes, these show it and drive the current's turn.
#include "engine/leeway.hpp"
#include "engine/number_format.hpp"
#include "session/simulator.hpp"

#include <cmath>

namespace veltrim {

void Simulator::updateApparentWind() {
    boat.updateApparentWind();
    enableTackOrGybe();
    win.showApparentWind(st, SecondBoundary(), helm.tacking(), helm.approaching());
}

// Steady under autopilot, VIRER upwind and EMPANNER downwind.
void Simulator::enableTackOrGybe() {
    if (!autopilotSteady() || (helm.mode == HelmMode::Nav)) return;
    if (st.apparentWindAngle > 90) {
        disableTack();
        enableGybe();
    } else {
        disableGybe();
        enableTack();
    }
}


void Simulator::Affiche_derive() {
    boat.updateDrift();
    win.showDrift(st);
}



void Simulator::windSpeedEntryChanged() {
    refreshBestCloseHauled();
    win.EdBFT.setText(std::to_string(Beaufort(st.trueWindSpeed)));
}

void Simulator::refreshBestCloseHauled(double surfaceWindSpeed) {
    boat.updateBestCloseHauled(surfaceWindSpeed);
    win.showBestCloseHauled(st);
}


void Simulator::currentKindChanged() {
    // Before the first start and while paused nothing turns; the start sequence
    // and the resume take the choice into account.
    if ((phase == RunPhase::Paused) || (phase != RunPhase::Running)) return;
    if (win.RdBtCourAlt.checked) {
        st.currentTurnStep = 0;
        st.currentBaseSpeed = st.currentSpeed;
        currentTurnDriver.setEnabled(true);
        tickDriver.setEnabled(false);
        tillerDriver.setEnabled(false);
        disableTack();
        disableGybe();
        win.SpBtPauseRes.enabled = false;
    } else {
        currentSteadyTimer.setEnabled(false);
        currentTurnDriver.setEnabled(false);
        tickDriver.setEnabled(!(helm.mode == HelmMode::Standby));
        tillerDriver.setEnabled((helm.mode == HelmMode::Standby));
        enableTack();
        enableGybe();
        win.SpBtPauseRes.enabled = true;
    }
}

// The tide turns: 13 one-second steps of 180/13 degrees, the strength falling
// and rising again, then 60 seconds steady.
void Simulator::currentTurnTick() {
    const int n = ++st.currentTurnStep;
    if (n >= 14) {
        currentTurnDriver.setEnabled(false);
        currentSteadyTimer.setEnabled(true);
        tickDriver.setEnabled(!(helm.mode == HelmMode::Standby));
        tillerDriver.setEnabled((helm.mode == HelmMode::Standby));
        win.SpBtPauseRes.enabled = true;
        return;
    }
    double dir = st.currentDirection + 180.0 / 13;
    if (dir > 360) dir -= 360;
    st.currentDirection = static_cast<float>(dir);
    st.currentSpeed = static_cast<float>(st.currentBaseSpeed * (0.0223 * n * n - 0.3124 * n + 1.2996));
    tick();
}

void Simulator::currentSteadyOver() { currentKindChanged(); }

} // namespace veltrim
