#include "n2k/gateway_text.hpp"

#include <cstdio>

namespace veltrim::n2k {

namespace {

const char kHex[] = "0123456789ABCDEF";

void appendHex(std::string& s, std::uint8_t byte) {
    s += kHex[byte >> 4];
    s += kHex[byte & 15];
}

} // namespace

std::string YachtDevicesRawLine(const LocalTime& utc, const CanFrame& frame) {
    char head[32];
    std::snprintf(head, sizeof head, "%02d:%02d:%02d.%03d R %08X", utc.hour, utc.minute, utc.second,
                  utc.millisecond, unsigned(frame.id & 0x1FFFFFFF));
    std::string s(head);
    s.reserve(s.size() + 3 * frame.length);
    for (int i = 0; i < frame.length; ++i) {
        s += ' ';
        appendHex(s, frame.data[i]);
    }
    return s;
}

std::string ActisenseAsciiLine(const LocalTime& utc, const Message& m) {
    char head[40];
    const unsigned sdp = (unsigned(m.source) << 12) | (unsigned(m.destination) << 4) | unsigned(m.priority & 7);
    std::snprintf(head, sizeof head, "A%02d%02d%02d.%03d %05X %05X ", utc.hour, utc.minute, utc.second,
                  utc.millisecond, sdp, unsigned(m.pgn & 0x3FFFF));
    std::string s(head);
    s.reserve(s.size() + 2 * m.data.size());
    for (std::uint8_t b : m.data) appendHex(s, b);
    return s;
}

} // namespace veltrim::n2k
