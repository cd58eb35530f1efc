#include "nmea/ais_encoder.hpp"

#include "engine/angles.hpp"
#include "nmea/nmea_text.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace veltrim {

void AisBits::put(std::uint64_t value, int width) {
    if (width <= 0 || width > 64 || size_ + std::size_t(width) > kMaxBits) return;
    if (width < 64) value &= (std::uint64_t(1) << width) - 1;
    // As many bits as fit in the current byte, byte after byte.
    while (width > 0) {
        const int room = 8 - int(size_ & 7);
        const int n = width < room ? width : room;
        const unsigned chunk = unsigned(value >> (width - n)) & ((1u << n) - 1);
        bytes_[size_ >> 3] |= std::uint8_t(chunk << (room - n));
        size_ += std::size_t(n);
        width -= n;
    }
}

void AisBits::putSigned(std::int64_t value, int width) { put(static_cast<std::uint64_t>(value), width); }

void AisBits::putText(std::string_view text, int chars) {
    const std::string safe = AisText(text);
    for (int i = 0; i < chars; ++i) put(i < int(safe.size()) ? SixBitCode(safe[i]) : 0, 6);
}

std::string AisBits::armour(int& fill) const {
    fill = int((6 - size_ % 6) % 6);
    std::string out((size_ + 5) / 6, '0');
    // Bits past the end are zero already: the last character is filled with them.
    for (std::size_t c = 0, i = 0; c < out.size(); ++c, i += 6) {
        const std::size_t byte = i >> 3, shift = i & 7;
        const unsigned pair = (unsigned(bytes_[byte]) << 8) | (byte + 1 < bytes_.size() ? bytes_[byte + 1] : 0u);
        out[c] = ArmourChar(int((pair >> (10 - shift)) & 63u));
    }
    return out;
}

int SixBitCode(char c) {
    const int u = static_cast<unsigned char>(c);
    if (u >= 64 && u <= 95) return u - 64;
    if (u >= 32 && u <= 63) return u;
    return 63; // "?"
}

char ArmourChar(int v) { return char(v < 40 ? v + 48 : v + 56); }


std::string AisText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // One character for a whole UTF-8 sequence.
            char base = '?';
            if ((c == 0xC3) && i + 1 < text.size()) {
                const char letter = LatinLetter(static_cast<unsigned char>(text[i + 1]));
                if (letter) base = char(std::toupper(static_cast<unsigned char>(letter)));
            }
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
            out += base;
        } else if (c >= 'a' && c <= 'z') {
            out += char(c - 32);
        } else if (c >= 32 && c <= 95 && c != '@') {
            out += char(c);
        } else {
            out += '?';
        }
    }
    return out;
}

int AisRateOfTurn(double rot) {
    if (!std::isfinite(rot) || rot == 0) return 0;
    const double v = std::min(126.0, std::nearbyint(4.733 * std::sqrt(std::fabs(rot))));
    return int(rot < 0 ? -v : v);
}

namespace {

// Longitude -180..180 east and latitude in 1/10000 minute.
std::int64_t longitudeField(double lon) { return std::llrint(Fold180(lon) * 600000); }
std::int64_t latitudeField(double lat) { return std::llrint(std::clamp(lat, -90.0, 90.0) * 600000); }
// Tenths of a knot; 1022 stands for 102.2 knots or more.
std::uint64_t speedField(double knots) {
    if (!std::isfinite(knots) || knots < 0) return 1023; // not available
    return std::uint64_t(std::min(1022.0, std::nearbyint(knots * 10)));
}
// Tenths of a degree, 0..3599.
std::uint64_t courseField(double degrees) {
    if (!std::isfinite(degrees)) return 3600; // not available
    long c = std::lrint(degrees * 10) % 3600;
    return std::uint64_t(c < 0 ? c + 3600 : c);
}
std::uint64_t clampField(double v, int maximum) {
    if (!std::isfinite(v) || v < 0) return 0;
    return std::uint64_t(std::min<double>(maximum, std::nearbyint(v)));
}

void putDimensions(AisBits& b, const AisTarget& t) {
    b.put(clampField(t.toBow, 511), 9);
    b.put(clampField(t.toStern, 511), 9);
    b.put(clampField(t.toPort, 63), 6);
    b.put(clampField(t.toStarboard, 63), 6);
}

} // namespace

// Type 1, 2, 3: the common navigation block, 168 bits.
AisBits PositionReportA(const AisTarget& t, int messageType, int utcSecond) {
    AisBits b;
    b.put(messageType, 6);
    b.put(0, 2); // repeat indicator
    b.put(t.mmsi, 30);
    b.put(std::clamp(t.navigationStatus, 0, 15), 4);
    b.putSigned(AisRateOfTurn(t.rateOfTurn), 8);
    b.put(speedField(t.speed), 10);
    b.put(1, 1); // position accuracy: better than 10 m
    b.putSigned(longitudeField(t.position.lon), 28);
    b.putSigned(latitudeField(t.position.lat), 27);
    b.put(courseField(t.course), 12);
    b.put(t.heading(), 9);
    b.put(std::clamp(utcSecond, 0, 63), 6);
    b.put(0, 2);  // manoeuvre indicator: not available
    b.put(0, 3);  // spare
    b.put(0, 1);  // RAIM
    b.put(0, 19); // radio status
    return b;
}

// Type 5: static and voyage data, 424 bits (two sentences).
AisBits StaticVoyageData(const AisTarget& t) {
    AisBits b;
    b.put(5, 6);
    b.put(0, 2);
    b.put(t.mmsi, 30);
    b.put(0, 2);  // AIS version
    b.put(0, 30); // IMO number: none
    b.putText(t.callSign, 7);
    b.putText(t.name, 20);
    b.put(clampField(t.shipType, 255), 8);
    putDimensions(b, t);
    b.put(1, 4);  // position fixing device: GPS
    b.put(0, 4);  // ETA month, day, hour, minute: not available
    b.put(0, 5);
    b.put(24, 5);
    b.put(60, 6);
    b.put(clampField(double(t.draught) * 10, 255), 8);
    b.putText(t.destination, 20);
    b.put(0, 1); // DTE: data terminal ready
    b.put(0, 1); // spare
    return b;
}

// Type 18: class B position report, 168 bits.
AisBits PositionReportB(const AisTarget& t, int utcSecond) {
    AisBits b;
    b.put(18, 6);
    b.put(0, 2);
    b.put(t.mmsi, 30);
    b.put(0, 8); // regional reserved
    b.put(speedField(t.speed), 10);
    b.put(1, 1);
    b.putSigned(longitudeField(t.position.lon), 28);
    b.putSigned(latitudeField(t.position.lat), 27);
    b.put(courseField(t.course), 12);
    b.put(t.heading(), 9);
    b.put(std::clamp(utcSecond, 0, 63), 6);
    b.put(0, 2); // regional reserved
    b.put(1, 1); // carrier-sense unit
    b.put(0, 1); // no display
    b.put(0, 1); // no DSC
    b.put(1, 1); // whole marine band
    b.put(0, 1); // no channel management by message 22
    b.put(0, 1); // autonomous mode
    b.put(0, 1); // RAIM
    b.put(0, 20);
    return b;
}

// Type 24: class B static data, part A (the name) or part B, 168 bits each.
AisBits StaticDataB(const AisTarget& t, int part) {
    AisBits b;
    b.put(24, 6);
    b.put(0, 2);
    b.put(t.mmsi, 30);
    b.put(part, 2);
    if (part == 0) {
        b.putText(t.name, 20);
        b.put(0, 8);
        return b;
    }
    b.put(clampField(t.shipType, 255), 8);
    b.putText("VLT", 3); // vendor
    b.put(0, 4);          // unit model
    b.put(0, 20);         // serial number
    b.putText(t.callSign, 7);
    putDimensions(b, t);
    b.put(0, 6);
    return b;
}

std::vector<std::string> AisSentences(const AisBits& message, char channel, int sequence, bool own) {
    constexpr std::size_t kMaxPayload = 60;
    int fill = 0;
    const std::string payload = message.armour(fill);
    // At most 17 fragments of 60 characters: 1024 bits.
    const std::size_t count = std::max<std::size_t>(1, (payload.size() + kMaxPayload - 1) / kMaxPayload);
    std::vector<std::string> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = FrameSentence("AI", own ? "VDO" : "VDM",
                               {std::to_string(count), std::to_string(i + 1),
                                count > 1 ? std::string(1, char('0' + sequence % 10)) : std::string(),
                                std::string(1, channel), payload.substr(i * kMaxPayload, kMaxPayload),
                                std::string(1, char('0' + (i + 1 == count ? fill : 0)))},
                               '!');
    return out;
}

} // namespace veltrim
