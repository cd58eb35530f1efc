// Plays a scenario: each command is given at its simulated time, the way the
// user would give it in the window. A command whose control is disabled at
// that moment (VIRER during a gybe, BARRE under autopilot) is ignored, as a
// click on a greyed button is, and said through `onNote`.
#pragma once

#include "session/timer.hpp"
#include "session/scenario.hpp"

#include <functional>
#include <string>

namespace veltrim {

class Session;
class AisTraffic;
class Run;
class NmeaModule;

// A PANNE, BRUIT or LIGNE line onto the run's instruments and the line.
void ApplyFaultLine(Run& sim, NmeaModule& nmea, const ScenarioCommand& c);

class ScenarioPlayer {
public:
    ScenarioPlayer(Scheduler& scheduler, Session& session, Scenario scenario);

    // Gives the commands of time 0 at once and arms the timer for the others.
    void start();
    bool ended() const { return ended_; }

    std::function<void()> onEnd;                        // FIN reached
    std::function<void(const std::string&)> onNote;     // a command that could not act
    AisTraffic* traffic = nullptr;                      // where CIBLE lines act

    // One command, at once (tests, and the player itself).
    void apply(const ScenarioCommand& c);

private:
    void due();
    void note(const ScenarioCommand& c, const std::string& what);
    void applyRun(const ScenarioCommand& c);
    void applyHelm(const ScenarioCommand& c);
    void applyConditions(const ScenarioCommand& c);
    void applyRoute(const ScenarioCommand& c);
    void applyTarget(const ScenarioCommand& c);
    void applyFault(const ScenarioCommand& c);
    // A verb the helm refused: said, as a click on a greyed button is.
    void refused(const ScenarioCommand& c, bool acted, const std::string& name);

    Session& session_;
    Scenario scenario_;
    Timer timer_;
    std::size_t next_ = 0;
    std::int64_t nowMs_ = 0;
    bool ended_ = false;
    bool inInstant_ = false, faultsChanged_ = false; // the commands of one instant, faults among them
};

} // namespace veltrim
