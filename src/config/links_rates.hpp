// Texts of the serial rates and the network defaults, as configurations hold them.
#pragma once

#include <array>

namespace veltrim {

inline constexpr std::array<const char*, 12> kSerialRateTexts = {
    "150", "300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400"};
inline const char* const kDefaultIpAddressText = "192.168.137.1";
inline const char* const kDefaultPortText = "10110";

} // namespace veltrim
