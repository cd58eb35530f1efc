// One constellation for GSV, GSA and GGA: what is listed is counted, what is
// used is in view and counted by GGA, one set of dilutions; and the sky moves.
#include "nmea/constellation.hpp"
#include "nmea_fixture.hpp"

#include <gtest/gtest.h>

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
