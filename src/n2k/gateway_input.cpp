/*
 * Turns lines from gateway clients into messages. GatewayReader keeps one LineAssembler per client
 * and reads each complete line. A line starting with 'A' and a digit is read as Actisense ASCII;
 * any other line is read as a Yacht Devices RAW frame and turned into a Message by MessageOfFrame.
 * Both parsers accept only exact shapes and return nothing on any deviation. The reader counts the
 * lines read and refused.
 */
#include "n2k/gateway_input.hpp"

#include <vector>

namespace veltrim::n2k {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A number of 1 to `maxDigits` hex digits, nothing else.
std::optional<std::uint32_t> hexNumber(std::string_view s, std::size_t maxDigits) {
    // Empty or overlong input is refused, which also keeps eight digits within 32 bits.
    if (s.empty() || s.size() > maxDigits) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s) {
        const int d = hexValue(c);
        if (d < 0) return std::nullopt;
        v = v << 4 | std::uint32_t(d);
    }
    return v;
}

// Splits on spaces and tabs; runs of them, and blanks at either end, yield no empty words.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) out.push_back(line.substr(start, at - start));
    }
    return out;
}

// "hh:mm:ss.mmm", or "hhmmss.mmm" without `colons`.
bool timeOfDay(std::string_view s, bool colons) {
    const std::string_view shape = colons ? "dd:dd:dd.ddd" : "dddddd.ddd";
    if (s.size() != shape.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (shape[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != shape[i]) return false;
    return true;
}

} // namespace

std::optional<CanFrame> ParseYachtDevicesRawLine(std::string_view line) {
    std::vector<std::string_view> w = words(line);
    std::size_t at = 0;
    // A colon in the first word marks the timed form: the second word must then be R or T, and the
    // identifier is the third word.
    if (!w.empty() && w[0].find(':') != std::string_view::npos) {
        if (!timeOfDay(w[0], true) || w.size() < 2 || (w[1] != "R" && w[1] != "T")) return std::nullopt;
        at = 2;
    }
    // At most eight data bytes are accepted; an identifier with no bytes gives a frame of length
    // zero.
    if (at >= w.size() || w.size() - at - 1 > 8) return std::nullopt;
    const auto id = hexNumber(w[at], 8);
    // The identifier must fit in 29 bits.
    if (!id || *id > 0x1FFFFFFF) return std::nullopt;
    CanFrame f;
    f.id = *id;
    for (std::size_t i = at + 1; i < w.size(); ++i) {
        // Each byte must be exactly two hex digits.
        const auto b = w[i].size() == 2 ? hexNumber(w[i], 2) : std::nullopt;
        if (!b) return std::nullopt;
        f.data[f.length++] = std::uint8_t(*b);
    }
    return f;
}

std::optional<Message> ParseActisenseAsciiLine(std::string_view line) {
    const std::vector<std::string_view> w = words(line);
    // The first word must be 'A' followed by hhmmss.mmm; the hex payload word is optional.
    if (w.size() < 3 || w.size() > 4 || w[0].size() < 2 || w[0][0] != 'A' || !timeOfDay(w[0].substr(1), false))
        return std::nullopt;
    const auto sdp = w[1].size() == 5 ? hexNumber(w[1], 5) : std::nullopt;
    const auto pgn = w[2].size() == 5 ? hexNumber(w[2], 5) : std::nullopt;
    if (!sdp || !pgn || *pgn > 0x3FFFF) return std::nullopt;
    const std::string_view hex = w.size() == 4 ? w[3] : std::string_view();
    // An odd hex length, or more than the 223 bytes of a fast packet, is refused.
    if (hex.size() % 2 || hex.size() / 2 > kFastPacketMaxBytes) return std::nullopt;
    Message m;
    // The five-digit field packs the source in bits 12..19, the destination in bits 4..11 and the
    // priority in bits 0..2: FF236 gives source 0xFF, destination 0x23, priority 6.
    m.source = std::uint8_t(*sdp >> 12);
    m.destination = std::uint8_t(*sdp >> 4);
    m.priority = int(*sdp & 7);
    m.pgn = *pgn;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const auto b = hexNumber(hex.substr(i, 2), 2);
        if (!b) return std::nullopt;
        m.data.push_back(std::uint8_t(*b));
    }
    return m;
}

Message MessageOfFrame(const CanFrame& f) {
    Message m;
    m.priority = int(f.id >> 26 & 7);
    m.source = std::uint8_t(f.id & 0xFF);
    std::uint32_t pgn = f.id >> 8 & 0x3FFFF;
    // This reverses CanId: for an addressed PGN the low byte is the destination and is cleared
    // from the PGN; otherwise the destination stays 255.
    if ((pgn >> 8 & 0xFF) < 240) {
        m.destination = std::uint8_t(pgn & 0xFF);
        pgn &= 0x3FF00;
    }
    m.pgn = pgn;
    // A length above eight is capped at eight.
    m.data.assign(f.data.begin(), f.data.begin() + std::min<int>(f.length, 8));
    return m;
}

void GatewayReader::feed(int client, std::string_view bytes, const std::function<void(const Message&)>& message) {
    // The assembler's second callback counts each line it refuses.
    assemblers_[client].feed(
        bytes, [&](std::string_view text) { line(text, message); }, [&] { ++refused_; });
}

void GatewayReader::line(std::string_view text, const std::function<void(const Message&)>& message) {
    std::optional<Message> m;
    // A line starting with 'A' and a digit is read only as Actisense; every other line is read
    // only as RAW.
    if (text.size() > 1 && text[0] == 'A' && text[1] >= '0' && text[1] <= '9')
        m = ParseActisenseAsciiLine(text);
    else if (const auto frame = ParseYachtDevicesRawLine(text))
        m = MessageOfFrame(*frame);
    if (!m) {
        ++refused_;
        return;
    }
    ++read_;
    message(*m);
}

} // namespace veltrim::n2k
