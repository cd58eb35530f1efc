// NAV: the chart plotter steers. Its autopilot output (APB, RMB) arrives on a
// TCP client connection or on the serial port; each valid order becomes the
// autopilot's target, turned to at the autopilot's own rate. Ten seconds
// without an order bring AUTO back on the heading of the moment.
#include "session/simulator.hpp"

#include <cmath>

namespace veltrim {

namespace {
// RMB steers only when no APB has steered for this long (ticks: 10 s).
constexpr std::int64_t kApbPrecedenceTicks = 10 * 20;
} // namespace

void Simulator::engageNav() {
    // NAV is the autopilot with the plotter's heading: AUTO first, then the
    // commands that would fight the plotter are put away.
    engageAuto();
    helm.mode = HelmMode::Nav;
    lastApbTick_ = -1;
    showNavControls();
    if (!(phase != RunPhase::Running)) {
        navWatchdog.setEnabled(false);
        navWatchdog.setEnabled(true);
    }
}

void Simulator::showNavControls() {
    win.Glyph_AUTO.imageIndex = 1;
    win.Glyph_STDBY.imageIndex = 1;
    win.Glyph_NAV.imageIndex = 0;
    disableHeadingSteps();
    disableTack();
    disableGybe();
    win.BtBestHaul.enabled = false;
    win.BtBestHaul.caption = "Cap donné par le traceur";
}

void Simulator::navWatchdogOver() {
    navWatchdog.setEnabled(false);
    if (!(helm.mode == HelmMode::Nav)) return;
    // The turn under way stops where it is: AUTO holds the present heading.
    engageAuto();
    if (showMessage)
        showMessage("NAV : aucune consigne valide du traceur depuis 10 s, retour en mode AUTO au cap " +
                    std::to_string(int(std::lround(st.headingTrue)) % 360) + "°.");
}

void Simulator::incomingBytes(int source, std::string_view bytes) {
    assemblers_[source].feed(
        bytes, [this](std::string_view line) { incomingLine(line); },
        [this] {
            incoming.addFault(IncomingFault::Length);
            showIncoming();
        });
}

void Simulator::incomingLine(std::string_view line) {
    const IncomingResult r = ParseIncoming(line);
    incoming.add(r);
    showIncoming();
    if (r.fault || !r.sentence.steering) return;
    const SteeringOrder& order = *r.sentence.steering;
    if (!(helm.mode == HelmMode::Nav) || (phase == RunPhase::Paused) || (phase != RunPhase::Running)) return;
    // Any order keeps NAV alive, even one that the APB of the moment outranks.
    navWatchdog.setEnabled(false);
    navWatchdog.setEnabled(true);
    if (order.fromApb)
        lastApbTick_ = st.tickCount;
    else if (lastApbTick_ >= 0 && st.tickCount - lastApbTick_ < kApbPrecedenceTicks)
        return; // the plotter's own heading to steer is the better order
    const std::optional<double> heading = TrueHeadingToSteer(order, st.magneticDeclination);
    if (heading) steerTo(*heading);
}

void Simulator::showIncoming() { win.LabNav.setText("NAV : " + incoming.text()); }

void Simulator::steerTo(double headingTrue) {
    if (manoeuvring()) return;
    const bool turning = headingChangeDriver.enabled();
    if (!helm.autopilot.steerTo(*this, helm.turn, headingTrue)) {
        if (turning) {
            param.restoreVariations();
            endHeadingChange();
        }
        return;
    }
    if (turning) return; // the running turn heads for the new target
    settleFrozenOptions();
    param.freezeVariations();
    headingChangeDriver.setEnabled(true);
}

} // namespace veltrim
