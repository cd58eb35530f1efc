// The manoeuvre buttons in AUTO: "Venir au meilleur près", VIRER, EMPANNER.
// Each stops the autopilot's tick timer and runs its own; the manoeuvre itself
// (helm/) turns the boat step by step and runs the main tick, so position,
// winds and instruments go on. Here are the buttons, timers and captions.
#include "session/simulator.hpp"

#include <cmath>

namespace veltrim {

namespace {
constexpr Argb kYellow = 0xFFFFFF00;
} // namespace

// A manoeuvre needs a running simulation in AUTO, and only one runs at a time;
// an alternating-current turn drives the tick itself and excludes them too.
bool Simulator::manoeuvreRefused() const {
    return st.paused || st.simulationIdle || st.tillerMode || st.navMode || ManoeuvreInProgress() ||
           TimerC.enabled();
}

// The options frozen by an approach come back 10 s after it; a new freeze in
// the meantime must memorise the user's options, not the frozen ones.
void Simulator::settleFrozenOptions() {
    if (!TimerRestStatusCFVDV.enabled()) return;
    TimerRestStatusCFVDV.setEnabled(false);
    param.RestStData();
}

// The manoeuvre is what the user asked for last: a heading change still
// waiting or turning is dropped, and the options it froze come back before
// the manoeuvre freezes them again.
void Simulator::dropHeadingChange() {
    if (!TimerDelaiModCap.enabled() && !TimerCHGHDG.enabled() && autopilot.request == 0) return;
    TimerDelaiModCap.setEnabled(false);
    if (TimerCHGHDG.enabled()) param.RestStData();
    endHeadingChange();
}

// Back to steady sailing under autopilot.
void Simulator::endManoeuvre(Timer& driver) {
    st.headingTrue = static_cast<float>(double(st.courseThroughWater) - st.leewayAngle);
    driver.setEnabled(false);
    win.SpBtPauseRes.enabled = true;
}

void Simulator::BtBestHaulClick() {
    if (manoeuvreRefused()) return;
    dropHeadingChange();
    settleFrozenOptions();
    param.FigeData();
    startBestHaul(approach);
}

void Simulator::startBestHaul(CloseHauledApproach& a) {
    win.BtBestHaul.caption = "AU LOF ....";
    st.bestHaulInProgress = true;
    win.SpBtPauseRes.enabled = false;
    a.start(*this, helmTurn);
    TimerPres.setEnabled(true);
    TimerAT.setEnabled(false);
}

void Simulator::TimerPresTimer() {
    const bool tacking = st.tackInProgress;
    switch (tacking ? tackManoeuvre.advanceApproach(*this, helmTurn) : approach.advance(*this, helmTurn, false)) {
    case CloseHauledApproach::Progress::Near:
        win.BtBestHaul.caption = "en approche....";
        break;
    case CloseHauledApproach::Progress::Turning:
        break;
    case CloseHauledApproach::Progress::Reached:
        endManoeuvre(TimerPres);
        TimerRestStatusCFVDV.setEnabled(true); // the variations come back 10 s later
        st.bestHaulInProgress = false;
        armDriver();
        win.BtBestHaul.caption = "AU PRES";
        win.BtBestHaul.color = kYellow;
        st.atBestCloseHauled = true;
        break;
    case CloseHauledApproach::Progress::TackSwing:
        TimerPres.setEnabled(false);
        st.bestHaulInProgress = false;
        win.BtBestHaul.caption = "AU PRES";
        tackManoeuvre.beginSwing(*this, helmTurn);
        TimerV.setEnabled(true);
        break;
    }
}

void Simulator::TimerRestStatusCFVDVTimer() {
    param.RestStData();
    TimerRestStatusCFVDV.setEnabled(false);
}

void Simulator::SBtVireClick() {
    if (manoeuvreRefused()) return;
    dropHeadingChange();
    st.tackInProgress = true;
    settleFrozenOptions();
    param.FigeData();
    win.BtBestHaul.caption = "AU LOF ....";
    st.bestHaulInProgress = true;
    win.SpBtPauseRes.enabled = false;
    tackManoeuvre.start(*this, helmTurn); // the approach to the best close-hauled angle comes first
    TimerPres.setEnabled(true);
    TimerAT.setEnabled(false);
}

void Simulator::TimerVTimer() {
    if (!tackManoeuvre.advanceSwing(*this, helmTurn)) return;
    endManoeuvre(TimerV);
    param.RestStData();
    st.tackInProgress = false;
    armDriver();
    win.BtBestHaul.caption =
        CloseHauledApproach::kTolerance >= std::fabs(st.surfaceWindAngle - st.bestCloseHauledAngle)
            ? "AU PRES"
            : "Venir au meilleur près.";
}

void Simulator::SBtEmpClick() {
    if (manoeuvreRefused()) return;
    dropHeadingChange();
    st.gybeInProgress = true;
    win.SpBtPauseRes.enabled = false;
    settleFrozenOptions();
    param.FigeData();
    TimerAT.setEnabled(false);
    TimerE.setEnabled(true);
    gybe.start(*this, helmTurn);
    win.BtBestHaul.caption = "EMPANNAGE EN COURS";
}

void Simulator::TimerETimer() {
    if (!gybe.advance(*this, helmTurn)) return;
    endManoeuvre(TimerE);
    param.RestStData();
    st.gybeInProgress = false;
    armDriver();
    win.BtBestHaul.caption = "Venir au meilleur près.";
}

} // namespace veltrim
