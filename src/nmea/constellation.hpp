// The GPS satellites the simulated receiver sees, one constellation for GSV,
// GSA and GGA: what GSV lists is in view, what GSA uses is among them, GGA
// counts the same satellites and all three give the same dilutions.
//
// The model: thirty satellites on circular orbits of 26,560 km radius,
// inclined 55 degrees, five in each of six planes 60 degrees apart, going
// round in half a sidereal day as GPS satellites do while the Earth turns
// beneath them. They are seen from a fixed place, the
// default start in the Strait of Dover: nine to twelve above the horizon,
// six to ten of them above the 10 degree mask, spread round every quarter of
// the sky. It is no ephemeris, but the sky moves as a real one does, slowly.
//
// The dilutions come from the geometry of the satellites used, computed from
// the whole degrees that GSV prints, so a receiver working them out again
// from GSV finds the figures of GSA and GGA.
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
    std::vector<SatelliteInView> inView; // highest first, twelve at most
    int used = 0;
    // Rounded to tenths, as GSA and GGA print them; 99.9 when the satellites
    // used fix nothing (fewer than four, or all in one plane).
    double pdop = 0, hdop = 0, vdop = 0;
};

struct Dilutions {
    double pdop = 0, hdop = 0, vdop = 0;
    bool valid = false;
};

// Position, horizontal and vertical dilutions of precision of the satellites
// marked used, unweighted least squares on east, north, up and the receiver's
// clock. Not rounded; invalid when the geometry fixes nothing.
Dilutions DilutionsOf(const std::vector<SatelliteInView>& satellites);

// The elevation under which a satellite is listed but not used in the fix.
constexpr int kElevationMask = 10;

// The sky at a given UTC instant.
Constellation SkyAt(const LocalTime& utc);

// A receiver that loses `lost` of the satellites it used, the lowest first
// (never below four), its signals weaker: the dilutions rise.
Constellation Degraded(Constellation sky, int lost);

} // namespace veltrim
