// Sentences from a plotter: what is taken, what is refused and why, the
// heading each order asks for, and the line cutting of a byte stream.
#include "nmea/incoming.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

using namespace veltrim;

namespace {

// "$" + body + "*" + its checksum, computed here on its own.
std::string framed(const std::string& body) {
    // XOR of every body byte; the "$" and the "*" are outside the body, so they never enter the
    // sum. For example, a body "AB" gives 0x41 ^ 0x42 = 0x03, written as "*03".
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    // The result of XOR on unsigned chars stays below 256, so %02X writes exactly two digits, and
    // eight bytes hold "*", the two digits and the terminator.
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}

// The same with the checksum's hexadecimal letters in lower case.
std::string lowerChecksum(std::string s) {
    // The loop starts two characters before the end, so only the two checksum digits are lowered;
    // on a string shorter than two, size() - 2 wraps to a huge value and the body never runs.
    for (std::size_t i = s.size() - 2; i < s.size(); ++i) s[i] = char(std::tolower(static_cast<unsigned char>(s[i])));
    return s;
}

// An APB body with every field filled but without the trailing mode field; the cases append to it,
// damage it or frame it with a wrong checksum.
const std::string kApb = "ECAPB,A,A,0.12,L,N,V,V,231.5,T,DOVER,232.8,T,229.4,T";

} // namespace

TEST(Incoming, RefusedLinesSayWhy) {
    struct Case {
        const char* name;
        std::string line;
        std::optional<IncomingFault> fault;
    } cases[] = {
        {"apb", framed(kApb), std::nullopt},
        {"apb with mode", framed(kApb + ",A"), std::nullopt},
        {"lower-case checksum", lowerChecksum(framed("GPXTE,A,A,0.67,L,N")), std::nullopt},
        {"rmb", framed("GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V"), std::nullopt},
        {"rmb with mode", framed("GPRMB,A,0.66,R,,DEST,,,,,1.3,52.5,-0.5,A,D"), std::nullopt},
        {"other known type", framed("GPRMC,120000,A,5104.14,N,00123.08,W,6.5,318.0,070326,,"), std::nullopt},
        {"no dollar", framed(kApb).substr(1), IncomingFault::Framing},
        {"AIS start", "!" + framed(kApb).substr(1), IncomingFault::Framing},
        {"control character", framed("ECAPB,A,A,0.12,L,N,V,V,231.5,T,DO\tER,232.8,T,229.4,T"),
         IncomingFault::Framing},
        {"non-ASCII", framed("ECAPB,A,A,0.12,L,N,V,V,231.5,T,DOVÉ,232.8,T,229.4,T"), IncomingFault::Framing},
        {"81 characters", framed("ECAPB,A,A,0.12,L,N,V,V,231.5,T," + std::string(42, 'W') + ",232.8,T,229.4,T"),
         IncomingFault::Length},
        {"no checksum", "$" + kApb, IncomingFault::Checksum},
        {"wrong checksum", "$" + kApb + "*00", IncomingFault::Checksum},
        {"one checksum digit", framed(kApb).substr(0, framed(kApb).size() - 1), IncomingFault::Checksum},
        {"text after checksum", framed(kApb) + "X", IncomingFault::Checksum},
        {"unknown talker", framed("QQAPB,A,A,0.12,L,N,V,V,231.5,T,DOVER,232.8,T,229.4,T"), IncomingFault::Talker},
        {"proprietary", framed("PGRME,15.0,M,45.0,M,25.0,M"), IncomingFault::Talker},
        {"unknown type", framed("ECXYZ,1,2"), IncomingFault::Type},
        {"address too long", framed("ECAPBX,A"), IncomingFault::Type},
        {"lower-case address", framed("ecapb,A,A,0.12,L,N,V,V,231.5,T,DOVER,232.8,T,229.4,T"), IncomingFault::Type},
        {"apb missing a field", framed("ECAPB,A,A,0.12,L,N,V,V,231.5,T,DOVER,232.8,T,229.4"), IncomingFault::Field},
        {"heading 360.5", framed("ECAPB,A,A,0.12,L,N,V,V,231.5,T,DOVER,232.8,T,360.5,T"), IncomingFault::Field},
        {"negative heading", framed("ECAPB,A,A,0.12,L,N,V,V,231.5,T,DOVER,232.8,T,-1,T"), IncomingFault::Field},
        {"heading without M/T", framed("ECAPB,A,A,0.12,L,N,V,V,231.5,T,DOVER,232.8,T,229.4,"), IncomingFault::Field},
        {"heading in exponent", framed("ECAPB,A,A,0.12,L,N,V,V,231.5,T,DOVER,232.8,T,2e2,T"), IncomingFault::Field},
        {"heading nan", framed("ECAPB,A,A,0.12,L,N,V,V,231.5,T,DOVER,232.8,T,nan,T"), IncomingFault::Field},
        {"direction X", framed("ECAPB,A,A,0.12,X,N,V,V,231.5,T,DOVER,232.8,T,229.4,T"), IncomingFault::Field},
        {"cross-track without side", framed("ECAPB,A,A,0.12,,N,V,V,231.5,T,DOVER,232.8,T,229.4,T"),
         IncomingFault::Field},
        {"rmb minutes 60", framed("GPRMB,A,0.66,L,003,004,4960.00,N,12309.57,W,001.3,052.5,000.5,V"),
         IncomingFault::Field},
        {"rmb latitude 91", framed("GPRMB,A,0.66,L,003,004,9100.00,N,12309.57,W,001.3,052.5,000.5,V"),
         IncomingFault::Field},
        {"rmb bearing 400", framed("GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,400.0,000.5,V"),
         IncomingFault::Field},
        {"reserved character in a field", framed("ECAPB,A,A,0.12,L,N,V,V,231.5,T,DO~ER,232.8,T,229.4,T"),
         IncomingFault::Field},
        {"apb status V", framed("ECAPB,V,A,0.12,L,N,V,V,231.5,T,DOVER,232.8,T,229.4,T"), IncomingFault::NotValid},
        {"apb mode N", framed(kApb + ",N"), IncomingFault::NotValid},
        {"rmb status V", framed("GPRMB,V,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V"),
         IncomingFault::NotValid},
    };
    // Each case is parsed on its own line; an empty expected fault means the line is taken. EXPECT
    // lets every case run after a failure, and each message names the case and prints the line.
    for (const Case& c : cases) {
        const IncomingResult r = ParseIncoming(c.line);
        EXPECT_EQ(r.fault, c.fault) << c.name << ": " << c.line;
        // A refused line must never carry a steering order along with its fault.
        if (r.fault) EXPECT_FALSE(r.sentence.steering) << c.name;
    }
}

TEST(Incoming, ApbAndRmbFields) {
    // The cross-track unit is K and both angles are marked M; the trailing "A" is the mode field.
    IncomingResult apb = ParseIncoming(framed("GPAPB,A,A,0.50,R,K,A,V,231.5,T,DOVER,232.8,M,229.4,M,A"));
    ASSERT_FALSE(apb.fault);
    ASSERT_TRUE(apb.sentence.steering);
    const SteeringOrder& o = *apb.sentence.steering;
    EXPECT_EQ(apb.sentence.talker, "GP");
    EXPECT_EQ(apb.sentence.type, "APB");
    EXPECT_TRUE(o.fromApb);
    // A cross-track given in kilometres is divided by 1.852, so 0.50 K becomes about 0.27 NM.
    EXPECT_NEAR(o.crossTrack, 0.50 / 1.852, 1e-9); // kilometres to NM
    // Direction R means steer right, so steerLeft is false.
    EXPECT_FALSE(o.steerLeft);
    EXPECT_EQ(o.headingToSteer, 229.4);
    EXPECT_TRUE(o.headingMagnetic);
    EXPECT_EQ(o.bearingToDestination, 232.8);
    EXPECT_TRUE(o.bearingMagnetic);
    EXPECT_EQ(o.destination, "DOVER");

    // RMB carries no heading to steer, only a bearing to the destination.
    IncomingResult rmb = ParseIncoming(framed("GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V"));
    ASSERT_TRUE(rmb.sentence.steering);
    EXPECT_FALSE(rmb.sentence.steering->fromApb);
    EXPECT_FALSE(rmb.sentence.steering->headingToSteer);
    EXPECT_EQ(rmb.sentence.steering->bearingToDestination, 52.5);
    EXPECT_DOUBLE_EQ(rmb.sentence.steering->crossTrack, 0.66);
    EXPECT_TRUE(rmb.sentence.steering->steerLeft);
    // The destination is the later of RMB's two IDs, "004", not "003".
    EXPECT_EQ(rmb.sentence.steering->destination, "004");

    // Without any direction the sentence is valid and steers nothing.
    IncomingResult empty = ParseIncoming(framed("ECAPB,A,A,,,,V,V,,,DOVER,,,,"));
    EXPECT_FALSE(empty.fault);
    // With empty heading, bearing and cross-track fields there is nothing to steer by, so steering
    // stays empty while the line is still accepted.
    EXPECT_FALSE(empty.sentence.steering);
}

TEST(Incoming, HeadingToSteer) {
    // Builds an order field by field; fromApb and destination keep their defaults because the
    // heading computation does not read them.
    auto order = [](std::optional<double> hts, bool htsMag, std::optional<double> btw, bool btwMag, double xte,
                    bool left) {
        SteeringOrder o;
        o.headingToSteer = hts;
        o.headingMagnetic = htsMag;
        o.bearingToDestination = btw;
        o.bearingMagnetic = btwMag;
        o.crossTrack = xte;
        o.steerLeft = left;
        return o;
    };
    struct Case {
        const char* name;
        SteeringOrder o;
        double declination;
        double want;
    } cases[] = {
        {"true heading to steer wins over bearing", order(229.4, false, 100, false, 0.3, true), 3, 229.4},
        {"magnetic plus east declination", order(229.4, true, {}, false, 0, false), 3, 232.4},
        {"magnetic with west declination across north", order(1, true, {}, false, 0, false), -4, 357},
        {"bearing alone, on track", order({}, false, 90, false, 0, false), 0, 90},
        {"right of track: steer left", order({}, false, 90, false, 0.1, true), 0, 80},
        {"left of track: steer right", order({}, false, 90, false, 0.1, false), 0, 100},
        {"correction at most 45", order({}, false, 90, false, 2, true), 0, 45},
        {"across north", order({}, false, 10, false, 0.2, true), 0, 350},
        {"magnetic bearing", order({}, false, 90, true, 0.1, false), -2, 98},
    };
    // The expected values trace as follows. A true heading to steer is returned as given, ignoring
    // the bearing. Magnetic 229.4 plus 3 gives 232.4, and 1 minus 4 wraps to 357. From a bearing,
    // the cases imply 100° of correction per NM: 0.1 NM gives 10°, 2 NM is capped at 45°, 10 minus
    // 20 wraps to 350, and a magnetic 90 minus 2 plus 10 gives 98.
    for (const Case& c : cases) {
        auto h = TrueHeadingToSteer(c.o, c.declination);
        ASSERT_TRUE(h) << c.name;
        EXPECT_NEAR(*h, c.want, 1e-9) << c.name;
    }
    // Without a heading or a bearing there is no result, whatever the cross-track error.
    EXPECT_FALSE(TrueHeadingToSteer(order({}, false, {}, false, 0.1, true), 0));
}

TEST(Incoming, LinesFromAStream) {
    // The assembler keeps an unfinished line between calls to feed.
    LineAssembler a;
    std::vector<std::string> lines;
    int overlong = 0;
    // Each complete line is copied into lines; each over-long run adds one to overlong.
    auto feed = [&](std::string_view bytes) {
        a.feed(bytes, [&](std::string_view l) { lines.emplace_back(l); }, [&] { ++overlong; });
    };
    // CR LF, LF alone, CR alone; a line cut across two reads; blank lines.
    feed("$A*00\r\n$B*00\n$C*");
    feed("00\r\r\n\n$D*00\r");
    EXPECT_EQ(lines, (std::vector<std::string>{"$A*00", "$B*00", "$C*00", "$D*00"}));
    EXPECT_EQ(overlong, 0);

    // 80 characters are a line; 81 are not, and what follows up to the line
    // end is skipped with it.
    lines.clear();
    // The 81 b's and the 20 c's after them are dropped together as one fault, up to the next CR
    // LF.
    feed(std::string(80, 'a') + "\r\n" + std::string(81, 'b') + std::string(20, 'c') + "\r\n$E*00\r\n");
    EXPECT_EQ(lines, (std::vector<std::string>{std::string(80, 'a'), "$E*00"}));
    EXPECT_EQ(overlong, 1);

    // Garbage without end: one fault, nothing kept, and the next line is read.
    lines.clear();
    const std::string chunk(1 << 16, 'x');
    // 256 chunks of 65536 bytes with no line end: 16,777,216 bytes.
    for (int i = 0; i < 256; ++i) feed(chunk); // 16 MB
    // The count goes from 1 to 2, so one unbroken over-long run counts as a single fault.
    EXPECT_EQ(overlong, 2);
    // Nothing of the run stays buffered, so memory does not grow with garbage.
    EXPECT_EQ(a.buffered(), 0u);
    EXPECT_TRUE(lines.empty());
    // The leading "\n" ends the skipped run, and the line after it is read normally.
    feed("\n$F*00\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"$F*00"}));
}

TEST(Incoming, CountsByReason) {
    IncomingCounts c;
    // At zero the text uses the singular forms.
    EXPECT_EQ(c.text(), "0 valide, 0 rejetée");
    c.add(ParseIncoming(framed(kApb)));
    c.add(ParseIncoming(framed(kApb)));
    // Both "*00" and "*01" are wrong checksums for this body, as the two counted in the final text
    // show.
    c.add(ParseIncoming("$" + kApb + "*00"));
    c.add(ParseIncoming("$" + kApb + "*01"));
    // addFault records a refusal that never went through ParseIncoming.
    c.addFault(IncomingFault::Length);
    EXPECT_EQ(c.valid, 2u);
    EXPECT_EQ(c.badTotal(), 3u);
    // Plural forms at 2 and 3; reasons with a count of zero are left out of the list in
    // parentheses.
    EXPECT_EQ(c.text(), "2 valides, 3 rejetées (longueur 1, somme de contrôle 2)");
}
