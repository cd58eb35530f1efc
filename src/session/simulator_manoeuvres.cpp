// Timed manoeuvres in AUTO: coming to the best close-hauled angle, tacking
// and gybing. Each one stops the autopilot's tick timer, turns the boat step
// by step with its own timer and runs the main tick itself, so position,
// winds and instruments go on.
#include "session/simulator.hpp"

#include <cmath>

namespace veltrim {

namespace {
constexpr float kCloseHauledTolerance = 0.3f;
constexpr Argb kYellow = 0xFFFFFF00;
constexpr int kGybeSteps = 65;
} // namespace

// A manoeuvre needs a running simulation in AUTO, and only one runs at a time;
// an alternating-current turn drives the tick itself and excludes them too.
bool Simulator::manoeuvreRefused() const {
    return st.paused || st.simulationIdle || st.tillerMode || ManoeuvreInProgress() ||
           TimerC.enabled();
}

// The options frozen by an approach come back 10 s after it; a new freeze in
// the meantime must memorise the user's options, not the frozen ones.
void Simulator::settleFrozenOptions() {
    if (!TimerRestStatusCFVDV.enabled()) return;
    TimerRestStatusCFVDV.setEnabled(false);
    param.RestStData();
}

void Simulator::oneStep() {
    vire50msec();
    MajAW_SWA();
}

void Simulator::polarSpeed() { boat.speedFromPolar(); }

// Back to steady sailing under autopilot.
void Simulator::endManoeuvre(Timer& driver) {
    st.headingTrue = static_cast<float>(double(st.courseThroughWater) - st.leewayAngle);
    driver.setEnabled(false);
    win.SpBtPauseRes.enabled = true;
}

void Simulator::BtBestHaulClick() {
    if (manoeuvreRefused()) return;
    settleFrozenOptions();
    param.FigeData();
    startBestHaul();
}

void Simulator::startBestHaul() {
    win.BtBestHaul.caption = "AU LOF ....";
    st.bestHaulInProgress = true;
    win.SpBtPauseRes.enabled = false;
    st.turnStep = 1.0f;
    st.fineTurnStep = st.turnStep / 100;
    st.bestCloseHauledSpeed = SpMaxWndWrd(st.surfaceWind.mdl).first;
    st.bestCloseHauledVmg =
        static_cast<float>(st.bestCloseHauledSpeed * std::cos(DegToRad(st.bestCloseHauledAngle)));
    st.turnToStarboard = F_amure() == t_amure::tribord; // towards the wind
    st.bearingAwayToBest = st.bestCloseHauledAngle > st.surfaceWindAngle &&
                           std::fabs(st.surfaceWindAngle - st.bestCloseHauledAngle) > kCloseHauledTolerance;
    if (st.bearingAwayToBest) {
        st.turnStep = 40 * st.fineTurnStep;
        st.turnToStarboard = !st.turnToStarboard;
    }
    TimerPres.setEnabled(true);
    TimerAT.setEnabled(false);
}

void Simulator::TimerPresTimer() {
    const float gap = st.surfaceWindAngle - st.bestCloseHauledAngle;
    if (gap > kCloseHauledTolerance) {
        oneStep();
        polarSpeed();
        TimerATTimer();
        st.tackTickCount++;
        if (std::fabs(st.surfaceWindAngle - st.bestCloseHauledAngle) < 3)
            win.BtBestHaul.caption = "en approche....";
    } else if (!st.tackInProgress) {
        if (std::fabs(gap) <= kCloseHauledTolerance) {
            endManoeuvre(TimerPres);
            TimerRestStatusCFVDV.setEnabled(true); // the variations come back 10 s later
            st.bestHaulInProgress = false;
            armDriver();
            win.BtBestHaul.caption = "AU PRES";
            win.BtBestHaul.color = kYellow;
            st.atBestCloseHauled = true;
        } else {
            // Pointing too high after the luff: creep back at a hundredth of a degree.
            if (!st.bearingAwayToBest) {
                st.turnStep = st.fineTurnStep;
                st.turnToStarboard = !st.turnToStarboard;
                st.bearingAwayToBest = true;
            }
            oneStep();
            polarSpeed();
            TimerATTimer();
            st.tackTickCount++;
        }
    } else {
        // The tack's first phase is over: swing through the wind in one-degree
        // steps, towards the wind, whatever the approach did.
        st.headingTrue = static_cast<float>(double(st.courseThroughWater) - st.leewayAngle);
        TimerPres.setEnabled(false);
        st.bestHaulInProgress = false;
        win.BtBestHaul.caption = "AU PRES";
        st.turnStep = 1.0f;
        st.turnToStarboard = F_amure() == t_amure::tribord;
        TimerV.setEnabled(true);
    }
}

void Simulator::TimerRestStatusCFVDVTimer() {
    param.RestStData();
    TimerRestStatusCFVDV.setEnabled(false);
}

void Simulator::SBtVireClick() {
    if (manoeuvreRefused()) return;
    st.tackInProgress = true;
    settleFrozenOptions();
    param.FigeData();
    const double A0 = polar.table().polarAngles[0];
    st.tackTickCount = 0;
    st.tackTotalSteps = 2 * static_cast<int>(std::rint(st.surfaceWindAngle));
    st.tackStallTick = static_cast<int>(std::rint(st.surfaceWindAngle - A0));
    st.turnStep = 1.0f;
    st.manoeuvreStartAngle = st.surfaceWindAngle;
    st.bestCloseHauledSpeed = SpMaxWndWrd(st.surfaceWind.mdl).first;
    st.headToWindSpeed = 0.3377f * st.bestCloseHauledSpeed;
    st.firstPolarAngleSpeed = polar.BoatSpeed(A0, st.surfaceWind.mdl);
    TimerAT.setEnabled(false);
    st.turnToStarboard = F_amure() == t_amure::tribord;
    win.BtBestHaul.caption = "Virement en cours";
    startBestHaul();
}

void Simulator::TimerVTimer() {
    st.tackTickCount++;
    const int half = st.tackTotalSteps / 2;
    const double A0 = polar.table().polarAngles[0];
    if (st.tackTickCount < half) {
        oneStep();
        if (st.surfaceWindAngle >= A0) {
            polarSpeed();
        } else {
            // Inside the polar's first angle the boat slows towards head-to-wind speed.
            double x = st.tackTickCount - st.tackStallTick;
            if (x >= 1)
                st.boatSpeed = static_cast<float>(
                    (st.firstPolarAngleSpeed - st.headToWindSpeed) *
                        (-0.00001 * x * x * x + 0.0016 * x * x - 0.0733 * x + 1.0749) +
                    st.headToWindSpeed);
        }
        TimerATTimer();
    } else if (st.tackTickCount == half) {
        oneStep();
        st.boatSpeed = st.headToWindSpeed;
    } else if (A0 - st.surfaceWindAngle > 0.5) {
        oneStep();
        double y = st.tackTickCount - st.manoeuvreStartAngle;
        st.boatSpeed = static_cast<float>(
            st.headToWindSpeed * (0.00002 * y * y * y - 0.00007 * y * y + 0.0019 * y + 0.9966));
        TimerATTimer();
    }
    if (std::fabs(st.manoeuvreStartAngle - st.surfaceWindAngle) > 0.5) {
        oneStep();
        polarSpeed();
        TimerATTimer();
        return;
    }
    endManoeuvre(TimerV);
    param.RestStData();
    st.tackInProgress = false;
    armDriver();
    win.BtBestHaul.caption =
        kCloseHauledTolerance >= std::fabs(st.surfaceWindAngle - st.bestCloseHauledAngle)
            ? "AU PRES"
            : "Venir au meilleur près.";
}

void Simulator::SBtEmpClick() {
    if (manoeuvreRefused()) return;
    st.gybeInProgress = true;
    win.SpBtPauseRes.enabled = false;
    settleFrozenOptions();
    param.FigeData();
    st.manoeuvreStartAngle = st.surfaceWindAngle;
    st.gybeTickCount = 0;
    st.turnStep = (360 - 2 * st.surfaceWindAngle) / kGybeSteps;
    TimerAT.setEnabled(false);
    TimerE.setEnabled(true);
    st.turnToStarboard = F_amure() != t_amure::tribord; // bear away
    win.BtBestHaul.caption = "EMPANNAGE EN COURS";
}

void Simulator::TimerETimer() {
    st.gybeTickCount++;
    if (st.gybeTickCount < 64) {
        vire1sec();
        MajAW_SWA();
        polarSpeed();
        TimerATTimer();
        return;
    }
    // The rest of the turn in quarter steps, within this tick. The angle comes
    // down from the run towards the start angle; stop inside the window or
    // as soon as it is passed, and never loop without end.
    st.turnStep /= 4;
    for (int i = 0; i < 4 * kGybeSteps && st.surfaceWindAngle - st.manoeuvreStartAngle > 0.5f; ++i) {
        vire1sec();
        MajAW_SWA();
        polarSpeed();
        TimerATTimer();
    }
    endManoeuvre(TimerE);
    param.RestStData();
    st.gybeInProgress = false;
    armDriver();
    win.BtBestHaul.caption = "Venir au meilleur près.";
}

} // namespace veltrim
