/*
 * Checks the NMEA 0183 sentences made for one cycle by the GoldenState fixture. The fixture holds
 * the generator (gen, with its talkers and selection), the navigation state (s), a clock and a
 * time-zone offset. Each all() call returns one cycle, and the route test shows that it also
 * advances, sending one RTE and one WPL sentence a cycle in turn. The tests compare whole cycles
 * and single sentences after a state change. They also check rules every sentence keeps whatever
 * the input: at most 82 characters with CR LF, one '*' before a valid checksum, printable ASCII,
 * and a fixed field count.
 */
#include "engine/number_format.hpp"
#include "nmea/nmea_text.hpp"
#include "nmea/waypoint_ids.hpp"
#include "nmea_fixture.hpp"

#include <gtest/gtest.h>

#include <set>

#include <cmath>

using namespace veltrim;

// The whole cycle for the fixed state of GoldenState: every field was worked
// out by hand from that state; the checksums were checked separately. When a
// sentence changes on purpose, print the cycle (GoldenState().all()) and say
// why in the commit.
TEST(Builders, GoldenCycle) {
    const std::vector<std::string> want = {
        "$SDDPT,12.34,0.30*60",
        "$SDDBS,41.5,f,12.64,M,6.91,F*0E",
        "$SDDBT,40.5,f,12.34,M,6.75,F*07",
        "$SDDBK,35.2,f,10.74,M,5.87,F*15",
        "$HCHDG,121.96,,,1.5,E,*3C",
        "$HCHDM,121.96,M,*38",
        "$HCHDT,123.46,T,*37",
        "$WIMWV,330.50,R,12.30,N,A*16",
        "$WIMWD,20.00,T,18.50,M,10.00,N,5.14,M*65",
        "$GPGSV,3,1,11,20,60,115,46,24,49,066,43,28,48,074,42,14,40,298,39*7F",
        "$GPGSV,3,2,11,32,34,174,37,15,30,184,35,19,29,294,35,23,17,246,29*72",
        "$GPGSV,3,3,11,10,12,280,26,04,10,095,25,05,03,011,22*4D",
        "$GPGGA,153509.00,5103.75000,N,01222.50000,E,1,10,0.9,9.6,M,47.0,M,,*60",
        "$GPGLL,5103.75000,N,01222.50000,E,153509.00,A,A*61",
        "$GPRMC,153509.00,A,5103.75000,N,01222.50000,E,6.50,45.25,070326,1.50,E,A*3C",
        "$GPGSA,A,3,20,24,28,14,32,15,19,23,10,04,,,1.8,0.9,1.5*34",
        "$GPVTG,45.25,T,43.75,M,6.50,N,12.04,K,A*14",
        "$GPZDA,153509.00,07,03,2026,1,30*5D",
        "$DMVHW,123.46,T,121.96,M,5.50,N,10.19,K*6A",
        // Both IDs whole: RMB gives up decimals to stay within 82 characters.
        "$GPRMB,A,0.4,L,Cherbourg,Att_Dover,5107.500,N,00118.750,E,40.8,287.5,3.2,V,A*53",
        // APB along the rhumb line, as RMB.
        "$GPAPB,A,A,0.42,L,N,V,V,290.50,T,Att_Dover,287.50,T,286.00,M*53",
        "$GPXTE,A,A,0.42,L,N,A*05",
        "$SDMTW,13.00,C*36",
        "$GPBWR,153509.00,5107.5000,N,00118.7500,E,287.5,T,286.0,M,40.8,N,Att_Dover*57",
        "$GPZTG,153509.00,012530.00,Att_Dover*28",
        "$GPWCV,3.25,N,Att_Dover*79",
        "$GPWNC,45.50,N,84.27,K,Att_Dover,Cherbourg*40",
        "$GPWPL,5107.50000,N,00118.75000,E,Att_Dover*13",
        "$WIVWR,29.50,L,12.30,N,6.33,M,22.78,K*7E",
        "$GPBWC,153509.00,5107.5000,N,00118.7500,E,287.2,T,285.8,M,40.5,N,Att_Dover,A*2A"};
    GoldenState g;
    // Comparing vectors checks the order and number of sentences as well as their text.
    EXPECT_EQ(g.all(), want);
}

TEST(Builders, TalkersAndSelection) {
    GoldenState g;
    g.gen.talkers.depth = "II";
    g.gen.talkers.position = "EC";
    // Turning GSV off drops all three of its sentences; turning BWC off drops the last sentence of
    // the cycle.
    g.gen.select("GSV", false);
    g.gen.select("BWC", false);
    auto s = g.all();
    // The new talker changes the checksum as well as the prefix.
    EXPECT_EQ(s[0], "$IIDPT,12.34,0.30*77");
    // GGA moves from index 12 to 9 once the three GSV sentences are gone.
    EXPECT_EQ(s[9].substr(0, 7), "$ECGGA,");
    for (const auto& x : s) EXPECT_EQ(x.find("GSV"), std::string::npos);
    // With BWC off, VWR ends the cycle.
    EXPECT_NE(s.back().find("VWR"), std::string::npos);
    // DPT off: DBT and DBK still carry this call's depth below the transducer.
    g.gen.select("DPT", false);
    g.s.waterDepth = 20.3f;
    s = g.all();
    // 20.3 m gives 20.00 m below the transducer, 0.30 m less, the same gap as between golden DBS
    // and DBT; 20.00 m is 65.6 ft.
    EXPECT_EQ(s[1].substr(0, 25), "$IIDBT,65.6,f,20.00,M,10.");
}

TEST(Builders, EdgeValues) {
    // HDT is course through water minus leeway, wrapped: 0.3 - 0.5 = -0.2 gives 359.80, and 359.7
    // + 0.5 = 360.2 gives 0.20. Magnetic values are true minus declination: 123.46 + 2.3 = 125.76
    // for HDG, and 1.00 - 1.50 wraps to 359.50 for MWD.
    struct Case {
        const char* name;
        // ZDA and RMC print the clock plus tuOffsetHours. With offset 0 the time is 14:05:09 and
        // with -2.5 it is 11:35:09. At 23:10 on 31 December, +1 carries into the next year.
        // -33.875 prints as 33°52.5' S, and 208.75 east as 151.25 W.
        std::function<void(GoldenState&)> set;
        // The formatter is the three letters after the talker, and want runs up to the '*'. Golden
        // MWV at 330.5° gives VWR 29.50 L, while 29.5° gives R. With no origin ID, RMB keeps more
        // decimals: 0.42 and 40.75 against golden's 0.4 and 40.8.
        std::string formatter, want;
    } cases[] = {
        {"HDT just west of north", [](GoldenState& g) { g.s.courseThroughWater = 0.3f; g.s.leewayAngle = 0.5f; }, "HDT", "$HCHDT,359.80,T,*"},
        {"HDT past 360", [](GoldenState& g) { g.s.courseThroughWater = 359.7f; g.s.leewayAngle = -0.5f; }, "HDT", "$HCHDT,0.20,T,*"},
        {"HDG general variation", [](GoldenState& g) { g.s.magneticDeclination = -2.3f; g.s.declinationHemisphere = 'W'; }, "HDG", "$HCHDG,125.76,,,2.29999995231628,W,*"},
        {"no declination", [](GoldenState& g) { g.s.magneticDeclination = 0; }, "HDG", "$HCHDG,123.46,,,0,E,*"},
        {"no declination RMC", [](GoldenState& g) { g.s.magneticDeclination = 0; }, "RMC", "$GPRMC,153509.00,A,5103.75000,N,01222.50000,E,6.50,45.25,070326,0.00,E,A*"},
        {"ZDA west of Greenwich", [](GoldenState& g) { g.tuOffsetHours = -2.5; }, "ZDA", "$GPZDA,113509.00,07,03,2026,-2,-30*"},
        {"ZDA at UTC", [](GoldenState& g) { g.tuOffsetHours = 0; }, "ZDA", "$GPZDA,140509.00,07,03,2026,0,0*"},
        {"date moves with the time", [](GoldenState& g) { g.clock.set({2026, 12, 31, 23, 10, 0, 0}); g.tuOffsetHours = 1; }, "RMC", "$GPRMC,001000.00,A,5103.75000,N,01222.50000,E,6.50,45.25,010127,1.50,E,A*"},
        {"ZDA date moves too", [](GoldenState& g) { g.clock.set({2026, 12, 31, 23, 10, 0, 0}); g.tuOffsetHours = 1; }, "ZDA", "$GPZDA,001000.00,01,01,2027,1,0*"},
        {"south and west", [](GoldenState& g) { g.s.currentPosition.set("", -33.875, 208.75); }, "GLL", "$GPGLL,3352.50000,S,15115.00000,W,153509.00,A,A*"},
        {"magnetic wind is true minus declination", [](GoldenState& g) { g.s.trueWindDirection = 1; }, "MWD", "$WIMWD,1.00,T,359.50,M,10.00,N,5.14,M*"},
        {"no bearing yet: empty origin field", [](GoldenState& g) { g.s.firstBearingToWaypoint = 65535; }, "APB", "$GPAPB,A,A,0.42,L,N,V,V,,T,Att_Dover,287.50,T,286.00,M*"},
        {"left of the track: steer right", [](GoldenState& g) { g.s.crossTrackError = -1.234; }, "XTE", "$GPXTE,A,A,1.23,R,N,A*"},
        {"in the arrival circle", [](GoldenState& g) { g.s.arrived = true; g.s.originId.clear(); }, "RMB", "$GPRMB,A,0.42,L,,Att_Dover,5107.50000,N,00118.75000,E,40.75,287.50,3.25,A,A*"},
        {"arrived and past the perpendicular", [](GoldenState& g) { g.s.arrived = g.s.perpendicularPassed = true; }, "APB", "$GPAPB,A,A,0.42,L,N,A,A,290.50,T,Att_Dover,287.50,T,286.00,M*"},
        {"no waypoint", [](GoldenState& g) { g.s.waypoint = Position(); g.s.waypointId.clear(); }, "WPL", "$GPWPL,0000.00000,S,00000.00000,E,*"},
        {"time to go as hhmmss.ss", [](GoldenState& g) { g.s.timeToWaypoint = 0; }, "ZTG", "$GPZTG,153509.00,000000.00,Att_Dover*"},
        {"time to go under an hour", [](GoldenState& g) { g.s.timeToWaypoint = 0.453f; }, "ZTG", "$GPZTG,153509.00,004530.00,Att_Dover*"},
        {"time to go beyond 99 h", [](GoldenState& g) { g.s.timeToWaypoint = 115.03f; }, "ZTG", "$GPZTG,153509.00,995959.99,Att_Dover*"},
        {"no time to go", [](GoldenState& g) { g.s.timeToWaypoint = NAN; }, "ZTG", "$GPZTG,153509.00,,Att_Dover*"},
        {"apparent wind on starboard, true wind on port", [](GoldenState& g) { g.s.apparentWindAngle360 = 29.5f; }, "VWR", "$WIVWR,29.50,R,12.30,N,6.33,M,22.78,K*"},
        {"no number that is not a number", [](GoldenState& g) { g.s.speedOverGround = NAN; g.s.courseOverGround = INFINITY; }, "VTG", "$GPVTG,,T,,M,,N,,K,A*"},
    };
    // Each case starts from a fresh state; if the formatter appears more than once, the last
    // sentence is the one compared.
    for (const auto& c : cases) {
        GoldenState g;
        c.set(g);
        std::string found;
        for (const auto& s : g.all())
            if (s.substr(3, 3) == c.formatter) found = s;
        ASSERT_FALSE(found.empty()) << c.name;
        EXPECT_EQ(found.substr(0, found.size() - 2), c.want) << c.name;
        EXPECT_EQ(found.substr(found.size() - 2), ChecksumText(found)) << c.name;
    }
}

TEST(Builders, AwkwardWaypointNamesGiveValidSentences) {
    // Names carrying NMEA's own delimiters and a line break, 40 letters, and non-ASCII or reserved
    // characters.
    for (std::string name : {std::string("A*B,C$\r\nX"), std::string(40, 'W'), std::string("Île d'Yeu ~ ^ !")}) {
        GoldenState g;
        g.nameWaypoint(name);
        for (const auto& s : g.all()) {
            EXPECT_LE(s.size() + 2, 82u) << s;
            // The first '*' must be the checksum separator, so none may come from the name.
            EXPECT_EQ(s.find('*'), s.size() - 3) << s;
            EXPECT_EQ(s.substr(s.size() - 2), ChecksumText(s)) << s;
            for (char c : s) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << s;
            // The comma count must equal that of the same sentence in an unchanged state, so no
            // name character adds a field. GSV is skipped because its three sentences share a
            // prefix but not a field count.
            std::size_t commas = std::count(s.begin(), s.end(), ',');
            GoldenState plain;
            for (const auto& p : plain.all())
                if (p.substr(0, 6) == s.substr(0, 6) && p.substr(3, 3) != "GSV") {
                    EXPECT_EQ(commas, std::size_t(std::count(p.begin(), p.end(), ','))) << s;
                }
        }
    }
    // One waypoint ID in every sentence that carries it, whole.
    GoldenState g;
    g.nameWaypoint(std::string(40, 'W'));
    std::set<std::string> ids;
    for (const auto& s : g.all()) {
        const std::string f = s.substr(3, 3);
        if (f != "RMB" && f != "APB" && f != "BWR" && f != "BWC" && f != "ZTG" && f != "WCV" && f != "WNC" && f != "WPL")
            continue;
        // Searching from index 7 skips the "$GPxxx," header, where BWR, WPL, WCV and WNC have a W
        // of their own.
        const auto w = s.find('W', 7);
        ids.insert(s.substr(w, s.find_first_not_of('W', w) - w));
    }
    ASSERT_EQ(ids.size(), 1u);
    // The 40-letter name is cut to kWaypointIdLength letters, the same in all eight sentences.
    EXPECT_EQ(*ids.begin(), std::string(kWaypointIdLength, 'W'));
    // With the defaults' positions and a 9-letter name, nothing is cut.
    GoldenState d;
    for (const auto& s : d.all())
        if (s.find("Att_Dov") != std::string::npos) EXPECT_NE(s.find("Att_Dover"), std::string::npos) << s;
}

// A route of long names: RTE splits the list over as many sentences as it
// needs, and every waypoint keeps one ID, the same in RTE and in WPL.
TEST(Builders, RouteSentencesKeepOneIdPerWaypoint) {
    GoldenState g;
    // The route's points and IDs are handed over by pointer, so both vectors must outlive every
    // all() call.
    std::vector<Position> points(12);
    for (int i = 0; i < 12; ++i)
        points[i].set("Waypoint_au_nom_tres_long_numero_" + std::to_string(i) + "_et_plus_encore",
                       49 + i * 0.01, 358.2);
    g.s.routeName = "Une route au nom vraiment très long";
    g.s.routePoints = &points;
    const std::vector<std::string> routeIds = RouteWaypointIds(points);
    g.s.routeIds = &routeIds;
    std::vector<std::string> rteIds, wplIds;
    std::vector<std::string> rteNumbers; // "total,number" of the RTE sentences, cycle after cycle
    // Twelve cycles at one WPL each are enough for all 12 points.
    for (int cycle = 0; cycle < 12; ++cycle)
        for (const std::string& s : g.all()) {
            ASSERT_LE(s.size() + 2, kMaxSentenceLength + 2) << s;
            ASSERT_EQ(s.substr(s.size() - 2), ChecksumText(s)) << s;
            const std::string body = s.substr(0, s.find('*'));
            // WPL's ID is its last field.
            if (s.compare(3, 3, "WPL") == 0) wplIds.push_back(body.substr(body.rfind(',') + 1));
            if (s.compare(3, 3, "RTE") == 0) {
                std::size_t at = 0;
                // The waypoint IDs begin after the fifth comma, past total, number, 'c' and the
                // route name.
                for (int field = 0; field < 5; ++field) at = body.find(',', at) + 1;
                // The text from index 7 up to ",c," is "total,number".
                rteNumbers.push_back(body.substr(7, body.find(",c,") - 7));
                // Seeing the first sentence's numbers again means the route has started over; IDs
                // are taken from the first round only.
                if (rteNumbers.size() > 1 && rteNumbers.back() == rteNumbers.front()) continue; // a new round
                if (rteIds.size() == 12) continue;
                // Walks the comma-separated IDs; at becomes 0 after the last one, which ends the
                // loop.
                for (std::size_t next; at != 0; at = next == std::string::npos ? 0 : next + 1) {
                    next = body.find(',', at);
                    rteIds.push_back(body.substr(at, next == std::string::npos ? std::string::npos : next - at));
                }
            }
        }
    // One RTE sentence a cycle, in turn: a long route does not flood a slow line.
    ASSERT_GE(rteNumbers.size(), 2u);
    EXPECT_EQ(rteNumbers[0].substr(rteNumbers[0].find(',')), ",1");
    EXPECT_EQ(rteNumbers[1].substr(rteNumbers[1].find(',')), ",2");
    ASSERT_EQ(rteIds.size(), 12u);
    EXPECT_EQ(wplIds, rteIds); // one WPL a cycle, in the route's order
    EXPECT_EQ(std::set<std::string>(rteIds.begin(), rteIds.end()).size(), 12u);
    EXPECT_EQ(rteIds, routeIds);
    // Index 10, the eleventh point, gets Waypoint11: the IDs count from one, not from the number
    // in the name.
    EXPECT_EQ(rteIds[10], "Waypoint11");
}

// A leg between two waypoints of long names, far apart and far off the
// track, at the far corners of the chart: every sentence stays within 82
// characters and carries both IDs whole; the numbers give up decimals.
TEST(Builders, LongIdsAndWidestNumbersFit) {
    GoldenState g;
    // Both names 70 letters long, the waypoint near the South Pole and the 360° meridian, and
    // every distance, bearing and error at its widest.
    g.nameWaypoint(std::string(70, 'W'));
    g.s.originId = WaypointId(std::string(70, 'O'));
    g.s.waypoint.lat = -89.99;
    g.s.waypoint.lon = 359.99;
    g.s.crossTrackError = 10799.99;
    g.s.legLength = g.s.rhumbDistance = g.s.distanceToWaypoint = 10799.99f;
    g.s.waypointClosingVelocity = -99.49f;
    g.s.rhumbBearing = g.s.bearingToWaypoint = g.s.firstBearingToWaypoint = 359.99f;
    g.s.headingToSteerMagnetic = 359.99;
    const std::string w(kWaypointIdLength, 'W'), o(kWaypointIdLength, 'O');
    int withIds = 0;
    for (const std::string& s : g.all()) {
        ASSERT_LE(s.size(), kMaxSentenceLength) << s;
        if (s.find(w) == std::string::npos) continue;
        ++withIds;
        // The ID stops at kWaypointIdLength letters, so no further W follows it.
        EXPECT_EQ(s.find(w + "W"), std::string::npos) << s;
        // RMB puts the origin before the destination; WNC ends with the destination, then the
        // origin.
        if (s.compare(3, 3, "RMB") == 0) EXPECT_NE(s.find("," + o + "," + w + ","), std::string::npos) << s;
        if (s.compare(3, 3, "WNC") == 0) EXPECT_NE(s.find("," + w + "," + o + "*"), std::string::npos) << s;
    }
    EXPECT_EQ(withIds, 8); // RMB APB BWR ZTG WCV WNC WPL BWC
    // Where they fit, the numbers keep their decimals.
    GoldenState plain;
    plain.s.originId.clear();
    for (const std::string& s : plain.all())
        if (s.compare(3, 3, "RMB") == 0) EXPECT_NE(s.find(",5107.50000,N,00118.75000,E,40.75,287.50,3.25,"), std::string::npos) << s;
}
