/*
 * Checks the text helpers that turn values into NMEA fields: hex checksums and framing,
 * degree-and-minute coordinates with their hemisphere letters, UTC time and date text, angles
 * wrapped onto the circle, names reduced to plain ASCII, numbers in fixed notation, and waypoint
 * IDs. Most tests are tables of inputs with the exact text expected, and each failure message
 * carries the input, so a broken case names itself.
 */
#include "nmea/nmea_text.hpp"
#include "nmea/waypoint_ids.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace veltrim;

TEST(NmeaText, ChecksumAndFrame) {
    EXPECT_EQ(HexByte(0x0C), "0C");
    EXPECT_EQ(HexByte(0xAF), "AF");
    EXPECT_EQ(ChecksumText("$GPGSA,A,3,13,15,20,21,28,30,,,,,,,04.0,03.1,02.4*"), "0C");
    EXPECT_EQ(ChecksumText("$ECGSA,A,3,13,15,20,21,28,30,,,,,,,04.0,03.1,02.4*"), "1D");
    // Talker and type are joined, then each field follows a comma; an empty last field still
    // leaves its comma before the "*", as in the HDT case.
    EXPECT_EQ(FrameSentence("SD", "DPT", {"12.34", "0.30"}), "$SDDPT,12.34,0.30*60");
    EXPECT_EQ(FrameSentence("HC", "HDT", {"123.46", "T", ""}), "$HCHDT,123.46,T,*37");
    // Only what lies between the first "$" and the first "*" counts.
    EXPECT_EQ(ChecksumText("x$AB*CD*"), HexByte('A' ^ 'B'));
}

TEST(NmeaText, LatitudeAndLongitude) {
    struct Case {
        double v;
        bool lat;
        const char* field;
        char letter;
    } cases[] = {
        {48.5, true, "4830.00000", 'N'},     {5.25, true, "0515.00000", 'N'},
        {0.5, true, "0030.00000", 'N'},      {0, true, "0000.00000", 'S'},
        {-33.875, true, "3352.50000", 'S'},  {9.999999999, true, "1000.00000", 'N'},
        {357.5, false, "00230.00000", 'W'},  {0, false, "00000.00000", 'E'},
        {360, false, "00000.00000", 'E'},    {180, false, "18000.00000", 'E'},
        {180.5, false, "17930.00000", 'W'},  {12.375, false, "01222.50000", 'E'},
        {359.9999999999, false, "00000.00000", 'W'},
    };
    // Rounding may carry into the degrees: 9.999999999 comes out as 10°00.00000'. The letter
    // follows the input's sign, not the rounded text: latitude 0 is 'S', longitude 0 is 'E', 357.5
    // is 2°30' W, and 359.9999999999 prints as zero yet stays 'W'.
    for (const auto& c : cases) {
        EXPECT_EQ(c.lat ? FormatLat(c.v) : FormatLong(c.v), c.field) << c.v;
        EXPECT_EQ(c.lat ? LatLetter(c.v) : LongLetter(c.v), c.letter) << c.v;
    }
    // Values that are not finite give an empty field instead of digits.
    EXPECT_EQ(FormatLat(NAN), "");
    EXPECT_EQ(FormatLong(INFINITY), "");
}

TEST(NmeaText, TimeOfDay) {
    struct Case {
        LocalTime t;
        double offset;
        const char* text;
        int shift;
    } cases[] = {
        {{2026, 3, 7, 9, 5, 7, 0}, 0, "090507.00", 0},
        {{2026, 3, 7, 14, 30, 0, 0}, -2, "123000.00", 0},
        {{2026, 3, 7, 0, 30, 45, 0}, 0, "003045.00", 0},
        {{2026, 3, 7, 10, 11, 59, 600}, 0, "101200.00", 0},   // 59.6 s: next minute
        {{2026, 3, 7, 23, 59, 59, 600}, 0, "000000.00", 1},   // ... and the next day
        {{2026, 3, 7, 23, 30, 0, 0}, 1, "003000.00", 1},      // offset past midnight
        {{2026, 3, 7, 0, 30, 0, 0}, -2, "223000.00", -1},     // and before it
        {{2026, 3, 7, 12, 0, 0, 0}, 5.5, "173000.00", 0},
    };
    for (const auto& c : cases) {
        // The shift starts at 99, so the check also proves the function wrote it.
        int shift = 99;
        // Rounding 59.6 s carries into the minute, and at 23:59 into the next day; the offset can
        // move the time past midnight either way, and the shift reports the day change as -1, 0 or
        // +1.
        EXPECT_EQ(utcTimeText(c.t, c.offset, &shift), c.text);
        EXPECT_EQ(shift, c.shift);
    }
    // The date is day, month, then the year's last two digits.
    EXPECT_EQ(sentenceDateText(2026, 3, 7), "070326");
    EXPECT_EQ(sentenceDateText(2009, 12, 31), "311209");
}

TEST(NmeaText, AnglesStayInsideTheCircle) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {{-0.2, "359.80"}, {360.2, "0.20"}, {359.999, "0.00"}, {360, "0.00"},
                 {0, "0.00"},      {123.456, "123.46"}, {-360.5, "359.50"}, {725, "5.00"}};
    // The result is rounded first and then wrapped into 0 to 360, so 359.999 gives "0.00" rather
    // than "360.00"; -360.5 gives 359.50 and 725 gives 5.00.
    for (const auto& c : cases) EXPECT_EQ(AngleField(c.v, 5, 2), c.text) << c.v;
    EXPECT_EQ(AngleField(NAN, 5, 2), "");
}

TEST(NmeaText, SafeNames) {
    EXPECT_EQ(SafeNmeaName("Att_Dover"), "Att_Dover");
    // Each of "*", ",", "$", CR and LF becomes one "_".
    EXPECT_EQ(SafeNmeaName("A*B,C$\r\nX"), "A_B_C___X");
    EXPECT_EQ(SafeNmeaName("!\\^~"), "____");
    EXPECT_EQ(SafeNmeaName("Île d'Yeu"), "Ile d'Yeu"); // accents dropped
    // A ligature becomes two letters (œ gives "oe"), while ß becomes a single "s".
    EXPECT_EQ(SafeNmeaName("Bœuf à l'Été ß"), "Boeuf a l'Ete s");
    EXPECT_EQ(SafeNmeaName("Cap → Nord ×"), "Cap _ Nord _"); // one "_" for anything else
    // A NUL byte inside the string is replaced like any other unsafe byte.
    EXPECT_EQ(SafeNmeaName(std::string("a\0b", 3)), "a_b");
}

TEST(NmeaText, NumberFieldsNeverTakeTheExponentForm) {
    const struct {
        double v;
        int p, d;
        const char* field;
    } cases[] = {{12.34, 3, 1, "12.3"}, {1234.5, 3, 1, "1234.5"}, {-98765.4, 4, 2, "-98765.40"},
                 {1e20, 4, 1, "100000000000000000000.0"}, {0.04, 3, 1, "0.0"}};
    // Output is always fixed notation, even for 1e20; 0.04 at one decimal rounds down to "0.0".
    for (const auto& c : cases) EXPECT_EQ(FieldNumber(c.v, c.p, c.d), c.field) << c.v;
    EXPECT_EQ(FieldNumber(1e30, 3, 1).find('E'), std::string::npos);
}

// A waypoint's ID: safe, at most ten characters, and within a route one per
// waypoint: different waypoints never share one, a mark rounded twice keeps its own.
TEST(NmeaText, WaypointIds) {
    EXPECT_EQ(WaypointId("Att_Dover"), "Att_Dover");
    EXPECT_EQ(WaypointId("Est Île"), "Est Ile");
    EXPECT_EQ(WaypointId("Bouee_au_vent"), "Bouee_au_v");
    // The name is cut to ten characters, "Nord Card ", and then the trailing space is dropped.
    EXPECT_EQ(WaypointId("Nord Card  inal"), "Nord Card"); // no trailing space
    std::vector<Position> route(6);
    route[0].set("Nord Cardinal", 49.7, 358.1);
    route[1].set("Nord Cardinal 2", 49.8, 358.1);
    route[2].set("Nord Cardinal 3", 49.9, 358.1);
    route[3].set("Nord Cardinal", 49.7, 358.1); // the first mark again
    route[4].set("Nord Cardinal", 49.6, 358.1); // same name, another place
    route[5].set("Bouée", 49.5, 358.1);
    // route[1] and route[2] cut to the same "Nord Cardi" as route[0], so each gets a digit in its
    // last place. route[3] has the same name and place as route[0] and reuses its ID. route[4] has
    // that name at another place, so it gets the next free digit, 4.
    EXPECT_EQ(RouteWaypointIds(route),
              (std::vector<std::string>{"Nord Cardi", "Nord Card2", "Nord Card3", "Nord Cardi", "Nord Card4", "Bouee"}));
}
