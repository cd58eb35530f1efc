// NMEA 2000 messages on CAN: the 29-bit identifier, single frames and the
// fast-packet protocol that carries up to 223 bytes over several frames.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace veltrim::n2k {

inline constexpr std::uint8_t kBroadcast = 255;

// One PGN as its sender puts it on the bus, whole.
struct Message {
    std::uint32_t pgn = 0;
    int priority = 7;
    std::uint8_t source = 0, destination = kBroadcast;
    std::vector<std::uint8_t> data;
};

struct CanFrame {
    std::uint32_t id = 0; // 29 bits
    std::uint8_t length = 0;
    std::array<std::uint8_t, 8> data{};
};

// Priority in bits 26-28, the PGN in bits 8-25, the source in bits 0-7. A
// PGN whose PDU format byte is under 240 is addressed: its low byte carries
// the destination instead.
std::uint32_t CanId(int priority, std::uint32_t pgn, std::uint8_t source, std::uint8_t destination);

// A message of eight bytes or less in one frame (padded with 0xFF to eight).
CanFrame SingleFrame(const Message& m);

// A fast packet: the first frame holds the sequence number (top three bits),
// frame counter 0 and the total length, then six bytes; each next frame its
// counter and seven bytes; the last is padded with 0xFF. `sequence` is 0..7,
// counted per PGN by the sender so that a receiver tells two messages apart.
// Appends the frames to `out`.
void FastPacketFrames(const Message& m, int sequence, std::vector<CanFrame>& out);

inline constexpr std::size_t kFastPacketMaxBytes = 223;

} // namespace veltrim::n2k
