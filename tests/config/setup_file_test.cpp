// A configuration file read into typed values and written back: what a file
// leaves out stays unset, the sentence keys chain, and a round trip keeps
// every value and every line the program does not know.
#include "config/setup_file.hpp"

#include <gtest/gtest.h>

using namespace veltrim;

// ReadSetupFile fills each optional field only when the file states it. A section that is present
// but lacks a key gives 0 for that key, not an unset value.
TEST(SetupFile, ReadsWhatTheFileSaysAndNothingElse) {
    const IniDocument ini = IniDocument::Parse(
        "[REPERTOIRES]\nPolars=/polaires/\n[Parametres]\nPolaireAct=J122.pol\niCateg=RG\niOFFS_Keel=1,6\n"
        "iPolPerc=90\niModPil=STDBY\n[NavDATA]\niTWS=12,5\niTWD=225\niPOSLat=-3352.5\niPOSLong=15115\n"
        "iDeclMag=-2.5\nidTU=-2.3\niHDGvar=1\niTWSvar=oui\n[COM]\niVit=4800\n"
        "[NMEA]\niAPB=0\niBWC=1\niDBK=0\niDBS=\niDevPOS=GPS\niWind=II\n");
    const SetupFile f = ReadSetupFile(ini);
    EXPECT_EQ(f.polarFolder, "/polaires/");
    EXPECT_EQ(f.polarFile, "J122.pol");
    EXPECT_EQ(f.category, "RG");
    ASSERT_TRUE(f.parameters);
    // Decimal commas are accepted, so "1,6" reads as 1.6.
    EXPECT_DOUBLE_EQ(f.parameters->keelOffset, 1.6);
    EXPECT_EQ(f.parameters->surfaceOffset, 0); // absent key of a present section: 0
    EXPECT_TRUE(f.parameters->tiller);
    ASSERT_TRUE(f.navigation);
    const SetupFile::Navigation& n = *f.navigation;
    EXPECT_DOUBLE_EQ(n.trueWindSpeed, 12.5);
    // The position is kept exactly as written, -3352.5, with no conversion. The sign carries the
    // hemisphere.
    EXPECT_DOUBLE_EQ(n.latitude, -3352.5);
    EXPECT_FALSE(n.waypointName);
    // idTU is held in its packed h.mm form, -2.3. The startup test shows that this form means -2 h
    // 30.
    EXPECT_DOUBLE_EQ(n.utcOffsetPacked.value_or(0), -2.3);
    // A whole number 1 gives true. iTWSvar=oui gives no value, and an absent iTWDvar gives none
    // either.
    EXPECT_EQ(n.headingVaries, true);
    EXPECT_FALSE(n.windSpeedVaries);     // not a whole number: left as it is
    EXPECT_FALSE(n.windDirectionVaries); // absent
    EXPECT_EQ(f.serialRate, "4800");
    EXPECT_FALSE(f.ipAddress);
    // APB off, BWC on, BWR absent repeats BWC, DBK off, DBS empty repeats DBK, the rest follow.
    const bool want[6] = {false, true, true, false, false, false};
    // The map is indexed through kChainedSentenceKeys[k], so the order of want must match the
    // order of that list.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(f.sentences.at(kChainedSentenceKeys[k]), want[k]) << kChainedSentenceKeys[k];
    EXPECT_FALSE(f.sentences.at("iZTG"));
    // Talker fields keep two letters, so iDevPOS=GPS becomes GP while iWind=II stays II. No key
    // gives no value.
    EXPECT_EQ(f.positionTalker, "GP"); // two letters
    EXPECT_FALSE(f.depthTalker);
    EXPECT_EQ(f.weatherTalker, "II");

    // A file holding only [WIFI] yields no parameters, no navigation and no category, yet its
    // address is still read.
    const SetupFile none = ReadSetupFile(IniDocument::Parse("[WIFI]\niAdIP=127.0.0.1\n"));
    EXPECT_FALSE(none.parameters);
    EXPECT_FALSE(none.navigation);
    EXPECT_FALSE(none.category);
    // A [NavDATA] without idTU leaves utcOffsetPacked unset. The startup tests show the computer's
    // own offset then applies.
    EXPECT_FALSE(ReadSetupFile(IniDocument::Parse("[NavDATA]\niTWS=5\n")).navigation->utcOffsetPacked); // no idTU
    EXPECT_EQ(none.ipAddress, "127.0.0.1");
    for (auto [key, on] : none.sentences) EXPECT_EQ(on, key != "iXTE") << key; // nothing said: everything goes but XTE
}

// WriteSetupFile edits an existing document in place: foreign lines stay, and known keys such as
// the old iTWS=3 are replaced. Reading the text back must give the same values.
TEST(SetupFile, RoundTripKeepsValuesAndForeignLines) {
    SetupFile f;
    f.polarFolder = "/home/marin/polaires/";
    f.polarFile = "First31_7.pol";
    f.category = "CC";
    // 1.6000000238418579 is the 32-bit 1.6 widened to double, so its round trip is compared as
    // float.
    f.parameters = SetupFile::Parameters{1.6000000238418579, 0.3, 85, false};
    SetupFile::Navigation n;
    n.trueWindSpeed = 12.300000190734863; // a 32-bit 12.3, widened
    n.trueWindDirection = 200;
    n.heading = 317.5;
    n.currentSpeed = 1.5;
    n.currentDirection = 75;
    n.latitude = 5104.14;
    n.longitude = -221;
    n.waypointName = "Att Dover";
    n.waypointLatitude = 5106.18;
    n.waypointLongitude = 119.88;
    n.declination = -1.5;
    n.utcOffsetPacked = -2.3;
    n.headingVaries = true;
    n.windSpeedVaries = false;
    n.windDirectionVaries = true;
    f.navigation = n;
    f.serialRate = "38400";
    f.ipAddress = "127.0.0.1";
    f.port = "10110";
    f.sentences["iGSV"] = false;
    f.sentences["iXTE"] = true;
    f.positionTalker = "EC";
    f.depthTalker = "SD";
    f.speedTalker = "II";
    f.weatherTalker = "WI";

    // The document starts with a comment, an unknown key, an unknown section and a stale iTWS=3.
    // All of these must be handled by the write.
    IniDocument ini = IniDocument::Parse("; mon bateau\n[NavDATA]\niTWS=3\nFuture=keep me\n[Extra]\nk=v\n");
    WriteSetupFile(f, ini);
    const std::string text = ini.text();
    EXPECT_NE(text.find("; mon bateau"), std::string::npos);
    EXPECT_NE(text.find("Future=keep me"), std::string::npos);
    EXPECT_NE(text.find("[Extra]\nk=v"), std::string::npos);
    // Values are written with fifteen significant digits, so 12.300000190734863 becomes
    // 12.3000001907349.
    EXPECT_NE(text.find("iTWS=12.3000001907349"), std::string::npos);
    EXPECT_NE(text.find("iCompas=HC"), std::string::npos);

    const SetupFile back = ReadSetupFile(IniDocument::Parse(text));
    EXPECT_EQ(back.polarFolder, f.polarFolder);
    EXPECT_EQ(back.polarFile, f.polarFile);
    EXPECT_EQ(back.category, f.category);
    // Fifteen digits keep every 32-bit value the program holds.
    EXPECT_EQ(float(back.parameters->keelOffset), float(f.parameters->keelOffset));
    EXPECT_DOUBLE_EQ(back.parameters->polarPercent, 85);
    EXPECT_FALSE(back.parameters->tiller);
    const SetupFile::Navigation& b = *back.navigation;
    // Each pair is narrowed to float before comparing. utcOffsetPacked is dereferenced because
    // both sides are set.
    for (auto [got, want] : {std::pair{b.trueWindSpeed, n.trueWindSpeed}, {b.heading, n.heading},
                             {b.latitude, n.latitude}, {b.longitude, n.longitude},
                             {b.waypointLongitude, n.waypointLongitude}, {b.declination, n.declination},
                             {*b.utcOffsetPacked, *n.utcOffsetPacked}})
        EXPECT_EQ(float(got), float(want));
    EXPECT_EQ(b.waypointName, "Att Dover");
    EXPECT_EQ(b.headingVaries, true);
    EXPECT_EQ(b.windSpeedVaries, false);
    // The whole sentence map must round-trip, including iGSV turned off and iXTE turned on.
    EXPECT_EQ(back.sentences, f.sentences);
    EXPECT_EQ(back.serialRate, "38400");
    EXPECT_EQ(back.port, "10110");
    EXPECT_EQ(back.speedTalker, "II");
}

// Each value outside its range is replaced and reported as exactly one problem. The problem gives
// the line number, the raw line, the range and the value kept.
TEST(SetupFile, ValuesOutsideTheirRangeAreBroughtBackAndNamed) {
    const struct {
        const char* line;   // in [NavDATA] (or [Parametres] for the offsets)
        // field is a pointer to member, so one loop can check a different double of Navigation in
        // each case.
        double SetupFile::Navigation::*field;
        // used is the value kept. Speeds clamp to 0..100 (-20 gives 0, 1e30 gives 100) and
        // directions wrap into 0..360 (-90 gives 270, 725 gives 725 - 720 = 5). Declination clamps
        // to -180..180, positions clamp to ±9000 or ±18000, and a non-number gives 0.
        double used;
        const char* said; // part of the sentence naming it
    } cases[] = {
        {"iTWS=-20", &SetupFile::Navigation::trueWindSpeed, 0, "iTWS=-20 hors de 0 à 100 nœuds ; 0 retenu"},
        {"iTWS=1e30", &SetupFile::Navigation::trueWindSpeed, 100, "100 retenu"},
        {"iCUR=3.4e38", &SetupFile::Navigation::currentSpeed, 100, "iCUR=3.4e38"},
        {"iTWD=-90", &SetupFile::Navigation::trueWindDirection, 270, "hors de 0 à 360 degrés ; 270 retenu"},
        {"iHDG=725", &SetupFile::Navigation::heading, 5, "5 retenu"},
        {"iDeclMag=-200", &SetupFile::Navigation::declination, -180, "iDeclMag=-200 hors de -180 à 180"},
        {"iPOSLat=9500", &SetupFile::Navigation::latitude, 9000, "9000 retenu"},
        {"iWpLong=-1e30", &SetupFile::Navigation::waypointLongitude, -18000, "-18000 retenu"},
        {"iTWS=vingt", &SetupFile::Navigation::trueWindSpeed, 0, "iTWS=vingt n'est pas un nombre ; 0 retenu"},
    };
    for (const auto& c : cases) {
        const SetupFile f = ReadSetupFile(IniDocument::Parse(std::string("[NavDATA]\niCURDir=5\n") + c.line + "\n"));
        EXPECT_DOUBLE_EQ((*f.navigation).*c.field, c.used) << c.line;
        // Exactly one problem per case also shows that iCURDir=5 itself is accepted.
        ASSERT_EQ(f.problems.size(), 1u) << c.line;
        EXPECT_EQ(f.problems[0].rfind("ligne 3 : ", 0), 0u) << f.problems[0];
        EXPECT_NE(f.problems[0].find(c.said), std::string::npos) << f.problems[0];
    }
    // idTU clamps at 14 hours.
    const SetupFile tu = ReadSetupFile(IniDocument::Parse("[NavDATA]\nidTU=1e30\n"));
    EXPECT_EQ(tu.navigation->utcOffsetPacked, 14);
    // The keel offset clamps to -100 and is reported once. iOFFS_Surf=0.5 is in range and adds no
    // problem.
    const SetupFile keel = ReadSetupFile(IniDocument::Parse("[Parametres]\niOFFS_Keel=-1e9\niOFFS_Surf=0.5\n"));
    EXPECT_EQ(keel.parameters->keelOffset, -100);
    EXPECT_EQ(keel.problems.size(), 1u);
    // Values within range, at the bounds too, say nothing.
    EXPECT_TRUE(ReadSetupFile(IniDocument::Parse("[NavDATA]\niTWS=100\niTWD=360\niPOSLat=-9000\niDeclMag=-180\n"
                                                 "idTU=-14\n[Parametres]\niPolPerc=50\n"))
                    .problems.empty());
}

// [N2K]: read as written, written back the same, absent from an older file
// and then not added; an empty key is unset, as if absent.
TEST(SetupFile, Nmea2000Section) {
    // The section name matches ignoring case ([n2k]) and CRLF endings are accepted. Udp= is empty,
    // so udp stays unset.
    const SetupFile f = ReadSetupFile(IniDocument::Parse(
        "[NMEA]\r\niAPB=1\r\n[n2k]\r\nformat=n2kascii\r\nTcpPort=1457\r\nUdp=\r\nRecord=bus.txt\r\nCan=vcan0\r\n"
        "Pgn127250=0\r\npgn130306=1\r\nPgnX=0\r\nPgn=0\r\nPgn1234567890=0\r\n"));
    ASSERT_TRUE(f.nmea2000);
    EXPECT_EQ(f.nmea2000->format, "n2kascii");
    EXPECT_EQ(f.nmea2000->tcpPort, "1457");
    EXPECT_FALSE(f.nmea2000->udp);
    EXPECT_EQ(f.nmea2000->record, "bus.txt");
    EXPECT_EQ(f.nmea2000->can, "vcan0");
    // Only PgnN keys with a number of a PGN's size choose.
    EXPECT_EQ(f.nmea2000->pgns, (std::map<std::uint32_t, bool>{{127250, false}, {130306, true}}));

    IniDocument written;
    WriteSetupFile(f, written);
    const SetupFile again = ReadSetupFile(IniDocument::Parse(written.text()));
    // Writing to a blank document and re-reading gives an equal value, so every field and every
    // PGN choice survives.
    EXPECT_EQ(again.nmea2000, f.nmea2000);

    const std::string older = "[WIFI]\r\niAdIP=127.0.0.1\r\niPort=10110\r\n";
    IniDocument oldFile = IniDocument::Parse(older);
    const SetupFile fromOlder = ReadSetupFile(oldFile);
    EXPECT_FALSE(fromOlder.nmea2000);
    WriteSetupFile(fromOlder, oldFile);
    // Writing back what was read from a file without [N2K] must not add that section.
    EXPECT_FALSE(oldFile.hasSection("N2K")) << oldFile.text();
}

// [PANNES]: its keys read as written and written back the same; an older
// file without it stays without it.
TEST(SetupFile, FaultsSection) {
    // [PANNES] values are kept as strings without parsing. The empty VENT= is left out of keys.
    const SetupFile f = ReadSetupFile(IniDocument::Parse(
        "[PANNES]\r\nGPS=PERTE\r\nCOMPAS=DERIVE 2\r\nBruitCap=1,5\r\nGraine=7\r\nLigneSommes=5\r\nVENT=\r\n"));
    ASSERT_TRUE(f.faults);
    const std::map<std::string, std::string> want = {
        {"GPS", "PERTE"}, {"COMPAS", "DERIVE 2"}, {"BruitCap", "1,5"}, {"Graine", "7"}, {"LigneSommes", "5"}};
    EXPECT_EQ(f.faults->keys, want);
    IniDocument written;
    WriteSetupFile(f, written);
    // The round trip through a blank document gives an equal faults value.
    EXPECT_EQ(ReadSetupFile(IniDocument::Parse(written.text())).faults, f.faults);
    IniDocument older = IniDocument::Parse("[WIFI]\r\niPort=10110\r\n");
    const SetupFile fromOlder = ReadSetupFile(older);
    EXPECT_FALSE(fromOlder.faults);
    WriteSetupFile(fromOlder, older);
    // A file that had no [PANNES] must still have none after writing.
    EXPECT_FALSE(older.hasSection("PANNES")) << older.text();
}
