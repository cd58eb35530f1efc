#include "nmea/constellation.hpp"

#include "engine/angles.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace veltrim {

namespace {

constexpr double kOrbitSeconds = 43082; // half a sidereal day
constexpr double kVisibleFraction = 0.45;

struct Pass {
    int prn;
    double phase;       // where in its orbit the satellite is at time 0, 0..1
    double culmination; // highest elevation of its passes, degrees
    double riseAzimuth, setAzimuth;
};

// Phases a sixteenth of an orbit apart, culminations and bearings varied.
constexpr std::array<Pass, 16> kPasses = {{
    {1, 0.00, 76, 40, 250},  {2, 0.0625, 71, 300, 110}, {3, 0.125, 50, 200, 20},   {6, 0.1875, 33, 150, 330},
    {8, 0.25, 62, 10, 190},  {10, 0.3125, 28, 80, 260}, {12, 0.375, 84, 230, 60},  {14, 0.4375, 45, 330, 140},
    {17, 0.50, 67, 100, 280}, {19, 0.5625, 38, 270, 90}, {22, 0.625, 55, 20, 210},  {24, 0.6875, 80, 170, 350},
    {27, 0.75, 30, 60, 230}, {28, 0.8125, 72, 250, 70}, {30, 0.875, 41, 120, 300}, {32, 0.9375, 58, 310, 130},
}};

} // namespace

Constellation SkyAt(const LocalTime& utc) {
    const double t = double(DaysFromCivil(utc.year, utc.month, utc.day)) * 86400 + utc.hour * 3600.0 +
                     utc.minute * 60.0 + utc.second + utc.millisecond / 1000.0;
    Constellation c;
    for (const Pass& p : kPasses) {
        double orbit = std::fmod(t / kOrbitSeconds + p.phase, 1.0);
        if (orbit < 0) orbit += 1;
        const double u = orbit / kVisibleFraction; // 0 at rising, 1 at setting
        if (u >= 1) continue;
        SatelliteInView s;
        s.prn = p.prn;
        s.elevation = static_cast<int>(std::lround(p.culmination * std::sin(kPi * u)));
        if (s.elevation < 1) continue;
        double az = p.riseAzimuth + (p.setAzimuth - p.riseAzimuth) * u;
        s.azimuth = static_cast<int>(std::lround(std::fmod(az + 360, 360.0))) % 360;
        s.snr = 20 + static_cast<int>(std::lround(30 * std::sin(DegToRad(s.elevation))));
        s.used = s.elevation >= 10;
        c.inView.push_back(s);
    }
    std::sort(c.inView.begin(), c.inView.end(),
              [](const SatelliteInView& a, const SatelliteInView& b) { return a.elevation > b.elevation; });
    if (c.inView.size() > 12) c.inView.resize(12); // GSA has twelve places
    c.used = static_cast<int>(std::count_if(c.inView.begin(), c.inView.end(), [](auto& s) { return s.used; }));
    // Dilutions fall as more satellites are used: a plain rule, the same for GSA and GGA.
    const double n = std::max(c.used, 4);
    c.hdop = std::round((0.6 + 4.0 / n) * 10) / 10;
    c.vdop = std::round((0.9 + 5.0 / n) * 10) / 10;
    c.pdop = std::round(std::sqrt(c.hdop * c.hdop + c.vdop * c.vdop) * 10) / 10;
    return c;
}

} // namespace veltrim
