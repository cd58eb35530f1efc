// AIS traffic in a run: targets from a configuration and from scenario lines,
// moved and heard with the boat's simulated seconds, and the list and rose
// marks the window shows. The crossing scenario is the golden run's.
#include "config/traffic_section.hpp"
#include "session/ais_traffic.hpp"
#include "session/configuration.hpp"
#include "session/scenario_player.hpp"
#include "session/run.hpp"
#include "bare_session.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace veltrim;

namespace {

const std::string kGolden = std::string(VELTRIM_TEST_DATA) + "/../golden/";

// The first six bits of an AIS payload.
int messageType(const std::string& s) {
    // Skips five commas to the payload field of an !AIVDM or !AIVDO sentence (talker-formatter,
    // fragment count, fragment number, sequence id, channel, payload), so p is the index of the
    // payload's first character.
    std::size_t p = 0;
    for (int commas = 0; commas < 5; ++commas) p = s.find(',', p) + 1;
    // Undoes the AIS six-bit armouring of that character: its ASCII code minus 48, and minus 8
    // more above 40, which maps the two character runs onto 0 to 63; '1' gives 1, '5' gives 5, 'B'
    // (66) gives 18.
    const int v = s[p] - 48;
    return v > 40 ? v - 8 : v;
}

struct TrafficFixture : ::testing::Test {
    VirtualScheduler scheduler;
    ManualClock clock{{2026, 6, 1, 10, 0, 0, 0}};
    QuietPrompts prompts;
    BareSession session{scheduler, clock, prompts, Folders{}};
    veltrim::Run& sim = session.sim;
    NmeaModule& nmea = session.nmea;
    AisTraffic& ais = session.ais;
    Configuration& config = session.config;
    std::vector<std::string> notes, sentences;
    std::unique_ptr<ScenarioPlayer> player;

    TrafficFixture() {
        sim.create();
        nmea.keepMonitor = false;
        nmea.onSentence = [this](const std::string& s) { sentences.push_back(s); };
    }
    void play(const std::string& scenarioFile) {
        std::string error;
        auto sc = LoadScenario(scenarioFile, error);
        ASSERT_TRUE(sc) << error;
        player = std::make_unique<ScenarioPlayer>(scheduler, session, *sc);
        // The traffic must be attached before start(), since target lines at time zero take effect
        // during start: the other test finds its target right after start() without advancing.
        player->traffic = &ais;
        player->onNote = [this](const std::string& n) { notes.push_back(n); };
        player->start();
    }
    // Scheduler time is in milliseconds from the start, so this moves to an absolute second rather
    // than by a step: until(121) after until(60) advances 61000 ms.
    void until(double seconds) { scheduler.advance(std::llround(seconds * 1000) - scheduler.now()); }
    // Refreshes `rows` from Rows() on every call and returns a pointer into that member, or null
    // when no row has the MMSI; the pointer refers to the copy taken by this call.
    const TrafficRow* row(std::uint32_t mmsi) {
        rows = ais.Rows();
        for (const TrafficRow& r : rows)
            if (r.mmsi == mmsi) return &r;
        return nullptr;
    }
    std::vector<TrafficRow> rows;
};

} // namespace

TEST_F(TrafficFixture, CrossingShipOnCollisionCourseShowsRed) {
    ASSERT_EQ(config.OpenFile(kGolden + "crossing.ini"), "");
    ASSERT_EQ(ais.traffic.targets.size(), 1u); // the fishing boat at anchor, from [TRAFIC]
    EXPECT_TRUE(ais.settings.ownShipAivdo);
    play(kGolden + "crossing.scenario");
    EXPECT_TRUE(notes.empty());
    until(60);
    const TrafficRow* cargo = row(227006760);
    ASSERT_NE(cargo, nullptr);
    EXPECT_EQ(cargo->name, "CARGO ATLANTIC");
    EXPECT_LT(cargo->approach.cpa, 0.1);
    EXPECT_NEAR(cargo->approach.tcpa, 5, 0.2); // six minutes from the start
    EXPECT_TRUE(cargo->danger);
    // The fishing boat at anchor stays clear; the class B yacht passes far off.
    EXPECT_FALSE(row(228111222)->danger);
    EXPECT_FALSE(row(503123456)->danger);
    // On the rose: the targets within its 3 NM, the cargo red, pointing west.
    const double cargoBearing = cargo->approach.bearing, cargoRange = cargo->approach.range;
    EXPECT_NEAR(cargoBearing, 59, 2); // on the starboard bow
    const std::vector<RoseMark> marks = ais.Marks();
    int red = 0;
    for (const RoseMark& m : marks) {
        // Marks are scaled to the rose's 3 NM, so 1.0 is its edge.
        EXPECT_LE(m.range, 1.0);
        if (!m.danger) continue;
        ++red;
        EXPECT_NEAR(m.course, 270, 1e-3);
        EXPECT_DOUBLE_EQ(m.bearing, cargoBearing);
        // Range on the rose is the target's range in NM divided by 3: a cargo at 1.5 NM sits at
        // 0.5; the bearing is passed unchanged.
        EXPECT_DOUBLE_EQ(m.range, cargoRange / 3);
    }
    EXPECT_EQ(red, 1);

    // The scenario's changes: faster at 2:00, gone at 4:00.
    until(121);
    EXPECT_FLOAT_EQ(ais.traffic.find(503123456)->speed, 7);
    EXPECT_FLOAT_EQ(ais.traffic.find(503123456)->rateOfTurn, 0);
    until(241);
    EXPECT_EQ(ais.traffic.find(503123456), nullptr);
    // Past the crossing the cargo draws away: no longer a danger.
    until(420);
    EXPECT_FALSE(row(227006760)->danger);
    EXPECT_EQ(row(227006760)->tcpa, "--");

    // What went out: every kind of message, each on its schedule.
    std::map<int, int> count;
    int own = 0;
    for (const std::string& s : sentences) {
        // Only AIS sentences start with '!'; the '$' sentences of the same list are skipped.
        if (s[0] != '!') continue;
        if (s.substr(0, 7) == "!AIVDO,") ++own;
        // Counts each message once: after the seven characters of "!AIVDM," or "!AIVDO," comes the
        // fragment count, so "1," is a single-fragment sentence and "2,1," the first of two, whose
        // continuation carries no type of its own.
        if (s.substr(7, 2) == "1," || s.substr(7, 4) == "2,1,") count[messageType(s)]++;
    }
    EXPECT_EQ(count[1], 42 + 3);  // cargo every 10 s over 7 min, fishing boat every 3 min
    EXPECT_EQ(count[3], 0);
    EXPECT_EQ(count[5], 2 + 2);   // both class A at once and after 6 min
    EXPECT_EQ(count[18], 8 + 14); // the yacht every 30 s for 4 min, the own ship for 7
    EXPECT_GT(own, 0);
}

TEST_F(TrafficFixture, ScenarioLinesAddChangeAndRemove) {
    std::string error;
    auto sc = ParseScenario("0 SIMULER\n"
                            "0 CIBLE 123456789 NOM \"PEN DUICK\" CLASSE B POSITION 47 00.00 S 002 00.00 W ROUTE 10 "
                            "VITESSE 6 PASSAGE 47 00.00 S 001 59.00 W PASSAGE 46 59.00 S 001 59.00 W\n"
                            "0:10 CIBLE-MODIF 123456789 ROUTE 90 GIRATION -4 TYPE 36 DIMENSIONS 10 2 2 1\n"
                            "0:20 CIBLE-MODIF 987654321 VITESSE 3\n"
                            "0:30 CIBLE-RETIRE 123456789\n"
                            "0:40 CIBLE-RETIRE 123456789\n",
                            "trafic.txt", error);
    ASSERT_TRUE(sc) << error;
    const TargetEdit& add = sc->commands[1].target;
    EXPECT_EQ(add.mmsi, 123456789u);
    EXPECT_EQ(*add.name, "PEN DUICK");
    EXPECT_EQ(*add.aisClass, AisClass::B);
    // South and west come out negative: 47 00.00 S is -47, 002 00.00 W is -2, and the second
    // waypoint 46 59.00 S is -(46 + 59/60).
    EXPECT_DOUBLE_EQ(add.position->lat, -47);
    EXPECT_DOUBLE_EQ(add.position->lon, -2);
    ASSERT_EQ(add.route->size(), 2u);
    EXPECT_DOUBLE_EQ((*add.route)[1].lat, -(46 + 59.0 / 60));

    player = std::make_unique<ScenarioPlayer>(scheduler, session, *sc);
    player->traffic = &ais;
    player->onNote = [this](const std::string& n) { notes.push_back(n); };
    player->start();
    AisTarget* t = ais.traffic.find(123456789);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->route.size(), 2u);
    // Just past the 0:10 change: the fields it names take effect, while speed and name, which it
    // does not name, keep the CIBLE values.
    until(11);
    t = ais.traffic.find(123456789);
    EXPECT_FLOAT_EQ(t->speed, 6); // kept
    EXPECT_EQ(t->shipType, 36);
    EXPECT_EQ(t->toBow, 10);
    EXPECT_EQ(t->name, "PEN DUICK");
    // Past both removals: the first removes the target, the second finds none and, like the change
    // of an unknown MMSI, becomes a note rather than a failure.
    until(41);
    EXPECT_EQ(ais.traffic.find(123456789), nullptr);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("trafic.txt, ligne 4 : CIBLE-MODIF ignorée : aucune cible 987654321"), std::string::npos);
    EXPECT_NE(notes[1].find("ligne 6 : CIBLE-RETIRE ignorée"), std::string::npos);

    struct Bad {
        const char* text;
        const char* message;
    } bad[] = {
        {"0 CIBLE\n", "CIBLE attend un MMSI"},
        {"0 CIBLE 1234567890 NOM X\n", "CIBLE attend un MMSI"},
        {"0 CIBLE 12345 CLASSE C\n", "CIBLE attend"},
        {"0 CIBLE 12345 VITESSE 120\n", "CIBLE attend"},
        {"0 CIBLE 12345 POSITION 47 00.00 N\n", "CIBLE attend"},
        {"0 CIBLE 12345 COULEUR rouge\n", "CIBLE attend"},
        {"0 CIBLE-MODIF 12345 TYPE 7.5\n", "CIBLE-MODIF attend"},
        {"0 CIBLE-RETIRE 12345 maintenant\n", "CIBLE-RETIRE attend un MMSI"},
    };
    // Each malformed line fails the whole parse with an error naming its command: a missing or
    // ten-digit MMSI, class C, a speed of 120, a position without longitude, an unknown keyword, a
    // non-integer type, or a word after CIBLE-RETIRE's MMSI.
    for (const Bad& b : bad) {
        EXPECT_FALSE(ParseScenario(b.text, "trafic.txt", error)) << b.text;
        EXPECT_NE(error.find(b.message), std::string::npos) << b.text << " -> " << error;
    }
}

TEST(TrafficSection, WrittenAndReadBackOlderFilesUntouched) {
    TrafficSetup setup;
    setup.settings.ownShipAivdo = true;
    setup.settings.cpaLimitNm = 0.3;
    AisTarget a;
    a.mmsi = 227006760;
    a.name = "Étoile; du = Sud";
    a.callSign = "FQ1234";
    a.aisClass = AisClass::B;
    a.position.lat = -33.512345;
    // West longitudes are held as 360 minus the degrees, here 289.745679, and must read back to
    // within 1e-9.
    a.position.lon = 360 - 70.254321;
    a.course = 225.5f;
    a.speed = 12.5f;
    a.rateOfTurn = -2;
    a.toBow = 20;
    a.toStern = 5;
    a.route = {{-33.6, 360 - 70.3}};
    AisTarget b = a;
    b.mmsi = 2;
    // Three targets written, then two: the second write must take out the third one's keys, such
    // as iCible3 and iNom3.
    setup.targets = {a, b, a};
    setup.targets[2].mmsi = 3;
    IniDocument ini = IniDocument::Parse("[Version]\nName=VeltrimNMEA\n");
    WriteTrafficSection(setup, ini);
    // Saving fewer targets over the file takes the others' keys out.
    setup.targets.pop_back();
    WriteTrafficSection(setup, ini);
    EXPECT_FALSE(ini.get(kTrafficSection, "iCible3"));
    EXPECT_FALSE(ini.get(kTrafficSection, "iNom3"));

    auto back = ReadTrafficSection(IniDocument::Parse(ini.text()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->settings.ownShipAivdo);
    EXPECT_DOUBLE_EQ(back->settings.cpaLimitNm, 0.3);
    ASSERT_EQ(back->targets.size(), 2u);
    const AisTarget& r = back->targets[0];
    EXPECT_EQ(r.name, a.name);
    EXPECT_EQ(r.aisClass, AisClass::B);
    EXPECT_NEAR(r.position.lat, a.position.lat, 1e-9);
    EXPECT_NEAR(r.position.lon, a.position.lon, 1e-9);
    EXPECT_FLOAT_EQ(r.course, a.course);
    EXPECT_FLOAT_EQ(r.rateOfTurn, -2);
    EXPECT_EQ(r.toBow, 20);
    ASSERT_EQ(r.route.size(), 1u);
    EXPECT_NEAR(r.route[0].lon, 360 - 70.3, 1e-9);

    // A file of an older version has no section: nothing to apply.
    EXPECT_FALSE(ReadTrafficSection(IniDocument::Parse("[NavDATA]\niTWS=12\n")));
    // Out of range and unreadable values are said.
    std::vector<std::string> problems;
    // iCible1=12AB drops the whole first target; target 2 is kept with speed clamped to 100 and
    // latitude clamped to 9000, which reads as 90 degrees, so the INI latitude is in hundredths of
    // a degree.
    auto odd = ReadTrafficSection(
        IniDocument::Parse("[TRAFIC]\niCible1=12AB\niCible2=42\niVitesse2=150\niLat2=9500\n"), &problems);
    ASSERT_EQ(odd->targets.size(), 1u);
    EXPECT_FLOAT_EQ(odd->targets[0].speed, 100);
    EXPECT_DOUBLE_EQ(odd->targets[0].position.lat, 90);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "ligne 2 : iCible1=12AB n'est pas un MMSI de neuf chiffres au plus ; cible ignorée");
    EXPECT_EQ(problems[1], "ligne 5 : iLat2=9500 hors de -9000 à 9000 ; 9000 retenu");
    EXPECT_EQ(problems[2], "ligne 4 : iVitesse2=150 hors de 0 à 100 ; 100 retenu");
}

TEST(TrafficEntries, DialogEntriesBothWays) {
    AisTarget base;
    base.route = {{47.1, 357.8}}; // kept when the entries change the target
    base.toBow = 40;
    TrafficEntries e;
    e.mmsi = "227006760";
    e.name = "Pen Duick";
    e.aisClass = "B";
    e.shipType = "36";
    // Entries take a decimal comma as well as a point: 46 59,50 S gives -(46 + 59.5/60), and 002
    // 20.25 W gives 360 - 2.3375 = 357.6625.
    e.latitude = "46 59,50 S";
    e.longitude = "002 20.25 W";
    e.course = "045,5";
    e.speed = "6.2";
    e.rateOfTurn = "-3";
    std::string error;
    // Builds on `base`, so what the entries do not cover, route and bow distance here, is kept
    // from it.
    auto t = TargetFromEntries(e, base, error);
    ASSERT_TRUE(t) << error;
    EXPECT_DOUBLE_EQ(t->position.lat, -(46 + 59.5 / 60));
    EXPECT_DOUBLE_EQ(t->position.lon, 360 - (2 + 20.25 / 60));
    EXPECT_FLOAT_EQ(t->course, 45.5f);
    EXPECT_EQ(t->aisClass, AisClass::B);
    EXPECT_EQ(t->route.size(), 1u);
    EXPECT_EQ(t->toBow, 40);
    const TrafficEntries back = EntriesOf(*t);
    EXPECT_EQ(back.latitude, "46 59.5000 S");
    EXPECT_EQ(back.longitude, "002 20.2500 W");
    EXPECT_EQ(back.course, "45.5");

    struct Bad {
        std::string TrafficEntries::*field;
        const char* value;
        const char* says;
    } bad[] = {
        {&TrafficEntries::mmsi, "1234567890", "MMSI"}, {&TrafficEntries::mmsi, "12a", "MMSI"},
        {&TrafficEntries::aisClass, "C", "Classe"},    {&TrafficEntries::shipType, "100", "Type"},
        {&TrafficEntries::latitude, "91 00 N", "Latitude"}, {&TrafficEntries::longitude, "002 20.25", "Longitude"},
        {&TrafficEntries::course, "361", "Route"},     {&TrafficEntries::speed, "-1", "Vitesse"},
        {&TrafficEntries::rateOfTurn, "800", "Giration"},
    };
    // Each case spoils one entry of the valid set through the member pointer; the error must begin
    // with that entry's French label, which rfind at position 0 tests.
    for (const Bad& b : bad) {
        TrafficEntries wrong = e;
        wrong.*b.field = b.value;
        EXPECT_FALSE(TargetFromEntries(wrong, base, error)) << b.value;
        EXPECT_EQ(error.rfind(b.says, 0), 0u) << error;
    }
}

// A scenario may not add targets without end: beyond the bound a new one is
// refused and said; a known one is still changed.
TEST_F(TrafficFixture, TargetsAreBounded) {
    for (std::uint32_t i = 0; i < kMaxTrafficTargets; ++i) {
        AisTarget t;
        t.mmsi = 200000000 + i;
        ASSERT_TRUE(ais.put(t));
    }
    AisTarget extra;
    extra.mmsi = 300000000;
    // A new MMSI beyond the bound is refused, while put() with a known MMSI replaces that target's
    // values and the count stays at the bound.
    EXPECT_FALSE(ais.put(extra));
    AisTarget known;
    known.mmsi = 200000000;
    known.speed = 7;
    EXPECT_TRUE(ais.put(known));
    EXPECT_EQ(ais.traffic.targets.size(), kMaxTrafficTargets);
    EXPECT_FLOAT_EQ(ais.traffic.find(200000000)->speed, 7);
}
