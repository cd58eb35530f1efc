// What other devices write to us: gateway lines read back into frames and
// messages (and refused when they are not lines of either form), and the ISO
// requests the bus sender answers.
#include "n2k/bus_sender.hpp"
#include "n2k/gateway_input.hpp"

#include <gtest/gtest.h>

namespace veltrim::n2k {
namespace {

struct LineCase {
    const char* line;
    bool read;
    std::uint32_t pgn = 0;
    int source = 0, destination = 0, priority = 0;
    std::vector<std::uint8_t> data = {};
};

// Every line goes through the reader: the ones read give their message, the
// others are counted as refused.
TEST(GatewayReader, ReadsBothFormsAndRefusesTheRest) {
    const LineCase cases[] = {
        {"18EA2301 00 EE 00", true, 59904, 1, 35, 6, {0x00, 0xEE, 0x00}},
        {"17:33:21.107 T 18EAFF02 14 F0 01", true, 59904, 2, 255, 6, {0x14, 0xF0, 0x01}},
        {"17:33:21.107 R 09F80123 41 9F 26 1E 10 6C 05 01", true, 129025, 35, 255, 2,
         {0x41, 0x9F, 0x26, 0x1E, 0x10, 0x6C, 0x05, 0x01}},
        {"  18ea2301\t00 ee 00  ", true, 59904, 1, 35, 6, {0x00, 0xEE, 0x00}}, // lower case, tabs
        {"1DED2801", true, 126208, 1, 40, 7, {}},                                // no byte at all
        {"A173321.107 03236 0EA00 01F801", true, 59904, 3, 35, 6, {0x01, 0xF8, 0x01}},
        {"A173321.107 23FF2 1F801 419F261E106C0501", true, 129025, 35, 255, 2,
         {0x41, 0x9F, 0x26, 0x1E, 0x10, 0x6C, 0x05, 0x01}},
        {"bonjour", false},
        {"18EA23 ZZ", false},
        {"17:33:21.107 X 18EA2301 00 EE 00", false},   // neither R nor T
        {"17:33 T 18EA2301 00 EE 00", false},          // half a time
        {"17:33:21.107 T", false},                     // no identifier
        {"18EA2301 00 EE 00 00 00 00 00 00 00", false}, // nine bytes
        {"18EA2301 0 EE 00", false},                   // a byte of one digit
        {"18EA2301 000 EE", false},
        {"3FFFFFFFF 00", false},                       // more than 29 bits
        {"20000000 00", false},
        {"A173321.107 03236 0EA00 01F80", false},      // half a byte
        {"A173321.107 0323 0EA00 01F801", false},
        {"A17:33 03236 0EA00 01F801", false},
        {"A173321.107 03236 4EA00 01F801", false},     // past 18 bits
        {"A173321.107 03236 0EA00 01F801 00", false},
    };
    GatewayReader reader;
    std::uint64_t read = 0, refused = 0;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<Message> got;
        reader.feed(1, std::string(c.line) + "\r\n", [&](const Message& m) { got.push_back(m); });
        (c.read ? read : refused) += 1;
        EXPECT_EQ(reader.linesRead(), read);
        EXPECT_EQ(reader.linesRefused(), refused);
        ASSERT_EQ(got.size(), c.read ? 1u : 0u);
        if (!c.read) continue;
        EXPECT_EQ(got[0].pgn, c.pgn);
        EXPECT_EQ(got[0].source, c.source);
        EXPECT_EQ(got[0].destination, c.destination);
        EXPECT_EQ(got[0].priority, c.priority);
        EXPECT_EQ(got[0].data, c.data);
    }
}

// Lines cut anywhere, from two clients at once, one sending without end.
TEST(GatewayReader, LinesCutAcrossReadsAndClients) {
    GatewayReader reader;
    std::vector<int> sources;
    auto keep = [&](const Message& m) { sources.push_back(m.source); };
    reader.feed(1, "18EA23", keep);
    reader.feed(2, "18EA2302 00 E", keep);
    reader.feed(1, "01 00 EE 00\n17:33:21.1", keep);
    reader.feed(2, std::string(5000, '7'), keep); // never ends its line
    reader.feed(2, "\r\n18EA2302 00 EE 00\r", keep);
    reader.forget(1); // gone: its half line with it, or this would end it as a request from 03
    reader.feed(1, "07 T 18EA2303 00 EE 00\n", keep);
    EXPECT_EQ(sources, (std::vector<int>{1, 2}));
    EXPECT_EQ(reader.linesRefused(), 2u); // the endless line, and the half after the client came back
}

Message request(std::uint32_t pgn, std::uint8_t from, std::uint8_t to, int bytes = 3) {
    Message m;
    m.pgn = kIsoRequest;
    m.priority = 6;
    m.source = from;
    m.destination = to;
    for (int i = 0; i < bytes; ++i) m.data.push_back(std::uint8_t(pgn >> (8 * i)));
    return m;
}

// Who gets what for each request: the answer's PGN and destination, or none.
TEST(BusSender, AnswersIsoRequests) {
    struct Case {
        const char* what;
        Message asked;
        BusSender::Heard heard;
        std::uint32_t answerPgn; // 0: no answer
        std::uint8_t answerTo;
    } cases[] = {
        {"claim, to us", request(60928, 7, kSourceAddress), BusSender::Heard::Answered, 60928, 7},
        {"claim, to all", request(60928, 7, kBroadcast), BusSender::Heard::Answered, 60928, kBroadcast},
        {"product, to us", request(126996, 9, kSourceAddress), BusSender::Heard::Answered, 126996, 9},
        {"product, to all", request(126996, 9, kBroadcast), BusSender::Heard::Answered, 126996, kBroadcast},
        {"position, to us", request(129025, 9, kSourceAddress), BusSender::Heard::Refused, 59392, 9},
        {"position, to all", request(129025, 9, kBroadcast), BusSender::Heard::NotForUs, 0, 0},
        {"claim, to another", request(60928, 7, 12), BusSender::Heard::NotForUs, 0, 0},
        {"two bytes", request(60928, 7, kSourceAddress, 2), BusSender::Heard::TooShort, 0, 0},
        {"not a request", [] {
             Message m = request(60928, 7, kSourceAddress);
             m.pgn = 59392;
             return m;
         }(), BusSender::Heard::NotARequest, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BusSender s;
        std::vector<Message> sent;
        s.onMessage = [&](const Message& m, const PgnRow& row, const LocalTime&) {
            EXPECT_EQ(m.pgn, row.pgn);
            sent.push_back(m);
        };
        EXPECT_EQ(s.hear(c.asked, {}), c.heard);
        ASSERT_EQ(sent.size(), c.answerPgn ? 1u : 0u);
        if (!c.answerPgn) continue;
        EXPECT_EQ(sent[0].pgn, c.answerPgn);
        EXPECT_EQ(sent[0].destination, c.answerTo);
        EXPECT_EQ(sent[0].source, kSourceAddress);
        if (c.answerPgn == 59392) {
            // NAK, no group function, reserved, the PGN asked for.
            EXPECT_EQ(sent[0].data, (std::vector<std::uint8_t>{1, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0xF8, 0x01}));
        }
    }
}

} // namespace
} // namespace veltrim::n2k
