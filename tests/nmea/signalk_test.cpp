// Sentences of a fixed state as Signal K's parser reads them.
#include "nmea_fixture.hpp"
#include "signalk_check.hpp"
#include "nmea/faults.hpp"
#include "nmea/line_faults.hpp"

using namespace veltrim;
using namespace veltrim::signalk;

TEST(SignalK, FixedStateNorthEast) {
    GoldenState g;
    checkAgainstState(g.s, g.all(), "2026-03-07T15:35:09.000Z");
}

TEST(SignalK, AwkwardWaypointNames) {
    for (std::string name : {std::string("A*B,C$\r\nX"), std::string(40, 'W')}) {
        GoldenState g;
        g.nameWaypoint(name);
        Decoded d = decode(g.all());
        EXPECT_TRUE(d.errors.empty()) << name << ": " << d.errors.front();
        EXPECT_EQ(d.decoded["RMB"], 1);
        EXPECT_EQ(d.decoded["APB"], 1);
        EXPECT_EQ(d.decoded["BWC"], 1);
        std::string id = d.text("RMB", "navigation.courseRhumbline.nextPoint.ID");
        EXPECT_EQ(id, WaypointId(name));
        EXPECT_FALSE(id.empty());
    }
}

// A bad line as Signal K's parser takes it: every sentence whose checksum the
// line spoiled is refused, none gives a value, while the same sentences whole
// are all read.
TEST(SignalK, RefusesWrongChecksums) {
    GoldenState g;
    const std::vector<std::string> whole = g.all();
    LineFaults line;
    line.setRates({100, 0, 0});
    std::vector<std::string> spoiled;
    for (const std::string& s : whole) line.pass(s, 0, [&](const std::string& l) { spoiled.push_back(l); });
    ASSERT_EQ(spoiled.size(), whole.size());
    const Decoded good = decode(whole), bad = decode(spoiled);
    EXPECT_TRUE(good.errors.empty());
    EXPECT_TRUE(bad.decoded.empty()) << bad.decoded.begin()->first << " read with a wrong checksum";
    EXPECT_TRUE(bad.values.empty());
    int refused = 0, readWhole = 0;
    for (const std::string& e : bad.errors) refused += e.find(" is invalid") != std::string::npos;
    for (const auto& [formatter, n] : good.decoded) readWhole += n;
    EXPECT_GE(refused, readWhole) << (bad.errors.empty() ? std::string() : bad.errors.front());
    EXPECT_GT(readWhole, 20);
}

// Without a fix the receiver's sentences carry no position for Signal K.
TEST(SignalK, NoPositionWithoutFix) {
    GoldenState g;
    InstrumentFaults f;
    f.set(Instrument::Gnss, {FaultKind::Lost}, 0, g.s);
    f.apply(g.s, 0);
    std::vector<std::string> position;
    for (const std::string& s : g.all())
        if (s.compare(3, 3, "RMC") == 0 || s.compare(3, 3, "GGA") == 0 || s.compare(3, 3, "GLL") == 0) position.push_back(s);
    ASSERT_EQ(position.size(), 3u);
    const Decoded d = decode(position);
    EXPECT_TRUE(d.errors.empty()) << d.errors.front();
    EXPECT_EQ(d.decoded.at("RMC"), 1);
    // Signal K says "no value" rather than a made-up one.
    for (const char* path : {"navigation.position", "navigation.speedOverGround", "navigation.courseOverGroundTrue"})
        EXPECT_EQ(d.text("RMC", path), "null") << path;
    for (const auto& [formatter, value] : d.values)
        if (value.first.rfind("navigation.position", 0) == 0) EXPECT_EQ(value.second, "null") << formatter;
}

// A dead instrument as Signal K's parser reads it: while the sounder, the
// wind vane, the log, the compass or the water thermometer is lost, no
// sentence gives a value on its paths (a path may stay with "null", as a
// void field reads); whole, every one of them has a value. The other
// instruments' paths keep theirs.
TEST(SignalK, ALostInstrumentGivesNoValue) {
    const struct {
        Instrument instrument;
        std::vector<std::string> paths; // prefixes of the instrument's paths
    } cases[] = {
        {Instrument::Depth, {"environment.depth."}},
        {Instrument::Wind, {"environment.wind."}},
        {Instrument::SpeedLog, {"navigation.speedThroughWater", "navigation.log", "navigation.trip"}},
        {Instrument::Compass, {"navigation.headingTrue", "navigation.headingMagnetic"}},
        {Instrument::WaterTemperature, {"environment.water.temperature"}},
    };
    auto valuesOn = [](const Decoded& d, const std::vector<std::string>& prefixes) {
        int n = 0;
        for (const auto& [formatter, value] : d.values)
            for (const std::string& p : prefixes)
                if (value.first.rfind(p, 0) == 0 && value.second != "null") ++n;
        return n;
    };
    GoldenState whole;
    const Decoded healthy = decode(whole.all());
    ASSERT_TRUE(healthy.errors.empty()) << healthy.errors.front();
    for (const auto& k : cases) {
        ASSERT_GT(valuesOn(healthy, k.paths), 0) << k.paths.front();
        GoldenState g;
        InstrumentFaults f;
        f.set(k.instrument, {FaultKind::Lost}, 0, g.s);
        f.apply(g.s, 0);
        const Decoded d = decode(g.all());
        EXPECT_TRUE(d.errors.empty()) << k.paths.front() << ": " << d.errors.front();
        EXPECT_EQ(valuesOn(d, k.paths), 0) << k.paths.front();
        EXPECT_GT(valuesOn(d, {"navigation.position", "navigation.speedOverGround"}), 0) << k.paths.front();
    }
}
