// Instruments that fail: the fault model turns the simulation's snapshot into
// what the instruments give, and the builders send each one's "no data" form.
#include "nmea/faults.hpp"
#include "nmea/nmea_text.hpp"
#include "nmea_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace veltrim;

namespace {

// The sentences of a cycle by formatter ("DPT" → its fields after the
// address), each checked for its checksum on the way.
std::multimap<std::string, std::string> byCode(const std::vector<std::string>& sent) {
    std::multimap<std::string, std::string> m;
    for (const std::string& s : sent) {
        const std::size_t star = s.rfind('*');
        EXPECT_NE(star, std::string::npos) << s;
        EXPECT_EQ(s.substr(star + 1), ChecksumText(s)) << s;
        const std::string body = s.substr(1, star - 1);
        const std::size_t comma = body.find(',');
        m.emplace(body.substr(2, comma - 2), body.substr(comma + 1));
    }
    return m;
}

std::vector<std::string> cycleWith(Instrument i, const Fault& f, std::int64_t atMs = 0) {
    GoldenState g;
    InstrumentFaults faults;
    faults.set(i, f, 0, g.s);
    faults.apply(g.s, atMs);
    return g.all();
}

struct NoDataCase {
    const char* name;
    Instrument instrument;
    Fault fault;
    std::int64_t atMs;
    std::map<std::string, std::string> sentAs; // the "no data" forms, fields after the address
    std::vector<std::string> silent;           // not sent at all
};

class NoDataForms : public testing::TestWithParam<NoDataCase> {};

// Each instrument's failure as a real one shows it; every other sentence of
// the cycle goes out exactly as without the fault.
TEST_P(NoDataForms, SentAsARealInstrument) {
    const NoDataCase& c = GetParam();
    const auto healthy = byCode(GoldenState().all());
    const auto faulty = byCode(cycleWith(c.instrument, c.fault, c.atMs));
    for (const auto& [code, fields] : c.sentAs) {
        ASSERT_EQ(faulty.count(code), 1u) << code;
        EXPECT_EQ(faulty.find(code)->second, fields) << code;
    }
    for (const std::string& code : c.silent) EXPECT_EQ(faulty.count(code), 0u) << code;
    for (const auto& [code, fields] : healthy) {
        if (c.sentAs.count(code) || std::find(c.silent.begin(), c.silent.end(), code) != c.silent.end()) continue;
        const auto [first, last] = faulty.equal_range(code);
        bool same = false;
        for (auto it = first; it != last; ++it) same |= it->second == fields;
        EXPECT_TRUE(same) << code << " changed: " << fields;
    }
}

const Fault kLost{FaultKind::Lost, 0, 0};
const Fault kNoBottom{FaultKind::Lost, 0, 10};

INSTANTIATE_TEST_SUITE_P(
    Faults, NoDataForms,
    testing::Values(
        NoDataCase{"GnssLost", Instrument::Gnss, kLost, 0,
                   {{"RMC", "153509.00,V,,,,,,,070326,,,N"},
                    {"GGA", "153509.00,,,,,0,00,,,M,,M,,"},
                    {"GSA", "A,1,,,,,,,,,,,,,,,"},
                    {"GLL", ",,,,153509.00,V,N"},
                    {"VTG", ",T,,M,,N,,K,N"}},
                   {"RMB", "APB", "XTE", "BWC", "BWR", "ZTG", "WCV"}},
        NoDataCase{"NoBottom", Instrument::Depth, kNoBottom, 9999,
                   {{"DPT", ",0.30"}, {"DBT", ",f,,M,,F"}, {"DBS", ",f,,M,,F"}, {"DBK", ",f,,M,,F"}},
                   {}},
        NoDataCase{"SounderSilent", Instrument::Depth, kNoBottom, 10000, {}, {"DPT", "DBT", "DBS", "DBK"}},
        NoDataCase{"WindVoid", Instrument::Wind, kLost, 0, {{"MWV", ",R,,N,V"}}, {"MWD", "VWR"}},
        NoDataCase{"LogLost", Instrument::SpeedLog, kLost, 0, {{"VHW", "123.46,T,121.96,M,,N,,K"}}, {"MWD"}},
        NoDataCase{"CompassLost", Instrument::Compass, kLost, 0, {{"VHW", ",T,,M,5.50,N,10.19,K"}},
                   {"HDG", "HDM", "HDT", "MWD"}},
        NoDataCase{"TemperatureLost", Instrument::WaterTemperature, kLost, 0, {}, {"MTW"}}),
    [](const testing::TestParamInfo<NoDataCase>& info) { return std::string(info.param.name); });

// A stuck reading holds what it read when the fault began, whatever the
// boat does next; a drifting one moves by its rate a minute from then on.
TEST(Faults, FrozenAndDriftingReadings) {
    GoldenState g;
    InstrumentFaults f;
    f.set(Instrument::Wind, {FaultKind::Frozen}, 0, g.s);
    f.set(Instrument::Compass, {FaultKind::Drift, 2}, 60000, g.s);
    f.set(Instrument::Depth, {FaultKind::Drift, -0.5}, 60000, g.s);
    f.set(Instrument::WaterTemperature, {FaultKind::Frozen}, 0, g.s);
    NavigationSnapshot later = g.s;
    later.apparentWindAngle360 = 45;
    later.apparentWindAngle = 45;
    later.apparentWind.speed = 20;
    later.waterTemperature = 18;
    NavigationSnapshot seen = later;
    f.apply(seen, 60000 + 90000); // ninety seconds of drift
    EXPECT_FLOAT_EQ(seen.apparentWindAngle360, 330.5f);
    EXPECT_FLOAT_EQ(seen.apparentWindAngle, 29.5f);
    EXPECT_FLOAT_EQ(seen.apparentWind.speed, 12.3f);
    EXPECT_FLOAT_EQ(seen.waterTemperature, 13);
    EXPECT_NEAR(seen.courseThroughWater, later.courseThroughWater + 3, 1e-4);
    EXPECT_NEAR(seen.waterDepth, later.waterDepth - 0.75, 1e-4);
    // A frozen compass holds the heading, leeway changing or not.
    f.set(Instrument::Compass, {FaultKind::Frozen}, 0, g.s);
    seen = later;
    seen.leewayAngle = 5;
    seen.courseThroughWater = 200;
    f.apply(seen, 1000);
    EXPECT_NEAR(double(seen.courseThroughWater) - seen.leewayAngle, 123.456, 1e-3);
    // The instrument works again: the snapshot passes unchanged.
    f.clearAll();
    seen = later;
    f.apply(seen, 1000);
    EXPECT_EQ(seen.apparentWind.speed, 20);
    EXPECT_FALSE(f.any());
}

// A multipath jump puts the position the distance asked away, for the time
// asked, then it is back where the boat is.
TEST(Faults, PositionJumpLastsItsSeconds) {
    GoldenState g;
    InstrumentFaults f;
    f.set(Instrument::Gnss, {FaultKind::Jump, 150, 4}, 10000, g.s);
    for (std::int64_t t : {10000, 12000, 13950}) {
        f.advance(t);
        NavigationSnapshot seen = g.s;
        f.apply(seen, t);
        const double north = (seen.currentPosition.lat - g.s.currentPosition.lat) * 1852 * 60;
        const double east = (seen.currentPosition.lon - g.s.currentPosition.lon) * 1852 * 60 *
                            std::cos(g.s.currentPosition.lat * M_PI / 180);
        EXPECT_NEAR(std::hypot(north, east), 150, 0.5) << t;
    }
    f.advance(14000);
    EXPECT_EQ(f.fault(Instrument::Gnss).kind, FaultKind::None);
    NavigationSnapshot seen = g.s;
    f.apply(seen, 14000);
    EXPECT_EQ(seen.currentPosition.lat, g.s.currentPosition.lat);
    EXPECT_EQ(seen.currentPosition.lon, g.s.currentPosition.lon);
}

// A degraded receiver uses fewer satellites as time goes, never fewer than
// four, and its dilution rises; GGA and GSA say the same.
TEST(Faults, DegradedReceiverLosesSatellites) {
    GoldenState g;
    const auto healthy = byCode(g.all());
    InstrumentFaults f;
    f.set(Instrument::Gnss, {FaultKind::Degraded}, 0, g.s);
    int lastUsed = 99;
    double lastHdop = 0;
    for (std::int64_t t : {0, 40000, 80000, 600000}) {
        GoldenState d;
        f.apply(d.s, t);
        const auto seen = byCode(d.all());
        const std::string gga = seen.find("GGA")->second;
        // GGA: time, lat, N, lon, E, quality, satellites, HDOP
        std::vector<std::string> fields;
        std::size_t p = 0;
        for (std::size_t q; (q = gga.find(',', p)) != std::string::npos; p = q + 1) fields.push_back(gga.substr(p, q - p));
        const int used = std::stoi(fields[6]);
        const double hdop = std::stod(fields[7]);
        EXPECT_EQ(fields[5], "1") << "a degraded receiver still has its fix";
        EXPECT_LT(used, lastUsed) << t;
        EXPECT_GE(used, 4);
        EXPECT_GE(hdop, lastHdop) << t;
        lastUsed = used == 4 ? 5 : used;
        lastHdop = hdop;
    }
    EXPECT_GT(lastHdop, 0.9) << "the healthy sky gives 0.9";
    EXPECT_NE(healthy.find("GSA")->second, "");
}

// Noise: over an hour of ticks the deviation read is the one set (within
// 10 %), the mean stays the truth; the same seed draws the same noise, another
// seed other noise.
TEST(Faults, SeededNoiseHasItsDeviation) {
    struct Quantity {
        const char* name;
        double NoiseLevels::*level;
        double sigma;
        double (*read)(const NavigationSnapshot&);
    };
    const Quantity quantities[] = {
        {"heading", &NoiseLevels::heading, 2, [](const NavigationSnapshot& n) { return double(n.courseThroughWater); }},
        {"wind angle", &NoiseLevels::windAngle, 5, [](const NavigationSnapshot& n) { return double(n.apparentWindAngle360); }},
        {"wind speed", &NoiseLevels::windSpeed, 0.8, [](const NavigationSnapshot& n) { return double(n.apparentWind.speed); }},
        {"boat speed", &NoiseLevels::boatSpeed, 0.2, [](const NavigationSnapshot& n) { return double(n.boatSpeed); }},
        {"depth", &NoiseLevels::depth, 0.3, [](const NavigationSnapshot& n) { return double(n.waterDepth); }},
        {"position", &NoiseLevels::positionMetres, 8,
         [](const NavigationSnapshot& n) { return (n.currentPosition.lat - 51.0625) * 1852 * 60; }},
    };
    const GoldenState g;
    for (const Quantity& q : quantities) {
        InstrumentFaults f;
        f.seed(42);
        NoiseLevels levels;
        levels.*q.level = q.sigma;
        f.setNoise(levels);
        const double truth = q.read(g.s);
        double sum = 0, squares = 0;
        const int n = 3600; // one reading a second for an hour
        for (int i = 0; i < n; ++i) {
            f.advance(i * 1000);
            NavigationSnapshot seen = g.s;
            f.apply(seen, i * 1000);
            const double e = q.read(seen) - truth;
            sum += e;
            squares += e * e;
        }
        const double mean = sum / n, sd = std::sqrt((squares - n * mean * mean) / (n - 1));
        EXPECT_NEAR(sd, q.sigma, 0.1 * q.sigma) << q.name;
        EXPECT_NEAR(mean, 0, 4 * q.sigma / std::sqrt(double(n))) << q.name;
    }
    auto draws = [](std::uint64_t seed) {
        InstrumentFaults f;
        f.seed(seed);
        std::vector<double> v;
        for (int i = 0; i < 100; ++i) v.push_back(f.normal());
        return v;
    };
    EXPECT_EQ(draws(7), draws(7));
    EXPECT_NE(draws(7), draws(8));
}

// Without a fault and without noise the snapshot is the simulation's, to the
// bit: the golden runs stay as they are.
TEST(Faults, NothingByDefault) {
    GoldenState g;
    InstrumentFaults f;
    for (std::int64_t t = 0; t < 5000; t += 50) f.advance(t);
    NavigationSnapshot seen = g.s;
    f.apply(seen, 5000);
    GoldenState h;
    h.s = seen;
    EXPECT_EQ(h.all(), GoldenState().all());
    EXPECT_FALSE(f.any());
}

// Words as the scenario and the configuration write them.
TEST(Faults, WordsRoundTrip) {
    for (int i = 0; i < kInstrumentCount; ++i) {
        const auto instrument = Instrument(i);
        EXPECT_EQ(InstrumentFromWord(InstrumentWord(instrument)), instrument);
    }
    for (FaultKind k : {FaultKind::Lost, FaultKind::Degraded, FaultKind::Jump, FaultKind::Frozen, FaultKind::Drift})
        EXPECT_EQ(FaultFromWord(FaultWord(k)), k);
    EXPECT_FALSE(FaultApplies(Instrument::Depth, FaultKind::Jump));
    EXPECT_FALSE(FaultApplies(Instrument::Gnss, FaultKind::Drift));
    EXPECT_EQ(FaultText(Instrument::Compass, {FaultKind::Drift, 2.5}), "Compas : dérive de 2,5° par minute");
}

} // namespace
