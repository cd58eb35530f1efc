// Scenario scripts: the commands a user gives in the window, each at a
// simulated time, in a plain text file that a sailor can write by hand.
//
//   # Une petite régate
//   0:00     SIMULER
//   0:30     VIRER
//   1:30     VENT 14 220          # force en nœuds, direction d'où il vient
//   2:00     EMPANNER
//   5:00     FIN
//
// A line is a time, then one command and its values; `#` starts a comment.
// Times are seconds from the start of the run: "90", "1:30", "0:01:30", with
// decimals allowed on the seconds ("12.5"); they never go back. Keywords are
// case-insensitive. The commands:
//
//   SIMULER  PAUSE  REPRISE  FIN
//   AUTO  STDBY  NAV (the plotter steers)  +1  -1  +10  -10  BARRE 0..30 (15 = barre droite)
//   VIRER  EMPANNER  MEILLEUR-PRES
//   CAP degrés          VENT nœuds degrés         COURANT nœuds degrés [CONSTANT|ALTERNE]
//   POSITION dd mm.mm N|S ddd mm.mm E|W
//   WAYPOINT nom dd mm.mm N|S ddd mm.mm E|W
//   POLAIRE 50..100     PHRASES TOUTES|AUCUNE|+XXX|-XXX …     TALKERS EC|GP SD|II DM|II WI|II
//   VARIATIONS AUCUNE|VENT|TOUTES   (nothing varies; the wind's speed and direction; those and the heading)
//   ROUTE fichier.gpx   SUIVANT   PRECEDENT      (a route, its next or previous waypoint)
//   ARRIVEE milles      (the arrival circle's radius)
//   COULOIR milles      (route mode: how far either side of a leg she beats or runs before she tacks or gybes)
//   RALLIER             (the autopilot turns to the heading that makes good the waypoint)
//   CIBLE mmsi champs…  CIBLE-MODIF mmsi champs…  CIBLE-RETIRE mmsi   (AIS traffic, see target_edit.hpp)
//
// Instruments that fail (faults.hpp), each fault lasting until its FIN line:
//   PANNE GPS PERTE                 the receiver loses its fix (RMC V, GGA 0, GSA 1)
//   PANNE GPS DEGRADE               satellites lost one every 20 s down to four, HDOP rising
//   PANNE GPS SAUT mètres [s]       the position off by that much for s seconds (5), then back
//   PANNE SONDEUR PERTE [s]         no bottom (empty depth fields) for s seconds (10), then silence
//   PANNE VENT|LOCH|COMPAS|TEMPERATURE PERTE   MWV status V; VHW speed empty; HDG/HDM/HDT, MTW silent
//   PANNE instrument FIGE           the reading holds the value it had (GPS, SONDEUR, VENT, LOCH, COMPAS, TEMPERATURE)
//   PANNE instrument DERIVE taux    the reading drifts by taux a minute (degrees, knots, metres, °C; not the GPS)
//   PANNE instrument FIN            the instrument works again;  PANNE TOUT FIN  every one
//   BRUIT grandeur écart-type       VENT-ANGLE (°), VENT-FORCE (nœuds), CAP (°), LOCH (nœuds),
//                                   SONDEUR (m), POSITION (m); BRUIT AUCUN takes it all away
//   BRUIT GRAINE n                  the noise starts again from the seed n (as --seed)
//
// What the line does to the sentences, for a receiver's parser:
//   LIGNE SOMMES % | COUPEES % | PARASITES %   that share of sentences with a wrong checksum,
//                                   cut short, or after a line of garbage bytes
//   LIGNE SILENCE talker secondes   that talker (GP, SD…) sends nothing for that long
//   LIGNE RETARD secondes           sentences held back, then sent late in one burst
//   LIGNE FIN                       a clean line again
//
// The entries (CAP, VENT, COURANT, POSITION) are typed into the window's
// fields; during a run they take effect at once, as if SIMULER were pressed
// again, and while paused at REPRISE.
#pragma once

#include "engine/route.hpp"
#include "session/target_edit.hpp"
#include "session/variations.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrim {

enum class ScenarioAction {
    Start,
    Pause,
    Resume,
    End,
    Auto,
    Standby,
    Nav,
    FollowRoute, // SUIVRE: the skipper sails the route (route mode)
    HeadingStep,  // value[0]: +1, -1, +10 or -10
    Tiller,       // value[0]: track bar position 0..30
    Tack,
    Gybe,
    BestCloseHauled,
    Heading,      // value[0]: degrees
    Wind,         // value[0]: knots, value[1]: direction it comes from
    Current,      // value[0]: knots, value[1]: direction it flows to; word: "", CONSTANT, ALTERNE
    Position,     // value[0]: latitude, value[1]: longitude, signed decimal degrees;
                  // words: the six texts as written (degrees, minutes, hemisphere, twice)
    Waypoint,     // words: the name, then the six texts; values as Position
    PolarPercent, // value[0]: 50..100
    Variations,   // word: AUCUNE, VENT or TOUTES
    Sentences,    // words: TOUTES, AUCUNE, +XXX, -XXX
    Talkers,      // words: the four talker codes
    TargetAdd,    // target: a new target (or one replaced whole) from its fields
    TargetAmend,  // target: the fields to change
    TargetRemove, // target: the MMSI
    ArrivalCircle, // value[0]: NM
    Corridor,     // value[0]: NM either side of a leg, for beating and running
    SteerToWaypoint,
    Route,        // route: read from the GPX file named (beside the script when relative)
    NextWaypoint,
    PreviousWaypoint,
    Fault,        // words: the instrument (or TOUT), the fault or FIN; values: its value, its seconds
    Noise,        // words: the quantity, AUCUN or GRAINE; values: the deviation or the seed
    Line,         // words: SOMMES, COUPEES, PARASITES, SILENCE (and the talker), RETARD or FIN; values
};

struct ScenarioCommand {
    std::int64_t atMs = 0; // simulated milliseconds from the start of the run
    int line = 0;
    ScenarioAction action = ScenarioAction::Start;
    std::vector<double> values;
    std::vector<std::string> words;
    TargetEdit target; // CIBLE, CIBLE-MODIF, CIBLE-RETIRE
    Route route;       // ROUTE
};

struct Scenario {
    std::string fileName;
    std::vector<ScenarioCommand> commands;
    std::optional<std::int64_t> endMs; // the FIN line, when there is one
};

// Reads a script. On error returns nothing and sets `error` to a French
// message naming the file, the line and what was expected.
std::optional<Scenario> ParseScenario(std::string_view text, const std::string& fileName,
                                      std::string& error);
// A file of at most `kMaxScenarioBytes`, in UTF-8, Windows-1252 or UTF-16
// with its mark; what is not a regular file is refused unopened.
std::optional<Scenario> LoadScenario(const std::string& path, std::string& error);
inline constexpr std::size_t kMaxScenarioBytes = 4u << 20;

// "51 04.14 N" or "001 23.08 W" as three words: signed decimal degrees.
std::optional<double> ScenarioCoordinate(const std::string& degrees, const std::string& minutes,
                                         const std::string& hemisphere, bool latitude);

// The word of a VARIATIONS line as read (AUCUNE, VENT, TOUTES).
Variations ScenarioVariations(const std::string& word);

// How the wind and the heading vary when the run starts: `before`, changed by
// the VARIATIONS lines of time 0. `laterChanges`: whether lines after the
// start change them again.
VariationChoice VariationsAtStart(const Scenario& sc, VariationChoice before, bool* laterChanges = nullptr);

} // namespace veltrim
