// The PGNs the simulated instruments put on the NMEA 2000 bus, one row each:
// the PGN, its priority and the interval a real device sends it at, the
// function that writes its fields and whether it needs the fast-packet
// protocol. The fields follow the layouts, resolutions and reserved values of
// canboat's public PGN database; each builder names the fields it writes in
// the database's words, so that a test can lay them side by side.
#pragma once

#include "engine/clock.hpp"
#include "n2k/field_writer.hpp"
#include "nmea/ais_reporter.hpp"
#include "nmea/constellation.hpp"
#include "nmea/navigation_snapshot.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace veltrim::n2k {

// Who we are on the bus (PGN 60928, the ISO NAME, and 126996).
struct Device {
    std::uint32_t uniqueNumber = 0x5E17; // 21 bits
    // Manufacturer codes above 2044 are not given out: 2046 is the code that
    // home-built devices use.
    int manufacturerCode = 2046;
    int deviceClass = 60;     // navigation
    int deviceFunction = 175; // integrated navigation system
    int industryGroup = 4;    // marine
    std::string model = "VeltrimNMEA", softwareVersion, modelVersion = "simulateur", serialCode = "0001";
};

// Who steers, as the autopilot tells the bus: by hand (the tiller, the
// autopilot on standby), holding a heading (AUTO), or following the track to
// the waypoint (NAV, and the route sailed).
enum class SteeringMode { Hand, Heading, Track };

struct AutopilotState {
    SteeringMode mode = SteeringMode::Hand;
    double commandedHeading = NAN; // degrees true; not a number by hand
};

// The autopilot's limits: the rudder's stop either side, and the difference
// from the commanded heading past which its alarm sounds.
inline constexpr double kRudderLimitDegrees = 35;
inline constexpr double kOffHeadingLimitDegrees = 20;

// What one PGN is written from: the state of the moment and what the sender
// keeps between messages.
struct Inputs {
    const NavigationSnapshot& nav;
    LocalTime utc;               // the instant of the message
    const Constellation& sky;    // the satellites seen now
    const Device& device;
    int sid = 0;                 // ties the PGNs of one instant together (0..252)
    double rateOfTurn = 0;       // degrees a minute, positive to starboard
    double logMetres = 0;        // through the water since the log was reset
    double tripMetres = 0;       // since the run started
    std::int64_t second = 0;     // seconds of the run: long lists go out a part each second
    const AisReport* ais = nullptr; // the AIS message being carried, for the AIS PGNs
    AutopilotState autopilot;
    std::uint32_t requestedPgn = 0; // the PGN an ISO request asked for, for its acknowledgement

    double headingTrue() const { return double(nav.courseThroughWater) - nav.leewayAngle; }
};

using PgnBuilder = void (*)(const Inputs&, FieldWriter&);

// When a row goes out: at its interval; at its interval while a route is
// sailed; or when an AIS station reports, for the messages the row answers.
enum class Occasion { Interval, WhileRouteSet, AisReport };

struct PgnRow {
    std::uint32_t pgn;
    const char* name; // canboat's id of the PGN: a row per kind of message
    int priority;
    int intervalMs;   // how often a real device sends it; 0 for AIS, sent as the station reports
    PgnBuilder build;
    bool fastPacket;
    Occasion occasion = Occasion::Interval;
    bool (*answers)(const AisReport&) = nullptr; // the AIS messages an AIS row carries
};

// A route is being sailed and every point has its ID.
bool RouteSet(const NavigationSnapshot& nav);

inline constexpr int kPgnCount = 26;
extern const std::array<PgnRow, kPgnCount> kPgnTable;

// The PGNs of the table once each (the two winds share one), in its order,
// with what each says in French for the window's list.
struct PgnChoice {
    std::uint32_t pgn;
    const char* description;
};
const std::vector<PgnChoice>& PgnChoices();

// The ISO acknowledgement: NAK to a request addressed to us for a PGN we do
// not answer. Sent when asked, so not in the table.
extern const PgnRow kIsoAcknowledgementRow;
// What a device asks of others: the PGN it wants, three bytes.
inline constexpr std::uint32_t kIsoRequest = 59904;

// The source address we claim on the bus.
inline constexpr std::uint8_t kSourceAddress = 35;

} // namespace veltrim::n2k
