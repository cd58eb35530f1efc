// The sentences the generator can send, one row each: its code, the burst it
// goes out in, the function that builds it, its key in the settings file, the
// line the selection dialog shows for it. The rows are in the order of the
// selection list; within a burst the sentences go out in `turn` order.
#pragma once

#include "engine/clock.hpp"
#include "nmea/constellation.hpp"
#include "nmea/navigation_snapshot.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace veltrim {

// One burst of sentences a second, the three in turn.
enum class SentenceGroup { DepthHeadingWind = 1, Position = 2, WaypointSpeed = 3 };

// The two letters that open each family's sentences.
struct Talkers {
    std::string position = "GP", depth = "SD", speed = "DM", weather = "WI";
};

// What lasts from one burst to the next.
struct BurstTurns {
    int ggaCycle = 0;       // GGA goes out in every fourth position burst
    std::size_t wpl = 0;    // the route waypoint the next WPL describes
    std::size_t rte = 0;    // the RTE sentence of the route sent next
};

// Everything the sentences of one burst are built from.
class Burst {
public:
    Burst(const NavigationSnapshot& nav, const Talkers& talkers, BurstTurns& turns, const LocalTime& local,
          double utcOffsetHours, std::function<void(const std::string&)> send);

    const NavigationSnapshot& nav;
    const Talkers& talkers;
    BurstTurns& turns;
    double utcOffsetHours;
    std::string utcTime;  // hhmmss.ss
    std::string utcDay;   // ddmmyy
    LocalTime utcDate;    // the calendar date that goes with utcTime
    LocalTime utcInstant; // the UTC instant of the burst
    // The waypoint's and the leg origin's IDs, as chosen with the waypoint.
    const std::string& waypointId;
    const std::string& originId;

    void send(const std::string& sentence) const { send_(sentence); }
    // One sky for GSV, GSA and GGA, worked out on first use.
    const Constellation& sky();

    double headingTrue() const { return double(nav.courseThroughWater) - nav.leewayAngle; }
    double headingMagnetic() const { return headingTrue() - nav.magneticDeclination; }
    double depthBelowTransducer() const { return double(nav.waterDepth) - nav.transducerOffset; }
    double crossTrackDistance() const;
    std::string steerTo() const { return nav.crossTrackError > 0 ? "L" : "R"; }

private:
    std::function<void(const std::string&)> send_;
    std::optional<Constellation> sky_;
};

using SentenceBuilder = void (*)(Burst&);

struct SentenceRow {
    const char* code;
    SentenceGroup group;
    int turn; // place in its burst
    SentenceBuilder build;
    const char* settingsKey; // [NMEA] key; GGA has none: it always goes
    const char* description; // the selection dialog's line
    bool obsolete;           // marked with "*" in the dialog
};

inline constexpr int kSentenceCount = 29;
extern const std::array<SentenceRow, kSentenceCount> kSentenceTable;

int SentenceIndex(const std::string& code); // -1 when unknown
// The rows of a burst in sending order.
const std::vector<const SentenceRow*>& BurstRows(SentenceGroup group);

} // namespace veltrim
