// CAN identifiers, fast packets and the gateways' lines, against frames
// worked out by hand.
#include "n2k/bus_sender.hpp"
#include "n2k/can_frame.hpp"
#include "n2k/gateway_text.hpp"

#include <gtest/gtest.h>

#include <map>

namespace veltrim::n2k {
namespace {

TEST(CanId, BroadcastAndAddressedPgns) {
    struct Case {
        int priority;
        std::uint32_t pgn;
        std::uint8_t source, destination;
        std::uint32_t id;
    } cases[] = {
        {2, 129025, 35, 255, 0x09F80123}, // PDU2: the destination is not in the identifier
        {3, 129029, 0x23, 7, 0x0DF80523},
        {6, 60928, 35, 255, 0x18EEFF23}, // PDU1: the destination in the low byte
        {6, 60928, 35, 12, 0x18EE0C23},
        {7, 126208, 1, 40, 0x1DED2801},
    };
    for (const Case& c : cases) EXPECT_EQ(CanId(c.priority, c.pgn, c.source, c.destination), c.id) << c.pgn;
}

TEST(FastPacket, FramesCarryTheLengthTheCounterAndThePadding) {
    Message m;
    m.pgn = 129029;
    m.priority = 3;
    m.source = 35;
    for (int i = 0; i < 43; ++i) m.data.push_back(std::uint8_t(i + 1));
    std::vector<CanFrame> frames;
    FastPacketFrames(m, 5, frames);
    ASSERT_EQ(frames.size(), 7u); // 6 bytes, then 7 a frame: 6 + 5 * 7 = 41 < 43
    std::vector<std::uint8_t> joined;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].id, 0x0DF80523u);
        EXPECT_EQ(frames[i].length, 8);
        EXPECT_EQ(frames[i].data[0], (5 << 5) | int(i)) << i;
        const std::size_t from = i == 0 ? 2 : 1;
        if (i == 0) {
            EXPECT_EQ(frames[0].data[1], 43);
        }
        joined.insert(joined.end(), frames[i].data.begin() + long(from), frames[i].data.end());
    }
    ASSERT_EQ(joined.size(), 6u + 6 * 7);
    EXPECT_TRUE(std::equal(m.data.begin(), m.data.end(), joined.begin()));
    for (std::size_t i = 43; i < joined.size(); ++i) EXPECT_EQ(joined[i], 0xFF) << "padding";
    // Exactly six bytes fit the first frame alone.
    m.data.resize(6);
    frames.clear();
    FastPacketFrames(m, 0, frames);
    EXPECT_EQ(frames.size(), 1u);
}

TEST(GatewayText, LinesOfBothGateways) {
    const LocalTime utc{2026, 6, 1, 7, 3, 9, 45};
    CanFrame f;
    f.id = 0x09F80123;
    f.length = 8;
    f.data = {0x41, 0x9F, 0x26, 0x1E, 0x10, 0x6C, 0x05, 0x01};
    EXPECT_EQ(YachtDevicesRawLine(utc, f), "07:03:09.045 R 09F80123 41 9F 26 1E 10 6C 05 01");
    Message m;
    m.pgn = 129025;
    m.priority = 2;
    m.source = 35;
    m.data = {0x41, 0x9F, 0x26, 0x1E, 0x10, 0x6C, 0x05, 0x01};
    EXPECT_EQ(ActisenseAsciiLine(utc, m), "A070309.045 23FF2 1F801 419F261E106C0501");
    m.pgn = 60928;
    m.priority = 6;
    m.destination = 12;
    m.data = {0xAB};
    EXPECT_EQ(ActisenseAsciiLine(utc, m), "A070309.045 230C6 0EE00 AB");
}

// Each fast-packet PGN counts its own messages, 0 to 7 and round again;
// single frames and the other format have no counter.
TEST(GatewayLines, SequenceNumbersPerPgn) {
    GatewayLines yd(GatewayFormat::YachtDevicesRaw);
    const LocalTime utc{};
    std::vector<std::string> lines;
    auto keep = [&](const std::string& l) { lines.push_back(l); };
    Message a, b;
    a.pgn = 129029;
    a.data.assign(20, 0);
    b.pgn = 129540;
    b.data.assign(10, 0);
    std::vector<int> seenA, seenB;
    for (int i = 0; i < 10; ++i) {
        lines.clear();
        yd.write(a, true, utc, keep);
        ASSERT_EQ(lines.size(), 3u);
        seenA.push_back(std::stoi(lines[0].substr(24, 2), nullptr, 16) >> 5);
        lines.clear();
        if (i % 2 == 0) {
            yd.write(b, true, utc, keep);
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(std::stoi(lines[1].substr(24, 2), nullptr, 16) & 0x1F, 1);
            seenB.push_back(std::stoi(lines[0].substr(24, 2), nullptr, 16) >> 5);
        }
    }
    EXPECT_EQ(seenA, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
    EXPECT_EQ(seenB, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Each PGN at its own interval, the first of all at once; the route's only
// while a route is sailed; the AIS PGNs never on their own (only as the
// stations report).
TEST(BusSender, EachPgnAtItsInterval) {
    std::vector<Position> points(2);
    const std::vector<std::string> ids = {"A", "B"};
    for (bool route : {false, true}) {
        SCOPED_TRACE(route ? "with a route" : "without a route");
        BusSender s;
        std::map<std::string, int> count;
        s.onMessage = [&](const Message& m, const PgnRow& row, const LocalTime&) {
            EXPECT_EQ(m.pgn, row.pgn);
            EXPECT_EQ(m.source, kSourceAddress);
            ++count[std::to_string(row.pgn) + row.name + std::to_string(row.intervalMs)];
        };
        NavigationSnapshot nav;
        if (route) nav.routePoints = &points, nav.routeIds = &ids;
        for (std::int64_t ms = 0; ms < 10000; ms += 100) s.advance(ms, nav, AddMilliseconds({}, ms));
        for (const PgnRow& row : kPgnTable) {
            const int n = count[std::to_string(row.pgn) + row.name + std::to_string(row.intervalMs)];
            if (row.occasion == Occasion::AisReport || (row.occasion == Occasion::WhileRouteSet && !route))
                EXPECT_EQ(n, 0) << row.pgn;
            else
                EXPECT_EQ(n, (9999 / row.intervalMs + 1) * (row.pgn == 130306 ? 2 : 1))
                    << row.pgn << " " << row.intervalMs;
        }
    }
}

// A PGN kept quiet is sent neither at its interval nor for an AIS report,
// the others as before; asked for, it is still answered.
TEST(BusSender, SilencedPgnsStayQuiet) {
    BusSender s({}, {127250, 60928, 129038});
    std::map<std::uint32_t, int> count;
    s.onMessage = [&](const Message& m, const PgnRow&, const LocalTime&) { ++count[m.pgn]; };
    for (std::int64_t ms = 0; ms < 3000; ms += 100) s.advance(ms, NavigationSnapshot{}, AddMilliseconds({}, ms));
    const AisTarget ship;
    s.sendAis(AisReport{ship, 1, 0, 'A', 0, false}, {});
    s.sendAis(AisReport{ship, 18, 0, 'A', 0, false}, {});
    EXPECT_EQ(count[127250], 0);
    EXPECT_EQ(count[60928], 0);
    EXPECT_EQ(count[129038], 0);
    EXPECT_EQ(count[129039], 1);
    EXPECT_EQ(count[129025], 30);
    EXPECT_EQ(count[127237], 12);
    Message ask;
    ask.pgn = kIsoRequest;
    ask.source = 9;
    ask.destination = kSourceAddress;
    ask.data = {0x00, 0xEE, 0x00};
    EXPECT_EQ(s.hear(ask, {}), BusSender::Heard::Answered);
    EXPECT_EQ(count[60928], 1);
}

} // namespace
} // namespace veltrim::n2k
