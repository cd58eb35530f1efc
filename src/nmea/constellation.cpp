#include "nmea/constellation.hpp"

#include "engine/angles.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace veltrim {

namespace {

constexpr double kEarthRadiusKm = 6371.0;
constexpr double kOrbitRadiusKm = 26560.0;
constexpr double kInclination = 55.0 * kPi / 180.0;
constexpr double kSiderealDaySeconds = 86164.0905;
constexpr double kOrbitSeconds = kSiderealDaySeconds / 2;
constexpr double kEarthTurnPerSecond = 2 * kPi / kSiderealDaySeconds; // radians

constexpr int kPlanes = 6;
constexpr int kPerPlane = 5;

// Where each satellite is along its orbit at the epoch (argument of latitude,
// degrees), plane by plane. A Walker 30/6/3 pattern (72 degrees apart in a
// plane, each plane 36 degrees ahead of the one before) with the slots moved
// a little, as GPS slots are, so that over the Channel no quarter of the sky
// is left empty and the dilutions stay modest (HDOP at most 2.0).
constexpr std::array<double, kPlanes * kPerPlane> kSlots = {
    2,   65,  141, 219, 286, //
    45,  115, 195, 270, 322, //
    62,  151, 227, 298, 356, //
    119, 182, 254, 321, 33,  //
    134, 226, 292, 355, 63,  //
    188, 249, 324, 40,  130,
};

// The observer: the default start, off Dover, at sea level on a round Earth.
constexpr double kObserverLatitude = 51.069;
constexpr double kObserverLongitude = 1.3847;

// PRN of each satellite, plane by plane; 2 and 16 are not in the sky.
constexpr std::array<int, kPlanes * kPerPlane> kPrns = {
    1,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17,
    18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
};

struct Vec3 {
    double x, y, z;
};

// 4 × 4 symmetric matrix inverse by Gauss-Jordan with partial pivoting; false
// when singular.
bool Invert4(std::array<std::array<double, 4>, 4> m, std::array<std::array<double, 4>, 4>& inv) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) inv[i][j] = i == j ? 1 : 0;
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
        if (std::fabs(m[pivot][c]) < 1e-9) return false;
        std::swap(m[c], m[pivot]);
        std::swap(inv[c], inv[pivot]);
        const double p = m[c][c];
        for (int j = 0; j < 4; ++j) {
            m[c][j] /= p;
            inv[c][j] /= p;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double f = m[r][c];
            if (f == 0) continue;
            for (int j = 0; j < 4; ++j) {
                m[r][j] -= f * m[c][j];
                inv[r][j] -= f * inv[c][j];
            }
        }
    }
    return true;
}

double Tenths(double v) { return std::round(v * 10) / 10; }

} // namespace

Dilutions DilutionsOf(const std::vector<SatelliteInView>& satellites) {
    // Normal matrix AᵀA, a row of A per satellite: minus the unit line of
    // sight east, north, up, and 1 for the clock.
    std::array<std::array<double, 4>, 4> n{};
    int count = 0;
    for (const SatelliteInView& s : satellites) {
        if (!s.used) continue;
        const double el = DegToRad(s.elevation), az = DegToRad(s.azimuth);
        const std::array<double, 4> row = {-std::cos(el) * std::sin(az), -std::cos(el) * std::cos(az),
                                           -std::sin(el), 1.0};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) n[i][j] += row[i] * row[j];
        ++count;
    }
    Dilutions d;
    std::array<std::array<double, 4>, 4> q{};
    if (count < 4 || !Invert4(n, q)) return d;
    const double east = q[0][0], north = q[1][1], up = q[2][2];
    if (east < 0 || north < 0 || up < 0) return d;
    d.hdop = std::sqrt(east + north);
    d.vdop = std::sqrt(up);
    d.pdop = std::sqrt(east + north + up);
    d.valid = std::isfinite(d.pdop);
    return d;
}

Constellation SkyAt(const LocalTime& utc) {
    const double t = double(DaysFromCivil(utc.year, utc.month, utc.day)) * 86400 + utc.hour * 3600.0 +
                     utc.minute * 60.0 + utc.second + utc.millisecond / 1000.0;
    // Times since 1970 are large: the angles are reduced to one turn before
    // they are scaled, to keep the sky smooth to the millisecond.
    const double orbitTurn = 2 * kPi * std::fmod(t / kOrbitSeconds, 1.0);
    const double earthTurn = 2 * kPi * std::fmod(t / kSiderealDaySeconds, 1.0);

    const double lat = DegToRad(kObserverLatitude), lon = DegToRad(kObserverLongitude);
    const double sinLat = std::sin(lat), cosLat = std::cos(lat), sinLon = std::sin(lon), cosLon = std::cos(lon);
    const Vec3 observer = {kEarthRadiusKm * cosLat * cosLon, kEarthRadiusKm * cosLat * sinLon,
                           kEarthRadiusKm * sinLat};

    Constellation c;
    for (int plane = 0; plane < kPlanes; ++plane) {
        // The plane's node, seen from the turning Earth, drifts west a turn a day.
        const double node = 2 * kPi * plane / kPlanes - earthTurn;
        for (int slot = 0; slot < kPerPlane; ++slot) {
            const double u = DegToRad(kSlots[plane * kPerPlane + slot]) + orbitTurn; // argument of latitude
            const Vec3 sat = {
                kOrbitRadiusKm * (std::cos(node) * std::cos(u) - std::sin(node) * std::sin(u) * std::cos(kInclination)),
                kOrbitRadiusKm * (std::sin(node) * std::cos(u) + std::cos(node) * std::sin(u) * std::cos(kInclination)),
                kOrbitRadiusKm * std::sin(u) * std::sin(kInclination)};
            const Vec3 d = {sat.x - observer.x, sat.y - observer.y, sat.z - observer.z};
            const double east = -sinLon * d.x + cosLon * d.y;
            const double north = -sinLat * cosLon * d.x - sinLat * sinLon * d.y + cosLat * d.z;
            const double up = cosLat * cosLon * d.x + cosLat * sinLon * d.y + sinLat * d.z;
            SatelliteInView s;
            s.prn = kPrns[plane * kPerPlane + slot];
            s.elevation = static_cast<int>(std::lround(RadToDeg(std::atan2(up, std::hypot(east, north)))));
            if (s.elevation < 1) continue;
            double az = RadToDeg(std::atan2(east, north));
            if (az < 0) az += 360;
            s.azimuth = static_cast<int>(std::lround(az)) % 360;
            s.snr = 20 + static_cast<int>(std::lround(30 * std::sin(DegToRad(s.elevation))));
            s.used = s.elevation >= kElevationMask;
            c.inView.push_back(s);
        }
    }
    std::sort(c.inView.begin(), c.inView.end(), [](const SatelliteInView& a, const SatelliteInView& b) {
        return a.elevation != b.elevation ? a.elevation > b.elevation : a.prn < b.prn;
    });
    if (c.inView.size() > 12) c.inView.resize(12); // GSA has twelve places
    c.used = static_cast<int>(std::count_if(c.inView.begin(), c.inView.end(), [](auto& s) { return s.used; }));
    const Dilutions d = DilutionsOf(c.inView);
    c.pdop = d.valid ? Tenths(d.pdop) : 99.9;
    c.hdop = d.valid ? Tenths(d.hdop) : 99.9;
    c.vdop = d.valid ? Tenths(d.vdop) : 99.9;
    return c;
}

Constellation Degraded(Constellation c, int lost) {
    if (lost <= 0) return c;
    // Satellites are lost from the horizon up, as a hull, a sail or a
    // sea-spray-soaked antenna masks the low ones first; four stay in the fix.
    for (auto it = c.inView.rbegin(); it != c.inView.rend() && lost > 0 && c.used > 4; ++it) {
        if (!it->used) continue;
        it->used = false;
        it->snr = std::max(0, it->snr - 15);
        --c.used;
        --lost;
    }
    for (SatelliteInView& s : c.inView) s.snr = std::max(0, s.snr - 6);
    const Dilutions d = DilutionsOf(c.inView);
    c.pdop = d.valid ? Tenths(d.pdop) : 99.9;
    c.hdop = d.valid ? Tenths(d.hdop) : 99.9;
    c.vdop = d.valid ? Tenths(d.vdop) : 99.9;
    return c;
}

} // namespace veltrim
