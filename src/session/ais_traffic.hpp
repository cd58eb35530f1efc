// The AIS traffic of a run: the targets, moved and heard once a simulated
// second with the boat, their sentences on the one emission path, and what
// the window shows of them (the "Trafic" list and the marks on the rose),
// worked out here so that the window only copies it.
#pragma once

#include "config/traffic_section.hpp"
#include "engine/clock.hpp"
#include "engine/traffic.hpp"
#include "nmea/ais_reporter.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veltrim {

class Run;
class NmeaModule;

// One line of the list. Texts as shown: range and CPA in NM with two
// decimals, bearing in whole degrees "045", TCPA "mm:ss" ("--" when the
// ships draw apart).
struct TrafficRow {
    std::uint32_t mmsi = 0;
    std::string name, range, bearing, cpa, tcpa;
    bool danger = false;
    Approach approach;
};

// A target on the rose: where it lies from the boat and where it heads.
struct RoseMark {
    double bearing = 0; // true
    double range = 0;   // fraction of the rose's range, 0..1
    double course = 0;  // true
    bool danger = false;
};

// The entries of the "Trafic" dialog for one target, as typed: positions
// as "47 06.50 N" and "002 20.00 W", numbers with "." or ",".
struct TrafficEntries {
    std::string mmsi, name, callSign, aisClass = "A", shipType = "0", latitude, longitude, course = "0",
                                      speed = "0", rateOfTurn = "0";
};
TrafficEntries EntriesOf(const AisTarget& target);
// The entries onto `base` (a target being changed keeps its route and
// dimensions); unset with a French message naming the entry that is wrong.
std::optional<AisTarget> TargetFromEntries(const TrafficEntries& entries, const AisTarget& base, std::string& error);

// Column titles of the list.
inline const char* const kTrafficColumns[] = {"Nom", "Distance (MN)", "Relèvement", "CPA (MN)", "TCPA"};

class AisTraffic {
public:
    AisTraffic(Run& sim, NmeaModule& nmea, const Clock& clock);

    Traffic traffic;
    TrafficSettings settings;

    // The boat's simulated second: the targets step, due reports go out.
    void SimulatedSecond(std::int64_t simulatedMs);
    // Hears every AIS message as its sentences go out (the NMEA 2000 outputs
    // send the same reports on the same schedule).
    void onReport(std::function<void(const AisReport&)> listener) { reporter_.onReport = std::move(listener); }

    // Edits from the dialog, a scenario or a configuration. A changed target
    // reports at once.
    // False when the target is new and there are already kMaxTrafficTargets.
    bool put(const AisTarget& target);
    bool remove(std::uint32_t mmsi);
    void Apply(const TrafficSetup& setup); // replaces targets and settings
    TrafficSetup Setup() const;

    // The own ship as its transponder would describe it.
    AisTarget OwnShip() const;
    // Sorted by range, nearest first.
    std::vector<TrafficRow> Rows() const;
    // Targets within the rose's range.
    std::vector<RoseMark> Marks() const;

private:
    int utcSecond() const;
    Run& sim_;
    NmeaModule& nmea_;
    const Clock& clock_;
    AisReporter reporter_;
};

} // namespace veltrim
