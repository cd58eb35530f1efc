// A scripted stretch of sailing sent in both gateway formats and read back by
// canboat's own decoder: every message is decoded, in order, and each field
// gives the value the stretch set, within the field's resolution. The stretch
// crosses north on the heading and the course, the Greenwich meridian,
// midnight UTC and the track (the cross-track error changes sign), and turns
// the transducer offset from the waterline to the keel.
#include "engine/angles.hpp"
#include "n2k/bus_sender.hpp"
#include "nmea/ais_encoder.hpp"
#include "nmea/ais_reporter.hpp"
#include "node_run.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace veltrim::n2k {
namespace {

using testing::nodeLines;
using testing::split;

// Metres per second in one knot, 1852 m over 3600 s, so 6.5 kn gives about 3.344 m/s. Every
// expected speed is multiplied by it because the decoded speed fields are compared in m/s.
constexpr double kKnot = 1852.0 / 3600;

// The route of the stretch: more points than one message carries, so that
// it goes out in parts, one a second. Names are the IDs the sentences use.
struct StretchRoute {
    // Fourteen points built in the constructor, with points and ids kept index-aligned so that
    // point k is named ids[k].
    std::vector<Position> points;
    std::vector<std::string> ids;
    StretchRoute() {
        for (int i = 0; i < 14; ++i) {
            Position p;
            p.lat = 51.1 + 0.01 * i;
            // Odd points lie just west of Greenwich, written as longitudes near 360 (i = 1 gives
            // 359.97). Even points lie just east (i = 0 gives 0.02). The route check folds them
            // with Fold180, so 359.97 must come back as -0.03.
            p.lon = i % 2 ? 359.98 - 0.01 * i : 0.02 + 0.01 * i; // either side of Greenwich
            points.push_back(p);
            ids.push_back("Bouee " + std::to_string(i));
        }
    }
};
// A namespace-scope constant, so the pointers that stateAt stores in each snapshot stay valid for
// every message of both tests.
const StretchRoute kRoute;

// The state t seconds into the stretch.
NavigationSnapshot stateAt(double t) {
    // Every value is a fixed function of t. The check recomputes the state from a message's send
    // time instead of storing it, and compares the decoded fields with that.
    NavigationSnapshot n;
    n.routeName = "Tour du Varne";
    n.routePoints = &kRoute.points;
    n.routeIds = &kRoute.ids;
    n.currentPosition.lat = 51.069 + 0.0001 * t;
    n.currentPosition.lon = 0.0005 - 0.0001 * t;
    // At t = 2.67 s the course reaches 360 and wraps past north. The angle checks compare with
    // std::remainder on the circle, so 0 and 2π count as equal.
    n.courseThroughWater = float(352 + 3 * t); // 3 degrees a second to starboard, over north
    n.leewayAngle = 4;
    n.boatSpeed = float(6.2 + 0.1 * t);
    n.speedOverGround = 6.5f;
    // The course over ground crosses north earlier, at t = 1.67 s (355 + 3 × 1.67 = 360).
    n.courseOverGround = float(355 + 3 * t);
    n.trueWindSpeed = float(12 + 0.5 * t);
    n.trueWindDirection = 220;
    n.apparentWind.speed = 15;
    n.apparentWindAngle360 = float(300 - 5 * t);
    n.magneticDeclination = -1.5f;
    n.waterDepth = float(25 - t);
    // The offset steps from 0.5 to -0.3 at t = 5. The depth expectation is waterDepth minus
    // offset: at t = 4, 21 - 0.5 = 20.5 m; at t = 6, 19 + 0.3 = 19.3 m.
    n.transducerOffset = t < 5 ? 0.5 : -0.3;
    n.waterTemperature = float(13 + 0.1 * t);
    n.waypoint.lat = 51.1;
    n.waypoint.lon = -0.02;
    n.distanceToWaypoint = float(3.4 - 0.001 * t);
    n.bearingToWaypoint = 101;
    n.firstBearingToWaypoint = 80;
    n.waypointClosingVelocity = 5.9f;
    // The error goes from 0.012 nm at t = 0 to zero at t = 6 and negative after. The xte
    // expectation is this value times 1852, in metres.
    n.crossTrackError = 0.012 - 0.002 * t;
    return n;
}

// Who steers t seconds into the stretch: the tiller for three seconds, then
// the autopilot holding a heading 25 degrees off the bow (past its alarm
// limit), then 10 degrees off while it follows the track to the waypoint.
AutopilotState autopilotAt(double t) {
    // The heading here is course through water minus leeway, the same formula the 127250 and
    // 127237 checks use. The commanded heading is therefore measured from what the bus reports.
    const NavigationSnapshot n = stateAt(t);
    const double heading = n.courseThroughWater - n.leewayAngle;
    // Before t = 3 the default state is returned; the 127237 check treats it as hand steering,
    // with no commanded heading.
    if (t < 3) return {};
    // fmod keeps the command under 360 for these positive sums. At t = 4 the heading is 364 - 4 =
    // 360, and 360 + 25 = 385 becomes 25.
    if (t < 6) return {SteeringMode::Heading, std::fmod(heading + 25, 360.0)};
    return {SteeringMode::Track, std::fmod(heading + 10, 360.0)};
}

// Five seconds before midnight UTC on 31 May. The 10-second stretch therefore stamps its date and
// time fields on both sides of midnight.
const LocalTime kStart{2026, 5, 31, 23, 59, 55, 0};

// One emitted message: its table row, the stretch time and the UTC passed to advance. The i-th
// Sent is paired with the i-th decoded message, so both lists must keep send order.
struct Sent {
    const PgnRow* row;
    double t;
    LocalTime utc;
};

using Fields = std::map<std::string, std::string>;
// One message as the decoder printed it: PGN, source and priority from its header line, then each
// field's text by name.
struct Decoded {
    std::uint32_t pgn;
    int source, priority;
    Fields fields;
};

// Writes the lines to a temporary file and runs the canboat decoder on it under node. A line whose
// second item is "!pgn" opens a message, reading the PGN, source and priority from items 2, 3 and
// 5. Each later line adds field item1 = item2 to the last message. Lines starting "!error", or
// with fewer than three items, are collected in errors. Field lines before any header are dropped.
std::vector<Decoded> decode(const std::vector<std::string>& lines, std::vector<std::string>& errors) {
    // The process id in the name keeps test processes running at the same time from sharing one
    // file.
    const auto file = std::filesystem::temp_directory_path() / ("veltrim-n2k-" + std::to_string(::getpid()) + ".txt");
    {
        // The inner block closes the stream, so the file is flushed before the decoder reads it.
        // Binary mode writes "\r\n" byte for byte.
        std::ofstream out(file, std::ios::binary);
        for (const std::string& l : lines) out << l << "\r\n";
    }
    std::vector<Decoded> decoded;
    for (const std::string& line : nodeLines(VELTRIM_CANBOAT_DECODER, "'" + file.string() + "'")) {
        const auto f = split(line);
        if (f[0] == "!error" || f.size() < 3) {
            errors.push_back(line);
        } else if (f[1] == "!pgn") {
            decoded.push_back({std::uint32_t(std::stoul(f[2])), std::stoi(f[3]), std::stoi(f[5]), {}});
        } else if (!decoded.empty()) {
            decoded.back().fields[f[1]] = f[2];
        }
    }
    // The file is removed once all of the decoder's output has been read.
    std::filesystem::remove(file);
    return decoded;
}

// "23:59:58.1" or "00:00:01"
double secondsOfDay(const std::string& text) {
    // Fixed positions: hours at 0–1, minutes at 3–4, seconds with any fraction from 6 on.
    // "23:59:58.1" gives 82800 + 3540 + 58.1 = 86398.1.
    return std::stoi(text.substr(0, 2)) * 3600 + std::stoi(text.substr(3, 2)) * 60 + std::stod(text.substr(6));
}

// One expectation: the PGN it applies to, the decoder's field name, the expected value in the
// decoder's units, the allowed difference, and whether the difference wraps at 2π.
struct Expect {
    std::uint32_t pgn;
    const char* field;
    double (*value)(const NavigationSnapshot&, double t);
    double resolution;
    bool angle; // compared on the circle, in radians
};

double rad(double degrees) { return degrees * kDegToRad; }

// checkStretch applies every row whose PGN matches a decoded message. Values are converted to the
// decoder's units: knots to m/s, nautical miles to metres, degrees to radians, and Celsius to
// kelvin (13 °C gives 286.15). The rate row expects 3 degrees a second within 3.125e-5 rad/s. The
// trip log is the integral of 6.2 + 0.1t knots, 6.2t + 0.05t² nautical miles, turned into metres.
const Expect kExpected[] = {
    {129025, "latitude", [](const NavigationSnapshot& n, double) { return n.currentPosition.lat; }, 1e-7, false},
    {129025, "longitude", [](const NavigationSnapshot& n, double) { return n.currentPosition.lon; }, 1e-7, false},
    {129026, "cog", [](const NavigationSnapshot& n, double) { return rad(n.courseOverGround); }, 1e-4, true},
    {129026, "sog", [](const NavigationSnapshot& n, double) { return n.speedOverGround * kKnot; }, 0.01, false},
    {127250, "heading", [](const NavigationSnapshot& n, double) { return rad(n.courseThroughWater - n.leewayAngle); },
     1e-4, true},
    {127250, "variation", [](const NavigationSnapshot& n, double) { return rad(n.magneticDeclination); }, 1e-4, false},
    {128259, "speedWaterReferenced", [](const NavigationSnapshot& n, double) { return n.boatSpeed * kKnot; }, 0.01,
     false},
    {128267, "depth", [](const NavigationSnapshot& n, double) { return n.waterDepth - n.transducerOffset; }, 0.01,
     false},
    {128267, "offset", [](const NavigationSnapshot& n, double) { return n.transducerOffset; }, 0.001, false},
    {129029, "latitude", [](const NavigationSnapshot& n, double) { return n.currentPosition.lat; }, 1e-7, false},
    {129029, "longitude", [](const NavigationSnapshot& n, double) { return n.currentPosition.lon; }, 1e-7, false},
    {127258, "variation", [](const NavigationSnapshot& n, double) { return rad(n.magneticDeclination); }, 1e-4, false},
    {129283, "xte", [](const NavigationSnapshot& n, double) { return n.crossTrackError * 1852; }, 0.01, false},
    {129284, "distanceToWaypoint", [](const NavigationSnapshot& n, double) { return n.distanceToWaypoint * 1852.0; },
     0.01, false},
    {129284, "bearingPositionToDestinationWaypoint",
     [](const NavigationSnapshot& n, double) { return rad(n.bearingToWaypoint); }, 1e-4, true},
    {129284, "bearingOriginToDestinationWaypoint",
     [](const NavigationSnapshot& n, double) { return rad(n.firstBearingToWaypoint); }, 1e-4, true},
    {129284, "destinationLatitude", [](const NavigationSnapshot& n, double) { return n.waypoint.lat; }, 1e-7, false},
    {129284, "destinationLongitude", [](const NavigationSnapshot& n, double) { return n.waypoint.lon; }, 1e-7, false},
    {129284, "waypointClosingVelocity",
     [](const NavigationSnapshot& n, double) { return n.waypointClosingVelocity * kKnot; }, 0.01, false},
    {130312, "actualTemperature", [](const NavigationSnapshot& n, double) { return n.waterTemperature + 273.15; },
     0.01, false},
    // 3 degrees a second to starboard.
    {127251, "rate", [](const NavigationSnapshot&, double) { return rad(3); }, 3.125e-8 * 1000, false},
    // The trip log: the speed through the water summed over the stretch.
    {128275, "tripLog", [](const NavigationSnapshot&, double t) { return (6.2 * t + 0.05 * t * t) * 1852 / 3600; },
     1.5, false},
};

// Runs 101 ticks, 100 ms apart, from 0 to 10 s. Each message is recorded in sent and written as
// gateway lines at the moment it is emitted. Decoding the lines must give the same messages in the
// same order. checked counts, per PGN, the values actually compared, so that every instrument PGN
// can be required to have had a check.
void checkStretch(GatewayFormat format) {
    BusSender sender;
    GatewayLines gateway(format);
    std::vector<Sent> sent;
    std::vector<std::string> lines;
    // The callback captures t by reference, so each Sent takes the time of the tick during which
    // advance emitted it. t must therefore be set before advance is called.
    double t = 0;
    sender.onMessage = [&](const Message& m, const PgnRow& row, const LocalTime& utc) {
        sent.push_back({&row, t, utc});
        gateway.write(m, row.fastPacket, utc, [&](const std::string& l) { lines.push_back(l); });
    };
    for (int tick = 0; tick <= 100; ++tick) {
        t = tick / 10.0;
        // Set before advance, so a 127237 message emitted in this tick reports the steering state
        // that autopilotAt gives for the same t.
        sender.autopilot = autopilotAt(t);
        sender.advance(tick * 100, stateAt(t), AddMilliseconds(kStart, tick * 100));
    }
    std::vector<std::string> errors;
    const std::vector<Decoded> decoded = decode(lines, errors);
    // gtest builds the streamed message only on failure, so errors.front() is reached only when
    // errors has an entry.
    EXPECT_TRUE(errors.empty()) << errors.size() << " errors, the first: " << errors.front();
    // Equal counts make the index pairing below meaningful. The ASSERT returns from the function
    // otherwise.
    ASSERT_EQ(decoded.size(), sent.size());
    std::map<std::uint32_t, int> checked;
    std::vector<int> routePoints; // the parts' first and past-the-end points
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const Sent& s = sent[i];
        const Decoded& d = decoded[i];
        SCOPED_TRACE(std::to_string(s.row->pgn) + " at " + std::to_string(s.t) + " s");
        ASSERT_EQ(d.pgn, s.row->pgn);
        EXPECT_EQ(d.source, kSourceAddress);
        EXPECT_EQ(d.priority, s.row->priority);
        const NavigationSnapshot nav = stateAt(s.t);
        // A missing field records a failure and yields nullopt, which the expectation loop skips.
        // Other checks dereference the result directly.
        auto value = [&](const std::string& field) -> std::optional<double> {
            auto f = d.fields.find(field);
            if (f == d.fields.end()) {
                ADD_FAILURE() << "no " << field;
                return std::nullopt;
            }
            return std::stod(f->second);
        };
        for (const Expect& e : kExpected) {
            if (e.pgn != d.pgn) continue;
            if (e.pgn == 127251 && s.t == 0) continue; // no turn measured before the first tick
            const auto got = value(e.field);
            if (!got) continue;
            const double want = e.value(nav, s.t);
            // std::remainder with 2π brings the difference into [-π, π]. A decoded 0.01 rad
            // against an expected 6.27 rad gives about 0.023, not -6.26.
            const double diff = e.angle ? std::remainder(*got - want, kTwoPi) : *got - want;
            // The 1.0001 factor lets a value exactly one resolution step off pass despite
            // floating-point rounding.
            EXPECT_LE(std::fabs(diff), e.resolution * 1.0001) << e.field << ": " << *got << " for " << want;
            ++checked[d.pgn];
        }
        // Date and time: the stretch crosses midnight.
        for (const char* field : {"time", "date"}) {
            if (!d.fields.count(field)) continue;
            const std::string text = d.fields.at(field);
            // kStart is on day 31, so day 1 means the message was sent after midnight.
            if (std::string(field) == "date") {
                EXPECT_EQ(text, s.utc.day == 1 ? "2026.06.01" : "2026.05.31");
            } else {
                // The 0.0011 s tolerance allows the millisecond resolution of the UTC stamp plus
                // rounding.
                EXPECT_NEAR(secondsOfDay(text), s.utc.hour * 3600 + s.utc.minute * 60 + s.utc.second +
                                                    s.utc.millisecond / 1000.0, 0.0011) << text;
            }
            ++checked[d.pgn];
        }
        // Wind: apparent from the bow, true from north.
        if (d.pgn == 130306) {
            // Each 130306 message is either apparent or true, and its reference decides which
            // speed and angle of the state it is compared with.
            const bool apparent = d.fields.at("reference") == "Apparent";
            EXPECT_TRUE(apparent || d.fields.at("reference") == "True (ground referenced to North)")
                << d.fields.at("reference");
            const double speed = apparent ? nav.apparentWind.speed : nav.trueWindSpeed;
            const double angle = apparent ? nav.apparentWindAngle360 : nav.trueWindDirection;
            EXPECT_NEAR(*value("windSpeed"), speed * kKnot, 0.01);
            EXPECT_LE(std::fabs(std::remainder(*value("windAngle") - rad(angle), kTwoPi)), 1e-4);
            ++checked[d.pgn];
        }
        // What an instrument does not know is absent, not zero.
        for (auto [pgn, field] : {std::pair{127250u, "deviation"}, {128259u, "speedGroundReferenced"},
                                  {129284u, "etaTime"}, {129539u, "tdop"}, {128267u, "range"}})
            if (d.pgn == pgn) {
                // For these PGN and field pairs, any printed value fails, even a zero.
                EXPECT_EQ(d.fields.count(field), 0u) << field;
            }
        // The fix, the dilutions and the satellites: the sky of the moment.
        if (d.pgn == 129029 || d.pgn == 129539 || d.pgn == 129540) {
            // The satellite picture is recomputed from the message's own UTC, so dilutions, counts
            // and satellites must match the sky of that moment.
            const Constellation sky = SkyAt(s.utc);
            if (d.pgn == 129029) {
                EXPECT_EQ(*value("numberOfSvs"), sky.used);
                EXPECT_NEAR(*value("hdop"), sky.hdop, 0.01);
                EXPECT_NEAR(*value("pdop"), sky.pdop, 0.01);
                EXPECT_EQ(d.fields.at("method"), "GNSS fix");
            } else if (d.pgn == 129539) {
                EXPECT_NEAR(*value("hdop"), sky.hdop, 0.01);
                EXPECT_NEAR(*value("vdop"), sky.vdop, 0.01);
            } else {
                // Stops this stretch check if the count differs, before the loop indexes the
                // satellites by k.
                ASSERT_EQ(*value("satsInView"), double(sky.inView.size()));
                for (std::size_t k = 0; k < sky.inView.size(); ++k) {
                    const std::string at = "[" + std::to_string(k) + "]";
                    EXPECT_EQ(*value("prn" + at), sky.inView[k].prn);
                    EXPECT_NEAR(*value("elevation" + at), rad(sky.inView[k].elevation), 1e-4);
                    EXPECT_NEAR(*value("azimuth" + at), rad(sky.inView[k].azimuth), 1e-4);
                    EXPECT_NEAR(*value("snr" + at), sky.inView[k].snr, 0.01);
                    EXPECT_EQ(d.fields.at("status" + at), sky.inView[k].used ? "Used" : "Tracked");
                }
            }
            ++checked[d.pgn];
        }
        if (d.pgn == 60928) {
            EXPECT_EQ(d.fields.at("manufacturerCode"), "2046");
            EXPECT_EQ(d.fields.at("deviceClass"), "Navigation");
            EXPECT_EQ(d.fields.at("deviceFunction"), "175");
            EXPECT_EQ(d.fields.at("industryGroup"), "Marine Industry");
            ++checked[d.pgn];
        }
        // The route: its name, and the points of this part where the route has them.
        if (d.pgn == 129285) {
            EXPECT_EQ(d.fields.at("routeName"), "Tour du Varne");
            // The part carries nitems points starting at route index startRps. Each one is
            // compared with the route point at that index, and its ID must equal the index.
            const int start = int(*value("startRps")), count = int(*value("nitems"));
            EXPECT_GT(count, 0);
            EXPECT_LE(start + count, int(kRoute.points.size()));
            for (int k = 0; k < count; ++k) {
                const std::string at = "[" + std::to_string(k) + "]";
                const Position& p = kRoute.points[std::size_t(start + k)];
                EXPECT_EQ(*value("wpId" + at), start + k);
                EXPECT_EQ(d.fields.at("wpName" + at), kRoute.ids[std::size_t(start + k)]);
                EXPECT_NEAR(*value("wpLatitude" + at), p.lat, 1e-7);
                // The decoder gives longitudes within ±180, so 359.97 is expected as -0.03.
                EXPECT_NEAR(*value("wpLongitude" + at), Fold180(p.lon), 1e-7);
            }
            // Each part's start and past-the-end index are appended, so the later loop can check
            // that the parts follow on from each other.
            routePoints.insert(routePoints.end(), {start, start + count});
            ++checked[d.pgn];
        }
        // The autopilot: who steers, to what heading, and its alarm.
        if (d.pgn == 127237) {
            const AutopilotState a = autopilotAt(s.t);
            // The three steering modes mapped to the decoder's text for them.
            const char* mode = a.mode == SteeringMode::Hand      ? "Main Steering"
                               : a.mode == SteeringMode::Heading ? "Heading Control"
                                                                 : "Track Control";
            EXPECT_EQ(d.fields.at("steeringMode"), mode);
            EXPECT_LE(std::fabs(std::remainder(*value("vesselHeading") - rad(nav.courseThroughWater - nav.leewayAngle),
                                               kTwoPi)), 1e-4);
            EXPECT_NEAR(*value("rudderLimit"), rad(kRudderLimitDegrees), 1e-4);
            EXPECT_NEAR(*value("offHeadingLimit"), rad(kOffHeadingLimitDegrees), 1e-4);
            if (a.mode == SteeringMode::Hand) {
                EXPECT_EQ(d.fields.count("headingToSteerCourse"), 0u) << "by hand nothing is commanded";
                EXPECT_EQ(d.fields.count("offHeadingLimitExceeded"), 0u);
                EXPECT_EQ(d.fields.count("track"), 0u);
            } else {
                EXPECT_LE(std::fabs(std::remainder(*value("headingToSteerCourse") - rad(a.commandedHeading), kTwoPi)),
                          1e-4);
                // The expectation follows the mode: "Yes" while the pilot holds 25 degrees off in
                // heading mode, "No" while it is 10 degrees off in track mode.
                EXPECT_EQ(d.fields.at("offHeadingLimitExceeded"), a.mode == SteeringMode::Heading ? "Yes" : "No");
                if (a.mode == SteeringMode::Track)
                    EXPECT_LE(std::fabs(std::remainder(*value("track") - rad(nav.firstBearingToWaypoint), kTwoPi)),
                              1e-4);
            }
            // In every mode the field must be absent.
            EXPECT_EQ(d.fields.count("commandedRudderAngle"), 0u);
            ++checked[d.pgn];
        }
        if (d.pgn == 126996) {
            EXPECT_EQ(d.fields.at("modelId"), "VeltrimNMEA");
            EXPECT_EQ(d.fields.at("modelVersion"), "simulateur");
            ++checked[d.pgn];
        }
    }
    // Every PGN of the instruments had its values checked (AIS below).
    for (const PgnRow& row : kPgnTable)
        if (row.occasion != Occasion::AisReport) EXPECT_GT(checked[row.pgn], 0) << row.pgn << " " << row.name;
    // The parts follow on from each other and, in turn, give the whole route.
    ASSERT_GE(routePoints.size(), 4u);
    // The first part starts at point 0 and carries at least one point.
    EXPECT_EQ(routePoints[0], 0);
    EXPECT_GT(routePoints[1], 0);
    bool wholeRoute = false;
    // Each part must start where the previous one ended, or at 0 after a part that reached the
    // last point. For 14 points, parts [0, a) and [a, 14) are followed by [0, …). wholeRoute
    // becomes true once some part ends at 14.
    for (std::size_t k = 0; k + 2 < routePoints.size(); k += 2) {
        const int next = routePoints[k + 1] == int(kRoute.points.size()) ? 0 : routePoints[k + 1];
        EXPECT_EQ(routePoints[k + 2], next) << "part " << k / 2;
        wholeRoute = wholeRoute || routePoints[k + 1] == int(kRoute.points.size());
    }
    EXPECT_TRUE(wholeRoute);
}

// The same stretch checked through each gateway format.
TEST(CanboatReads, YachtDevicesRaw) { checkStretch(GatewayFormat::YachtDevicesRaw); }
TEST(CanboatReads, ActisenseAscii) { checkStretch(GatewayFormat::ActisenseAscii); }

// Traffic: a turning cargo ship (class A, reports every 3 1/3 s), a yacht
// (class B) crossing Greenwich and a fishing boat at anchor, reported on the
// schedule of the !AIVDM sentences. Each AIS message gives one NMEA 2000
// message, and canboat reads from it the ship as it was when it reported.
std::vector<AisTarget> traffic() {
    AisTarget cargo;
    cargo.mmsi = 227006760;
    cargo.name = "Alizée";
    cargo.callSign = "FQ1234";
    cargo.destination = "Douvres";
    cargo.shipType = 70;
    cargo.toBow = 120, cargo.toStern = 30, cargo.toPort = 12, cargo.toStarboard = 10;
    cargo.draught = 8.4f;
    cargo.position.lat = 51.0, cargo.position.lon = 1.4;
    cargo.course = 350, cargo.speed = 13.5f, cargo.rateOfTurn = 20; // over north
    AisTarget yacht;
    yacht.mmsi = 235098765;
    yacht.name = "Sea Wren";
    yacht.callSign = "MXYZ9";
    yacht.shipType = 36;
    yacht.aisClass = AisClass::B;
    yacht.toBow = 9, yacht.toStern = 3, yacht.toPort = 2, yacht.toStarboard = 2;
    // A yacht heading west from 0.001, so its longitude goes negative as it advances.
    yacht.position.lat = 50.9, yacht.position.lon = 0.001;
    yacht.course = 270, yacht.speed = 6.4f;
    AisTarget fishing;
    fishing.mmsi = 228123456;
    fishing.name = "Ar Vag";
    fishing.shipType = 30;
    fishing.navigationStatus = kStatusAtAnchor;
    // South of the equator and stored as 358.5. The position check expects Fold180 of it, -1.5.
    fishing.position.lat = -0.5, fishing.position.lon = 358.5;
    return {cargo, yacht, fishing};
}

// Forty seconds of traffic. Each second the targets are advanced and handed to the reporter. It
// passes its sentences to emit, and its reports to onReport, which keeps each report and hands it
// to sendAis, whose output becomes gateway lines. Decoded messages are paired with reports by
// index, each checked against the target as it was when it reported.
void checkTraffic(GatewayFormat format) {
    std::vector<AisTarget> targets = traffic();
    AisReporter reporter;
    BusSender sender;
    GatewayLines gateway(format);
    std::vector<std::string> lines;
    struct Report {
        AisTarget target;
        int messageType, part;
    };
    std::vector<Report> reports;
    std::map<int, int> fromSentences; // message type: messages sent as !AIVDM
    // onReport reads utc by reference, so it must be set to the current second before report is
    // called.
    LocalTime utc = kStart;
    sender.onMessage = [&](const Message& m, const PgnRow& row, const LocalTime& at) {
        gateway.write(m, row.fastPacket, at, [&](const std::string& l) { lines.push_back(l); });
    };
    reporter.onReport = [&](const AisReport& r) {
        reports.push_back({r.target, r.messageType, r.part});
        sender.sendAis(r, utc);
    };
    const AisReporter::Emit emit = [&](const std::string& sentence) {
        // "!AIVDM,n,1,s,c,payload,..." opens a message; its type is the
        // payload's first armoured character (types under 40: value + 48).
        const std::vector<std::string> f = split(sentence, ',');
        // Only the first sentence of a message (sentence number 1) is counted. Type 18 is armoured
        // as 18 + 48 = 66, 'B', and 'B' - '0' gives 18 back.
        if (f[2] == "1") ++fromSentences[f[5][0] - '0'];
    };
    for (int second = 0; second < 40; ++second) {
        for (AisTarget& t : targets) AdvanceTarget(t);
        utc = AddMilliseconds(kStart, second * 1000);
        reporter.report(targets, second * 1000, utc.second, emit);
    }
    std::vector<std::string> errors;
    const std::vector<Decoded> decoded = decode(lines, errors);
    EXPECT_TRUE(errors.empty()) << errors.size() << " errors, the first: " << errors.front();
    ASSERT_EQ(decoded.size(), reports.size());
    std::map<int, int> fromPgns;
    std::map<std::uint32_t, int> seen;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        const Decoded& d = decoded[i];
        const AisTarget& t = reports[i].target;
        const int type = reports[i].messageType;
        SCOPED_TRACE(std::to_string(d.pgn) + " of " + std::to_string(t.mmsi) + ", message " + std::to_string(i));
        ++fromPgns[type];
        // Type 18 maps to 129039, type 5 to 129794, type 24 part 0 to 129809 and other parts to
        // 129810. Every other type, such as 1 or 3, maps to 129038.
        const std::uint32_t expectedPgn = type == 18  ? 129039u
                                          : type == 5 ? 129794u
                                          : type == 24 ? (reports[i].part == 0 ? 129809u : 129810u)
                                                       : 129038u;
        ASSERT_EQ(d.pgn, expectedPgn);
        ++seen[d.pgn];
        EXPECT_EQ(d.fields.at("userId"), std::to_string(t.mmsi));
        auto value = [&](const std::string& field) { return std::stod(d.fields.at(field)); };
        if (d.pgn == 129038 || d.pgn == 129039) {
            EXPECT_NEAR(value("latitude"), t.position.lat, 1e-7);
            EXPECT_NEAR(value("longitude"), Fold180(t.position.lon), 1e-7);
            EXPECT_LE(std::fabs(std::remainder(value("cog") - rad(t.course), kTwoPi)), 1e-4);
            EXPECT_NEAR(value("sog"), t.speed * kKnot, 0.01);
            EXPECT_LE(std::fabs(std::remainder(value("heading") - rad(t.heading()), kTwoPi)), 1e-4);
        }
        if (d.pgn == 129038) {
            // Degrees per minute become rad/s: 20 degrees a minute is 0.3491 / 60 = 0.00582 rad/s,
            // within 3.125e-5.
            EXPECT_NEAR(value("rateOfTurn"), rad(t.rateOfTurn) / 60, 3.125e-5);
            EXPECT_EQ(d.fields.at("navStatus"), t.navigationStatus == kStatusAtAnchor ? "At anchor" : "Under way using engine");
        }
        if (d.pgn == 129794 || d.pgn == 129809) EXPECT_EQ(d.fields.at("name"), AisText(t.name));
        if (d.pgn == 129794 || d.pgn == 129810) {
            if (!t.callSign.empty()) EXPECT_EQ(d.fields.at("callsign"), AisText(t.callSign));
            // The length is bow plus stern: 120 + 30 = 150 m for the cargo ship. A target with
            // toBow zero must have no length field at all.
            if (t.toBow) EXPECT_NEAR(value("length"), t.toBow + t.toStern, 0.1);
            else EXPECT_EQ(d.fields.count("length"), 0u) << "an unknown length is absent";
        }
        if (d.pgn == 129794) {
            if (!t.destination.empty()) EXPECT_EQ(d.fields.at("destination"), AisText(t.destination));
            if (t.draught > 0) EXPECT_NEAR(value("draft"), t.draught, 0.01);
        }
    }
    // The same messages as the sentences, type for type.
    EXPECT_EQ(fromPgns, fromSentences);
    for (std::uint32_t pgn : {129038u, 129039u, 129794u, 129809u, 129810u}) EXPECT_GT(seen[pgn], 0) << pgn;
    // Forty seconds at one report every 3 1/3 s gives twelve intervals.
    EXPECT_GT(fromPgns[3] + fromPgns[1], 12) << "the turning ship reports every 3 1/3 s";
}

// The same traffic checked through each gateway format.
TEST(CanboatReadsAis, YachtDevicesRaw) { checkTraffic(GatewayFormat::YachtDevicesRaw); }
TEST(CanboatReadsAis, ActisenseAscii) { checkTraffic(GatewayFormat::ActisenseAscii); }

} // namespace
} // namespace veltrim::n2k
