// The helm commands of the window: AUTO and STDBY, the heading steps of the
// autopilot, the tiller bar. The autopilot's and the tiller's own work is in
// helm/; here are the buttons, the timers and the read-outs around it.
#include "engine/number_format.hpp"
#include "session/simulator.hpp"

#include <cmath>

namespace veltrim {

void Simulator::EnabModHDG() {
    win.SpBtL.enabled = win.SpBtR.enabled = win.SpBT10L.enabled = win.SpBt10R.enabled = true;
}

void Simulator::INhibModHDG() {
    win.SpBtL.enabled = win.SpBtR.enabled = win.SpBT10L.enabled = win.SpBt10R.enabled = false;
}

void Simulator::EnabCmdPilot() { win.SpBTAUTO.enabled = win.SpBtStdBY.enabled = win.SpBtNAV.enabled = true; }
void Simulator::InhibCmdPilot() { win.SpBTAUTO.enabled = win.SpBtStdBY.enabled = win.SpBtNAV.enabled = false; }

// A turn step of the helm: the heading moves, the apparent wind follows.
void Simulator::turn(float step, bool toStarboard) {
    boat.turn(step, toStarboard);
    MajAW_SWA();
}

void Simulator::SpBtStdBYClick() {
    win.Glyph_AUTO.imageIndex = 1;
    win.Glyph_STDBY.imageIndex = 0;
    win.Glyph_NAV.imageIndex = 1;
    helm.mode = HelmMode::Standby;
    TimerNAV.setEnabled(false);
    FigeHDG();
    win.TrackBarre.enabled = true;
    InhibVire();
    InhibEmp();
    win.BtBestHaul.enabled = false;
    win.BtBestHaul.caption = "Utiliser la barre";
    // The tiller timer drives the run; before the first start nothing runs.
    if (!(phase != RunPhase::Running)) TimerB.setEnabled(true);
    TimerAT.setEnabled(false);
    INhibModHDG();
}

void Simulator::SpBtAUTOClick() {
    win.Glyph_AUTO.imageIndex = 0;
    win.Glyph_STDBY.imageIndex = 1;
    win.Glyph_NAV.imageIndex = 1;
    helm.mode = HelmMode::Auto;
    TimerNAV.setEnabled(false);
    win.TrackBarre.enabled = false;
    ZeroTrackBarre();
    helm.autopilot.clear();
    // A change pending or turning ends where it is: nothing more is promised.
    if (TimerDelaiModCap.enabled() || TimerCHGHDG.enabled()) {
        TimerDelaiModCap.setEnabled(false);
        if (TimerCHGHDG.enabled()) param.RestStData();
        endHeadingChange();
    }
    EnabVire();
    EnabEmp();
    win.BtBestHaul.enabled = true;
    win.BtBestHaul.caption = "Venir au meilleur près";
    TimerB.setEnabled(false);
    win.SpBtR.enabled = win.SpBtL.enabled = false;
    EnabModHDG();
    // The origin-to-destination bearing starts over from the present bearing;
    // before any bearing is known, from the next one computed.
    // A route's leg from a waypoint keeps the bearing of the leg itself.
    if (routeLeg <= 0) st.firstBearingToWaypoint = st.waypointBearingKnown ? st.bearingToWaypoint : 65535;
    st.headingVariationOn = st.headingVariationSaved;
    param.ChkB_HDG.setChecked(st.headingVariationSaved);
    // During a run the autopilot takes the tick over at once.
    if (!(phase != RunPhase::Running)) armDriver();
}

void Simulator::ZeroTrackBarre() {
    TimerB.setEnabled(false);
    TimerZeroBarre.setEnabled(false);
    TimerZeroBarreTimer(); // first notch at once, then one every 200 ms
    TimerZeroBarre.setEnabled(true);
}

void Simulator::TimerZeroBarreTimer() {
    if (helm.tiller.notchTowardsAmidships(!TimerZeroBarre.enabled())) {
        TimerZeroBarre.setEnabled(false);
        win.TrackBarre.value = helm.tiller.position;
        if (!(phase == RunPhase::Paused) && !(phase != RunPhase::Running) && (helm.mode == HelmMode::Standby)) TimerB.setEnabled(true);
        return;
    }
    win.TrackBarre.value = helm.tiller.position;
}

void Simulator::FigeHDG() {
    st.headingVariationSaved = param.ChkB_HDG.checked;
    if ((helm.mode == HelmMode::Standby)) param.ChkB_HDG.setChecked(false);
}

void Simulator::headingButton(float amount) {
    // A manoeuvre steers the boat itself: the heading buttons wait for its end.
    if ((helm.mode == HelmMode::Standby) || (helm.mode == HelmMode::Nav) || (phase == RunPhase::Paused) || ManoeuvreInProgress()) return;
    helm.autopilot.turnBy(amount);
    RelanceTimerDelaiModCap();
}

void Simulator::RelanceTimerDelaiModCap() {
    TimerDelaiModCap.setEnabled(false);
    TimerDelaiModCap.setEnabled(true);
    const double r = helm.autopilot.request;
    win.EdModCap.setText((r > 0 ? "ON VIRE A TRIBORD DE " : "ON VIRE A BABORD DE ") + FormatGeneral(std::fabs(r)) +
                         " deg.");
    win.EdModCap.visible = true;
}

void Simulator::TimerDelaiModCapTimer() {
    TimerDelaiModCap.setEnabled(false);
    if (TimerCHGHDG.enabled()) return; // the running turn already steers for the new target
    if (helm.autopilot.request == 0) {
        endHeadingChange(); // "+1" then "-1": nothing to turn
        return;
    }
    ModifCapAutoClick();
}

void Simulator::ModifCapAutoClick() {
    settleFrozenOptions();
    param.FigeData();
    helm.autopilot.begin(*this, helm.turn);
    TimerCHGHDG.setEnabled(true);
}

void Simulator::endHeadingChange() {
    TimerCHGHDG.setEnabled(false);
    helm.autopilot.clear();
    win.EdModCap.visible = false;
}

void Simulator::TimerCHGHDGTimer() {
    if (helm.autopilot.advance(*this, helm.turn)) {
        param.RestStData();
        endHeadingChange();
    }
}

void Simulator::TimerBTimer() {
    if (SecondBoundary()) helm.tiller.steer(*this, static_cast<float>(win.TrackBarre.value));
    TimerATTimer();
}

} // namespace veltrim
