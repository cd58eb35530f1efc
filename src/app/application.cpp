#include "app/application.hpp"

namespace veltrim {

Application::Application(Scheduler& s, const Clock& c, UserPrompts& p)
    : scheduler(s), clock(c), prompts(p), sim(s), nmea(sim, c), serial(sim.win.EdMouch, p), network(p) {
    sim.showMessage = [this](const std::string& m) { prompts.showMessage(m); };
    nmea.serial = &serial;
    nmea.network = &network;
    serial.clearMonitor = [this] {
        nmea.MemoNMEA.clear();
        nmea.MemoNMEAbrut.clear();
    };
}

Application::~Application() {
    nmea.network = nullptr;
    nmea.serial = nullptr;
}

void Application::Create() {
    sim.FormCreate();
    network.FormCreate(kDefaultIpAddress, kDefaultPort);
}

} // namespace veltrim
