// Scenario scripts: what a sailor writes by hand is read as written, a bad
// line stops everything with the file, the line and what was expected, and
// the player gives each command at its simulated time as the window would.
#include "session/run.hpp"
#include "nmea/emission.hpp"
#include "nmea/nmea_text.hpp"
#include "session/scenario.hpp"
#include "session/scenario_player.hpp"
#include "bare_session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

using namespace veltrim;

namespace {

// Every script is parsed under the name course.txt, which the expected error messages quote. A
// parse failure fails the test and shows the parser's message, and an empty Scenario is returned
// so the caller can carry on.
Scenario parse(const std::string& text) {
    std::string error;
    auto sc = ParseScenario(text, "course.txt", error);
    EXPECT_TRUE(sc) << error;
    return sc ? *sc : Scenario{};
}

} // namespace

TEST(ScenarioParse, ReadsTimesCommandsAndValues) {
    Scenario sc = parse("# départ\n"
                        "\n"
                        "0        SIMULER\n"
                        "0:30     vent 12,5 220   # refus\n"
                        "1:30     COURANT 2 075 alterné\n"
                        "0:01:45  -10\n"
                        "105.25   BARRE 20\n"
                        "2:00     WAYPOINT \"Pointe du Raz\" 48 02.30 n 004 44.00 w\n"
                        "2:00     PHRASES aucune +gga -GSV rmc\n"
                        "2:00     TALKERS gp II DM ii\n"
                        "3:00     FIN\n");
    // The comment and the blank line give no command, so the nine commands run from SIMULER to
    // FIN, and FIN also sets endMs.
    ASSERT_EQ(sc.commands.size(), 9u);
    EXPECT_EQ(sc.commands[0].action, ScenarioAction::Start);
    EXPECT_EQ(sc.commands[0].line, 3);
    // "0:30" is minutes and seconds, so 30 s gives 30000 ms. "12,5" reads as 12.5, and the
    // trailing "# refus" is dropped.
    EXPECT_EQ(sc.commands[1].atMs, 30000);
    EXPECT_EQ(sc.commands[1].values, (std::vector<double>{12.5, 220}));
    // Words are upper-cased and lose their accents, so "alterné" becomes "ALTERNE".
    EXPECT_EQ(sc.commands[2].words, std::vector<std::string>{"ALTERNE"});
    // A three-part time is h:mm:ss, so 0:01:45 gives 105 s, or 105000 ms. A bare signed number is
    // a heading step whose value is −10.
    EXPECT_EQ(sc.commands[3].atMs, 105000);
    EXPECT_EQ(sc.commands[3].values, std::vector<double>{-10});
    // A time may be plain seconds with a fraction: 105.25 s gives 105250 ms. This is not earlier
    // than the line before, so the order holds.
    EXPECT_EQ(sc.commands[4].atMs, 105250);
    const ScenarioCommand& wp = sc.commands[5];
    // The quoted name keeps its spaces and case, while the hemisphere letters are upper-cased like
    // any other word.
    EXPECT_EQ(wp.words, (std::vector<std::string>{"Pointe du Raz", "48", "02.30", "N", "004", "44.00", "W"}));
    // Degrees plus minutes over 60: 48 + 2.3/60 ≈ 48.0383. The west value is negated: −(4 + 44/60)
    // ≈ −4.7333.
    EXPECT_NEAR(wp.values[0], 48 + 2.3 / 60, 1e-12);
    EXPECT_NEAR(wp.values[1], -(4 + 44.0 / 60), 1e-12);
    // A sentence code with no sign is taken as an addition, so "rmc" becomes "+RMC", while AUCUNE
    // stays unsigned.
    EXPECT_EQ(sc.commands[6].words, (std::vector<std::string>{"AUCUNE", "+GGA", "-GSV", "+RMC"}));
    // The same talker may appear more than once, as II does here.
    EXPECT_EQ(sc.commands[7].words, (std::vector<std::string>{"GP", "II", "DM", "II"}));
    ASSERT_TRUE(sc.endMs);
    // FIN at 3:00 gives an end time of 180000 ms.
    EXPECT_EQ(*sc.endMs, 180000);
}

TEST(ScenarioParse, BadLinesNameFileLineAndWhatWasExpected) {
    // Each case pairs a script with a fragment that its message must contain. Short fragments such
    // as "VENT attend" only check the start of a wording that the fuller case above it spells out.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"0 SIMULER\nhier VIRER\n", "course.txt, ligne 2 : « hier » n'est pas une heure"},
        {"1:75 VIRER\n", "course.txt, ligne 1 : « 1:75 » n'est pas une heure"},
        {"1:30: VIRER\n", "n'est pas une heure"},
        {"0:30 VIRER\n0:20 EMPANNER\n", "ligne 2 : l'heure 0:20 précède celle de la ligne d'avant"},
        {"0:30\n", "ligne 1 : une commande est attendue après l'heure"},
        {"0:30 VIRE\n", "commande « VIRE » inconnue ; attendu : SIMULER, PAUSE"},
        {"0:30 VIRER maintenant\n", "VIRER ne prend aucune valeur"},
        {"0:30 VENT 12\n", "VENT attend la force (0 à 100 nœuds) et la direction"},
        {"0:30 VENT 12 400\n", "VENT attend"},
        {"0:30 VENT -3 200\n", "VENT attend"},
        {"0:30 COURANT 1 75 TOURNANT\n", "puis CONSTANT ou ALTERNE"},
        {"0:30 BARRE 31\n", "BARRE attend une position de barre de 0 à 30"},
        {"0:30 BARRE 12.5\n", "BARRE attend"},
        {"0:30 COULOIR 0.01\n", "COULOIR attend la demi-largeur du couloir de route, de 0.05 à 10 milles"},
        {"0:30 POLAIRE 40\n", "POLAIRE attend un pourcentage de polaire de 50 à 100"},
        {"0:30 POSITION 91 00.00 N 002 00.00 W\n", "POSITION attend une position"},
        {"0:30 POSITION 47 61.00 N 002 00.00 W\n", "POSITION attend"},
        {"0:30 POSITION 47 10.00 E 002 00.00 W\n", "POSITION attend"},
        {"0:30 WAYPOINT 47 10.00 N 002 00.00 W\n", "WAYPOINT attend un nom puis une position"},
        {"0:30 WAYPOINT \"Belle Île 47 10.00 N 002 00.00 W\n", "ligne 1 : guillemet non fermé"},
        {"0:30 PHRASES +XYZ\n", "PHRASES attend TOUTES, AUCUNE"},
        {"0:30 TALKERS GP SD DM\n", "TALKERS attend quatre identifiants"},
        {"0:30 TALKERS SD GP DM WI\n", "TALKERS attend"},
        {"0:30 FIN\n0:40 VIRER\n", "ligne 2 : aucune commande n'est attendue après FIN"},
        {"0:30 VARIATIONS PARFOIS\n", "VARIATIONS attend AUCUNE (rien ne varie), VENT"},
        {"0:30 VARIATIONS\n", "VARIATIONS attend"},
        {"0:30 VARIATIONS VENT TOUTES\n", "VARIATIONS attend"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Every case must be refused outright, with no partial scenario returned.
        EXPECT_FALSE(ParseScenario(c.text, "course.txt", error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
        // rfind at position 0 is a starts-with test, so every message must open with the file name
        // and the word for line.
        EXPECT_EQ(error.rfind("course.txt, ligne ", 0), 0u) << error;
    }
}

TEST(ScenarioParse, UnreadableFileIsNamed) {
    std::string error;
    EXPECT_FALSE(LoadScenario("/nonexistent/course.txt", error));
    // The message must name the path that failed, so the user knows which file could not be read.
    EXPECT_NE(error.find("/nonexistent/course.txt"), std::string::npos);
    EXPECT_FALSE(LoadScenario("/", error)); // a folder is no script
}

TEST(ScenarioParse, WindowsLineEndsAreRead) {
    const std::string path = ::testing::TempDir() + "crlf.scenario";
    // Binary mode writes the CR LF pairs unchanged, so the loader meets the carriage returns and
    // must still find two commands.
    std::ofstream(path, std::ios::binary) << "0 SIMULER\r\n0:10 VIRER\r\n";
    std::string error;
    auto sc = LoadScenario(path, error);
    ASSERT_TRUE(sc) << error;
    EXPECT_EQ(sc->commands.size(), 2u);
    // The temporary file is removed so that later runs start from nothing.
    std::remove(path.c_str());
}

// The fixture shares one BareSession between the tests and the player. The sim and nmea fields
// refer into that session, and notes and ended record what the player reports.
struct PlayerFixture : ::testing::Test {
    VirtualScheduler scheduler;
    ManualClock clock{{2026, 6, 1, 10, 0, 0, 0}};
    QuietPrompts prompts;
    BareSession session{scheduler, clock, prompts, Folders{}};
    veltrim::Run& sim = session.sim;
    NmeaModule& nmea = session.nmea;
    std::vector<std::string> notes;
    bool ended = false;
    std::unique_ptr<ScenarioPlayer> player;

    // The run is created once per test, before any script is played.
    PlayerFixture() { sim.create(); }
    void play(const std::string& text) {
        // A later call replaces the current player, and the old one is destroyed when the pointer
        // is assigned.
        player = std::make_unique<ScenarioPlayer>(scheduler, session, parse(text));
        player->onNote = [this](const std::string& n) { notes.push_back(n); };
        player->onEnd = [this] { ended = true; };
        player->start();
    }
    // until takes an absolute time in seconds and advances by the difference from now in
    // milliseconds. For example, from 59900 ms, until(60) advances 100 ms, so successive calls
    // must not go back in time.
    void until(double seconds) { scheduler.advance(std::llround(seconds * 1000) - scheduler.now()); }
};

TEST_F(PlayerFixture, CommandsComeAtTheirSimulatedTimes) {
    play("0 SIMULER\n1:00 PAUSE\n1:30 REPRISE\n2:00 FIN\n");
    EXPECT_FALSE((sim.phase != RunPhase::Running)); // time 0 is given at once
    // 59.9 s is just short of the 1:00 PAUSE, so the run must still be sailing.
    until(59.9);
    EXPECT_FALSE((sim.phase == RunPhase::Paused));
    until(60);
    EXPECT_TRUE((sim.phase == RunPhase::Paused));
    // The tick count is recorded at the moment of the pause, to show that no tick happens until
    // REPRISE.
    const auto ticks = sim.st.tickCount;
    until(89);
    EXPECT_EQ(sim.st.tickCount, ticks); // nothing sails in pause
    until(90);
    EXPECT_FALSE((sim.phase == RunPhase::Paused));
    EXPECT_FALSE(ended);
    // FIN at 2:00 ends the player, which calls onEnd and sets ended.
    until(120);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(player->ended());
}

TEST_F(PlayerFixture, DisabledControlsIgnoreTheirCommandWithANote) {
    // Under autopilot the tiller is locked; upwind the gybe button is grey.
    play("0 SIMULER\n0:05 BARRE 20\n0:05 EMPANNER\n0:06 REPRISE\n");
    // Advancing to 6 s lets all three commands, at 0:05 and 0:06, be tried.
    until(6);
    // Each ignored command gives exactly one note, prefixed with the file and its line.
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0], "course.txt, ligne 2 : BARRE ignorée : la barre ne sert qu'en mode STDBY, pendant la simulation");
    EXPECT_NE(notes[1].find("ligne 3 : EMPANNER ignoré"), std::string::npos);
    EXPECT_NE(notes[2].find("REPRISE ignorée"), std::string::npos);
    // The refused gybe leaves no manoeuvre running.
    EXPECT_FALSE(sim.helm.gybing());
}

TEST_F(PlayerFixture, HelmCommandsSteerTheBoat) {
    play("0 SIMULER\n0:05 +10\n0:05 +10\n0:30 STDBY\n0:31 BARRE 20\n");
    until(29);
    EXPECT_NEAR(sim.st.headingTrue, 338, 1.9); // 318 + 20, the heading oscillation aside
    until(31);
    EXPECT_TRUE((sim.helm.mode == HelmMode::Standby));
    // The heading is taken once STDBY has taken effect, so the turn measured below comes from the
    // tiller alone.
    const float before = sim.st.headingTrue;
    until(36);
    // Tiller 5 to one side turns 5° to port each second.
    EXPECT_NEAR(std::remainder(double(before) - sim.st.headingTrue, 360.0), 25, 6);
}

TEST_F(PlayerFixture, NavHandsTheHelmToThePlotterUntilItFallsSilent) {
    std::vector<std::string> messages;
    // Messages the window would show are collected; dropping NAV for lack of orders must produce
    // exactly one.
    sim.showMessage = [&](const std::string& m) { messages.push_back(m); };
    play("0 SIMULER\n0:02 nav\n0:05 +10\n");
    until(2);
    EXPECT_TRUE((sim.helm.mode == HelmMode::Nav));
    EXPECT_EQ(sim.win.LabNav.text, "NAV : en attente du traceur, cap tenu");
    until(5);
    ASSERT_EQ(notes.size(), 1u); // the plotter steers: the heading buttons rest
    EXPECT_NE(notes[0].find("ligne 3 : +10 ignoré"), std::string::npos) << notes[0];
    // No plotter yet: NAV waits for its first order, however long.
    until(12.1);
    EXPECT_TRUE((sim.helm.mode == HelmMode::Nav));
    // Its first order starts the ten seconds; silence after it brings AUTO back.
    const std::string body = "ECAPB,A,A,0.00,L,N,V,V,10.0,T,DOVER,10.0,T,10.0,T";
    // XOR of every character between $ and * gives the NMEA checksum, printed as two upper-case
    // hex digits.
    unsigned x = 0;
    for (char ch : body) x ^= static_cast<unsigned char>(ch);
    char sum[4];
    std::snprintf(sum, sizeof sum, "%02X", x);
    // The body is framed with $, the checksum and CR LF, as a plotter would send it on its port.
    sim.plotter.bytes(1, "$" + body + "*" + sum + "\r\n");
    until(14);
    // At 14 s, about 2 s after the order given at 12.1 s, NAV still holds.
    EXPECT_TRUE((sim.helm.mode == HelmMode::Nav));
    EXPECT_EQ(sim.plotter.counts.valid, 1u);
    until(22.2); // nothing heard for ten seconds
    EXPECT_FALSE((sim.helm.mode == HelmMode::Nav));
    // The fall back from NAV raises a single message.
    EXPECT_EQ(messages.size(), 1u);
    // A new press of NAV engages again.
    EXPECT_TRUE(session.setMode(HelmMode::Nav));
    EXPECT_TRUE((sim.helm.mode == HelmMode::Nav));
    EXPECT_TRUE(session.setMode(HelmMode::Standby));
    EXPECT_TRUE((sim.helm.mode == HelmMode::Standby));
    EXPECT_FALSE((sim.helm.mode == HelmMode::Nav));
}

TEST_F(PlayerFixture, EntriesTakeEffectAtOnceDuringARun) {
    play("0 SIMULER\n0:10 VENT 15 200\n0:10 COURANT 0 0\n0:20 POSITION 46 42.50 N 002 21.00 W\n"
         "0:20 WAYPOINT Pornic 47 06.50 N 002 06.60 W\n0:20 POLAIRE 80\n");
    // 11 s is past the 0:10 lines, so the wind and current entries have taken effect without a
    // restart.
    until(11);
    EXPECT_FLOAT_EQ(sim.st.trueWindSpeedSet, 15);
    EXPECT_FLOAT_EQ(sim.st.trueWindDirectionSet, 200);
    EXPECT_FLOAT_EQ(sim.st.currentSpeed, 0);
    until(21);
    EXPECT_NEAR(sim.st.currentPosition.lat, 46 + 42.5 / 60, 1e-3);
    // The west longitude is stored as 360 − (2 + 21/60) = 357.65.
    EXPECT_NEAR(sim.st.currentPosition.lon, 360 - (2 + 21.0 / 60), 1e-3);
    EXPECT_EQ(sim.st.waypoint.name, "Pornic");
    EXPECT_EQ(sim.st.polarPercent, 80);
}

TEST_F(PlayerFixture, SentencesAndTalkersAsTheSelectionDialog) {
    // The time-0 lines are given at once, so the selection can be checked before any time passes.
    // AUCUNE clears the selection, and then +GGA and +HDT add to it.
    play("0 PHRASES AUCUNE +GGA +HDT\n0 TALKERS GP II II II\n0:30 PHRASES -HDT +RMC\n");
    const auto on = [&](const char* code) { return nmea.gen.isSelected(code); };
    EXPECT_TRUE(on("GGA"));
    EXPECT_TRUE(on("HDT"));
    EXPECT_FALSE(on("RMC"));
    EXPECT_EQ(nmea.gen.talkers.position, "GP");
    EXPECT_EQ(nmea.gen.talkers.depth, "II");
    // At 0:30 only HDT is removed and RMC added; GGA, chosen earlier, must survive.
    until(30);
    EXPECT_TRUE(on("GGA")); // the rest of the selection stays
    EXPECT_FALSE(on("HDT"));
    EXPECT_TRUE(on("RMC"));
}

// COURANT … ALTERNE during a run: the tide turns from the speed on its line,
// whatever the current was before (1 kn, or none).
struct AlternatingFrom : PlayerFixture, ::testing::WithParamInterface<const char*> {};

TEST_P(AlternatingFrom, TurnsFromTheSpeedOnItsLine) {
    play(std::string("0 COURANT ") + GetParam() + "\n0 SIMULER\n0:10 COURANT 3 200 ALTERNE\n");
    until(11.5); // the first step of the turn: 3 kn × 1.0095
    // 0.0223 − 0.3124 + 1.2996 = 1.0095, and 3 × 1.0095 = 3.0285 kn. The same value is expected
    // whatever the speed of the current before, within 0.01.
    EXPECT_NEAR(sim.st.currentSpeed, 3 * (0.0223 - 0.3124 + 1.2996), 0.01);
    EXPECT_TRUE(sim.current.turning());
}

// The test runs twice: from a 1 kn current setting 075, and from no current at all.
INSTANTIATE_TEST_SUITE_P(Current, AlternatingFrom, ::testing::Values("1 075", "0 000"));

TEST(ScenarioParse, VariationsAndWhatTheyAreAtTheStart) {
    // Mixed-case words are accepted and upper-cased, as the checks below show.
    Scenario sc = parse("0 variations aucune\n0 SIMULER\n0:30 Variations Vent\n1:00 VARIATIONS TOUTES\n");
    ASSERT_EQ(sc.commands.size(), 4u);
    EXPECT_EQ(sc.commands[0].action, ScenarioAction::Variations);
    EXPECT_EQ(sc.commands[0].words, std::vector<std::string>{"AUCUNE"});
    EXPECT_EQ(sc.commands[2].words, std::vector<std::string>{"VENT"});
    EXPECT_EQ(sc.commands[3].words, std::vector<std::string>{"TOUTES"});
    // What a run says at its start: the lines of time 0 over what was set before.
    const VariationChoice before = ChoiceOf(Variations::Wind);
    bool later = false;
    // Time-0 lines decide the start, so AUCUNE wins. later is set because VARIATIONS lines at
    // later times will change it during the run.
    EXPECT_EQ(VariationsAtStart(sc, before, &later), ChoiceOf(Variations::None));
    EXPECT_TRUE(later);
    // A script with no VARIATIONS line keeps the earlier choice and reports nothing later.
    EXPECT_EQ(VariationsAtStart(parse("0 SIMULER\n"), before, &later), before);
    EXPECT_FALSE(later);
}

// VARIATIONS during a run, in virtual time: AUCUNE keeps the wind exactly as
// set for minutes, VENT makes its speed and direction wander while the
// autopilot holds the heading, TOUTES moves the heading too.
struct VariationsPlayed : PlayerFixture, ::testing::WithParamInterface<const char*> {};

TEST_P(VariationsPlayed, WindAndHeadingVaryAsChosen) {
    const std::string word = GetParam();
    // The variation choice, wind and heading are set at time 0, before SIMULER, so they hold from
    // the first tick.
    play("0 VARIATIONS " + word + "\n0 VENT 12 020\n0 CAP 100\n0 SIMULER\n");
    float lowTws = 1e9f, highTws = 0, lowTwd = 1e9f, highTwd = 0, lowHdg = 1e9f, highHdg = 0;
    // The run is sampled at mid-second for 300 s, so that each sample sees the state after that
    // second's tick.
    for (int second = 1; second <= 300; ++second) {
        until(second + 0.5);
        lowTws = std::min(lowTws, sim.st.trueWindSpeed);
        highTws = std::max(highTws, sim.st.trueWindSpeed);
        // Directions about 020: seen from 180 so that 359 and 001 are neighbours.
        const float twd = float(std::remainder(sim.st.trueWindDirection - 20.0, 360.0));
        lowTwd = std::min(lowTwd, twd);
        highTwd = std::max(highTwd, twd);
        lowHdg = std::min(lowHdg, sim.st.headingTrue);
        highHdg = std::max(highHdg, sim.st.headingTrue);
    }
    if (word == "AUCUNE") {
        // With AUCUNE, exact equality is required: not even rounding drift is allowed in five
        // minutes.
        EXPECT_EQ(lowTws, 12.0f);
        EXPECT_EQ(highTws, 12.0f);
        EXPECT_EQ(lowTwd, 0.0f);
        EXPECT_EQ(highTwd, 0.0f);
    } else {
        EXPECT_GT(highTws - lowTws, 5) << "gusts of 0.5 to 1.4 times the set speed";
        EXPECT_GT(highTwd - lowTwd, 20) << "shifts of some fifteen degrees each way";
    }
    // Only TOUTES lets the heading move; under VENT the autopilot must keep it exactly at 100.
    if (word == "TOUTES")
        EXPECT_GT(highHdg - lowHdg, 1);
    else
        EXPECT_FLOAT_EQ(highHdg - lowHdg, 0) << "the autopilot holds 100";
}

INSTANTIATE_TEST_SUITE_P(Words, VariationsPlayed, ::testing::Values("AUCUNE", "VENT", "TOUTES"),
                         [](const auto& info) { return std::string(info.param); });

// A choice made while a tack holds the wind steady is the one that holds
// after it: the end of the manoeuvre does not bring the old choice back.
TEST_F(PlayerFixture, VariationsChosenDuringATackHoldAfterIt) {
    // VIRER at 0:10 and VARIATIONS AUCUNE at 0:11 make the choice land while the tack is under
    // way.
    play("0 VENT 12 020\n0 CAP 060\n0 SIMULER\n0:10 VIRER\n0:11 VARIATIONS AUCUNE\n");
    until(11);
    ASSERT_TRUE(sim.helm.tacking());
    EXPECT_EQ(sim.variations(), ChoiceOf(Variations::None));
    // By 120 s the tack has ended, and the choice made during it must still hold.
    until(120);
    ASSERT_FALSE(sim.helm.tacking());
    for (int second = 120; second < 180; ++second) {
        until(second);
        // ASSERT stops at the first second whose wind differs, which it names.
        ASSERT_EQ(sim.st.trueWindSpeed, 12.0f) << second;
        ASSERT_EQ(sim.st.trueWindDirection, 20.0f) << second;
    }
    // And the other way: the wind varies again once chosen after the tack.
    play("0 VARIATIONS VENT\n");
    until(240);
    // Another 60 s of VENT must have moved the speed away from the 12 set.
    EXPECT_NE(sim.st.trueWindSpeed, 12.0f);
}

TEST(ScenarioParse, FaultAndNoiseLines) {
    Scenario sc = parse("0 PANNE gps perte\n"
                        "1 PANNE SONDEUR PERTE\n"
                        "2 PANNE sondeur perte 30\n"
                        "3 PANNE GPS SAUT 150\n"
                        "4 PANNE GPS SAUT 80,5 12\n"
                        "5 PANNE COMPAS DERIVE -2.5\n"
                        "6 PANNE vent FIGÉ\n"
                        "7 PANNE GPS DÉGRADÉ\n"
                        "8 PANNE LOCH FIN\n"
                        "9 PANNE TOUT FIN\n"
                        "10 BRUIT CAP 1.5\n"
                        "11 BRUIT graine 42\n"
                        "12 BRUIT AUCUN\n");
    // Each of the 13 lines gives one command.
    ASSERT_EQ(sc.commands.size(), 13u);
    // Missing values take defaults. SONDEUR PERTE alone gives {0, 10}, while "30" gives {0, 30}.
    // GPS SAUT 150 gets {150, 5}, while "80,5 12" gives {80.5, 12}. FIGÉ and DÉGRADÉ lose their
    // accents.
    struct Want {
        std::vector<std::string> words;
        std::vector<double> values;
    } want[] = {
        {{"GPS", "PERTE"}, {}},          {{"SONDEUR", "PERTE"}, {0, 10}}, {{"SONDEUR", "PERTE"}, {0, 30}},
        {{"GPS", "SAUT"}, {150, 5}},     {{"GPS", "SAUT"}, {80.5, 12}},   {{"COMPAS", "DERIVE"}, {-2.5}},
        {{"VENT", "FIGE"}, {}},          {{"GPS", "DEGRADE"}, {}},        {{"LOCH", "FIN"}, {}},
        {{"TOUT", "FIN"}, {}},           {{"CAP"}, {1.5}},                {{"GRAINE"}, {42}},
        {{"AUCUN"}, {}},
    };
    for (std::size_t i = 0; i < sc.commands.size(); ++i) {
        EXPECT_EQ(sc.commands[i].words, want[i].words) << i;
        EXPECT_EQ(sc.commands[i].values, want[i].values) << i;
    }
    const char* bad[] = {"0 PANNE\n",           "0 PANNE RADAR PERTE\n",   "0 PANNE GPS\n",
                         "0 PANNE SONDEUR SAUT 10\n", "0 PANNE GPS DERIVE 2\n", "0 PANNE GPS SAUT\n",
                         "0 PANNE COMPAS DERIVE\n", "0 PANNE VENT PERTE 10\n", "0 PANNE TOUT PERTE\n",
                         "0 BRUIT CAP\n",       "0 BRUIT ROULIS 2\n",      "0 BRUIT CAP -1\n",
                         "0 BRUIT GRAINE 1.5\n"};
    // Each bad line is refused with a message containing " attend ", which names what the command
    // expects.
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(ParseScenario(text, "course.txt", error)) << text;
        EXPECT_NE(error.find(" attend "), std::string::npos) << text << " -> " << error;
    }
}

// A scripted run and the lines its outputs receive.
struct ScriptedRun {
    VirtualScheduler scheduler;
    ManualClock clock{{2026, 6, 1, 10, 0, 0, 0}};
    QuietPrompts prompts;
    BareSession session{scheduler, clock, prompts, Folders{}};
    std::unique_ptr<ScenarioPlayer> player;
    // Each line that reaches the outputs is kept with the scheduler time in milliseconds at which
    // it was sent.
    std::vector<std::pair<std::int64_t, std::string>> lines;
    ScriptedRun() {
        session.sim.create();
        session.nmea.onSentence = [this](const std::string& s) { lines.emplace_back(scheduler.now(), s); };
    }
    void play(const std::string& text) {
        player = std::make_unique<ScenarioPlayer>(scheduler, session, parse(text));
        player->start();
    }
    void until(double seconds) { scheduler.advance(std::llround(seconds * 1000) - scheduler.now()); }
    // The interval is half-open, [from, to) in seconds. The code is matched at offset 3, past "$"
    // and the two-letter talker, so "RMC" finds "$GPRMC".
    std::vector<std::string> between(const std::string& code, double from, double to) const {
        std::vector<std::string> v;
        for (const auto& [t, s] : lines)
            if (t >= from * 1000 && t < to * 1000 && s.compare(3, code.size(), code) == 0) v.push_back(s);
        return v;
    }
};

// A lost fix from 0:10 to 0:20: RMC says V, GGA quality 0 in between and
// the fix is back after; the sounder, lost at 0:05, sends empty depths for
// its five seconds, then nothing.
TEST(ScenarioFaults, FaultsComeAndGoAtTheirTimes) {
    ScriptedRun r;
    // The lambdas let the body read like a fixture test, while r holds the one run.
    auto play = [&](const std::string& t) { r.play(t); };
    auto until = [&](double s) { r.until(s); };
    auto between = [&](const std::string& c, double a, double b) { return r.between(c, a, b); };
    play("0 SIMULER\n0:05 PANNE SONDEUR PERTE 5\n0:10 PANNE GPS PERTE\n0:20 PANNE GPS FIN\n");
    until(30);
    // The field checked is the status after the time: A while the fix holds.
    for (const std::string& s : between("RMC", 1, 10)) EXPECT_EQ(s.substr(16, 3), ",A,") << s;
    // Starting at 10.5 s leaves half a second for the 0:10 fault to show in the sentences.
    const auto lost = between("RMC", 10.5, 20);
    ASSERT_FALSE(lost.empty());
    for (const std::string& s : lost) EXPECT_NE(s.find(",V,,,,,,,"), std::string::npos) << s;
    // GGA keeps its form, with empty position fields, quality 0 and 00 satellites.
    for (const std::string& s : between("GGA", 10.5, 20)) EXPECT_NE(s.find(",,,,,0,00,"), std::string::npos) << s;
    const auto back = between("RMC", 21, 30);
    ASSERT_FALSE(back.empty());
    for (const std::string& s : back) EXPECT_EQ(s.substr(16, 3), ",A,") << s;
    // The sounder is lost at 0:05 for 5 s, so DPT lines from 5.5 s to 10 s must be sent with an
    // empty depth.
    const auto empty = between("DPT", 5.5, 10);
    ASSERT_FALSE(empty.empty());
    for (const std::string& s : empty) EXPECT_EQ(s.rfind("$SDDPT,,", 0), 0u) << s;
    // Once its five seconds are over, the sounder sends no DPT at all, not even empty ones.
    EXPECT_TRUE(between("DPT", 10.5, 30).empty());
    EXPECT_FALSE(between("DPT", 0, 5).empty());
}

// Noise from a seed: the same seed sends the same headings, another seed
// others, and none without BRUIT (HDT goes out every third second).
TEST(ScenarioNoise, SameSeedSameSentences) {
    // Each call makes a fresh ScriptedRun and sails 300 s, so runs of the same script share no
    // state.
    auto headings = [](const std::string& script) {
        ScriptedRun r;
        r.play(script);
        r.until(300);
        return r.between("HDT", 0, 300);
    };
    // VARIATIONS AUCUNE leaves the noise as the only thing that moves the headings sent.
    const std::string noisy = "0 BRUIT GRAINE 7\n0 BRUIT CAP 2\n0 VARIATIONS AUCUNE\n0 SIMULER\n";
    const auto a = headings(noisy), b = headings(noisy);
    // With HDT every third second, 300 s gives about 100 lines, and more than 50 are required.
    ASSERT_GT(a.size(), 50u);
    EXPECT_EQ(a, b);
    const auto other = headings("0 BRUIT GRAINE 8\n0 BRUIT CAP 2\n0 VARIATIONS AUCUNE\n0 SIMULER\n");
    EXPECT_NE(a, other);
    const auto calm = headings("0 VARIATIONS AUCUNE\n0 SIMULER\n");
    // Without BRUIT every HDT line must be identical, down to its checksum.
    std::set<std::string> distinct(calm.begin(), calm.end());
    EXPECT_EQ(distinct.size(), 1u) << "a steady heading without noise";
    distinct = std::set<std::string>(a.begin(), a.end());
    // With noise, more than 20 distinct lines show the heading really moves.
    EXPECT_GT(distinct.size(), 20u);
}

// LIGNE lines: what they read, and a run whose line goes bad for ten seconds:
// every sentence of those seconds carries a wrong checksum, to the outputs
// and on the monitor alike; before and after, none does.
TEST(ScenarioLine, BadLineForTenSeconds) {
    // The LIGNE lines are parsed like other commands: "2,5" reads as 2.5, "COUPÉES" loses its
    // accent and "gp" is upper-cased.
    Scenario sc = parse("0 LIGNE sommes 2,5\n0 LIGNE COUPÉES 1\n0 LIGNE PARASITES 0.5\n0 LIGNE SILENCE gp 10\n"
                        "0 LIGNE RETARD 4\n0 LIGNE FIN\n");
    ASSERT_EQ(sc.commands.size(), 6u);
    EXPECT_EQ(sc.commands[1].words, std::vector<std::string>{"COUPEES"});
    EXPECT_EQ(sc.commands[3].words, (std::vector<std::string>{"SILENCE", "GP"}));
    EXPECT_EQ(sc.commands[0].values, std::vector<double>{2.5});
    // Each of these lines must be refused.
    for (const char* bad : {"0 LIGNE SOMMES 101\n", "0 LIGNE SILENCE GPS 3\n", "0 LIGNE RETARD\n", "0 LIGNE BRUIT 3\n"}) {
        std::string error;
        EXPECT_FALSE(ParseScenario(bad, "course.txt", error)) << bad;
    }

    ScriptedRun r;
    // SOMMES 100 from 0:10 to 0:20 is expected to spoil every checksum in between, and LIGNE FIN
    // must stop it.
    r.play("0 SIMULER\n0:10 LIGNE SOMMES 100\n0:20 LIGNE FIN\n");
    r.until(30);
    int wrong = 0;
    for (const auto& [t, s] : r.lines) {
        // The last two characters must match the checksum computed from the sentence.
        const bool ok = s.substr(s.size() - 2) == ChecksumText(s);
        // The strict bounds leave lines sent at exactly 10000 ms and 20000 ms unchecked.
        if (t > 10000 && t < 20000) EXPECT_FALSE(ok) << t << " " << s;
        if (t < 10000 || t > 20000) EXPECT_TRUE(ok) << t << " " << s;
        wrong += !ok;
    }
    EXPECT_GT(wrong, 30);
    int shown = 0;
    // Monitor lines that start with $ and carry a wrong checksum are counted; they must match the
    // count of bad lines sent.
    for (const std::string& m : r.session.nmea.MemoNMEA.lines) shown += m[0] == '$' && m.substr(m.size() - 2) != ChecksumText(m);
    EXPECT_EQ(shown, wrong) << "the monitor shows the sentences as sent";
}
