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
#include "session/fault_status.hpp"
#include "session/parameters_dialog.hpp"
#include "session/run.hpp"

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
    Run sim;
    NmeaModule nmea;
    AisTraffic ais;
    ParametersDialog params;
    Configuration config;

    // Start-up: the polar is chosen, then the modules are created in turn:
    // main window, parameters, polar, sentence selection (which reads the
    // whole settings file), network. Nothing moves until "SIMULER".
    void Create();
    // The window's start, after Create: the configuration last saved or
    // opened (remembered by the settings file) is opened again and named in
    // the caption. Headless runs take only what their options say.
    void openLastConfiguration();

    // What a user can do, in plain verbs and typed values: the window, the
    // scenario player, the headless runner and the tests come through here.
    // A command that the helm refuses at this moment (VIRER during a gybe,
    // the tiller under autopilot, a heading step before the first start)
    // returns false and changes nothing.
    void start(); // "SIMULER": the conditions shown become the run
    bool pause();
    bool resume();
    bool setMode(HelmMode mode);
    bool turnBy(int degrees); // the autopilot's +1 -1 +10 -10, starboard positive
    bool setTiller(double bar); // 0..30, 15 amidships
    bool tack();
    bool gybe();
    bool closeHauled(); // "Venir au meilleur près"
    bool steerToWaypoint(); // one turn of the autopilot towards the waypoint ("RALLIER")
    // Conditions: shown at once, and taken by a running boat at once, as a
    // new "SIMULER" takes them. Directions: the wind comes from, the current
    // goes towards.
    void setHeading(double degrees);
    void setWind(double knots, double fromDegrees);
    enum class CurrentKind { Unchanged, Constant, Alternating };
    void setCurrent(double knots, double towardsDegrees, CurrentKind kind = CurrentKind::Unchanged);
    struct Coordinate {
        double degrees = 0; // whole degrees
        double minutes = 0;
        bool negative = false; // south or west
    };
    void setPosition(const Coordinate& latitude, const Coordinate& longitude);
    void setWaypoint(const std::string& name, const Coordinate& latitude, const Coordinate& longitude);
    void setRoute(Route route);
    void nextWaypoint();
    void previousWaypoint();
    void setArrivalRadius(double nauticalMiles);
    // Route mode: how far either side of a leg she beats or runs.
    void setCorridor(double nauticalMiles);
    void setPolarPercent(int percent);
    // What varies on its own: nothing, the wind (speed and direction), or
    // the wind and the heading. At once, even during a run.
    void setVariations(Variations v);
    // Instruments that fail from now on, or work again; noise and its seed.
    void setFault(Instrument instrument, const Fault& fault);
    void endFault(Instrument instrument);
    void endAllFaults();
    void setNoise(const NoiseLevels& levels);
    void setNoiseSeed(std::uint64_t seed); // the line's faults too
    // What the line does to the sentences (line_faults.hpp).
    void setLineRates(const LineFaultRates& rates);
    void silenceTalker(const std::string& talker, double seconds);
    void holdSentences(double seconds);
    void endLineFaults();
    // "Pannes": what is set now, and the user's choice applied. What it
    // changes acts at once and goes into the configuration's [PANNES], so
    // that a configuration saved next starts every run with it; a fault
    // left as it was keeps running from its start (and a jump its length).
    FaultSettings faultSettings() const;
    void applyFaultSettings(const FaultSettings& settings);
    // "Tout réparer": every fault, the noise and the line's faults end, and
    // [PANNES] is emptied.
    void repairAllFaults();
    // Told when a fault or the noise changes, and when faults set before
    // the start begin with the run: a run without a window says them.
    std::function<void()> onFaultsChanged;
    // The sentences sent: "TOUTES", "AUCUNE", "+GGA", "-RMC" applied in turn.
    void setSelection(const std::vector<std::string>& changes);
    // The four talkers: position EC|GP, sounder SD|II, speed log DM|II, wind WI|II.
    void setTalkers(const std::string& position, const std::string& sounder, const std::string& speedLog,
                    const std::string& wind);

    // "Quitter": drivers stopped, the save question, the links closed, the
    // monitor emptied, then `closeWindow`.
    void quit();
    std::function<void()> closeWindow;

    // Reads a configuration file as "Ouvrir" does (the headless --config).
    std::string OpenConfiguration(const std::string& path);
    // "Charger une route…": a GPX file chosen by the user becomes the route
    // sailed; a file that cannot be read is refused with its line.
    void chooseRouteFile();

    // Whether the helm lets a command act now.
    bool allows(HelmCommand command) const;

protected:
    // What the links add to start-up and to "Quitter".
    virtual void createLinks(const std::string& address, const std::string& port) = 0;
    virtual void closeLinks() = 0;

private:
    void restartIfRunning();
};

} // namespace veltrim
