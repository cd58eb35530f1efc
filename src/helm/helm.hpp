// The helm: who steers the boat (one mode) and the manoeuvre under way (at
// most one, held as one value), with the autopilot, the tiller and the turn
// step they share. What the helm allows at each moment is decided here, once:
// the window's buttons, the scenario lines and the plotter all ask `allows`.
#pragma once

#include "helm/autopilot.hpp"
#include "helm/close_hauled_approach.hpp"
#include "helm/gybe.hpp"
#include "helm/skipper.hpp"
#include "helm/tack.hpp"
#include "helm/tiller.hpp"

#include <variant>

namespace veltrim {

enum class HelmMode {
    Standby, // the tiller steers
    Auto,    // the autopilot holds the heading
    Nav,     // the autopilot steers the heading a chart plotter sends
    Route,   // the skipper sails the route: beats, runs, tacks, gybes, rounds the marks
};

// Where the run stands: before the first start, sailing, or paused.
enum class RunPhase { NotStarted, Running, Paused };

// A tack: the approach to the best close-hauled angle, then the swing through
// the wind.
struct TackManoeuvre {
    Tack tack;
    bool swinging = false;
};

using ManoeuvreUnderWay = std::variant<std::monostate, CloseHauledApproach, TackManoeuvre, Gybe>;

enum class HelmCommand {
    HeadingStep,     // +1 -1 +10 -10 of the autopilot
    SteerToWaypoint, // one turn towards the waypoint ("RALLIER")
    Tack,
    Gybe,
    CloseHauled,     // "Venir au meilleur près"
    Tiller,          // the tiller bar
    SetMode,         // AUTO, STDBY, NAV
    PauseOrResume,
};

class Helm {
public:
    HelmMode mode = HelmMode::Auto;
    ManoeuvreUnderWay manoeuvre;
    Autopilot autopilot;
    Tiller tiller;
    TurnStep turn;
    Skipper skipper; // steers in route mode

    bool manoeuvring() const { return !std::holds_alternative<std::monostate>(manoeuvre); }
    bool tacking() const { return std::holds_alternative<TackManoeuvre>(manoeuvre); }
    bool gybing() const { return std::holds_alternative<Gybe>(manoeuvre); }
    // Coming to the best close-hauled angle, alone or as the first part of a tack.
    bool approaching() const {
        if (const auto* t = std::get_if<TackManoeuvre>(&manoeuvre)) return !t->swinging;
        return std::holds_alternative<CloseHauledApproach>(manoeuvre);
    }
    // The autopilot holds a heading of its own (AUTO or NAV, no manoeuvre).
    bool autopilotSteady() const { return mode != HelmMode::Standby && !manoeuvring(); }
    void endManoeuvre() { manoeuvre = std::monostate{}; }

    // Whether a command acts now. `currentTurning`: the alternating current
    // is turning, for its 13 seconds no manoeuvre starts and the run does not pause.
    bool allows(HelmCommand command, RunPhase phase, bool currentTurning) const;
};

} // namespace veltrim
