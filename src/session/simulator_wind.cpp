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
    showApparentWind(SecondBoundary(), helm.tacking());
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

void Simulator::showApparentWind(bool S, bool tack) {
    if (S || tack) {
        win.EdAWS.setNumber(st.apparentWindSpeed, 3, 1, FormatFixed);
        SetDirection(win.EdAWD, st.apparentWindDirection, 3, 1);
        win.EdAWA.setNumber(st.apparentWindAngle, 3, 1, FormatFixed);
    }
    if (S || tack) {
        const bool noCurrent = st.currentSpeed == 0;
        for (TextField* f : {&win.EdVRS_S, &win.EdVRS_D, &win.EdVRS_A}) {
            f->color = noCurrent ? 0xFF808080 : 0xFF000000;
            f->italic = noCurrent && f != &win.EdVRS_A;
        }
    }
    if (S || tack || helm.approaching()) {
        win.EdVRS_S.setNumber(st.surfaceWind.speed, 3, 1, FormatFixed);
        SetDirection(win.EdVRS_D, st.surfaceWind.direction, 3, 1);
        win.EdVRS_A.setNumber(st.surfaceWindAngle, 3, 1, FormatFixed);
    }
}

void Simulator::Affiche_derive() {
    boat.updateDrift();
    showDrift();
}

void Simulator::showDrift() {
    win.EdDeriv.setNumber(st.driftAngle, 3, 1, FormatFixed);
    win.LDeriv.setText(st.driftToStarboard ? "° TRIBORD" : "° BABORD");
}

void Simulator::showWindKind() {
    if (st.currentSpeed != 0) {
        win.LabTypVent.setText(" Vent surface SW");
        win.LabBestHAul.setText("Meilleur SWA");
    } else {
        win.LabTypVent.setText(" Vent réel TW");
        win.LabBestHAul.setText("Meilleur TWA");
    }
}

void Simulator::windSpeedEntryChanged() {
    refreshBestCloseHauled();
    win.EdBFT.setText(std::to_string(Beaufort(st.trueWindSpeed)));
}

void Simulator::refreshBestCloseHauled(double surfaceWindSpeed) {
    boat.updateBestCloseHauled(surfaceWindSpeed);
    showBestCloseHauled();
}

void Simulator::showBestCloseHauled() {
    win.LbEdVMGauPres.setNumber(st.bestCloseHauledVmg, 4, 2, FormatFixed);
    win.LbEdBestHaul.setNumber(st.bestCloseHauledAngle, 4, 1, FormatFixed);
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
