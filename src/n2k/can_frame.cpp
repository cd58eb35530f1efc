/*
 * Puts messages onto CAN. CanId builds the 29-bit identifier, SingleFrame fits up to eight bytes
 * in one frame, and FastPacketFrames splits longer payloads using frame counters and a sequence
 * number kept by the caller.
 */
#include "n2k/can_frame.hpp"

#include <algorithm>

namespace veltrim::n2k {

std::uint32_t CanId(int priority, std::uint32_t pgn, std::uint8_t source, std::uint8_t destination) {
    const std::uint32_t pduFormat = (pgn >> 8) & 0xFF;
    std::uint32_t pgnBits = pgn & 0x3FFFF;
    // For an addressed PGN the destination replaces the low byte: PGN 0xEA00 to 0x23 gives 0xEA23,
    // while PGN 0x1F805 (format 0xF8) keeps its low byte.
    if (pduFormat < 240) pgnBits = (pgnBits & 0x3FF00) | destination;
    return (std::uint32_t(priority & 7) << 26) | (pgnBits << 8) | source;
}

CanFrame SingleFrame(const Message& m) {
    CanFrame f;
    f.id = CanId(m.priority, m.pgn, m.source, m.destination);
    f.length = 8;
    f.data.fill(0xFF);
    // Any bytes beyond eight are dropped.
    std::copy_n(m.data.begin(), std::min<std::size_t>(m.data.size(), 8), f.data.begin());
    return f;
}

void FastPacketFrames(const Message& m, int sequence, std::vector<CanFrame>& out) {
    const std::uint32_t id = CanId(m.priority, m.pgn, m.source, m.destination);
    const std::size_t size = std::min(m.data.size(), kFastPacketMaxBytes);
    std::size_t at = 0;
    // The counter == 0 test forces one frame even for an empty payload; 223 bytes take 32 frames
    // (6 + 31 × 7 = 223), and the last counter, 31, still fits the five counter bits.
    for (int counter = 0; counter == 0 || at < size; ++counter) {
        CanFrame f;
        f.id = id;
        f.length = 8;
        f.data.fill(0xFF);
        f.data[0] = std::uint8_t(((sequence & 7) << 5) | (counter & 0x1F));
        std::size_t slot = 1;
        if (counter == 0) f.data[slot++] = std::uint8_t(size);
        while (slot < 8 && at < size) f.data[slot++] = m.data[at++];
        out.push_back(f);
    }
}

} // namespace veltrim::n2k
