// Wind triangle, leeway, drift, best close-hauled angle and the alternating current.
#include "engine/leeway.hpp"
#include "engine/number_format.hpp"
#include "session/simulator.hpp"

#include <cmath>

namespace veltrim {

namespace {

// Clockwise from H by 0 up to (not including) 180 degrees, R being H's reciprocal.
bool clockwiseFrom(double H, double R, double D) {
    if (H > R) return !(R <= D && D < H);
    return H <= D && D < R;
}

} // namespace

float Simulator::FindWindAngle(t_vect w) const {
    double a = double(w.argt) - st.headingTrue;
    if (a < 0) a += 360;
    if (a > 180) a = 360 - a;
    return static_cast<float>(a);
}

void Simulator::TrueWindAngle() { st.trueWindAngle = FindWindAngle(st.trueWind()); }

t_amure Simulator::F_amure() {
    TrueWindAngle();
    return clockwiseFrom(st.headingTrue, st.reciprocalHeading, st.trueWindDirection)
               ? t_amure::tribord
               : t_amure::babord;
}

t_amure Simulator::AmureOf() const {
    return clockwiseFrom(st.headingTrue, st.reciprocalHeading, st.trueWindDirection)
               ? t_amure::tribord
               : t_amure::babord;
}

double Simulator::LeewayLookup(double s, double angle) const {
    return veltrim::LeewayLookup(param.boatCategory, s, angle);
}

void Simulator::MajRouteSurface() {
    st.courseThroughWater = static_cast<float>(Norm360(double(st.headingTrue) + st.leewayAngle));
}

void Simulator::MajAW_SWA() {
    const bool S = SecondBoundary();
    const bool tack = st.tackInProgress;
    st.apparentWind = Sigma_vect(st.boatVelocity(), st.surfaceWind);
    st.apparentWindSpeed = st.apparentWind.mdl;
    st.apparentWindDirection = st.apparentWind.argt;
    if (S || tack) {
        win.EdAWS.setNumber(st.apparentWindSpeed, 3, 1, FormatFixed);
        win.EdAWD.setNumber(st.apparentWindDirection, 3, 1, FormatFixed);
    }
    double awa = std::fabs(double(st.apparentWindDirection) - st.headingTrue);
    if (awa > 180) awa = 360 - awa;
    st.apparentWindAngle = static_cast<float>(awa);
    if (S || tack) win.EdAWA.setNumber(st.apparentWindAngle, 3, 1, FormatFixed);
    if (AutopilotSteady()) {
        if (st.apparentWindAngle > 90) {
            InhibVire();
            EnabEmp();
        } else {
            InhibEmp();
            EnabVire();
        }
    }
    double swa = double(st.courseThroughWater) - st.leewayAngle - st.surfaceWind.argt;
    if (swa < -180) swa += 360;
    if (swa > 180) swa = 360 - swa;
    st.surfaceWindAngle = static_cast<float>(std::fabs(swa));
    if (S || tack) {
        const bool noCurrent = st.currentSpeed == 0;
        for (TextField* f : {&win.EdVRS_S, &win.EdVRS_D, &win.EdVRS_A}) {
            f->color = noCurrent ? 0xFF808080 : 0xFF000000;
            f->italic = noCurrent && f != &win.EdVRS_A;
        }
    }
    if (S || tack || st.bestHaulInProgress) {
        win.EdVRS_S.setNumber(st.surfaceWind.mdl, 3, 1, FormatFixed);
        win.EdVRS_D.setNumber(st.surfaceWind.argt, 3, 1, FormatFixed);
        win.EdVRS_A.setNumber(st.surfaceWindAngle, 3, 1, FormatFixed);
    }
}

void Simulator::Affiche_derive() {
    double d = double(st.courseOverGround) - st.headingTrue;
    if (d < 0) d += 360;
    if (d > 180) d = 360 - d;
    st.driftAngle = static_cast<float>(d);
    win.EdDeriv.setNumber(st.driftAngle, 3, 1, FormatFixed);
    win.LDeriv.setText(clockwiseFrom(st.headingTrue, st.reciprocalHeading, st.courseOverGround)
                           ? "° TRIBORD"
                           : "° BABORD");
}

void Simulator::MajLabTWSW() {
    if (st.currentSpeed != 0) {
        win.LabTypVent.setText(" Vent surface SW");
        win.LabBestHAul.setText("Meilleur SWA");
    } else {
        win.LabTypVent.setText(" Vent réel TW");
        win.LabBestHAul.setText("Meilleur TWA");
    }
}

void Simulator::EdTWSChange() {
    VMG_au_Pres();
    win.EdBFT.setText(std::to_string(Beaufort(st.trueWindSpeed)));
}

void Simulator::VMG_au_Pres() {
    auto [s, angle] = SpMaxWndWrd(st.surfaceWind.mdl);
    st.bestCloseHauledSpeed = s;
    st.bestCloseHauledVmg = static_cast<float>(s * std::cos(DegToRad(st.bestCloseHauledAngle)));
    win.LbEdVMGauPres.setNumber(st.bestCloseHauledVmg, 4, 2, FormatFixed);
    win.LbEdBestHaul.setNumber(st.bestCloseHauledAngle, 4, 1, FormatFixed);
}

std::pair<float, float> Simulator::SpMaxWndWrd(double Ws) {
    const float A0 = static_cast<float>(polar.table().polarAngles[0]);
    float a = A0;
    for (int i = 0; i <= 150; ++i) {
        st.vmgByAngle[i] = static_cast<float>(polar.BoatSpeed(a, Ws) * std::cos(DegToRad(a)));
        a += 1.0f / 3.0f;
    }
    float best = st.vmgByAngle[0];
    float angle = A0;
    for (int i = 1; i <= 150; ++i)
        if (st.vmgByAngle[i] > best) {
            best = st.vmgByAngle[i];
            angle = static_cast<float>(A0 + i / 3.0);
        }
    st.bestCloseHauledAngle = angle;
    return {polar.BoatSpeed(angle, Ws), angle};
}

void Simulator::RdBtCourConstChange() {
    // Before the first start and while paused nothing turns; the start sequence
    // and the resume take the choice into account.
    if (st.paused || st.simulationIdle) return;
    if (win.RdBtCourAlt.checked) {
        st.currentTurnStep = 0;
        st.currentBaseSpeed = st.currentSpeed;
        TimerC.setEnabled(true);
        TimerAT.setEnabled(false);
        TimerB.setEnabled(false);
        InhibVire();
        InhibEmp();
        win.SpBtPauseRes.enabled = false;
    } else {
        Timer60.setEnabled(false);
        TimerC.setEnabled(false);
        TimerAT.setEnabled(!st.tillerMode);
        TimerB.setEnabled(st.tillerMode);
        EnabVire();
        EnabEmp();
        win.SpBtPauseRes.enabled = true;
    }
}

void Simulator::TimerCTimer() {
    const int n = ++st.currentTurnStep;
    if (n >= 14) {
        TimerC.setEnabled(false);
        Timer60.setEnabled(true);
        TimerAT.setEnabled(!st.tillerMode);
        TimerB.setEnabled(st.tillerMode);
        win.SpBtPauseRes.enabled = true;
        return;
    }
    double dir = st.currentDirection + 180.0 / 13;
    if (dir > 360) dir -= 360;
    st.currentDirection = static_cast<float>(dir);
    st.currentSpeed = static_cast<float>(st.currentBaseSpeed * (0.0223 * n * n - 0.3124 * n + 1.2996));
    TimerATTimer();
}

void Simulator::Timer60Timer() { RdBtCourConstChange(); }

} // namespace veltrim
