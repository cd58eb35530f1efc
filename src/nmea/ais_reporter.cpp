/*
 * Decides, on each call with a simulated time, which AIS messages each station sends, and hands
 * their sentences to an emit callback. report runs every target through reportOne with that
 * target's Station record, and reportOwn uses a separate record for the own ship. send frames each
 * message, alternates the channel, advances the sequential ID and tells onReport.
 */
#include "nmea/ais_reporter.hpp"

#include "nmea/ais_encoder.hpp"

namespace veltrim {

int PositionReportIntervalMs(const AisTarget& t) {
    const double v = t.speed;
    // Class B is decided on speed alone, before the navigation status is looked at; a class A ship
    // at 18 kn that is not turning gets 6000 ms.
    if (t.aisClass == AisClass::B) return v <= 2 ? 180000 : 30000;
    if ((t.navigationStatus == kStatusAtAnchor || t.navigationStatus == kStatusMoored) && v <= 3) return 180000;
    if (v <= 14) return t.turning() ? 3333 : 10000;
    if (v <= 23) return t.turning() ? 2000 : 6000;
    return 2000;
}

void AisReporter::send(const AisBits& bits, const AisReport& report, const Emit& emit, bool sameChannelNext) {
    // A 424-bit type 5 armours to 71 characters, which makes two sentences, while 360 bits exactly
    // fill one 60-character sentence, so only longer messages use up a sequential ID.
    const bool multi = bits.size() > 360;
    const char channel = channelB_ ? 'B' : 'A';
    for (const std::string& s : AisSentences(bits, channel, sequence_, report.own)) emit(s);
    // The channel in the report passed in is replaced by the channel actually used.
    if (onReport) onReport({report.target, report.messageType, report.part, channel, report.utcSecond, report.own});
    if (multi) sequence_ = (sequence_ + 1) % 10;
    if (!sameChannelNext) channelB_ = !channelB_;
}

void AisReporter::reportOne(const AisTarget& t, Station& s, std::int64_t now, int utcSecond, bool own,
                            const Emit& emit) {
    s.seen = true;
    const int interval = PositionReportIntervalMs(t);
    // Reports keep to their schedule (3 1/3 s stays 3 1/3 s on average);
    // a run that fell more than an interval behind starts again from now.
    if (!s.positionSent || s.changed || now >= s.lastPosition + interval) {
        const bool classA = t.aisClass == AisClass::A;
        const int type = classA ? (s.changed && s.positionSent ? 3 : 1) : 18;
        send(classA ? PositionReportA(t, type, utcSecond) : PositionReportB(t, utcSecond),
             {t, type, 0, 'A', utcSecond, own}, emit);
        // With a 10000 ms interval and lastPosition 0, a call at 10500 sets it to 10000, which
        // keeps the schedule; a call at 25000 is two intervals behind, so the schedule restarts at
        // 25000.
        if (!s.positionSent || s.changed || now >= s.lastPosition + 2 * interval)
            s.lastPosition = now;
        else
            s.lastPosition += interval;
        s.positionSent = true;
        s.changed = false;
    }
    if (!s.staticSent || now >= s.lastStatic + kStaticReportIntervalMs) {
        if (t.aisClass == AisClass::A) {
            send(StaticVoyageData(t), {t, 5, 0, 'A', utcSecond, own}, emit);
        } else {
            // Parts A and B as one pair on one channel: receivers (gpsd) join
            // them per channel.
            send(StaticDataB(t, 0), {t, 24, 0, 'A', utcSecond, own}, emit, true);
            send(StaticDataB(t, 1), {t, 24, 1, 'A', utcSecond, own}, emit);
        }
        s.lastStatic = now;
        s.staticSent = true;
    }
}

void AisReporter::report(const std::vector<AisTarget>& targets, std::int64_t now, int utcSecond, const Emit& emit) {
    for (auto& [mmsi, s] : stations_) s.seen = false;
    for (const AisTarget& t : targets) reportOne(t, stations_[t.mmsi], now, utcSecond, false, emit);
    // A target gone from the water is forgotten: back again, it reports at once.
    std::erase_if(stations_, [](const auto& entry) { return !entry.second.seen; });
}

void AisReporter::reportOwn(const AisTarget& own, std::int64_t now, int utcSecond, const Emit& emit) {
    reportOne(own, ownStation_, now, utcSecond, true, emit);
}

// An MMSI not yet known gets a fresh entry here, and the next report drops it unless that target
// is in the list.
void AisReporter::changed(std::uint32_t mmsi) { stations_[mmsi].changed = true; }

void AisReporter::reset() {
    stations_.clear();
    ownStation_ = Station{};
}

} // namespace veltrim
