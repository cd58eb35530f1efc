// When each AIS station speaks, in simulated time. Called once a simulated
// second with the targets where they are, the reporter hands out the
// sentences of every report that is due: position reports at the rate the
// AIS rules give for the station's class, speed and turn, and static data
// every six minutes. Channels A and B alternate from one message to the
// next (the two parts of a class B static report go as a pair on one); a
// message of two sentences carries a sequential ID 0..9.
#pragma once

#include "engine/traffic.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace veltrim {

class AisBits;

// Milliseconds between two position reports.
//   class A at anchor or moored, at most 3 kn: 3 min; up to 14 kn: 10 s
//   (3 1/3 s when turning); up to 23 kn: 6 s (2 s turning); faster: 2 s.
//   class B: 3 min at 2 kn or less, else 30 s.
int PositionReportIntervalMs(const AisTarget& t);
inline constexpr int kStaticReportIntervalMs = 6 * 60 * 1000;

// One message a station sent, for the listeners that carry AIS on other
// buses (NMEA 2000): the target as it was, the message type (1, 3, 5, 18,
// 24), the part of a type 24, the channel and the time stamp's second.
struct AisReport {
    const AisTarget& target;
    int messageType;
    int part; // type 24: 0 part A, 1 part B
    char channel;
    int utcSecond;
    bool own;
};

class AisReporter {
public:
    using Emit = std::function<void(const std::string&)>;

    // Hears each message as it goes out, in the order of its sentences.
    std::function<void(const AisReport&)> onReport;

    // The targets' reports due at simulated time `nowMs`. A target met for
    // the first time reports its position, then its static data, at once.
    void report(const std::vector<AisTarget>& targets, std::int64_t nowMs, int utcSecond, const Emit& emit);
    // The own ship as !AIVDO (a class B station), on the same rules.
    void reportOwn(const AisTarget& own, std::int64_t nowMs, int utcSecond, const Emit& emit);
    // The target's set values changed: it reports at its next call, a class
    // A station with a type 3 message.
    void changed(std::uint32_t mmsi);
    // Every station starts afresh (a new run).
    void reset();

private:
    struct Station {
        std::int64_t lastPosition = 0, lastStatic = 0;
        bool positionSent = false, staticSent = false, changed = false;
        bool seen = false;
    };
    void reportOne(const AisTarget& t, Station& s, std::int64_t nowMs, int utcSecond, bool own, const Emit& emit);
    void send(const AisBits& bits, const AisReport& report, const Emit& emit, bool sameChannelNext = false);

    std::unordered_map<std::uint32_t, Station> stations_;
    Station ownStation_;
    bool channelB_ = false;
    int sequence_ = 0;
};

} // namespace veltrim
