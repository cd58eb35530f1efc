// The AIS encoder at the level of bits: every field at its place and width,
// signs, scalings, the six-bit texts, the armour, the fill bits, the fragments
// and the checksums (against sentences published with the protocol).
#include "nmea/ais_encoder.hpp"
#include "nmea/nmea_text.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace veltrim;

namespace {

// Reads `width` bits at `offset`, MSB first.
std::uint64_t field(const AisBits& b, std::size_t offset, int width) {
    // Each bit is shifted in below the earlier ones, so the first bit read ends up as the most
    // significant.
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i) {
        // An out-of-range read is recorded as a failure of the current test rather than stopping
        // it.
        EXPECT_LT(offset + i, b.size());
        v = (v << 1) | (b.bit(offset + i) ? 1u : 0u);
    }
    return v;
}

// Six-bit characters of a text field back to text (up to the first "@").
std::string text(const AisBits& b, std::size_t offset, int chars) {
    std::string s;
    for (int i = 0; i < chars; ++i) {
        // Code 0 is the '@' padding, so it ends the text. Codes 1 to 31 are characters 65 to 95,
        // and codes 32 to 63 keep their ASCII value: 6 gives 'F', 49 gives '1'.
        const int v = int(field(b, offset + 6 * i, 6));
        if (v == 0) break;
        s += char(v < 32 ? v + 64 : v);
    }
    return s;
}

// A Class A target south and west, so that both position fields are negative. Its accented name
// and lower-case call sign exercise the text conversion.
AisTarget southWest() {
    AisTarget t;
    t.mmsi = 227006760;
    t.name = "Étoile du Sud";
    t.callSign = "fq1234";
    t.destination = "VALPARAISO";
    t.shipType = 70;
    t.toBow = 120;
    t.toStern = 30;
    t.toPort = 10;
    t.toStarboard = 12;
    // Sent in tenths of a metre, so 76.
    t.draught = 7.6f;
    t.navigationStatus = kStatusUnderWayEngine;
    t.position.lat = -33.5;
    // Longitudes are held from 0 to 360 east: 289.75 is the same meridian as -70.25.
    t.position.lon = 360 - 70.25; // 70°15' W
    t.course = 225.4f;
    t.speed = 12.3f;
    t.rateOfTurn = -10;
    return t;
}

// One expected field: a label for the failure message, its bit offset and width, and the unsigned
// value those bits must hold.
struct Field {
    const char* what;
    std::size_t offset;
    int width;
    std::uint64_t value;
};

// The total length in bits is checked first; bits outside the listed fields are not checked.
void expectFields(const AisBits& b, std::size_t size, std::initializer_list<Field> fields, const char* message) {
    EXPECT_EQ(b.size(), size) << message;
    for (const Field& f : fields) EXPECT_EQ(field(b, f.offset, f.width), f.value) << message << ": " << f.what;
}

} // namespace

// Negative values by hand: -70.25° x 600000 = -42150000, as 28 bits 2^28 - 42150000;
// -33.5° x 600000 = -20100000, as 27 bits 2^27 - 20100000. ROT -10°/min:
// 4.733 x sqrt(10) = 14.97, so -15, as 8 bits 241.
TEST(AisEncoder, PositionReportClassA) {
    const AisBits b = PositionReportA(southWest(), 1, 42);
    // Speed and course go in tenths: 12.3 kn gives 123 and 225.4° gives 2254. Heading is the
    // course in whole degrees, 225. Longitude is 226285456 and latitude 114117728, the
    // two's-complement values worked out above.
    expectFields(b, 168,
                 {{"type", 0, 6, 1},
                  {"repeat", 6, 2, 0},
                  {"mmsi", 8, 30, 227006760},
                  {"status", 38, 4, 0},
                  {"rate of turn", 42, 8, 241},
                  {"speed", 50, 10, 123},
                  {"accuracy", 60, 1, 1},
                  {"longitude", 61, 28, 226285456},
                  {"latitude", 89, 27, 114117728},
                  {"course", 116, 12, 2254},
                  {"heading", 128, 9, 225},
                  {"second", 137, 6, 42},
                  {"radio", 149, 19, 0}},
                 "type 1");
    // The second argument becomes the message type, so one builder serves both type 1 and type 3.
    EXPECT_EQ(field(PositionReportA(southWest(), 3, 0), 0, 6), 3u);

    // North and east, and the special values.
    AisTarget t = southWest();
    t.position.lat = 48.5;
    t.position.lon = 2.25;
    t.course = 359.96f; // 3599.6 tenths: wraps to 0
    t.speed = 150;      // beyond 102.2 kn
    t.rateOfTurn = 720;
    t.navigationStatus = kStatusAtAnchor;
    // Limits: 150 kn is held at the 10-bit ceiling of 1022. 720°/min gives 4.733 x sqrt(720) =
    // 127, held at 126. 359.96° rounds to 3600 tenths and is written as 0, and the heading is
    // likewise 0. Unsigned fields: 48.5 x 600000 = 29100000 and 2.25 x 600000 = 1350000.
    expectFields(PositionReportA(t, 1, 59), 168,
                 {{"status", 38, 4, 1},
                  {"rate of turn", 42, 8, 126},
                  {"speed", 50, 10, 1022},
                  {"longitude", 61, 28, 1350000},
                  {"latitude", 89, 27, 29100000},
                  {"course", 116, 12, 0},
                  {"heading", 128, 9, 0},
                  {"second", 137, 6, 59}},
                 "north-east");
}

TEST(AisEncoder, RateOfTurn) {
    struct Case {
        double rot;
        int ais;
    } cases[] = {{0, 0}, {10, 15}, {-10, -15}, {0.02, 1}, {1, 5}, {708, 126}, {-5000, -126}};
    // Each case is 4.733 x sqrt(|rot|), rounded, signed and held within ±126: 0.02 gives 0.67, so
    // 1; 1 gives 5; 708 gives 125.9, so 126; -5000 is held at -126.
    for (const Case& c : cases) EXPECT_EQ(AisRateOfTurn(c.rot), c.ais) << c.rot;
}

TEST(AisEncoder, StaticAndVoyageData) {
    const AisBits b = StaticVoyageData(southWest());
    // At 424 bits, type 5 needs two sentences. An ETA of 24 h 60 min is the standard's
    // not-available value.
    expectFields(b, 424,
                 {{"type", 0, 6, 5},
                  {"mmsi", 8, 30, 227006760},
                  {"ship type", 232, 8, 70},
                  {"to bow", 240, 9, 120},
                  {"to stern", 249, 9, 30},
                  {"to port", 258, 6, 10},
                  {"to starboard", 264, 6, 12},
                  {"fix type", 270, 4, 1},
                  {"ETA hour", 283, 5, 24},
                  {"ETA minute", 288, 6, 60},
                  {"draught", 294, 8, 76},
                  {"dte", 422, 1, 0}},
                 "type 5");
    EXPECT_EQ(text(b, 70, 7), "FQ1234");
    // The accent is dropped and the letters raised, giving 13 of the field's 20 characters.
    EXPECT_EQ(text(b, 112, 20), "ETOILE DU SUD");
    // The seven characters left over, 42 bits from bit 190, are all zero.
    EXPECT_EQ(field(b, 112 + 6 * 13, 6 * 7), 0u); // "@" after the name
    EXPECT_EQ(text(b, 302, 20), "VALPARAISO");
}

TEST(AisEncoder, ClassBPositionAndStaticData) {
    const AisBits p = PositionReportB(southWest(), 17);
    // Type 18 carries the same values as type 1, four bits earlier, because it has no status or
    // rate of turn.
    expectFields(p, 168,
                 {{"type", 0, 6, 18},
                  {"mmsi", 8, 30, 227006760},
                  {"speed", 46, 10, 123},
                  {"longitude", 57, 28, 226285456},
                  {"latitude", 85, 27, 114117728},
                  {"course", 112, 12, 2254},
                  {"heading", 124, 9, 225},
                  {"second", 133, 6, 17},
                  {"carrier sense", 141, 1, 1}},
                 "type 18");

    AisTarget big = southWest();
    big.name = "a name much longer than twenty";
    big.toBow = 600;  // beyond 511 m
    big.toPort = 80;  // beyond 63 m
    // The second argument picks the part: 0 gives part A with the name, 1 gives part B with type,
    // call sign and dimensions.
    const AisBits a = StaticDataB(big, 0), b = StaticDataB(big, 1);
    expectFields(a, 168, {{"type", 0, 6, 24}, {"part", 38, 2, 0}}, "type 24 A");
    EXPECT_EQ(text(a, 40, 20), "A NAME MUCH LONGER T");
    // Dimensions too large for their width are held at its largest value: 600 m to the bow gives
    // 511 in 9 bits, and 80 m to port gives 63 in 6 bits.
    expectFields(b, 168,
                 {{"type", 0, 6, 24},
                  {"part", 38, 2, 1},
                  {"ship type", 40, 8, 70},
                  {"to bow", 132, 9, 511},
                  {"to stern", 141, 9, 30},
                  {"to port", 150, 6, 63},
                  {"to starboard", 156, 6, 12}},
                 "type 24 B");
    EXPECT_EQ(text(b, 90, 7), "FQ1234");
}

TEST(AisEncoder, SixBitTexts) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Étoile du Nord", "ETOILE DU NORD"}, {"Ça va", "CA VA"},       {"a@b", "A?B"},
        {"x{y}~", "X?Y??"},                    {"日本", "??"},            {" !\"#$%&'()*+,-./:;<=>?[\\]^_", " !\"#$%&'()*+,-./:;<=>?[\\]^_"},
    };
    for (const Case& c : cases) EXPECT_EQ(AisText(c.in), c.out) << c.in;
    struct Code {
        char c;
        int code;
    } codes[] = {{'@', 0}, {'A', 1}, {'Z', 26}, {'_', 31}, {' ', 32}, {'0', 48}, {'9', 57}, {'?', 63}};
    // ASCII 64 to 95 map to 0 to 31 by subtracting 64; 32 to 63 keep their value.
    for (const Code& k : codes) EXPECT_EQ(SixBitCode(k.c), k.code) << k.c;
}

// The armour table has a gap: 39 is "W", 40 is "`".
TEST(AisEncoder, ArmourAndFillBits) {
    struct Case {
        int value;
        char c;
    } cases[] = {{0, '0'}, {9, '9'}, {10, ':'}, {16, '@'}, {39, 'W'}, {40, '`'}, {63, 'w'}};
    // Values 0 to 39 are armoured as 48 + value and 40 to 63 as 56 + value: 39 gives 87 'W', 40
    // gives 96 '`', 63 gives 119 'w'.
    for (const Case& c : cases) EXPECT_EQ(ArmourChar(c.value), c.c) << c.value;

    AisBits ten;
    ten.put(0b1010011111, 10); // 101001 1111(00): 41 then 60, "a" then "t", 2 fill bits
    int fill = -1;
    EXPECT_EQ(ten.armour(fill), "at");
    EXPECT_EQ(fill, 2);
    AisBits negative;
    // -1 in six bits is 63, so 'w'.
    negative.putSigned(-1, 6);
    negative.putSigned(-24, 6); // 40
    EXPECT_EQ(negative.armour(fill), "w`");
    // Twelve bits make exactly two characters, so no fill bits.
    EXPECT_EQ(fill, 0);
}

// Sentences published with the protocol description: their payloads armour
// back to themselves and their checksums are the ones printed.
TEST(AisEncoder, PublishedSentencesFrameAlike) {
    const char* published[] = {
        "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C",
        "!AIVDM,2,1,3,B,55P5TL01VIaAL@7WKO@mBplU@<PDhh000000001S;AJ::4A80?4i@E53,0*3E",
        "!AIVDM,2,2,3,B,1@0000000000000,2*55",
    };
    for (std::string s : published) {
        // Given the whole sentence, ChecksumText must return the two characters it already ends
        // with.
        EXPECT_EQ(ChecksumText(s), s.substr(s.size() - 2)) << s;
        // The payload: decode the six-bit values, put them again, armour.
        std::size_t p0 = 0;
        // The fifth comma is followed by the payload field.
        for (int commas = 0; commas < 5; ++commas) p0 = s.find(',', p0) + 1;
        const std::string payload = s.substr(p0, s.find(',', p0) - p0);
        AisBits b;
        // Undoes the armour by subtracting 48, and 8 more above 40: 'W' (87) gives 39 and '`' (96)
        // gives 40.
        for (char c : payload) b.put(c - 48 > 40 ? c - 56 : c - 48, 6);
        // Only an output here. The values were put whole, so the payload re-armours to the same
        // characters.
        int fill = 0;
        EXPECT_EQ(b.armour(fill), payload);
    }
}

TEST(AisEncoder, TwoFragmentsForType5) {
    const auto sentences = AisSentences(StaticVoyageData(southWest()), 'B', 7);
    ASSERT_EQ(sentences.size(), 2u);
    EXPECT_EQ(sentences[0].substr(0, 15), "!AIVDM,2,1,7,B,");
    EXPECT_EQ(sentences[1].substr(0, 15), "!AIVDM,2,2,7,B,");
    // 424 bits: 71 characters (426 bits), 60 then 11, 2 fill bits on the last.
    EXPECT_EQ(sentences[0].size(), 15 + 60 + 5u);
    // A 15-character header plus 60 payload characters puts the fill field at 75.
    EXPECT_EQ(sentences[0].substr(75, 3), ",0*");
    EXPECT_EQ(sentences[1].size(), 15 + 11 + 5u);
    EXPECT_EQ(sentences[1].substr(26, 3), ",2*");
    for (const auto& s : sentences) {
        // The 82-character limit counts the CR LF that ends each line.
        EXPECT_LE(s.size() + 2, 82u);
        EXPECT_EQ(ChecksumText(s), s.substr(s.size() - 2)) << s;
    }
    // The fourth argument makes it own-ship output, AIVDO. 168 bits are exactly 28 characters, so
    // there is one sentence and no fill.
    const auto one = AisSentences(PositionReportB(southWest(), 0), 'A', 7, true);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].substr(0, 14), "!AIVDO,1,1,,A,"); // no ID for a single sentence
    EXPECT_EQ(one[0].substr(14 + 28, 3), ",0*");
}
