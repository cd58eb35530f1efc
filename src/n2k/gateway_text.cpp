#include "n2k/gateway_text.hpp"

#include <cstring>


namespace veltrim::n2k {

namespace {

const char kHex[] = "0123456789ABCDEF";

// Written by hand rather than with snprintf: ten lines a tenth of a second.
char* twoDigits(char* p, int v) {
    *p++ = char('0' + v / 10 % 10);
    *p++ = char('0' + v % 10);
    return p;
}
char* hexDigits(char* p, std::uint32_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) *p++ = kHex[(v >> (4 * i)) & 15];
    return p;
}
// hh mm ss . mmm, with `separator` between the three numbers (none when 0).
char* timeOfDay(char* p, const LocalTime& t, char separator) {
    p = twoDigits(p, t.hour);
    if (separator) *p++ = separator;
    p = twoDigits(p, t.minute);
    if (separator) *p++ = separator;
    p = twoDigits(p, t.second);
    *p++ = '.';
    *p++ = char('0' + t.millisecond / 100 % 10);
    return twoDigits(p, t.millisecond % 100);
}

} // namespace

std::string YachtDevicesRawLine(const LocalTime& utc, const CanFrame& frame) {
    // The frames of a message, and the messages of a tick, share their time:
    // "hh:mm:ss.mmm R " is written once for them.
    constexpr int kPrefix = 15;
    thread_local int lastMs = -1;
    thread_local char prefix[kPrefix];
    const int ms = ((utc.hour * 60 + utc.minute) * 60 + utc.second) * 1000 + utc.millisecond;
    if (ms != lastMs) {
        char* q = timeOfDay(prefix, utc, ':');
        *q++ = ' ';
        *q++ = 'R';
        *q++ = ' ';
        lastMs = ms;
    }
    char line[64];
    std::memcpy(line, prefix, kPrefix);
    char* p = hexDigits(line + kPrefix, frame.id & 0x1FFFFFFF, 8);
    for (int i = 0; i < frame.length && i < 8; ++i) {
        *p++ = ' ';
        p = hexDigits(p, frame.data[i], 2);
    }
    return std::string(line, p);
}

std::string ActisenseAsciiLine(const LocalTime& utc, const Message& m) {
    std::string s(26 + 2 * m.data.size(), ' ');
    char* p = s.data();
    *p++ = 'A';
    p = timeOfDay(p, utc, 0);
    *p++ = ' ';
    const unsigned sdp = (unsigned(m.source) << 12) | (unsigned(m.destination) << 4) | unsigned(m.priority & 7);
    p = hexDigits(p, sdp, 5);
    *p++ = ' ';
    p = hexDigits(p, m.pgn & 0x3FFFF, 5);
    *p++ = ' ';
    for (std::uint8_t b : m.data) p = hexDigits(p, b, 2);
    s.resize(std::size_t(p - s.data()));
    return s;
}

} // namespace veltrim::n2k
