// The three builders of NMEA sentences. Each reads a navigation snapshot,
// fills the record of every selected sentence of its group, frames it and
// hands it to the emission in a fixed order.
#pragma once

#include "engine/clock.hpp"
#include "nmea/navigation_snapshot.hpp"
#include "nmea/sentence_records.hpp"

#include <functional>
#include <string>

namespace veltrim {

class NmeaGenerator {
public:
    SentenceRecords rec;
    std::string positionTalker = "GP", depthTalker = "SD", speedTalker = "DM",
                weatherTalker = "WI";
    int ggaCycleCount = 0; // GGA goes out in every fourth position pass
    std::string utcTimeText, sentenceDateText;

    // Receives every finished sentence, in building order.
    std::function<void(const std::string&)> emit;

    // DPT DBS DBT DBK HDG HDM HDT MWV MWD
    void BuildDepthHeadingWind(const NavigationSnapshot& nav, const LocalTime& now, double tuOffsetHours);
    // GSV (4) GGA GLL RMC GSA VTG ZDA
    void BuildPosition(const NavigationSnapshot& nav, const LocalTime& now, double tuOffsetHours);
    // VHW RMB APB XTE MTW BWR ZTG WCV WNC RTE WPL VWR BWC
    void BuildWaypointSpeed(const NavigationSnapshot& nav, const LocalTime& now, double tuOffsetHours);

private:
    void times(const LocalTime& now, double tuOffsetHours, bool withDate);
    void send(const std::string& s) {
        if (emit) emit(s);
    }
    LocalTime utcDate_; // the calendar date that goes with utcTimeText
    LocalTime utcNow_;  // the UTC instant of the sentences being built
    std::size_t wplTurn_ = 0; // the route waypoint the next WPL describes
    std::size_t rteTurn_ = 0; // the RTE sentence of the route sent next
};

} // namespace veltrim
