// VeltrimNMEA: for now the simulator sails on the console from the default
// settings, printing its read-outs once per simulated second.
#include "engine/simulator.hpp"

#include <chrono>
#include <cstdio>
#include <thread>

int main() {
    using namespace veltrim;
    VirtualScheduler scheduler;
    Simulator sim(scheduler);
    sim.showMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
    sim.FormCreate();
    sim.BtCalCClick();
    for (;;) {
        scheduler.advance(1000);
        const auto& w = sim.win;
        std::printf("HDG %s  BSP %s  TWS %s/%s  AWA %s  SOG %s COG %s  LAT %s %s  LG %s %s  DTW %s\n",
                    w.EdHDG.text.c_str(), w.EdBSP.text.c_str(), w.EdTWS.text.c_str(),
                    w.EdTWD.text.c_str(), w.EdAWA.text.c_str(), w.EdSOG.text.c_str(),
                    w.EdCOG.text.c_str(), w.EdLATDeg.text.c_str(), w.EdLATMin.text.c_str(),
                    w.EdLGDEG.text.c_str(), w.EdLGMin.text.c_str(), w.EdDTW.text.c_str());
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}
