// NAV: what a chart plotter sends back. Bytes from each source (a TCP client,
// the serial port) are cut into lines per source; lines that are not valid
// sentences are counted by reason and never steer. A valid order (APB's
// heading to steer, or RMB's bearing turned back towards the track when no
// APB has steered for ten seconds) becomes a true heading for the autopilot.
// Ten seconds without a valid order while NAV listens: `onSilence`.
#pragma once

#include "nmea/incoming.hpp"
#include "session/timer.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

namespace veltrim {

class PlotterInput {
public:
    explicit PlotterInput(Scheduler& scheduler);

    // What the run tells and does, set once by its owner.
    std::function<bool()> listening;             // NAV engaged and the boat sailing
    std::function<std::int64_t()> tickCount;     // simulated time, in ticks of 1/20 s
    std::function<double()> declination;         // degrees, east positive
    std::function<void(double headingTrue)> steer;
    std::function<void()> onSilence;             // ten seconds without an order
    std::function<void()> onCounts;              // the counts changed

    IncomingCounts counts;
    Timer watchdog;

    void bytes(int source, std::string_view bytes);
    void sourceClosed(int source) { assemblers_.erase(source); }
    void line(std::string_view line);
    // NAV engaged: no APB has steered yet, and the ten seconds wait for the
    // plotter's first valid order.
    void engage();
    // The run goes again: the ten seconds start over if the plotter was heard.
    void resume();
    void rearm();

private:
    std::map<int, LineAssembler> assemblers_;
    bool heard_ = false; // a valid order came since NAV was engaged
    std::int64_t lastApbTick_ = -1; // when APB last steered; RMB steers only without it
};

} // namespace veltrim
