// NAV: the chart plotter steers. Its autopilot output (APB, RMB) arrives on a
// TCP client connection or on the serial port; each valid order becomes the
// autopilot's target, turned to at the autopilot's own rate. Ten seconds
// without an order bring AUTO back on the heading of the moment.
#include "session/run.hpp"

#include <cmath>

namespace veltrim {


void Run::engageNav() {
    // NAV is the autopilot with the plotter's heading: AUTO first, then the
    // commands that would fight the plotter are put away.
    engageAuto();
    helm.mode = HelmMode::Nav;
    showNavControls();
    plotter.engage();
    win.LabNav.setText("NAV : en attente du traceur, cap tenu");
}

void Run::connectPlotter() {
    plotter.listening = [this] { return helm.mode == HelmMode::Nav && phase == RunPhase::Running; };
    plotter.tickCount = [this] { return st.tickCount; };
    plotter.declination = [this] { return double(st.magneticDeclination); };
    plotter.steer = [this](double heading) { steerTo(heading); };
    plotter.onSilence = [this] { navWatchdogOver(); };
    plotter.onCounts = [this] { win.LabNav.setText("NAV : " + plotter.counts.text()); };
}

void Run::showNavControls() {
    win.showMode(HelmMode::Nav);
    showControls();
    win.BtBestHaul.caption = "Cap donné par le traceur";
}

void Run::navWatchdogOver() {
    if (helm.mode != HelmMode::Nav) return;
    // The turn under way stops where it is: AUTO holds the present heading.
    engageAuto();
    if (showMessage)
        showMessage("NAV : aucune consigne valide du traceur depuis 10 s, retour en mode AUTO au cap " +
                    std::to_string(int(std::lround(st.headingTrue)) % 360) + "°.");
}

void Run::steerTo(double headingTrue, bool holdWind) {
    if (manoeuvring()) return;
    const bool turning = headingChangeDriver.enabled();
    if (!helm.autopilot.steerTo(*this, helm.turn, headingTrue)) {
        if (turning) {
            param.restoreVariations();
            endAutopilotTurn();
        }
        return;
    }
    if (turning) return; // the running turn heads for the new target
    settleFrozenOptions();
    if (holdWind)
        param.freezeVariations();
    else
        param.freezeHeadingVariation();
    headingChangeDriver.setEnabled(true);
}

} // namespace veltrim
