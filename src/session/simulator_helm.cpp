// Helm: AUTO (autopilot with heading steps) and STDBY (tiller bar), and the
// turn step through which every timed turn moves the heading.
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

void Simulator::EnabCmdPilot() { win.SpBTAUTO.enabled = win.SpBtStdBY.enabled = true; }
void Simulator::InhibCmdPilot() { win.SpBTAUTO.enabled = win.SpBtStdBY.enabled = false; }

void Simulator::SpBtStdBYClick() {
    win.Glyph_AUTO.imageIndex = 1;
    win.Glyph_STDBY.imageIndex = 0;
    st.tillerMode = true;
    FigeHDG();
    win.TrackBarre.enabled = true;
    InhibVire();
    InhibEmp();
    win.BtBestHaul.enabled = false;
    win.BtBestHaul.caption = "Utiliser la barre";
    // The tiller timer drives the run; before the first start nothing runs.
    if (!st.simulationIdle) TimerB.setEnabled(true);
    TimerAT.setEnabled(false);
    INhibModHDG();
}

void Simulator::SpBtAUTOClick() {
    win.Glyph_AUTO.imageIndex = 0;
    win.Glyph_STDBY.imageIndex = 1;
    st.tillerMode = false;
    win.TrackBarre.enabled = false;
    ZeroTrackBarre();
    st.headingChangeRequest = 0;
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
    st.firstBearingToWaypoint = st.waypointBearingKnown ? st.bearingToWaypoint : 65535;
    st.headingVariationOn = st.headingVariationSaved;
    param.ChkB_HDG.setChecked(st.headingVariationSaved);
    // During a run the autopilot takes the tick over at once.
    if (!st.simulationIdle) armDriver();
}

void Simulator::ZeroTrackBarre() {
    TimerB.setEnabled(false);
    TimerZeroBarre.setEnabled(false);
    TimerZeroBarreTimer(); // first step at once, then one every 200 ms
    TimerZeroBarre.setEnabled(true);
}

void Simulator::TimerZeroBarreTimer() {
    if (std::fabs(st.tillerPosition - 15) < 0.5f && TimerZeroBarre.enabled()) {
        TimerZeroBarre.setEnabled(false);
        st.tillerPosition = 15;
        win.TrackBarre.value = 15;
        if (!st.paused && !st.simulationIdle && st.tillerMode) TimerB.setEnabled(true);
        return;
    }
    st.tillerPosition += st.tillerPosition > 15 ? -1 : 1;
    win.TrackBarre.value = st.tillerPosition;
}

void Simulator::FigeHDG() {
    st.headingVariationSaved = param.ChkB_HDG.checked;
    if (st.tillerMode) param.ChkB_HDG.setChecked(false);
}

void Simulator::headingButton(float amount) {
    // A manoeuvre steers the boat itself: the heading buttons wait for its end.
    if (st.tillerMode || st.paused || ManoeuvreInProgress()) return;
    st.headingChangeRequest += amount;
    RelanceTimerDelaiModCap();
}

void Simulator::RelanceTimerDelaiModCap() {
    TimerDelaiModCap.setEnabled(false);
    TimerDelaiModCap.setEnabled(true);
    const double r = st.headingChangeRequest;
    win.EdModCap.setText((r > 0 ? "ON VIRE A TRIBORD DE " : "ON VIRE A BABORD DE ") +
                         FormatGeneral(std::fabs(r)) + " deg.");
    win.EdModCap.visible = true;
}

void Simulator::TimerDelaiModCapTimer() {
    TimerDelaiModCap.setEnabled(false);
    if (TimerCHGHDG.enabled()) return; // the running turn already steers for the new target
    if (st.headingChangeRequest == 0) {
        endHeadingChange(); // "+1" then "-1": nothing to turn
        return;
    }
    ModifCapAutoClick();
}

void Simulator::ModifCapAutoClick() {
    settleFrozenOptions();
    param.FigeData();
    st.turnStep = 0.5f;
    st.headingChangeBase = st.headingTrue;
    st.turnToStarboard = st.headingChangeRequest > 0;
    TimerCHGHDG.setEnabled(true);
}

void Simulator::endHeadingChange() {
    TimerCHGHDG.setEnabled(false);
    st.headingChangeRequest = 0;
    win.EdModCap.visible = false;
}

void Simulator::TimerCHGHDGTimer() {
    // A press during the turn may change the request's sign: turn towards it.
    if (st.headingChangeRequest != 0) st.turnToStarboard = st.headingChangeRequest > 0;
    st.turnStep = 0.5f;
    double target = double(st.headingChangeBase) + st.headingChangeRequest;
    if (target >= 360) target -= 360;
    if (target < 0) target += 360;
    auto distance = [&] {
        double d = std::fmod(std::fabs(double(st.headingTrue) - target), 360.0);
        return d > 180 ? 360 - d : d;
    };
    if (distance() >= st.turnStep) {
        vire50msec();
        MajAW_SWA();
        st.headingTrue = static_cast<float>(double(st.courseThroughWater) - st.leewayAngle);
    }
    if (st.turnStep > distance()) {
        param.RestStData();
        endHeadingChange();
    }
}

void Simulator::TimerBTimer() {
    if (SecondBoundary()) {
        st.tillerPosition = static_cast<float>(win.TrackBarre.value);
        double h = double(st.headingTrue) - (st.tillerPosition - 15);
        if (h > 360) h -= 360;
        st.headingTrue = static_cast<float>(h);
        st.courseThroughWater = static_cast<float>(h + st.leewayAngle);
    }
    TimerATTimer();
}

} // namespace veltrim
