// The manoeuvre buttons in AUTO: "Venir au meilleur près", VIRER, EMPANNER.
// Each stops the autopilot's tick timer and runs its own; the manoeuvre itself
// (helm/) turns the boat step by step and runs the main tick, so position,
// winds and instruments go on. Here are the buttons, timers and captions.
#include "session/run.hpp"

#include <cmath>

namespace veltrim {

namespace {
constexpr Argb kYellow = 0xFFFFFF00;
} // namespace

// A manoeuvre needs a running simulation in AUTO, and only one runs at a time;
// none starts while the alternating current turns.
bool Run::manoeuvreRefused() const {
    return !helm.allows(HelmCommand::Tack, phase, current.turnDriver.enabled());
}

// The options frozen by an approach come back 10 s after it; a new freeze in
// the meantime must memorise the user's options, not the frozen ones.
void Run::settleFrozenOptions() {
    if (!frozenOptionsTimer.enabled()) return;
    frozenOptionsTimer.setEnabled(false);
    param.restoreVariations();
}

// The manoeuvre is what the user asked for last: a heading change still
// waiting or turning is dropped, and the options it froze come back before
// the manoeuvre freezes them again.
void Run::dropAutopilotTurn() {
    if (!headingChangeDelay.enabled() && !headingChangeDriver.enabled() && helm.autopilot.request == 0) return;
    headingChangeDelay.setEnabled(false);
    if (headingChangeDriver.enabled()) param.restoreVariations();
    endAutopilotTurn();
}

// Back to steady sailing under helm.autopilot.
void Run::endManoeuvre(Timer& driver) {
    st.headingTrue = static_cast<float>(double(st.courseThroughWater) - st.leewayAngle);
    driver.setEnabled(false);
}

void Run::startCloseHauled() {
    if (manoeuvreRefused()) return;
    dropAutopilotTurn();
    settleFrozenOptions();
    param.freezeVariations();
    win.BtBestHaul.caption = "AU LOF ....";
    helm.manoeuvre.emplace<CloseHauledApproach>().start(*this, helm.turn);
    approachDriver.setEnabled(true);
    tickDriver.setEnabled(false);
    showControls();
}

void Run::approachStep() {
    auto* tack = std::get_if<TackManoeuvre>(&helm.manoeuvre);
    auto* approach = std::get_if<CloseHauledApproach>(&helm.manoeuvre);
    if (!tack && !approach) return;
    switch (tack ? tack->tack.advanceApproach(*this, helm.turn) : approach->advance(*this, helm.turn, false)) {
    case CloseHauledApproach::Progress::Near:
        win.BtBestHaul.caption = "en approche....";
        break;
    case CloseHauledApproach::Progress::Turning:
        break;
    case CloseHauledApproach::Progress::Reached:
        endManoeuvre(approachDriver);
        frozenOptionsTimer.setEnabled(true); // the variations come back 10 s later
        helm.endManoeuvre();
        showControls();
        armDriver();
        win.BtBestHaul.caption = "AU PRES";
        win.BtBestHaul.color = kYellow;
        st.atBestCloseHauled = true;
        break;
    case CloseHauledApproach::Progress::TackSwing:
        approachDriver.setEnabled(false);
        tack->swinging = true;
        win.BtBestHaul.caption = "AU PRES";
        tack->tack.beginSwing(*this, helm.turn);
        swingDriver.setEnabled(true);
        break;
    }
}

void Run::restoreFrozenOptions() {
    param.restoreVariations();
    frozenOptionsTimer.setEnabled(false);
}

void Run::startTack() {
    if (manoeuvreRefused()) return;
    dropAutopilotTurn();
    TackManoeuvre& tack = helm.manoeuvre.emplace<TackManoeuvre>();
    settleFrozenOptions();
    param.freezeVariations();
    win.BtBestHaul.caption = "AU LOF ....";
    tack.tack.start(*this, helm.turn); // the approach to the best close-hauled angle comes first
    approachDriver.setEnabled(true);
    tickDriver.setEnabled(false);
    showControls();
}

void Run::tackSwingStep() {
    auto* tack = std::get_if<TackManoeuvre>(&helm.manoeuvre);
    if (!tack || !tack->tack.advanceSwing(*this, helm.turn)) return;
    endManoeuvre(swingDriver);
    param.restoreVariations();
    helm.endManoeuvre();
    showControls();
    armDriver();
    win.BtBestHaul.caption =
        CloseHauledApproach::kTolerance >= std::fabs(st.surfaceWindAngle - st.bestCloseHauledAngle)
            ? "AU PRES"
            : "Venir au meilleur près.";
}

void Run::startGybe() {
    if (manoeuvreRefused()) return;
    dropAutopilotTurn();
    Gybe& gybe = helm.manoeuvre.emplace<Gybe>();
    settleFrozenOptions();
    param.freezeVariations();
    tickDriver.setEnabled(false);
    gybeDriver.setEnabled(true);
    gybe.start(*this, helm.turn);
    showControls();
    win.BtBestHaul.caption = "EMPANNAGE EN COURS";
}

void Run::gybeStep() {
    auto* gybe = std::get_if<Gybe>(&helm.manoeuvre);
    if (!gybe || !gybe->advance(*this, helm.turn)) return;
    endManoeuvre(gybeDriver);
    param.restoreVariations();
    helm.endManoeuvre();
    showControls();
    armDriver();
    win.BtBestHaul.caption = "Venir au meilleur près.";
}

} // namespace veltrim
