// AIS messages as a receiver hands them on: the radio message as a string of
// bits, armoured six bits to a character, in one or more !AIVDM (or !AIVDO,
// the own ship) sentences:
//
//   !AIVDM,2,1,3,A,55P5TL01VIaAL@7WKO@mBplU@<PDhh000000001S;AJ::4A80?4i@E53,0*3E
//          | | | | payload                                                    fill bits
//          | | | channel A or B
//          | | sequential message ID, empty for a single sentence
//          | fragment number, count of fragments
//
// Fields are big-endian two's complement, MSB first. Positions in 1/10000
// minute, speed in tenths of a knot, course in tenths of a degree, heading in
// whole degrees. Texts are six-bit characters "@A..Z[\]^_ !"#$%&'()*+,-./0..9:;<=>?",
// padded with "@".
#pragma once

#include "engine/traffic.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrim {

// A radio message built field by field.
class AisBits {
public:
    void put(std::uint64_t value, int width);      // the low `width` bits
    void putSigned(std::int64_t value, int width); // two's complement
    // `chars` six-bit characters: the text made AIS-safe, cut, then "@"-padded.
    void putText(std::string_view text, int chars);
    std::size_t size() const { return size_; }
    bool bit(std::size_t i) const { return (bytes_[i >> 3] >> (7 - (i & 7))) & 1u; }
    // Six bits to a character, the last one filled with zeros; `fill` tells how many.
    std::string armour(int& fill) const;

    // The longest message AIS has (five slots); longer input is dropped.
    static constexpr std::size_t kMaxBits = 1024;

private:
    std::array<std::uint8_t, kMaxBits / 8> bytes_{};
    std::size_t size_ = 0;
};

// A text as AIS carries it: lower case raised, accented Latin letters
// without their accent, "@" and everything else AIS cannot carry as "?".
std::string AisText(std::string_view text);
// The six-bit code of an AIS character (32..95), and the armour character of a value 0..63.
int SixBitCode(char c);
char ArmourChar(int value);

// Rate of turn in the AIS form: 4.733 √(degrees a minute), signed, at most ±126.
int AisRateOfTurn(double degreesPerMinute);

// The messages, as bits. `utcSecond` is the second of the position's time stamp.
AisBits PositionReportA(const AisTarget& t, int messageType, int utcSecond); // types 1, 2, 3
AisBits StaticVoyageData(const AisTarget& t);                                // type 5, 424 bits
AisBits PositionReportB(const AisTarget& t, int utcSecond);                  // type 18
AisBits StaticDataB(const AisTarget& t, int part);                           // type 24, part A (0) or B (1)

// The sentences of one message. `own` writes !AIVDO; `channel` is 'A' or 'B';
// `sequence` (0..9) numbers a message of several fragments. A fragment
// carries at most 60 payload characters, so that no sentence passes 82
// characters with its CR LF.
std::vector<std::string> AisSentences(const AisBits& message, char channel, int sequence, bool own = false);

} // namespace veltrim
