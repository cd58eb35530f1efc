// The run: the boat, her polar and her state, the start (the entries become
// the state), the tick (20 ticks make one simulated second), and around it
// the helm's drivers and manoeuvres, the alternating current, the route
// followed and the plotter's orders, with the read-outs written into the
// main panel after each tick. The window, the scenario player and the
// headless runner reach it through the Session's verbs. Units: degrees,
// knots, nautical miles; wind directions are where the wind comes from, the
// current where it goes.
#pragma once

#include "nmea/emission.hpp"
#include "nmea/faults.hpp"
#include "session/current_cycle.hpp"
#include "session/plotter_input.hpp"
#include "session/parameters.hpp"
#include "engine/angles.hpp"
#include "engine/boat.hpp"
#include "session/main_panel.hpp"
#include "engine/geodesy.hpp"
#include "engine/polar.hpp"
#include "session/route_follower.hpp"
#include "config/route_section.hpp"
#include "helm/helm.hpp"
#include "session/timer.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace veltrim {

// The boat's state, and what the window and the helm keep beside it.
struct SimulationState : BoatState {
    int polarPercent = 100;
    bool headingVariationOn = false, windSpeedVariationOn = false, windDirectionVariationOn = false;


    bool sounderPing = true;
    int sounderRepaints = 0; // counts the redraws asked of the sounder picture

    bool headingVariationSaved = false; // the user's "Cap vrai" option while the tiller holds it off
};


class Run : public EmissionContext, private HelmBoat {
public:
    explicit Run(Scheduler& scheduler);
    ~Run() override;

    SimulationState st;
    MainPanel win;
    ParametersModel param;
    Polar polar;
    Boat boat{st, polar};

    // The helm: its mode, the manoeuvre under way, autopilot and tiller.
    Helm helm;
    RunPhase phase = RunPhase::NotStarted;
    EmissionHooks* nmea = nullptr;

    // Timers of the main window (intervals in ms).
    Scheduler& scheduler;
    Timer tickDriver, tillerDriver, approachDriver, swingDriver, gybeDriver;
    CurrentCycle current; // the alternating current
    Timer sounderPingTimer,
        frozenOptionsTimer, sentenceTimer, headingChangeDelay, headingChangeDriver, tillerCentringTimer;

    // Run.
    void create();
    void start();   // "SIMULER"
    void tick() override; // one tick: 1/20 s of simulated time
    void pauseOrResume();
    void applyPolarPercent();
    bool autopilotSteady() const;
    // The tick that ends a simulated second.
    bool secondBoundary() const { return st.tickCount % st.ticksPerSecond == 0; }

    // Wind, current and drift.
    float windAngle(Velocity w) const { return boat.windAngle(w); }
    TackSide updateTackSide() { return boat.tack(); }
    TackSide tackSide() const { return boat.tackSide(); } // the same answer, without touching the state
    double leeway(double s, double angle) const { return boat.leeway(param.boatCategory, s, angle); }
    void updateCourseThroughWater() { boat.updateCourseThroughWater(); }
    void updateApparentWind(); // apparent wind and its read-outs
    void windSpeedEntryChanged();
    void refreshBestCloseHauled() { refreshBestCloseHauled(st.surfaceWind.speed); }
    void refreshBestCloseHauled(double surfaceWindSpeed);
    std::pair<float, float> bestCloseHauled(double windSpeed) { return boat.searchBestCloseHauled(windSpeed); }
    void currentKindChanged();
    void currentTurnTick();
    // What varies on its own while the boat sails, as the user chose it
    // (the tiller and the manoeuvres hold some of it off for a while).
    VariationChoice variations() const;
    void chooseVariations(const VariationChoice& c);

    // Waypoint.
    void setWaypointFromEntries();
    void updateWaypoint();

    // Route: its waypoints sailed in turn; on arrival (within the arrival
    // circle, for three seconds so that RMB and APB say it) the next leg.
    RouteFollower route;
    void setRoute(Route r);
    void nextWaypoint();
    void previousWaypoint();
    void setLeg(int index);
    void followRoute();
    // Route mode: the skipper sails the route's legs; false without a route.
    bool engageRoute();
    void sailRoute(); // once a simulated second in route mode
    // What the physics takes from the helm and the options at this tick.
    StepInputs stepInputs();
    double corridorHalfWidth = kDefaultCorridor; // NM either side of a leg, for beating and running
    void setCorridor(double nauticalMiles); // kept within kMinCorridor..kMaxCorridor, shown in the dialog
    // The autopilot turns to the heading that makes good the bearing to the
    // waypoint, current and leeway allowed for ("RALLIER").
    void steerToWaypoint();
    void readDeclination();
    double headingToSteerMagnetic(Velocity Cur) const { return boat.headingToSteerMagnetic(Cur); }

    // Sounder.
    void sounderPingOver();

    // Helm commands used by the run.
    void engageAuto();
    void engageStandby();
    void centreTiller();

    // NAV: the autopilot turns to the heading that the plotter sends (APB's
    // heading to steer, or RMB's bearing corrected for cross-track when only
    // RMB comes), through the same turn as a heading change.
    void engageNav();
    void navWatchdogOver();
    // What the plotter sends back (NAV).
    PlotterInput plotter;
    void tillerCentringStep();
    void holdHeadingVariation();
    // The autopilot's heading steps (+1 -1 +10 -10, starboard positive): they
    // add up while pressed, then the autopilot turns by their sum.
    void turnBy(float degrees);
    // Every driver and the sentence timer stop: nothing moves or is sent.
    void stopEverything();
    void restartHeadingChangeDelay();
    void headingChangeDelayOver();
    void beginAutopilotTurn();
    void headingChangeStep();
    void tillerTick();

    // Manoeuvres: approach to the best close-hauled angle, tack, gybe.
    void startCloseHauled();
    void approachStep();
    void startTack();
    void tackSwingStep();
    void startGybe();
    void gybeStep();
    void restoreFrozenOptions();
    bool manoeuvring() const {
        return helm.tacking() || helm.gybing() || helm.approaching();
    }

    // The read-outs that nobody reads back feed the window only; a run
    // without a window skips them.
    bool readOutsShown = true;

    // The instruments' faults and noise (none unless asked), on the run's
    // simulated clock: runMs() counts the ticks sailed.
    InstrumentFaults faults;
    std::int64_t runMs() const { return st.tickCount * 1000 / st.ticksPerSecond; }

    // What the NMEA generator reads and tells: the instruments' view of the
    // run, faults and noise included; trueNavigation() is the run itself.
    NavigationSnapshot navigation() const override;
    NavigationSnapshot trueNavigation() const;
    double utcOffsetHours() const override { return param.tuOffsetHours; }
    bool running() const override { return phase == RunPhase::Running; }
    std::int64_t simulatedMs() const override { return runMs(); }
    // The serial status holds a count and the last error, never a growing
    // text: a peer that stops reading costs the same at the millionth refusal.
    void serialWriteFailed() override;
    void serialWriteResumed() override;
    void attachEmitter(EmissionHooks* hooks) override { nmea = hooks; }

    // Called after the tick that ends each simulated second, with the
    // simulated time in milliseconds: the traffic moves and speaks then.
    std::function<void(std::int64_t)> onSimulatedSecond;

    // Tells the user (French texts); set by the window or the test.
    std::function<void(const std::string&)> showMessage;

private:
    // The leg's course, origin to mark, worked out again only when the leg changes.
    struct LegCourse {
        double from[2]{}, to[2]{};
        double course = 0;
        bool known = false;
    } legCourse_;
    double legCourse();
    void showWaypointId(const std::string& id);
    void readEntries();
    void startSequence();
    void readStartPosition();
    void armDriver();
    void driveTick();
    void showTick(const StepResult& r, bool tack);
    void showReadOuts(bool S, bool tack);
    void showControls();
    void sanitize();
    bool manoeuvreRefused() const;
    void startBestHaul(CloseHauledApproach& approach);
    void settleFrozenOptions();
    void dropAutopilotTurn();
    // What the helm may do with the boat.
    const BoatState& state() const override { return st; }
    void turn(float step, bool toStarboard) override;
    void setHeading(float h) override { st.headingTrue = h; }
    void setCourseThroughWater(float c) override { st.courseThroughWater = c; }
    void setBoatSpeed(float v) override { st.boatSpeed = v; }
    void speedFromPolar() override { boat.speedFromPolar(); }
    float polarSpeed(double angle, double windSpeed) override { return polar.BoatSpeed(angle, windSpeed); }
    double firstPolarAngle() const override { return polar.table().polarAngles[0]; }
    void updateBestCloseHauled() override { boat.updateBestCloseHauled(st.surfaceWind.speed); }
    TackSide tack() override { return boat.tack(); }
    void endManoeuvre(Timer& driver);
    void endAutopilotTurn();
    void showNavControls();
    void connectPlotter();
    // The autopilot turns to a heading; `holdWind` holds the wind steady
    // through the turn as it does for the user's own heading changes (the
    // plotter's too), while the skipper's small corrections let it blow on.
    void steerTo(double headingTrue, bool holdWind = true);
    bool ticking_ = false;
    std::uint64_t serialRefusals_ = 0; // sentences the serial queue refused since the start
};

// Route mode's board as the window's status line says it.
std::string RouteBoardText(const SkipperOrder& order);

} // namespace veltrim
