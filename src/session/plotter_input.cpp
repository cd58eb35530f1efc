#include "session/plotter_input.hpp"

namespace veltrim {

namespace {
// RMB steers only when no APB has steered for this long (ticks: 10 s).
constexpr std::int64_t kApbPrecedenceTicks = 10 * 20;
} // namespace

PlotterInput::PlotterInput(Scheduler& scheduler) : watchdog(scheduler, "plotterWatchdog", 10000) {
    watchdog.onTimer = [this] {
        watchdog.setEnabled(false);
        if (onSilence) onSilence();
    };
}

// NAV engaged: it waits for the plotter's first valid order, the heading held;
// the ten seconds of silence count from that order on.
void PlotterInput::engage() {
    lastApbTick_ = -1;
    heard_ = false;
    watchdog.setEnabled(false);
}

void PlotterInput::resume() {
    if (heard_) rearm();
}

void PlotterInput::rearm() {
    watchdog.setEnabled(false);
    watchdog.setEnabled(true);
}

void PlotterInput::bytes(int source, std::string_view bytes) {
    assemblers_[source].feed(
        bytes, [this](std::string_view l) { line(l); },
        [this] {
            counts.addFault(IncomingFault::Length);
            if (onCounts) onCounts();
        });
}

void PlotterInput::line(std::string_view line) {
    const IncomingResult r = ParseIncoming(line);
    counts.add(r);
    if (onCounts) onCounts();
    if (r.fault || !r.sentence.steering) return;
    const SteeringOrder& order = *r.sentence.steering;
    if (!listening || !listening()) return;
    // Any order keeps NAV alive, even one that the APB of the moment outranks.
    heard_ = true;
    rearm();
    const std::int64_t now = tickCount ? tickCount() : 0;
    if (order.fromApb)
        lastApbTick_ = now;
    else if (lastApbTick_ >= 0 && now - lastApbTick_ < kApbPrecedenceTicks)
        return; // the plotter's own heading to steer is the better order
    const std::optional<double> heading = TrueHeadingToSteer(order, declination ? declination() : 0);
    if (heading && steer) steer(*heading);
}

} // namespace veltrim
