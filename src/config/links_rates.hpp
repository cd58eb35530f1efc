// The serial ports and rates offered, their texts as configurations hold
// them, and the network defaults.
#pragma once

#include <array>

namespace veltrim {

inline constexpr int kComPorts = 12; // COM1..COM12
inline constexpr std::array<int, 12> kBaudRates = {150,  300,   600,   1200,  2400,   4800,
                                                   9600, 19200, 38400, 57600, 115200, 230400};
inline constexpr std::array<const char*, 12> kSerialRateTexts = {
    "150", "300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400"};
inline const char* const kDefaultIpAddressText = "192.168.137.1";
inline const char* const kDefaultPortText = "10110";

} // namespace veltrim
