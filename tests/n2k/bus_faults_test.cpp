// Instruments without data on the NMEA 2000 bus: a silent instrument's PGNs
// stop, the receiver without a fix says so in 129029, a sounder without a
// bottom sends its depth as not available.
#include "n2k/bus_sender.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace veltrim::n2k {
namespace {

struct Heard {
    std::map<std::uint32_t, int> count;
    std::map<std::uint32_t, std::vector<std::uint8_t>> last;
};

// Five seconds of the bus for a state.
Heard fiveSeconds(const InstrumentsNoData& no) {
    NavigationSnapshot nav;
    nav.currentPosition.set("", 50.5, -1.25);
    nav.waterDepth = 14;
    nav.boatSpeed = 6;
    nav.noData = no;
    BusSender bus;
    Heard h;
    bus.onMessage = [&](const Message& m, const PgnRow&, const LocalTime&) {
        ++h.count[m.pgn];
        h.last[m.pgn] = m.data;
    };
    for (std::int64_t t = 0; t < 5000; t += 50) bus.advance(t, nav, {2026, 6, 1, 10, 0, int(t / 1000), int(t % 1000)});
    return h;
}

TEST(BusFaults, SilentInstrumentsStopTheirPgns) {
    struct Case {
        const char* name;
        InstrumentsNoData no;
        std::set<std::uint32_t> stopped;
    };
    const auto with = [](auto set) {
        InstrumentsNoData n;
        set(n);
        return n;
    };
    const Case cases[] = {
        {"fix", with([](auto& n) { n.fix = true; }), {129025, 129026, 129539, 129283, 129284}},
        {"sounder", with([](auto& n) { n.sounder = true; }), {128267}},
        {"wind", with([](auto& n) { n.wind = true; }), {130306}},
        {"log", with([](auto& n) { n.speedLog = true; }), {128259}},
        {"compass", with([](auto& n) { n.compass = true; }), {127250, 127251}},
        {"temperature", with([](auto& n) { n.temperature = true; }), {130312}},
    };
    const Heard healthy = fiveSeconds({});
    for (const Case& c : cases) {
        const Heard h = fiveSeconds(c.no);
        for (const auto& [pgn, n] : healthy.count) {
            if (c.stopped.count(pgn)) EXPECT_EQ(h.count.count(pgn), 0u) << c.name << " " << pgn;
            else EXPECT_EQ(h.count.count(pgn) ? h.count.at(pgn) : 0, n) << c.name << " " << pgn;
        }
    }
}

TEST(BusFaults, NoFixAndNoBottomSayNotAvailable) {
    InstrumentsNoData no;
    no.fix = true;
    no.bottom = true;
    const Heard healthy = fiveSeconds({}), faulty = fiveSeconds(no);
    // 129029: SID, date (2), time (4), latitude (8), longitude (8), altitude
    // (8), then the GNSS type in the low nibble and the method in the high one.
    const auto& fix = healthy.last.at(129029);
    const auto& none = faulty.last.at(129029);
    EXPECT_EQ(fix[31] >> 4, 1) << "GNSS fix";
    EXPECT_EQ(none[31] >> 4, 0) << "no GNSS";
    for (int i = 7; i < 15; ++i) EXPECT_EQ(none[i], i == 14 ? 0x7F : 0xFF) << "latitude not available, byte " << i;
    EXPECT_EQ(none[33], 0) << "no satellite used";
    // 128267: SID, depth (4 bytes, all ones: not available).
    const auto& depth = faulty.last.at(128267);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(depth[i], 0xFF);
    EXPECT_NE(healthy.last.at(128267)[1], 0xFF);
}

} // namespace
} // namespace veltrim::n2k
