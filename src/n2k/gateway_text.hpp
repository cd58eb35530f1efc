// The text lines of the common NMEA 2000 gateways, one CAN frame or one
// message a line, as plotters and Signal K read them from TCP or UDP:
//   Yacht Devices RAW   "17:33:21.107 R 09F80123 41 9F 26 1E 10 6C 05 01"
//                       time of day, R (received from the bus), the 29-bit
//                       identifier in 8 hex digits, the frame's bytes
//   Actisense N2K ASCII "A173321.107 23FF2 1F801 419F261E106C0501"
//                       A and the time of day, source, destination and
//                       priority in five hex digits, the PGN in five, then the
//                       whole message (fast packets reassembled) in hex
// Times are UTC.
#pragma once

#include "engine/clock.hpp"
#include "n2k/can_frame.hpp"

#include <string>

namespace veltrim::n2k {

enum class GatewayFormat { YachtDevicesRaw, ActisenseAscii };

std::string YachtDevicesRawLine(const LocalTime& utc, const CanFrame& frame);
std::string ActisenseAsciiLine(const LocalTime& utc, const Message& message);

} // namespace veltrim::n2k
