/*
 * Builds one burst: each selected row of the group, in table order, writes through a Burst that
 * passes finished sentences to emit when it is set.
 */
#include "nmea/generator.hpp"

namespace veltrim {

void NmeaGenerator::build(SentenceGroup group, const NavigationSnapshot& nav, const LocalTime& now, double utcOffsetHours) {
    Burst burst(nav, talkers, turns, now, utcOffsetHours, [this](const std::string& s) {
        if (emit) emit(s);
    });
    for (const SentenceRow* row : BurstRows(group))
        if (selected[row - kSentenceTable.data()]) row->build(burst);
}

} // namespace veltrim
