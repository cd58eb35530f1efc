// The GPS satellites the simulated receiver sees, one constellation for GSV,
// GSA and GGA: what GSV lists is in view, what GSA uses is among them, GGA
// counts the same satellites and all three give the same dilutions.
//
// The model of the passes: sixteen satellites, each rising, culminating and
// setting once per orbit of 11 h 58 min (half a sidereal day), visible for
// 45 % of it. Over a pass the elevation follows a half sine up to the
// satellite's own culmination (25 to 85 degrees) and the azimuth turns
// steadily from its rising bearing to its setting bearing. The phases are
// spread so that seven or so are in view at any time, never fewer than five
// above 10 degrees. It is no ephemeris, but a receiver's sky view moves.
#pragma once

#include "engine/clock.hpp"

#include <vector>

namespace veltrim {

struct SatelliteInView {
    int prn = 0;
    int elevation = 0; // degrees above the horizon
    int azimuth = 0;   // degrees true
    int snr = 0;       // dB-Hz
    bool used = false; // in the fix: 10 degrees up or more
};

struct Constellation {
    std::vector<SatelliteInView> inView; // highest first
    int used = 0;
    double pdop = 0, hdop = 0, vdop = 0;
};

// The sky at a given UTC instant.
Constellation SkyAt(const LocalTime& utc);

} // namespace veltrim
