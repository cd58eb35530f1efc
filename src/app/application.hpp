// The program without its windows: the simulator, the NMEA generator and the
// links wired together. The desktop window and the headless runner wrap it.
#pragma once

#include "engine/clock.hpp"
#include "engine/simulator.hpp"
#include "engine/user_prompts.hpp"
#include "links/network_link.hpp"
#include "links/serial_link.hpp"
#include "nmea/emission.hpp"

namespace veltrim {

class Application {
public:
    Application(Scheduler& scheduler, const Clock& clock, UserPrompts& prompts);
    ~Application();

    Scheduler& scheduler;
    const Clock& clock;
    UserPrompts& prompts;
    Simulator sim;
    NmeaModule nmea;
    SerialLink serial;
    NetworkLink network;

    // Creation of the modules in their fixed order; nothing moves until "SIMULER".
    void Create();
};

} // namespace veltrim
