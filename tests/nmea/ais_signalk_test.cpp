// Our AIS sentences as Signal K's parser reads them: every message type we
// send decodes to the MMSI, name, call sign, position (to 1/10000 minute),
// course, speed and heading we set, south and west included.
#include "nmea/ais_encoder.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace veltrim;

namespace {

// Metres per second in one knot, because Signal K gives speeds in SI units.
constexpr double kKnot = 1852.0 / 3600;
// Radians per degree, because Signal K gives course and heading in radians.
constexpr double kRad = 3.141592653589793 / 180;

// Decoder output keyed by the 1-based line of the sentence that completed a message: the value at
// each Signal K path, that line's vessel context, and any error lines.
struct Decoded {
    std::map<int, std::map<std::string, std::string>> byLine; // sentence line -> path -> value
    std::map<int, std::string> context;
    std::vector<std::string> errors;
};

Decoded decode(const std::vector<std::string>& sentences) {
    // The name carries the process ID, so runs in separate processes write separate files.
    auto file = std::filesystem::temp_directory_path() / ("veltrim-ais-" + std::to_string(::getpid()) + ".nmea");
    {
        // The block closes the file before node reads it; binary mode keeps the CR LF endings
        // exactly as written.
        std::ofstream out(file, std::ios::binary);
        for (const auto& s : sentences) out << s << "\r\n";
    }
    // stderr is merged in, so node's own messages arrive on the same stream as the results.
    const std::string cmd = std::string("node '") + VELTRIM_SIGNALK_AIS_DECODER + "' '" + file.string() + "' 2>&1";
    Decoded d;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot run node";
        return d;
    }
    char buf[4096];
    // Each line is split on tabs. Four fields are line number, context, path and value; three
    // fields with '!error' second report a failure.
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        std::vector<std::string> f;
        for (std::size_t pos = 0;;) {
            auto tab = line.find('\t', pos);
            f.push_back(line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
            if (tab == std::string::npos) break;
            pos = tab + 1;
        }
        if (f.size() == 3 && f[1] == "!error") d.errors.push_back(line);
        // Lines of any other shape are ignored.
        if (f.size() != 4) continue;
        const int n = std::stoi(f[0]);
        d.context[n] = f[1];
        d.byLine[n][f[2]] = f[3];
    }
    // A nonzero exit status from node fails the test.
    EXPECT_EQ(pclose(p), 0) << "node failed: is the decoder installed (npm ci in tests/)?";
    std::filesystem::remove(file);
    return d;
}

AisTarget target(std::uint32_t mmsi, const char* name, double lat, double lon, float course, float speed,
                 AisClass c) {
    AisTarget t;
    t.mmsi = mmsi;
    t.name = name;
    // The last five digits of the MMSI: 227006760 gives F6760.
    t.callSign = "F" + std::to_string(mmsi % 100000);
    t.destination = "LA ROCHELLE";
    t.shipType = c == AisClass::A ? 70 : 36;
    t.aisClass = c;
    t.toBow = 80;
    t.toStern = 20;
    t.toPort = 8;
    t.toStarboard = 7;
    t.draught = 5.4f;
    t.position.lat = lat;
    // Western longitudes are stored east of Greenwich: -70.254321 becomes 289.745679.
    t.position.lon = lon < 0 ? lon + 360 : lon;
    t.course = course;
    t.speed = speed;
    t.rateOfTurn = 0;
    return t;
}

double num(const std::map<std::string, std::string>& m, const std::string& key) {
    auto it = m.find(key);
    if (it == m.end()) {
        ADD_FAILURE() << "no " << key;
        // Returning NAN makes any later comparison of the value fail too.
        return NAN;
    }
    return std::stod(it->second);
}

std::string text(const std::map<std::string, std::string>& m, const std::string& key) {
    auto it = m.find(key);
    if (it == m.end()) {
        ADD_FAILURE() << "no " << key;
        return {};
    }
    return it->second;
}

} // namespace

TEST(AisSignalK, EveryMessageTypeDecodesToWhatWasSet) {
    // The four quarters of the globe, and names spelling every character AIS
    // carries ("@" is its padding and cannot be in a name).
    const std::vector<AisTarget> targets = {
        target(227006760, "ABCDEFGHIJKLMNOPQRST", -33.512345, -70.254321, 225.4f, 12.3f, AisClass::A),
        target(316001234, "UVWXYZ[\\]^_ !\"#$%&'(", 49.287654, -123.123456, 10.1f, 0.4f, AisClass::A),
        target(503123456, ")*+,-./0123456789:;<", -42.888888, 147.333333, 359.9f, 22.0f, AisClass::B),
        target(235098765, "=>? LAST ONE", 50.999999, 1.000001, 0.0f, 6.8f, AisClass::B),
    };
    std::vector<std::string> sentences;
    struct Expect {
        int line;
        const AisTarget* t;
        int type;
    };
    std::vector<Expect> expected;
    // Channels alternate with the number of sentences written so far, and the sequence ID is 4. A
    // message is looked up at its last sentence, whose 1-based line is the vector's size after the
    // push.
    auto add = [&](const AisBits& bits, const AisTarget& t, int type, bool own = false) {
        for (const std::string& s : AisSentences(bits, sentences.size() % 2 ? 'B' : 'A', 4, own))
            sentences.push_back(s);
        expected.push_back({int(sentences.size()), &t, type}); // a message decodes at its last sentence
    };
    for (const AisTarget& t : targets) {
        if (t.aisClass == AisClass::A) {
            add(PositionReportA(t, 1, 30), t, 1);
            add(PositionReportA(t, 3, 31), t, 3);
            add(StaticVoyageData(t), t, 5);
        } else {
            add(PositionReportB(t, 30), t, 18);
            // Parts A and B of type 24 are labelled 240 and 241 so the checks below can tell them
            // apart.
            add(StaticDataB(t, 0), t, 240);
            add(StaticDataB(t, 1), t, 241);
        }
    }
    add(PositionReportB(targets[3], 12), targets[3], 18, true); // the own ship, !AIVDO

    const Decoded d = decode(sentences);
    // The streamed message is evaluated only when the assertion fails, so front() is reached only
    // with an error present.
    ASSERT_TRUE(d.errors.empty()) << d.errors.front();
    for (const Expect& e : expected) {
        const AisTarget& t = *e.t;
        const std::string what = std::to_string(t.mmsi) + " type " + std::to_string(e.type);
        ASSERT_TRUE(d.byLine.count(e.line)) << what << " was not decoded";
        const auto& v = d.byLine.at(e.line);
        EXPECT_EQ(d.context.at(e.line), "vessels.urn:mrn:imo:mmsi:" + std::to_string(t.mmsi)) << what;
        EXPECT_EQ(text(v, "mmsi"), std::to_string(t.mmsi)) << what;
        if (e.type == 1 || e.type == 3 || e.type == 18) {
            // Back from 0-360 to -180..180, as Signal K gives it.
            const double lon = t.position.lon > 180 ? t.position.lon - 360 : t.position.lon;
            // 1/10000 minute is 1/600000 degree: half of it at most.
            EXPECT_NEAR(num(v, "navigation.position.latitude"), t.position.lat, 0.5 / 600000) << what;
            EXPECT_NEAR(num(v, "navigation.position.longitude"), lon, 0.5 / 600000) << what;
            // Half of the 0.1 kn step, in metres per second.
            EXPECT_NEAR(num(v, "navigation.speedOverGround"), t.speed * kKnot, 0.05 * kKnot) << what;
            // Tenths of a degree for the course, whole degrees for the heading (the
            // parser's own radians are good to 1e-7).
            EXPECT_NEAR(num(v, "navigation.courseOverGroundTrue"), std::nearbyint(t.course * 10) / 10 * kRad, 1e-6)
                << what;
            EXPECT_NEAR(num(v, "navigation.headingTrue"), t.heading() * kRad, 1e-6) << what;
            EXPECT_EQ(text(v, "sensors.ais.class"), e.type == 18 ? "B" : "A") << what;
        }
        if (e.type == 5 || e.type == 240) {
            EXPECT_EQ(text(v, "name"), t.name) << what;
        }
        if (e.type == 5 || e.type == 241) {
            EXPECT_EQ(text(v, "communication.callsignVhf"), t.callSign) << what;
            EXPECT_EQ(num(v, "design.aisShipType.id"), t.shipType) << what;
            // Length is bow plus stern, 80 + 20 = 100 m; beam is port plus starboard, 8 + 7 = 15
            // m.
            EXPECT_EQ(num(v, "design.length.overall"), t.toBow + t.toStern) << what;
            EXPECT_EQ(num(v, "design.beam"), t.toPort + t.toStarboard) << what;
            EXPECT_EQ(num(v, "sensors.ais.fromBow"), t.toBow) << what;
        }
        if (e.type == 5) {
            EXPECT_EQ(text(v, "navigation.destination.commonName"), t.destination) << what;
            // The draught travels in tenths of a metre.
            EXPECT_NEAR(num(v, "design.draft.current"), t.draught, 0.05) << what;
        }
    }
}
