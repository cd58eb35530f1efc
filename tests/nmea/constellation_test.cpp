// One constellation for GSV, GSA and GGA: what is listed is counted, what is
// used is in view and counted by GGA, one set of dilutions; and the sky moves.
#include "nmea/constellation.hpp"
#include "engine/angles.hpp"
#include "nmea_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

using namespace veltrim;

namespace {

std::vector<std::string> fields(const std::string& sentence) {
    std::vector<std::string> f;
    std::stringstream in(sentence.substr(0, sentence.find('*')));
    for (std::string x; std::getline(in, x, ',');) f.push_back(x);
    if (!sentence.empty() && sentence[sentence.find('*') - 1] == ',') f.push_back("");
    return f;
}

} // namespace

TEST(Constellation, ADayOfSkiesKeepsAFixAndMoves) {
    int minUsed = 99, maxInView = 0;
    std::map<int, int> firstElevation;
    bool moved = false;
    for (int minute = 0; minute < 24 * 60; minute += 5) {
        const Constellation c = SkyAt(AddMilliseconds({2026, 6, 1, 0, 0, 0, 0}, minute * 60000LL));
        minUsed = std::min(minUsed, c.used);
        maxInView = std::max<int>(maxInView, int(c.inView.size()));
        std::set<int> prns;
        for (const SatelliteInView& s : c.inView) {
            EXPECT_TRUE(prns.insert(s.prn).second) << "PRN twice: " << s.prn;
            EXPECT_GE(s.elevation, 1);
            EXPECT_LE(s.elevation, 90);
            EXPECT_GE(s.azimuth, 0);
            EXPECT_LT(s.azimuth, 360);
            EXPECT_EQ(s.used, s.elevation >= 10);
            if (!firstElevation.count(s.prn)) firstElevation[s.prn] = s.elevation;
            moved = moved || firstElevation[s.prn] != s.elevation;
        }
        EXPECT_GT(c.hdop, 0);
        EXPECT_LE(c.hdop, c.pdop);
    }
    EXPECT_GE(minUsed, 4);
    EXPECT_LE(maxInView, 12);
    EXPECT_TRUE(moved);
}

TEST(Constellation, GsvGsaAndGgaAgree) {
    for (int hour : {0, 5, 11, 17, 23}) {
        GoldenState g;
        g.clock.set({2026, 3, 7, hour, 5, 9, 42});
        std::vector<std::string> gsv;
        std::vector<std::string> gsa, gga;
        for (const std::string& s : g.all()) {
            if (s.substr(3, 3) == "GSV") gsv.push_back(s);
            if (s.substr(3, 3) == "GSA") gsa = fields(s);
            if (s.substr(3, 3) == "GGA") gga = fields(s);
        }
        ASSERT_FALSE(gsv.empty());
        ASSERT_EQ(gsa.size(), 18u);
        ASSERT_EQ(gga.size(), 15u);
        std::set<std::string> inView;
        int announced = 0;
        for (std::size_t i = 0; i < gsv.size(); ++i) {
            const auto f = fields(gsv[i]);
            EXPECT_EQ(f[1], std::to_string(gsv.size()));
            EXPECT_EQ(f[2], std::to_string(i + 1));
            announced = std::stoi(f[3]);
            for (std::size_t k = 4; k + 3 < f.size(); k += 4) inView.insert(f[k]);
        }
        EXPECT_EQ(int(inView.size()), announced) << "GSV counts what it lists";
        int used = 0;
        for (int k = 3; k < 15; ++k)
            if (!gsa[k].empty()) {
                ++used;
                EXPECT_TRUE(inView.count(gsa[k])) << "used PRN " << gsa[k] << " is in view";
            }
        EXPECT_EQ(std::stoi(gga[7]), used) << "GGA counts the satellites GSA uses";
        EXPECT_EQ(gga[8], gsa[16]) << "one HDOP";
    }
}

// Dilutions of skies whose answer is known by hand: k satellites evenly spread
// in azimuth at elevation e, and one at the zenith. East and north then part
// from the rest, HDOP = 2 / (cos e · √k); up and the clock make a 2 × 2 block
// whose inverse gives VDOP = √((k + 1) / k) / (1 − sin e).
TEST(Constellation, DilutionsOfSkiesKnownByHand) {
    struct Case {
        int ringCount;
        int ringElevation;
        int firstAzimuth;
    };
    for (const Case& k : {Case{3, 0, 0}, Case{3, 30, 17}, Case{4, 20, 45}, Case{6, 45, 350}, Case{8, 10, 3}}) {
        SCOPED_TRACE(std::to_string(k.ringCount) + " at " + std::to_string(k.ringElevation) + " degrees");
        std::vector<SatelliteInView> sky;
        for (int i = 0; i < k.ringCount; ++i)
            sky.push_back({i + 1, k.ringElevation, (k.firstAzimuth + 360 * i / k.ringCount) % 360, 40, true});
        sky.push_back({30, 90, 123, 50, true});
        // A satellite not used changes nothing, however badly it sits.
        sky.push_back({31, 5, 200, 21, false});
        const double e = k.ringElevation * kPi / 180, n = k.ringCount;
        const double hdop = 2 / (std::cos(e) * std::sqrt(n));
        const double vdop = std::sqrt((n + 1) / n) / (1 - std::sin(e));
        const Dilutions d = DilutionsOf(sky);
        ASSERT_TRUE(d.valid);
        EXPECT_NEAR(d.hdop, hdop, 1e-9);
        EXPECT_NEAR(d.vdop, vdop, 1e-9);
        EXPECT_NEAR(d.pdop, std::sqrt(hdop * hdop + vdop * vdop), 1e-9);
    }
}

TEST(Constellation, DilutionsOfSkiesThatFixNothing) {
    using Sky = std::vector<SatelliteInView>;
    const std::vector<std::pair<const char*, Sky>> cases = {
        {"three satellites", {{1, 30, 0, 40, true}, {2, 30, 120, 40, true}, {3, 60, 240, 40, true}}},
        {"four used out of six listed",
         {{1, 30, 0, 40, true}, {2, 30, 120, 40, true}, {3, 60, 240, 40, true}, {4, 8, 60, 25, false},
          {5, 80, 10, 48, false}}},
        // Every line of sight at one elevation: height and clock cannot be told apart.
        {"one ring", {{1, 40, 0, 40, true}, {2, 40, 90, 40, true}, {3, 40, 180, 40, true}, {4, 40, 270, 40, true}}},
    };
    for (const auto& [name, sky] : cases) EXPECT_FALSE(DilutionsOf(sky).valid) << name;
}

namespace {

// What a receiver reads of one emission pass: the sky of GSV, the satellites
// and dilutions of GSA, and those of GGA when it is sent.
struct ReceivedSky {
    std::map<std::string, std::pair<int, int>> elevationAzimuth; // by PRN
    std::vector<std::string> usedPrns;
    std::string pdop, hdop, vdop, ggaHdop;
    int ggaCount = -1;
};

ReceivedSky Receive(const std::vector<std::string>& sentences) {
    ReceivedSky r;
    for (const std::string& s : sentences) {
        const auto f = fields(s);
        const std::string type = s.substr(3, 3);
        if (type == "GSV")
            for (std::size_t k = 4; k + 3 < f.size(); k += 4)
                r.elevationAzimuth[f[k]] = {std::stoi(f[k + 1]), std::stoi(f[k + 2])};
        if (type == "GSA") {
            for (int k = 3; k < 15; ++k)
                if (!f[k].empty()) r.usedPrns.push_back(f[k]);
            r.pdop = f[15];
            r.hdop = f[16];
            r.vdop = f[17];
        }
        if (type == "GGA") {
            r.ggaCount = std::stoi(f[7]);
            r.ggaHdop = f[8];
        }
    }
    return r;
}

} // namespace

// A receiver that works the dilutions out again from GSV's whole degrees, for
// the satellites GSA lists, finds what GSA and GGA print, to the tenth; and
// GSA uses exactly the satellites above the mask.
TEST(Constellation, DilutionsWorkedOutFromGsvMatchGsaAndGga) {
    GoldenState g;
    g.clock.set({2026, 6, 21, 3, 0, 0, 0});
    int ggaSeen = 0;
    for (int pass = 0; pass < 6 * 60; ++pass) { // six hours, a pass a minute
        g.clock.advanceMs(60000);
        const ReceivedSky r = Receive(g.all());
        SCOPED_TRACE("pass " + std::to_string(pass) + ", GSA hdop " + r.hdop);
        ASSERT_GE(r.elevationAzimuth.size(), 8u);
        ASSERT_LE(r.elevationAzimuth.size(), 12u);
        std::vector<SatelliteInView> sky;
        std::set<std::string> used(r.usedPrns.begin(), r.usedPrns.end());
        for (const auto& [prn, ea] : r.elevationAzimuth) {
            EXPECT_EQ(used.count(prn) == 1, ea.first >= kElevationMask) << "PRN " << prn << " at " << ea.first;
            if (used.count(prn)) sky.push_back({std::stoi(prn), ea.first, ea.second, 0, true});
        }
        ASSERT_EQ(sky.size(), r.usedPrns.size()) << "every used PRN is in GSV";
        const Dilutions d = DilutionsOf(sky);
        ASSERT_TRUE(d.valid);
        EXPECT_NEAR(std::stod(r.pdop), d.pdop, 0.05 + 1e-9);
        EXPECT_NEAR(std::stod(r.hdop), d.hdop, 0.05 + 1e-9);
        EXPECT_NEAR(std::stod(r.vdop), d.vdop, 0.05 + 1e-9);
        EXPECT_LT(d.hdop, 3.0) << "a receiver at sea in the open believes an HDOP like this";
        if (r.ggaCount >= 0) {
            ++ggaSeen;
            EXPECT_EQ(r.ggaCount, int(used.size()));
            EXPECT_EQ(r.ggaHdop, r.hdop);
        }
    }
    EXPECT_GE(ggaSeen, 80);
}

namespace {

// Angle between two directions of the sky, degrees.
double SkyAngle(const SatelliteInView& a, const SatelliteInView& b) {
    const double ea = a.elevation * kPi / 180, eb = b.elevation * kPi / 180;
    const double dz = (a.azimuth - b.azimuth) * kPi / 180;
    const double c = std::sin(ea) * std::sin(eb) + std::cos(ea) * std::cos(eb) * std::cos(dz);
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180 / kPi;
}

} // namespace

// Second by second over a day: the satellites used stand in every quarter of
// the sky, low and high; each one moves by no more than the rounding of its
// whole degrees; satellites rise and set one at a time; the dilutions barely
// change while the same satellites are used.
TEST(Constellation, ASpreadSkyThatMovesSlowly) {
    LocalTime t{2026, 9, 14, 0, 0, 0, 0};
    Constellation before = SkyAt(t);
    int lowest = 90, highest = 0;
    for (int second = 1; second <= 86400; ++second) {
        t = AddMilliseconds(t, 1000);
        const Constellation c = SkyAt(t);
        SCOPED_TRACE(std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second));
        std::set<int> quarters;
        int low = 90, high = 0;
        for (const SatelliteInView& s : c.inView)
            if (s.used) {
                quarters.insert(s.azimuth / 90);
                low = std::min(low, s.elevation);
                high = std::max(high, s.elevation);
            }
        ASSERT_EQ(quarters.size(), 4u) << "used satellites in every quarter of azimuth";
        lowest = std::min(lowest, low);
        highest = std::max(highest, high);
        ASSERT_LE(low, 30) << "a low satellite in use";
        ASSERT_GE(high, 40) << "a high satellite in use";

        std::map<int, SatelliteInView> previous;
        for (const SatelliteInView& s : before.inView) previous[s.prn] = s;
        int changes = 0;
        std::set<int> now;
        for (const SatelliteInView& s : c.inView) {
            now.insert(s.prn);
            auto p = previous.find(s.prn);
            if (p == previous.end()) {
                ++changes;
                continue;
            }
            ASSERT_LE(SkyAngle(p->second, s), 1.45) << "PRN " << s.prn << " jumped";
        }
        for (const auto& [prn, s] : previous) changes += now.count(prn) == 0;
        ASSERT_LE(changes, 2) << "a satellite rises or sets, or one replaces another at the twelfth place";
        bool sameUsed = before.used == c.used;
        for (const SatelliteInView& s : c.inView)
            sameUsed = sameUsed && s.used == (previous.count(s.prn) && previous[s.prn].used);
        if (sameUsed) {
            // A degree of rounding moves a dilution by a few hundredths of itself.
            ASSERT_LE(std::fabs(c.hdop - before.hdop), 0.1 + 0.05 * before.hdop + 1e-9) << before.hdop << " to " << c.hdop;
            ASSERT_LE(std::fabs(c.vdop - before.vdop), 0.1 + 0.05 * before.vdop + 1e-9) << before.vdop << " to " << c.vdop;
        }
        before = c;
    }
    EXPECT_LE(lowest, 12);
    EXPECT_GE(highest, 80);
}
