// The NMEA generator: which sentences of the table are selected, the talkers,
// and what lasts between bursts. Each burst builds its selected sentences in
// the table's order and hands each finished sentence on.
#pragma once

#include "engine/clock.hpp"
#include "nmea/navigation_snapshot.hpp"
#include "nmea/sentence_table.hpp"

#include <array>
#include <functional>
#include <string>

namespace veltrim {

class NmeaGenerator {
public:
    NmeaGenerator() { selected.fill(true); }

    Talkers talkers;
    // One flag a row of the sentence table: every sentence starts selected.
    std::array<bool, kSentenceCount> selected{};
    BurstTurns turns;

    // Receives every finished sentence, in building order.
    std::function<void(const std::string&)> emit;

    bool isSelected(const std::string& code) const { return selected[SentenceIndex(code)]; }
    void select(const std::string& code, bool on) { selected[SentenceIndex(code)] = on; }

    // Builds and sends the selected sentences of a burst.
    void build(SentenceGroup group, const NavigationSnapshot& nav, const LocalTime& now, double utcOffsetHours);
};

} // namespace veltrim
