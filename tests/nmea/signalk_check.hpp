// Our sentences as an independent decoder reads them: Signal K's parser, run
// with node, must accept every sentence it knows and find the values of the
// navigation state in them (it reports SI units).
#pragma once

#include "engine/angles.hpp"
#include "nmea/navigation_snapshot.hpp"
#include "nmea/nmea_text.hpp"
#include "nmea/sentence_table.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace veltrim::signalk {


// A knot in metres per second: 1852 m in 3600 s, about 0.5144.
inline constexpr double kKnot = 1852.0 / 3600; // m/s

struct Decoded {
    // A multimap because one sentence type reports many paths and may be reported more than once.
    std::multimap<std::string, std::pair<std::string, std::string>> values; // formatter -> path, value
    // Counts of "!decoded" and "!unknown" markers, kept per sentence type.
    std::map<std::string, int> decoded, unknown;
    std::vector<std::string> errors;

    // Returns the first value found for the path, parsed as a double. A missing path fails the
    // test and returns NaN, so any comparison made with the result fails as well.
    double get(const std::string& formatter, const std::string& path) const {
        auto range = values.equal_range(formatter);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second.first == path) return std::stod(it->second.second);
        ADD_FAILURE() << formatter << " has no " << path;
        return NAN;
    }
    // Same lookup as get, but the raw text is returned for fields such as IDs and dates.
    std::string text(const std::string& formatter, const std::string& path) const {
        auto range = values.equal_range(formatter);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second.first == path) return it->second.second;
        ADD_FAILURE() << formatter << " has no " << path;
        return {};
    }
};

inline Decoded decode(const std::vector<std::string>& sentences) {
    // The process ID in the file name keeps test processes running at the same time from sharing
    // one file.
    auto file = std::filesystem::temp_directory_path() /
                ("veltrim-signalk-" + std::to_string(::getpid()) + ".nmea");
    {
        // The stream closes at the end of this block, so the file is complete on disk before node
        // opens it.
        std::ofstream out(file, std::ios::binary);
        for (const auto& s : sentences) out << s << "\r\n";
    }
    // stderr is merged into the pipe; its lines contain no tab, so they end up in errors.
    std::string cmd = std::string("node '") + VELTRIM_SIGNALK_DECODER + "' '" + file.string() + "' 2>&1";
    Decoded d;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot run node";
        return d;
    }
    char buf[4096];
    // Each output line is the sentence type, a tab, a key, then a tab and the value; a line with
    // no tab is an error message from node.
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        auto t1 = line.find('\t');
        if (t1 == std::string::npos) {
            d.errors.push_back(line);
            continue;
        }
        std::string formatter = line.substr(0, t1);
        auto t2 = line.find('\t', t1 + 1);
        // Without a second tab, the rest of the line is the key and the value is empty.
        std::string key = line.substr(t1 + 1, t2 == std::string::npos ? std::string::npos : t2 - t1 - 1);
        std::string value = t2 == std::string::npos ? "" : line.substr(t2 + 1);
        if (key == "!decoded")
            d.decoded[formatter]++;
        else if (key == "!unknown")
            d.unknown[formatter]++;
        else if (key == "!error")
            d.errors.push_back(formatter + ": " + value);
        else
            d.values.emplace(formatter, std::make_pair(key, value));
    }
    // pclose gives node's exit status; anything but 0 means the run failed.
    int status = pclose(p);
    EXPECT_EQ(status, 0) << "node failed: is the decoder installed (npm ci in tests/)?";
    std::filesystem::remove(file);
    return d;
}

// Angles are compared on the circle, in radians.
inline void expectAngle(double rad, double degrees, const std::string& what, double toleranceDegrees = 0.0115) {
    // std::remainder maps the difference into -π to π, so 359° against 1° counts as 2° and not
    // 358°.
    double diff = std::remainder(rad - degrees * kPi / 180, 2 * kPi);
    EXPECT_LT(std::fabs(diff), toleranceDegrees * kPi / 180) << what << ": " << rad * 180 / kPi << " vs " << degrees;
}

// Half a unit of the last digit of a field of the sentence `formatter`: RMB
// gives up decimals when its two IDs leave no room for them.
inline double halfUnit(const std::vector<std::string>& sentences, const char* formatter, int field) {
    for (const std::string& s : sentences) {
        if (s.compare(3, 3, formatter) != 0) continue;
        std::size_t at = 0;
        // Steps past `field` commas. For "$GPRMB,A,0.66,L", field 2 is "0.66": two decimals give
        // 0.005, and the factor 1.001 leaves room for binary rounding.
        for (int i = 0; i < field; ++i) at = s.find(',', at) + 1;
        const std::string value = s.substr(at, s.find_first_of(",*", at) - at);
        const std::size_t dot = value.find('.');
        const int decimals = dot == std::string::npos ? 0 : int(value.size() - dot - 1);
        return 0.5 * std::pow(10.0, -decimals) * 1.001;
    }
    // When no such sentence exists the result is 0, and the callers' std::max falls back to their
    // fixed floor.
    return 0;
}

inline void checkAgainstState(const NavigationSnapshot& s, const std::vector<std::string>& sentences,
                              const std::string& utcIso) {
    Decoded d = decode(sentences);
    EXPECT_TRUE(d.errors.empty()) << d.errors.front();
    // Every type the decoder knows was decoded; the five it does not know are
    // checked by their golden strings.
    const std::set<std::string> unknownToIt = {"GSA", "RTE", "WCV", "WNC", "WPL", "ZTG"};
    for (const SentenceRow& row : kSentenceTable) {
        const char* code = row.code;
        if (unknownToIt.count(code)) {
            EXPECT_EQ(d.decoded.count(code), 0u) << code;
            continue;
        }
        EXPECT_GE(d.decoded[code], 1) << code << " was not decoded";
    }

    // The cross-track error in metres, positive right of the track (steer left).
    for (const char* f : {"RMB", "APB", "XTE"})
        EXPECT_NEAR(d.get(f, "navigation.courseRhumbline.crossTrackError"), s.crossTrackError * 1852,
                    std::max(10.0, halfUnit(sentences, f, 2) * 1852)) << f;

    // The true heading is course through water minus leeway; the fixture gives 121.456 + 2 =
    // 123.456. The magnetic heading subtracts the declination, and the depth below the transducer
    // is 12.64 - 0.3 = 12.34.
    const double HT = double(s.courseThroughWater) - s.leewayAngle;
    const double HM = HT - s.magneticDeclination;
    const double DT = double(s.waterDepth) - s.transducerOffset;
    // The decoder gives west longitudes as negative, so 358.37 is compared as -1.63.
    double lon = s.currentPosition.lon > 180 ? s.currentPosition.lon - 360.0 : s.currentPosition.lon;
    for (const char* f : {"GGA", "GLL", "RMC"}) {
        EXPECT_NEAR(d.get(f, "navigation.position.latitude"), s.currentPosition.lat, 2e-6) << f;
        EXPECT_NEAR(d.get(f, "navigation.position.longitude"), lon, 2e-6) << f;
    }
    for (const char* f : {"RMC", "VTG"}) {
        EXPECT_NEAR(d.get(f, "navigation.speedOverGround"), s.speedOverGround * kKnot, 0.01) << f;
        expectAngle(d.get(f, "navigation.courseOverGroundTrue"), s.courseOverGround, f);
    }
    expectAngle(d.get("VTG", "navigation.courseOverGroundMagnetic"), s.courseOverGround - s.magneticDeclination, "VTG");
    for (const char* f : {"HDT", "HDG", "VHW"}) expectAngle(d.get(f, "navigation.headingTrue"), HT, f);
    for (const char* f : {"HDM", "HDG", "VHW"}) expectAngle(d.get(f, "navigation.headingMagnetic"), HM, f);
    EXPECT_NEAR(d.get("VHW", "navigation.speedThroughWater"), s.boatSpeed * kKnot, 0.01);

    double awa360 = s.apparentWindAngle360;
    expectAngle(d.get("MWV", "environment.wind.angleApparent"), awa360, "MWV");
    for (const char* f : {"MWV", "VWR"})
        EXPECT_NEAR(d.get(f, "environment.wind.speedApparent"), s.apparentWind.speed * kKnot, 0.01) << f;
    // VWR's angle is signed, negative for wind on the port side; 330.5 is over 180, so the
    // fixture's wind is expected at -29.5.
    const bool starboard = awa360 <= 180;
    expectAngle(d.get("VWR", "environment.wind.angleApparent"),
                starboard ? s.apparentWindAngle : -s.apparentWindAngle, "VWR");
    expectAngle(d.get("MWD", "environment.wind.directionTrue"), s.trueWindDirection, "MWD");
    expectAngle(d.get("MWD", "environment.wind.directionMagnetic"),
                s.trueWindDirection - s.magneticDeclination, "MWD");
    EXPECT_NEAR(d.get("MWD", "environment.wind.speedTrue"), s.trueWindSpeed * kKnot, 0.01);

    EXPECT_NEAR(d.get("DPT", "environment.depth.belowTransducer"), DT, 0.006);
    EXPECT_NEAR(d.get("DBT", "environment.depth.belowTransducer"), DT, 0.006);
    EXPECT_NEAR(d.get("DBS", "environment.depth.belowSurface"), s.waterDepth, 0.006);
    EXPECT_NEAR(d.get("DBK", "environment.depth.belowKeel"), DT - s.keelOffset, 0.006);
    // The decoder reports temperatures in kelvin.
    EXPECT_NEAR(d.get("MTW", "environment.water.temperature"), s.waterTemperature + 273.15, 0.006);

    // The waypoint's longitude is converted to negative west in the same way as the boat's.
    double wlon = s.waypoint.lon > 180 ? s.waypoint.lon - 360.0 : s.waypoint.lon;
    for (const auto& [f, prefix] : {std::pair{"RMB", "navigation.courseRhumbline.nextPoint."},
                                    std::pair{"BWC", "navigation.courseGreatCircle.nextPoint."},
                                    std::pair{"BWR", "navigation.courseRhumbline.nextPoint."}}) {
        EXPECT_NEAR(d.get(f, std::string(prefix) + "position.latitude"), s.waypoint.lat, 2e-6) << f;
        EXPECT_NEAR(d.get(f, std::string(prefix) + "position.longitude"), wlon, 2e-6) << f;
    }
    // RMB and BWR along the rhumb line, BWC along the great circle.
    EXPECT_NEAR(d.get("RMB", "navigation.courseRhumbline.nextPoint.distance"), s.rhumbDistance * 1852,
                std::max(10.0, halfUnit(sentences, "RMB", 10) * 1852));
    // 0.05 NM is 92.6 m, half of the tenth of a mile these sentences give, rounded up to 93.
    EXPECT_NEAR(d.get("BWC", "navigation.courseGreatCircle.nextPoint.distance"), s.distanceToWaypoint * 1852, 93);
    // BWC and BWR give a tenth of a mile and of a degree.
    EXPECT_NEAR(d.get("BWR", "navigation.courseRhumbline.nextPoint.distance"), s.rhumbDistance * 1852, 93);
    expectAngle(d.get("RMB", "navigation.courseRhumbline.nextPoint.bearingTrue"), s.rhumbBearing, "RMB",
                std::max(0.0115, halfUnit(sentences, "RMB", 11) * 1.01));
    EXPECT_NEAR(d.get("RMB", "navigation.courseRhumbline.nextPoint.velocityMadeGood"),
                s.waypointClosingVelocity * kKnot, std::max(0.01, halfUnit(sentences, "RMB", 12) * kKnot));
    // 0.051° is half of BWC's tenth of a degree, plus a small margin.
    expectAngle(d.get("BWC", "navigation.courseGreatCircle.bearingTrackTrue"), s.bearingToWaypoint, "BWC", 0.051);
    expectAngle(d.get("BWC", "navigation.courseGreatCircle.bearingTrackMagnetic"),
                s.bearingToWaypoint - s.magneticDeclination, "BWC", 0.051);
    // APB along the rhumb line too: the same bearing as RMB.
    expectAngle(d.get("APB", "navigation.courseRhumbline.bearingToDestinationTrue"), s.rhumbBearing, "APB");
    expectAngle(d.get("APB", "steering.autopilot.target.headingMagnetic"),
                s.headingToSteerMagnetic, "APB");
    // The waypoint's ID, as chosen with the waypoint.
    EXPECT_EQ(d.text("RMB", "navigation.courseRhumbline.nextPoint.ID"), s.waypointId);
    // RMC and ZDA must both give the same UTC date and time that the caller expects.
    EXPECT_EQ(d.text("RMC", "navigation.datetime"), utcIso);
    EXPECT_EQ(d.text("ZDA", "navigation.datetime"), utcIso);
}

} // namespace veltrim::signalk
