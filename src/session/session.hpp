// The program without its windows and links: the simulator, the NMEA
// generator, the parameters and the configuration, wired together and created
// in their fixed order. The desktop window and the headless runner drive it;
// the links are plugged in by the application.
#pragma once

#include "config/user_prompts.hpp"
#include "engine/clock.hpp"
#include "nmea/emission.hpp"
#include "session/ais_traffic.hpp"
#include "session/configuration.hpp"
#include "session/parameters_dialog.hpp"
#include "session/simulator.hpp"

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

class Session {
public:
    Session(Scheduler& scheduler, const Clock& clock, UserPrompts& prompts, Folders folders);
    virtual ~Session();

    Scheduler& scheduler;
    const Clock& clock;
    UserPrompts& prompts;
    Folders folders;
    Simulator sim;
    NmeaModule nmea;
    AisTraffic ais;
    ParametersDialog params;
    Configuration config;

    // Start-up: the polar is chosen, then the modules are created in turn:
    // main window, parameters, polar, sentence selection (which reads the
    // whole settings file), network. Nothing moves until "SIMULER".
    void Create();

    // "Quitter": drivers stopped, the save question, the links closed, the
    // monitor emptied, then `closeWindow`.
    void quit();
    std::function<void()> closeWindow;

    // Reads a configuration file as "Ouvrir" does (the headless --config).
    std::string OpenConfiguration(const std::string& path);
    // "Charger une route…": a GPX file chosen by the user becomes the route
    // sailed; a file that cannot be read is refused with its line.
    void chooseRouteFile();

protected:
    // What the links add to start-up and to "Quitter".
    virtual void createLinks(const std::string& address, const std::string& port) = 0;
    virtual void closeLinks() = 0;
};

} // namespace veltrim
