// When AIS stations speak, second by simulated second.
#include "nmea/ais_reporter.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace veltrim;

namespace {

AisTarget station(std::uint32_t mmsi, AisClass c, float speed, float rot = 0, int status = kStatusUnderWayEngine) {
    AisTarget t;
    t.mmsi = mmsi;
    t.name = "T" + std::to_string(mmsi);
    t.aisClass = c;
    t.speed = speed;
    t.rateOfTurn = rot;
    t.navigationStatus = status;
    t.position.lat = 47;
    t.position.lon = 357;
    return t;
}

// The message type of a sentence's payload (first six bits), and its MMSI.
int messageType(const std::string& s) {
    std::size_t p = 0;
    for (int commas = 0; commas < 5; ++commas) p = s.find(',', p) + 1;
    const int v = s[p] - 48;
    return v > 40 ? v - 8 : v;
}
// Bits 38-39 of a type 24: 0 for part A, 1 for part B (the 7th payload character).
int typeTwentyFourPart(const std::string& s) {
    std::size_t p = 0;
    for (int commas = 0; commas < 5; ++commas) p = s.find(',', p) + 1;
    int v = s[p + 6] - 48;
    if (v > 40) v -= 8;
    return (v >> 2) & 3;
}
bool firstFragment(const std::string& s) { return s.substr(7, 4) == "1,1," || s.substr(7, 4) == "2,1,"; }

struct Recorder {
    std::vector<std::pair<std::int64_t, std::string>> sentences;
    std::int64_t now = 0;
    AisReporter::Emit emit() {
        return [this](const std::string& s) { sentences.emplace_back(now, s); };
    }
    // Seconds at which messages of `type` started.
    std::vector<std::int64_t> times(int type) const {
        std::vector<std::int64_t> t;
        for (const auto& [ms, s] : sentences)
            if (firstFragment(s) && messageType(s) == type) t.push_back(ms / 1000);
        return t;
    }
};

void runFor(AisReporter& r, Recorder& rec, const std::vector<AisTarget>& targets, int seconds, int from = 0) {
    for (int s = from; s < from + seconds; ++s) {
        rec.now = s * 1000LL;
        r.report(targets, rec.now, s % 60, rec.emit());
    }
}

} // namespace

TEST(AisReporter, IntervalsByClassSpeedAndTurn) {
    struct Case {
        AisTarget t;
        int ms;
    } cases[] = {
        {station(1, AisClass::A, 0.5, 0, kStatusAtAnchor), 180000},
        {station(1, AisClass::A, 4, 0, kStatusMoored), 10000}, // moving: no longer at rest
        {station(1, AisClass::A, 0), 10000},
        {station(1, AisClass::A, 14), 10000},
        {station(1, AisClass::A, 14, 5), 3333},
        {station(1, AisClass::A, 14.1f), 6000},
        {station(1, AisClass::A, 20, -3), 2000},
        {station(1, AisClass::A, 23.5f), 2000},
        {station(1, AisClass::B, 2), 180000},
        {station(1, AisClass::B, 6), 30000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionReportIntervalMs(c.t), c.ms)
            << (c.t.aisClass == AisClass::A ? "A " : "B ") << c.t.speed << " kn, " << c.t.rateOfTurn << "°/min";
}

TEST(AisReporter, ScheduleOverTenMinutes) {
    AisReporter r;
    Recorder rec;
    const std::vector<AisTarget> targets = {station(1, AisClass::A, 12), station(2, AisClass::A, 12, 10),
                                            station(3, AisClass::B, 6)};
    runFor(r, rec, targets, 600);
    // Class A at 12 kn every 10 s, from the first second.
    std::vector<std::int64_t> typeOne = rec.times(1);
    EXPECT_EQ(typeOne.front(), 0);
    // Station 1: 60 reports, station 2 (turning): 3 1/3 s on average: 180.
    EXPECT_EQ(typeOne.size(), 60u + 180u);
    // Class B every 30 s: 20 reports; static data of all three at 0 and 360 s.
    EXPECT_EQ(rec.times(18), std::vector<std::int64_t>({0,   30,  60,  90,  120, 150, 180, 210, 240, 270,
                                                        300, 330, 360, 390, 420, 450, 480, 510, 540, 570}));
    EXPECT_EQ(rec.times(5), std::vector<std::int64_t>({0, 0, 360, 360}));
    EXPECT_EQ(rec.times(24), std::vector<std::int64_t>({0, 0, 360, 360})); // parts A and B

    // Channels alternate message by message; both fragments of a type 5 share
    // theirs, and part B of a type 24 goes on the channel of its part A.
    char previous = 0;
    for (const auto& [ms, s] : rec.sentences) {
        const char channel = s[s.find(",A,") != std::string::npos ? s.find(",A,") + 1 : s.find(",B,") + 1];
        const bool follows = !firstFragment(s) || (messageType(s) == 24 && typeTwentyFourPart(s) == 1);
        if (previous) {
            if (follows) {
                EXPECT_EQ(channel, previous) << s;
            } else {
                EXPECT_NE(channel, previous) << s;
            }
        }
        previous = channel;
    }
}

TEST(AisReporter, SequentialIdsOfTwoSentenceMessages) {
    AisReporter r;
    Recorder rec;
    std::vector<AisTarget> many;
    for (std::uint32_t i = 1; i <= 12; ++i) many.push_back(station(i, AisClass::A, 5));
    runFor(r, rec, many, 1);
    std::vector<char> ids;
    for (const auto& [ms, s] : rec.sentences)
        if (s.substr(7, 4) == "2,1,") ids.push_back(s[11]);
    EXPECT_EQ(std::string(ids.begin(), ids.end()), "012345678901");
}

TEST(AisReporter, NewChangedAndRemovedTargets) {
    AisReporter r;
    Recorder rec;
    std::vector<AisTarget> targets = {station(1, AisClass::A, 12)};
    runFor(r, rec, targets, 5);
    // A target arriving at 5 s speaks at once; a change at 7 s is told at once as a type 3.
    targets.push_back(station(2, AisClass::A, 12));
    runFor(r, rec, targets, 2, 5);
    r.changed(1);
    runFor(r, rec, targets, 5, 7);
    EXPECT_EQ(rec.times(1), std::vector<std::int64_t>({0, 5}));
    EXPECT_EQ(rec.times(3), std::vector<std::int64_t>({7}));
    // After the change the schedule counts from it: next report at 17 s.
    rec.sentences.clear();
    runFor(r, rec, targets, 6, 12);
    EXPECT_EQ(rec.times(1), std::vector<std::int64_t>({15, 17}));
    // Removed, then back: a stranger again, it reports at once.
    rec.sentences.clear();
    runFor(r, rec, {targets[1]}, 1, 18);
    runFor(r, rec, targets, 1, 19);
    EXPECT_EQ(rec.times(1), std::vector<std::int64_t>({19}));
    EXPECT_EQ(rec.times(5), std::vector<std::int64_t>({19}));
}

TEST(AisReporter, OwnShipAsAivdo) {
    AisReporter r;
    Recorder rec;
    AisTarget own = station(227000001, AisClass::B, 6);
    for (int s = 0; s < 61; ++s) {
        rec.now = s * 1000LL;
        r.reportOwn(own, rec.now, s, rec.emit());
    }
    ASSERT_FALSE(rec.sentences.empty());
    for (const auto& [ms, s] : rec.sentences) EXPECT_EQ(s.substr(0, 7), "!AIVDO,") << s;
    EXPECT_EQ(rec.times(18), std::vector<std::int64_t>({0, 30, 60}));
    EXPECT_EQ(rec.times(24), std::vector<std::int64_t>({0, 0}));
}
