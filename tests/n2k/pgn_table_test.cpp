// Each PGN of the table laid beside canboat's public database: the same
// fields in the same order, of the same widths and resolutions, signed where
// it says signed, "not available" and the end of the range where it puts
// them; the priority, interval and framing it gives.
#include "n2k/can_frame.hpp"
#include "n2k/pgn_table.hpp"
#include "node_run.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace veltrim::n2k {
namespace {

using testing::nodeLines;
using testing::split;

// One field as the script lists it; an empty bits or resolution column reads as 0, and an empty
// range column as NAN, meaning no end of range to check.
struct DbField {
    std::string id, type;
    int bits = 0;
    double resolution = 0, rangeMax = NAN;
    bool isSigned = false;
};
// repeatStart is the 1-based position of the first repeated field and repeatSize the number of
// fields in the repeated set, both 0 when the PGN repeats nothing.
struct DbPgn {
    std::string type, interval;
    int priority = 0, repeatStart = 0, repeatSize = 0;
    std::vector<DbField> fields;
};

// Runs the script once for every PGN of the table, each named once and in ascending order through
// the set. Each tab-separated line starts with the PGN and a tag: "!missing" with a count, "!pgn"
// with the PGN's own values, or else one field. Fields are appended in the order printed, which is
// the order the test then compares against the writer.
std::map<std::uint32_t, DbPgn> database() {
    std::set<std::uint32_t> pgns;
    for (const PgnRow& row : kPgnTable) pgns.insert(row.pgn);
    std::string args;
    for (std::uint32_t p : pgns) args += " " + std::to_string(p);
    std::map<std::uint32_t, DbPgn> db;
    for (const std::string& line : nodeLines(VELTRIM_PGN_FIELDS, args)) {
        const auto f = split(line);
        // A first column that is not a number, such as an error line from node, makes stoul throw
        // and ends the test.
        const std::uint32_t pgn = std::uint32_t(std::stoul(f[0]));
        if (f[1] == "!missing") {
            ADD_FAILURE() << pgn << " is not in the database once but " << f[2] << " times";
        } else if (f[1] == "!pgn") {
            DbPgn& d = db[pgn];
            d.type = f[2];
            d.priority = std::stoi(f[3]);
            d.interval = f[4];
            d.repeatStart = f[5].empty() ? 0 : std::stoi(f[5]);
            d.repeatSize = f[6].empty() ? 0 : std::stoi(f[6]);
        } else {
            // Columns: 2 id, 3 bits, 4 resolution, 5 signed flag as "1", 6 type, 7 end of range.
            DbField field{f[2], f[6], f[3].empty() ? 0 : std::stoi(f[3]), f[4].empty() ? 0 : std::stod(f[4]),
                          f[7].empty() ? NAN : std::stod(f[7]), f[5] == "1"};
            db[pgn].fields.push_back(field);
        }
    }
    return db;
}

// A state with every value in range, and a waypoint set.
NavigationSnapshot someState() {
    NavigationSnapshot n;
    n.currentPosition.lat = 51.069;
    n.currentPosition.lon = 1.3847;
    n.boatSpeed = 6.2f;
    n.courseThroughWater = 95;
    n.speedOverGround = 6.5f;
    n.courseOverGround = 97;
    n.trueWindSpeed = 12;
    n.trueWindDirection = 220;
    n.apparentWind.speed = 15;
    n.apparentWindAngle360 = 300;
    n.waterDepth = 25;
    n.waypoint.lat = 51.1;
    n.waypoint.lon = 1.5;
    n.firstBearingToWaypoint = 80;
    return n;
}

// Any type not named here is compared as a number, so a new database type falls into that check.
FieldTrace::Kind kindOf(const std::string& type) {
    if (type == "LOOKUP" || type == "INDIRECT_LOOKUP" || type == "BITLOOKUP") return FieldTrace::Lookup;
    if (type == "RESERVED") return FieldTrace::Reserved;
    if (type == "SPARE") return FieldTrace::Spare;
    if (type == "STRING_FIX") return FieldTrace::Text;
    if (type == "STRING_LAU") return FieldTrace::VariableText;
    return FieldTrace::Number; // NUMBER, DATE, TIME, DURATION
}

TEST(PgnTable, EachRowMatchesCanboatsDatabase) {
    const auto db = database();
    const NavigationSnapshot nav = someState();
    const LocalTime utc{2026, 6, 1, 10, 0, 0, 0};
    const Constellation sky = SkyAt(utc);
    const Device device;
    // A route, and a ship whose reports carry every AIS message.
    std::vector<Position> points(3);
    points[0].lat = 51.1, points[0].lon = 1.5;
    points[1].lat = 51.2, points[1].lon = 1.6;
    points[2].lat = 51.3, points[2].lon = 358.2;
    const std::vector<std::string> ids = {"Sangatte", "Ridens", "Varne"};
    NavigationSnapshot routed = nav;
    routed.routeName = "Manche";
    routed.routePoints = &points;
    routed.routeIds = &ids;
    AisTarget ship;
    ship.mmsi = 227006760;
    ship.name = "Alizée";
    ship.callSign = "FQ1234";
    ship.destination = "Douvres";
    ship.toBow = 80, ship.toStern = 20, ship.toPort = 8, ship.toStarboard = 7;
    ship.draught = 6.5f;
    ship.position.lat = 51.05, ship.position.lon = 359.8;
    ship.course = 45, ship.speed = 12;
    // The report starts as message type 1, part 0; each of the eight type and part pairs the row's
    // answers accepts overwrites it, so the last accepted pair in loop order is the one built, and
    // rows without answers keep the start.
    for (const PgnRow& row : kPgnTable) {
        AisReport report{ship, 1, 0, 'B', 30, false};
        for (int type : {1, 18, 5, 24})
            for (int part : {0, 1})
                if (row.answers && row.answers({ship, type, part, 'A', 30, false})) report.messageType = type, report.part = part;
        Inputs in{routed, utc, sky, device};
        in.ais = &report;
        SCOPED_TRACE(std::to_string(row.pgn) + " " + row.name);
        auto found = db.find(row.pgn);
        // ASSERT ends the whole test, not just this PGN, when the script gave nothing for it.
        ASSERT_NE(found, db.end());
        const DbPgn& d = found->second;
        EXPECT_EQ(row.fastPacket, d.type == "Fast");
        EXPECT_EQ(row.priority, d.priority);
        // The interval is checked only when the database gives one.
        if (!d.interval.empty()) {
            EXPECT_EQ(row.intervalMs, std::stoi(d.interval));
        }
        std::vector<std::uint8_t> bytes;
        std::vector<FieldTrace> trace;
        // With a trace given, the writer records every field it writes, so the message's layout
        // can be compared field by field.
        FieldWriter w(bytes, &trace);
        row.build(in, w);
        // The database's fields, the repeated set as many times as written.
        std::vector<DbField> expected = d.fields;
        // Example: repeatStart 5 and repeatSize 3 keep the first four fields; a trace of ten
        // entries leaves six, two whole sets, so expected grows back to ten. A remainder other
        // than zero means a set was cut short and the test stops.
        if (d.repeatSize) {
            const std::size_t fixed = std::size_t(d.repeatStart - 1);
            const std::vector<DbField> set(d.fields.begin() + long(fixed), d.fields.begin() + long(fixed + d.repeatSize));
            expected.resize(fixed);
            ASSERT_GE(trace.size(), fixed);
            ASSERT_EQ((trace.size() - fixed) % set.size(), 0u);
            for (std::size_t k = 0; k < (trace.size() - fixed) / set.size(); ++k)
                expected.insert(expected.end(), set.begin(), set.end());
        }
        ASSERT_EQ(trace.size(), expected.size());
        // A route row must write at least one repeated set, so the route's points are actually in
        // it.
        if (row.occasion == Occasion::WhileRouteSet) {
            EXPECT_GT(trace.size(), std::size_t(d.repeatStart - 1)) << "the route's points are in the message";
        }
        int bits = 0;
        for (std::size_t i = 0; i < trace.size(); ++i) {
            const FieldTrace& t = trace[i];
            const DbField& e = expected[i];
            SCOPED_TRACE(e.id);
            EXPECT_EQ(std::string(t.id), e.id);
            // The database gives a width of 0 for a text carrying its own length; the writer's at
            // least two bytes are checked instead.
            if (t.kind == FieldTrace::VariableText)
                EXPECT_TRUE(e.bits == 0 && t.bits >= 16) << "a text of its own length";
            else
                EXPECT_EQ(t.bits, e.bits);
            EXPECT_EQ(t.kind, kindOf(e.type)) << e.type;
            bits += t.bits;
            // Resolution, sign and range matter only for numbers.
            if (t.kind != FieldTrace::Number) continue;
            EXPECT_NEAR(t.resolution, e.resolution, e.resolution * 1e-9);
            EXPECT_EQ(t.isSigned, e.isSigned);
            // The field carries its whole range; where the width sets the
            // range, it ends where the database ends it, below the codes that
            // say "out of range" and "not available".
            if (e.type == "NUMBER" && std::isfinite(e.rangeMax)) {
                const double max = t.isSigned ? double(FieldWriter::signedMax(t.bits))
                                              : double(FieldWriter::unsignedMax(t.bits));
                const double allOnes = std::ldexp(1.0, t.isSigned ? t.bits - 1 : t.bits) - 1;
                const double slack = t.resolution / 2 + std::fabs(e.rangeMax) * 1e-12;
                // Example: unsigned 8 bits at resolution 1 gives allOnes 255; a database end of
                // 252 is at least 251, so the writer's largest code times its resolution must be
                // 252 within slack. An end far below allOnes, set by meaning not by width, only
                // has to be reachable.
                if (e.rangeMax / t.resolution >= allOnes - 4)
                    EXPECT_NEAR(max * t.resolution, e.rangeMax, slack);
                else
                    EXPECT_GE(max * t.resolution, e.rangeMax - slack);
            }
        }
        // The traced widths add up to everything written, so no field is written outside the
        // trace.
        EXPECT_EQ(w.bitCount(), bits);
        EXPECT_EQ(bits % 8, 0) << "a message ends on a whole byte";
        // A single-frame PGN fits in 8 bytes.
        EXPECT_LE(bytes.size(), row.fastPacket ? kFastPacketMaxBytes : 8u);
    }
}

// Raw codes at the edges: "not available", the end of the range, the sign,
// the packing of fields narrower than a byte.
// The window's list names each PGN of the table once, and nothing else.
TEST(PgnTable, EachPgnChosenOnceWithItsDescription) {
    std::set<std::uint32_t> table, listed;
    for (const PgnRow& row : kPgnTable) table.insert(row.pgn);
    for (const PgnChoice& c : PgnChoices()) {
        // insert's second is false for a PGN already listed, which marks the duplicate.
        EXPECT_TRUE(listed.insert(c.pgn).second) << c.pgn << " twice";
        EXPECT_GT(std::string(c.description).size(), 5u) << c.pgn;
    }
    EXPECT_EQ(listed, table);
}

// Worked codes: 300 in 8 bits stops at 0xFC; 1.23456 at 1e-4 is 12345.6, rounded to 12346, 0x303A,
// written low byte first; fields fill each byte from its lowest bit, so 3, then 2 in three bits,
// then two spare bits give 3 + 2·8 = 0x13, with spare bits zero and reserved bits ones (2 + 0xFC =
// 0xFE).
TEST(FieldWriter, CodesAtTheEdges) {
    struct Case {
        const char* what;
        void (*write)(FieldWriter&);
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"unsigned 16 not available", [](FieldWriter& w) { w.unsignedNumber("x", NAN, 16, 0.01); }, {0xFF, 0xFF}},
        {"signed 16 not available", [](FieldWriter& w) { w.signedNumber("x", INFINITY, 16, 1e-4); }, {0xFF, 0x7F}},
        {"unsigned 8 beyond its range", [](FieldWriter& w) { w.unsignedNumber("x", 300, 8, 1); }, {0xFC}},
        {"unsigned 16 below zero", [](FieldWriter& w) { w.unsignedNumber("x", -5, 16, 0.01); }, {0x00, 0x00}},
        {"signed 16 far below", [](FieldWriter& w) { w.signedNumber("x", -1e9, 16, 1); }, {0x00, 0x80}},
        {"signed 16 far above", [](FieldWriter& w) { w.signedNumber("x", 1e9, 16, 1); }, {0xFC, 0x7F}},
        {"signed 32 negative", [](FieldWriter& w) { w.signedNumber("x", -1.5, 32, 0.01); }, {0x6A, 0xFF, 0xFF, 0xFF}},
        {"rounded to the resolution", [](FieldWriter& w) { w.unsignedNumber("x", 1.23456, 16, 1e-4); },
         {0x3A, 0x30}},
        {"two bits, six reserved", [](FieldWriter& w) { w.lookup("a", 2, 2); w.reserved("r", 6); }, {0xFE}},
        {"three, three and two bits", [](FieldWriter& w) { w.lookup("a", 3, 3); w.lookup("b", 2, 3); w.spare("s", 2); },
         {0x13}},
        {"four bits not available, then four", [](FieldWriter& w) { w.unsignedNumber("a", NAN, 4, 1); w.lookup("b", 1, 4); },
         {0x1F}},
        {"a field across bytes", [](FieldWriter& w) { w.lookup("a", 1, 4); w.unsignedNumber("b", 0xABC, 12, 1); },
         {0xC1, 0xAB}},
        {"text padded", [](FieldWriter& w) { w.fixedText("t", "AB", 4); }, {'A', 'B', 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        // Each case starts from an empty buffer, so its bytes are only those the case writes.
        FieldWriter w(out);
        c.write(w);
        EXPECT_EQ(out, c.bytes) << c.what;
    }
}

} // namespace
} // namespace veltrim::n2k
