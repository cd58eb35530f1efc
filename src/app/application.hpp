// The program without its windows: the simulator, the NMEA generator, the
// configuration and the links wired together, created in their fixed order.
// The desktop window and the headless runner wrap it.
#pragma once

#include "session/configuration.hpp"
#include "session/parameters_dialog.hpp"
#include "engine/clock.hpp"
#include "session/simulator.hpp"
#include "config/user_prompts.hpp"
#include "links/network_link.hpp"
#include "links/serial_link.hpp"
#include "nmea/emission.hpp"

#include <functional>
#include <string>

namespace veltrim {

// Folders the program works with; tests point them at temporary folders.
struct Folders {
    std::string appDirectory;    // DefPolars, ImgShips, Help
    std::string localAppDataDir; // the settings file lives in VeltrimNMEA/ below it
    std::string documentsDir;    // where the sibling program keeps its polars
    static Folders FromSystem();
};

class Application : private LinkSettings {
public:
    Application(Scheduler& scheduler, const Clock& clock, UserPrompts& prompts, Folders folders);
    ~Application() override;

    Scheduler& scheduler;
    const Clock& clock;
    UserPrompts& prompts;
    Folders folders;
    Simulator sim;
    NmeaModule nmea;
    ParametersDialog params;
    Configuration config;
    SerialLink serial;
    NetworkLink network;

    // Start-up: the polar is chosen, then the modules are created in turn:
    // main window, parameters, polar, sentence selection (which reads the
    // whole settings file), network. Nothing moves until "SIMULER".
    void Create();

    // "Quitter": drivers stopped, the save question, the port closed, the
    // monitor emptied, then `closeWindow`.
    void MenuQuitClick();
    std::function<void()> closeWindow;

    // Reads a configuration file as "Ouvrir" does (the headless --config).
    std::string OpenConfiguration(const std::string& path);

private:
    int baudIndex() const override { return serial.CBbauds; }
    void setBaudIndex(int i) override { serial.CBbauds = i; }
    std::string savedIpAddress() const override { return network.savedIpAddress; }
    std::string portText() const override { return network.EdPort.text; }
};

} // namespace veltrim
