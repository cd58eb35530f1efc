/*
 * Drives a whole Application through saving and opening configurations, on a virtual scheduler and
 * a fixed manual clock, with scripted prompts that answer file dialogs and confirmations and
 * record every message shown. Each test gets fresh temporary folders from the Config fixture and
 * calls Create before touching the window. A typical test writes a file with writeText, points
 * prompts.openPath or savePath at it, calls openConfiguration or saveConfiguration, then checks
 * the window's fields, the simulation state or the text written. The tests cover round trips, the
 * number formats, keys the program does not know, failed saves, automatic reload, quitting, the
 * parameters dialog and routes.
 */
#include "config/atomic_file.hpp"
#include "config/links_rates.hpp"
#include "engine/number_format.hpp"
#include "engine/number_reader.hpp"
#include "app_fixture.hpp"

#include <gtest/gtest.h>


using namespace veltrim;

namespace {

// The configuration path used by every test. Its file name, bateau.ini, is what the window caption
// ends with after an open.
struct Config : ::testing::Test {
    TestFolders dirs;
    std::string file() const { return dirs.folders.localAppDataDir + "/VeltrimNMEA/bateau.ini"; }
};

} // namespace

TEST_F(Config, SavedAndOpenedAgain) {
    {
        // The first instance lives in its own scope and is gone before the second one opens the
        // file. The second starts from its defaults, so each value checked there can only come
        // from the saved file.
        AppInstance a(dirs.folders);
        a.app.Create();
        auto& w = a.app.sim.win;
        w.EdTWS.setText("12.3");
        w.EdTWD.setText("250");
        w.EdHDG.setText("123");
        w.EdFCourant.setText("1.5");
        w.EdDirCourant.setText("200");
        w.EdLATDeg.setText("47");
        // A decimal comma in the minutes. Degrees and minutes are packed as ddmm.m, and south
        // gives the sign: 47° 30.5' S is saved as -4730.5.
        w.EdLATMin.setText("30,5");
        w.RadioButtonN.checked = false;
        w.RadioButtonS.checked = true;
        w.EdNwpt.setText("Belle-Île");
        a.app.sim.setWaypointFromEntries(); // "Modif"
        w.RdgDeclE.checked = false;
        w.RdgDeclW.checked = true;
        w.EdiDECL.setText("1.5");
        a.app.sim.param.ChkB_HDG.setChecked(true);
        a.app.sim.param.ChkB_TWS.setChecked(false);
        a.app.sim.param.RdCroiseur.setChecked(true);
        a.app.params.chooseCategory(2);
        a.app.sim.param.RdCourCrois.setChecked(false);
        // The offset in hours is written as hours.minutes: 5.5 hours, 5 h 30 min, is saved as 5.3.
        a.app.sim.param.dTU = 5.5;
        a.app.nmea.sel.ChkLBNMEA[SentenceIndex("GLL")] = false;
        a.app.nmea.sel.RdBtDevSond_1 = false;
        a.app.nmea.sel.RdBtDevSond_2 = true;
        a.app.nmea.sel.applySelection(a.app.nmea.gen);
        // The index in the rate list: 8 is 38400 and, further down, 7 is 19200.
        a.app.serialPanel.CBbauds = 8; // 38400
        a.app.sim.start();
        // Three virtual seconds of sailing, then a pause, so the position saved no longer changes.
        // The find below is a prefix match, so a moved latitude that still begins with -4730.5
        // passes.
        a.scheduler.advance(3000);
        a.app.sim.pauseOrResume();
        a.prompts.savePath = file();
        a.app.config.saveConfiguration();
        ASSERT_TRUE(a.prompts.messages.empty()) << a.prompts.messages[0];
        const auto& st = a.app.sim.st;
        std::string text = readText(file());
        EXPECT_NE(text.find("iPOSLat=-4730.5"), std::string::npos) << text; // the boat moved a little
        EXPECT_NE(text.find("iDeclMag=-1.5\r\n"), std::string::npos);
        EXPECT_NE(text.find("idTU=5.3\r\n"), std::string::npos);
        EXPECT_NE(text.find("iCateg=CR"), std::string::npos);
        EXPECT_NE(text.find("iVit=38400"), std::string::npos);
        EXPECT_NE(text.find("iGLL=0"), std::string::npos);
        EXPECT_NE(text.find("iSound=II"), std::string::npos);
        // The heading and wind as the window shows them (not less the leeway).
        EXPECT_NE(text.find("iHDG=" + FormatGeneral(ReadValidFloat(w.EdHDG.text)) + "\r\n"), std::string::npos);
        EXPECT_NE(text.find("iTWS=" + FormatGeneral(ReadValidFloat(w.EdTWS.text)) + "\r\n"), std::string::npos);
        EXPECT_NE(st.leewayAngle, 0);
        EXPECT_NE(text.find("PolaireAct=FIRST31_7.pol"), std::string::npos);
    }
    // Takes the 7 characters that follow "iPOSLat=-47", which are the minutes as saved:
    // "iPOSLat=-4730.5123" gives "30.5123". These are compared with the start of the minutes box
    // after the open.
    const std::string latMin = readText(file()).substr(readText(file()).find("iPOSLat=-47") + 11, 7);
    AppInstance b(dirs.folders);
    b.app.Create();
    b.prompts.openPath = file();
    b.app.config.openConfiguration();
    ASSERT_TRUE(b.prompts.messages.empty()) << b.prompts.messages[0];
    auto& w = b.app.sim.win;
    EXPECT_EQ(w.EdLATDeg.text, "47");
    EXPECT_EQ(w.EdLATMin.text.substr(0, 7), latMin); // where the boat was when saved
    EXPECT_TRUE(w.RadioButtonS.checked);
    EXPECT_FALSE(w.RadioButtonN.checked);
    EXPECT_TRUE(w.RdgDeclW.checked);
    // The declination is shown with two decimals. The W button carries the sign, so the state
    // holds -1.5.
    EXPECT_EQ(w.EdiDECL.text, "1.50");
    EXPECT_FLOAT_EQ(b.app.sim.st.magneticDeclination, -1.5);
    EXPECT_EQ(b.app.sim.st.declinationHemisphere, 'W');
    EXPECT_EQ(w.EdNwpt.text, "Belle-Île");
    EXPECT_EQ(b.app.sim.st.waypoint.name, "Belle-Île");
    EXPECT_FLOAT_EQ(b.app.sim.st.currentDirection, 200);
    EXPECT_DOUBLE_EQ(b.app.sim.param.tuOffsetHours, 5.5);
    // The stored offset is 5.5 hours, and the box shows it again as hours.minutes: "5.3".
    EXPECT_EQ(b.app.sim.param.LbEdTU.text, "5.3");
    EXPECT_TRUE(b.app.sim.param.ChkB_HDG.checked);
    EXPECT_FALSE(b.app.sim.param.ChkB_TWS.checked);
    EXPECT_EQ(b.app.sim.param.boatCategory, 2);
    EXPECT_TRUE(b.app.sim.param.RdCroiseur.checked);
    EXPECT_EQ(w.LabCateg.text, " Croiseur");
    EXPECT_FALSE(b.app.nmea.gen.isSelected("GLL"));
    EXPECT_FALSE(b.app.nmea.sel.ChkLBNMEA[SentenceIndex("GLL")]);
    EXPECT_EQ(b.app.nmea.gen.talkers.depth, "II");
    EXPECT_TRUE(b.app.nmea.sel.RdBtDevSond_2);
    EXPECT_EQ(b.app.serialPanel.CBbauds, 8);
    const std::string suffix = "      Configuration : bateau.ini";
    // The caption ends with six spaces and the name of the file opened, without its folder.
    EXPECT_EQ(b.app.sim.win.caption.substr(b.app.sim.win.caption.size() - suffix.size()), suffix);
    // A start from it sails in the south.
    b.app.sim.start();
    // A south latitude is negative, so the run starts below -47.
    EXPECT_LT(b.app.sim.st.currentPosition.lat, -47);
}

TEST_F(Config, WhatIsSavedIsWhatTheWindowShows) {
    AppInstance a(dirs.folders);
    a.app.Create();
    // Before any run: the window's initial values, the variation boxes as shown.
    a.prompts.savePath = file();
    a.app.config.saveConfiguration();
    const IniDocument saved = IniDocument::Parse(readText(file()));
    const struct {
        const char* key;
        const char* value;
    } want[] = {{"iTWS", "6"}, {"iTWD", "20"}, {"iHDG", "318"}, {"iCUR", "1"}, {"iCURDir", "75"},
                {"iHDGvar", "0"}, {"iTWSvar", "1"}, {"iTWDvar", "1"}};
    for (const auto& k : want) EXPECT_EQ(saved.get("NavDATA", k.key), k.value) << k.key;
    // Save, open, save again: the heading does not turn by the leeway.
    a.app.sim.win.EdHDG.setText("45");
    a.app.sim.start();
    a.app.sim.pauseOrResume();
    ASSERT_NE(a.app.sim.st.leewayAngle, 0);
    // Each cycle saves and then opens the same file. If the leeway were taken off the heading when
    // saving, the heading would turn further at every pass instead of staying at 45.
    for (int cycle = 0; cycle < 3; ++cycle) {
        a.app.config.saveConfiguration();
        a.prompts.openPath = file();
        a.app.config.openConfiguration();
    }
    EXPECT_EQ(IniDocument::Parse(readText(file())).get("NavDATA", "iHDG"), "45");
    // The heading box shows three digits before the point and one after: 45 shows as "045.0".
    EXPECT_EQ(a.app.sim.win.EdHDG.text, "045.0");
    EXPECT_TRUE(a.prompts.messages.empty());
}

// Minutes show as the run shows them, to the ten-thousandth without the
// binary noise of a saved position; headings in three figures.
TEST_F(Config, MinutesShowAsTheRunShowsThemAndNamesAreCutBetweenCharacters) {
    AppInstance a(dirs.folders);
    a.app.Create();
    std::string name;
    // 300 two-byte characters make 600 bytes. The name is kept to 255 characters, which is 510
    // bytes, and the cut never falls inside a character.
    for (int i = 0; i < 300; ++i) name += "é"; // two bytes each: byte 255 falls inside one
    // The minutes are rounded to four decimals. 4706.18000000000052 gives 6.1800, and
    // -245.4999999999998 gives 2° and 45.5000. 4559.99999 rounds to 60.0000 minutes, which carries
    // into the degrees as 46° 0.0000.
    writeText(file(), "[NavDATA]\niPOSLat=4706.18000000000052\niPOSLong=-245.4999999999998\n"
                      "iWpLat=4559.99999\niWpID=" + name + "\niHDG=5\niTWD=19.7\n");
    a.prompts.openPath = file();
    a.app.config.openConfiguration();
    auto& w = a.app.sim.win;
    EXPECT_EQ(w.EdLATMin.text, "6.1800");
    EXPECT_EQ(w.EdLGMin.text, "45.5000");
    EXPECT_EQ(w.EdLGDEG.text, "2");
    EXPECT_EQ(w.EdLatWpDeg.text, "46"); // 45° 59.99999' is 46° 0' to a ten-thousandth
    EXPECT_EQ(w.EDLatWpmin.text, "0.0000");
    // The same heading of 5 shows as "005.0" in one box and "005" in the other. A direction of
    // 19.7 is padded to "019.7".
    EXPECT_EQ(w.EdHDG.text, "005.0");
    EXPECT_EQ(w.EdCAP.text, "005");
    EXPECT_EQ(w.EdTWD.text, "019.7");
    EXPECT_EQ(w.EdNwpt.text, name.substr(0, 510)); // 255 characters, none cut in two
    EXPECT_TRUE(IsValidUtf8(a.app.sim.st.waypoint.name));
    // Saved and read again, the accents stay accents.
    a.prompts.savePath = file();
    a.app.config.saveConfiguration();
    EXPECT_EQ(IniDocument::Parse(readText(file())).get("NavDATA", "iWpID"), name.substr(0, 510));
}

TEST_F(Config, OpeningAConfigurationSailsTheNamedPolar) {
    // The folder is given without a trailing separator, and the program adds one: the polar path
    // becomes mine + "/J122.pol".
    const std::string mine = dirs.root.path().toStdString() + "/mypol"; // no trailing separator
    std::filesystem::create_directories(mine);
    std::filesystem::copy_file(dirs.folders.appDirectory + "/DefPolars/J122.pol", mine + "/J122.pol");
    AppInstance a(dirs.folders);
    a.app.Create();
    ASSERT_EQ(a.app.sim.polar.polarName, "FIRST31_7");
    // The speed for fixed arguments before the change. A different value after the open shows that
    // J122's table, and not only its name, is the one in use.
    const double before = a.app.sim.polar.BoatSpeed(90, 12);
    writeText(file(), "[REPERTOIRES]\nPolars=" + mine + "\n[Parametres]\nPolaireAct=J122.pol\n");
    a.prompts.openPath = file();
    a.app.config.openConfiguration();
    EXPECT_TRUE(a.prompts.messages.empty()) << a.prompts.messages[0];
    EXPECT_EQ(a.app.sim.polar.polarName, "J122");
    EXPECT_EQ(a.app.sim.polar.polarFilePath, mine + "/J122.pol");
    EXPECT_EQ(a.app.sim.win.StxNomPol.text, "J122");
    EXPECT_EQ(a.app.sim.param.EdPolSel.text, "J122");
    EXPECT_NE(a.app.sim.polar.BoatSpeed(90, 12), before); // the table read is J122's
    // A polar that is not there: the usual message, the J122 sails on.
    writeText(file(), "[Parametres]\nPolaireAct=absente.pol\n");
    a.app.config.openConfiguration();
    ASSERT_EQ(a.prompts.messages.size(), 1u);
    EXPECT_NE(a.prompts.messages[0].find("introuvable"), std::string::npos) << a.prompts.messages[0];
    EXPECT_EQ(a.app.sim.polar.polarName, "J122");
    EXPECT_EQ(a.app.sim.win.StxNomPol.text, "J122");
}

TEST_F(Config, FloatsAreWrittenWidened) {
    AppInstance a(dirs.folders);
    a.app.Create();
    auto& w = a.app.sim.win;
    w.EdLATDeg.setText("47");
    w.EdLATMin.setText("30,5");
    w.RadioButtonS.setChecked(true);
    w.RadioButtonN.setChecked(false);
    // The float 12.3f is widened to double before it is written. That gives 12.3000001907349 at 15
    // significant digits, not 12.3.
    a.app.sim.st.keelOffset = 12.3f;
    IniDocument ini;
    a.app.config.WriteConfig(ini);
    EXPECT_EQ(ini.get("Parametres", "iOFFS_Keel"), "12.3000001907349");
    // 47° 30,5' with S checked is written as -4730.5. The comma is read as a decimal point.
    EXPECT_EQ(ini.get("NavDATA", "iPOSLat"), "-4730.5");
    EXPECT_EQ(ini.get("Parametres", "iPolPerc"), "100");
    EXPECT_EQ(ini.get("Version", "Version"), "4.6");
}

TEST_F(Config, SavingOverAnotherProgramsFileKeepsItsLines) {
    const std::string foreign =
        "; réglages de mon bateau\r\n[Version]\r\nName=VeltrimNMEA\r\nBuild=future\r\n[Mine]\r\nx=1\r\n"
        "[NMEA]\r\n; garder\r\niAPB=0\r\niFuture=7\r\n";
    // A file with a comment, an unknown section, unknown keys and CRLF ends. The expected start of
    // the saved text shows several things. The lines already there stay where they were.
    // Version=4.6 is added inside [Version]. iAPB is rewritten in place. iFuture is kept. iBWC is
    // added after the existing keys of [NMEA].
    writeText(file(), foreign);
    AppInstance a(dirs.folders);
    a.app.Create();
    a.prompts.savePath = file();
    a.app.config.saveConfiguration();
    std::string text = readText(file());
    // rfind(..., 0) == 0 checks that the text starts with this string.
    EXPECT_EQ(text.rfind("; réglages de mon bateau\r\n[Version]\r\nName=VeltrimNMEA\r\nBuild=future\r\nVersion=4.6\r\n"
                         "[Mine]\r\nx=1\r\n[NMEA]\r\n; garder\r\niAPB=1\r\niFuture=7\r\niBWC=1\r\n",
                         0),
              0u)
        << text;
}

// The [N2K] section a user wrote for headless runs survives "Ouvrir" then
// "Enregistrer" in the window, which has no NMEA 2000 outputs of its own.
TEST_F(Config, Nmea2000SectionKeptWhenSavedAgain) {
    writeText(file(), "[NavDATA]\r\niTWS=8\r\n[N2K]\r\nFormat=ydraw\r\nUdp=127.0.0.1:2000\r\nPgn129025=0\r\n");
    AppInstance a(dirs.folders);
    a.app.Create();
    // An empty string from OpenFile means the file was read without error.
    EXPECT_EQ(a.app.config.OpenFile(file()), "");
    EXPECT_TRUE(a.prompts.messages.empty()) << "no key of [N2K] is unknown: " << a.prompts.messages.front();
    const std::string other = dirs.folders.localAppDataDir + "/VeltrimNMEA/autre.ini";
    a.prompts.savePath = other;
    a.app.config.saveConfiguration();
    const SetupFile saved = ReadSetupFile(IniDocument::Parse(readText(other)));
    ASSERT_TRUE(saved.nmea2000);
    EXPECT_EQ(saved.nmea2000->format, "ydraw");
    EXPECT_EQ(saved.nmea2000->udp, "127.0.0.1:2000");
    // No TCP port was given, so none is saved. The one PGN key comes back as 129025 switched off.
    EXPECT_FALSE(saved.nmea2000->tcpPort);
    EXPECT_EQ(saved.nmea2000->pgns, (std::map<std::uint32_t, bool>{{129025, false}}));
}

TEST_F(Config, DefaultChains) {
    AppInstance a(dirs.folders);
    a.app.Create();
    auto& gen = a.app.nmea.gen;
    auto open = [&](const std::string& text) {
        writeText(file(), text);
        a.prompts.openPath = file();
        a.app.config.openConfiguration();
    };
    // No [NMEA] section: every sentence as iAPB's default, selected; XTE,
    // which older files never name, off; RTE on.
    gen.select("GLL", false);
    open("[NavDATA]\niTWS=10\n");
    // GGA is skipped because it has no key. Every other sentence takes iAPB's default, which is on
    // when the key is absent, except XTE, which stays off.
    for (int i = 0; i < kSentenceCount; ++i) {
        if (i != SentenceIndex("GGA")) {
            EXPECT_EQ(gen.selected[i], i != SentenceIndex("XTE")) << kSentenceTable[i].code;
        }
    }
    open("[NMEA]\niXTE=1\niRTE=0\n");
    EXPECT_TRUE(gen.isSelected("XTE"));
    EXPECT_FALSE(gen.isSelected("RTE"));
    // A file lacking only iBWC gives BWC what APB had.
    std::string nmea = "[NMEA]\niAPB=0\n";
    for (const char* k : {"BWR", "DBK", "DBS", "DBT", "DPT", "GLL", "GSA", "GSV", "HDG", "HDM", "HDT", "MTW",
                          "MWD", "MWV", "RMB", "RMC", "VHW", "VTG", "VWR", "WCV", "WNC", "WPL", "ZDA", "ZTG"})
        nmea += std::string("i") + k + "=1\n";
    open(nmea);
    EXPECT_FALSE(gen.isSelected("APB"));
    EXPECT_FALSE(gen.isSelected("BWC"));
    EXPECT_TRUE(gen.isSelected("BWR"));
    // GGA has no key: its selection stays as it is.
    gen.select("GGA", false);
    open(nmea);
    EXPECT_FALSE(gen.isSelected("GGA"));
    // Absent talker keys leave the talkers; an unknown code unchecks its pair.
    a.app.nmea.gen.talkers.depth = "II";
    // Only the first two characters are kept as the talker, "ZZ". That code matches neither radio
    // button of the pair, so both are cleared. The depth talker has no key in this file, so it
    // keeps "II".
    open("[NMEA]\niDevPOS=ZZtop\n");
    EXPECT_EQ(a.app.nmea.gen.talkers.position, "ZZ");
    EXPECT_FALSE(a.app.nmea.sel.RdBtDevPos_EC || a.app.nmea.sel.RdBtDevPos_GP);
    EXPECT_EQ(a.app.nmea.gen.talkers.depth, "II");
    // With neither button checked, applying the buttons gives the position talker GP.
    a.app.nmea.sel.applyTalkers(a.app.nmea.gen); // "SIMULER" then gives GP
    EXPECT_EQ(a.app.nmea.gen.talkers.position, "GP");
    // A rate that is none of the list: the rate stays, the read goes on.
    a.app.serialPanel.CBbauds = 6;
    // 1234 is not in the rate list, so index 6 stays. Reading goes on: the IP address and port are
    // taken, and ZTG follows iAPB=0 from the [NMEA] section after the bad rate.
    open("[COM]\niVit=1234\n[WIFI]\niAdIP=127.0.0.1\niPort=2000\n[NMEA]\niAPB=0\n");
    EXPECT_EQ(a.app.serialPanel.CBbauds, 6);
    EXPECT_EQ(a.app.config.cfgIpAddress, "127.0.0.1");
    EXPECT_EQ(a.app.config.cfgPort, "2000");
    EXPECT_FALSE(gen.isSelected("ZTG"));
    open("[COM]\niVit=19200\n");
    EXPECT_EQ(a.app.serialPanel.CBbauds, 7);
    // Absent category: to be determined; the label stays.
    a.app.sim.win.LabCateg.setText("Course - croisière");
    // With no category key, the category becomes 4 and its radio button is checked, while the
    // label in the window keeps its text.
    open("[NavDATA]\n");
    EXPECT_EQ(a.app.sim.param.boatCategory, 4);
    EXPECT_EQ(a.app.sim.win.LabCateg.text, "Course - croisière");
    EXPECT_TRUE(a.app.sim.param.RdCourCrois.checked);
    // Files opened in turn: the caption names the one in use, once.
    const std::string& cap = a.app.sim.win.caption;
    // find equal to rfind means the text appears exactly once, however many files have been
    // opened.
    EXPECT_EQ(cap.find("Configuration :"), cap.rfind("Configuration :")) << cap;
    EXPECT_TRUE(cap.ends_with("      Configuration : bateau.ini")) << cap;
    // None of these files, not even the odd rate or talker code, produced a message.
    EXPECT_TRUE(a.prompts.messages.empty());
}

TEST_F(Config, HostileFilesAreReadWithoutHarm) {
    AppInstance a(dirs.folders);
    a.app.Create();
    std::string big = "[NavDATA]\n";
    for (int i = 0; i < 100000; ++i) big += "k" + std::to_string(i) + "=" + std::string(20, 'x') + "\n";
    // 100000 unknown keys follow. Then a value that overflows a double, a nan, a word where a
    // number is expected, and a run of 9s one MiB long.
    big += "iTWS=1e400\niHDG=nan\niPOSLat=abc\n[NMEA]\niAPB=" + std::string(1 << 20, '9') + "\n";
    // The length constructor is needed for the second input, since it begins with a NUL byte. The
    // three inputs are an empty file, seven raw bytes, and the large file.
    for (const std::string& text : {std::string(), std::string("\0\1\2\xff\xfe[", 7), big}) {
        writeText(file(), text);
        a.prompts.openPath = file();
        a.app.config.openConfiguration();
        EXPECT_TRUE(std::isfinite(a.app.sim.st.trueWindSpeed));
        EXPECT_TRUE(std::isfinite(a.app.sim.st.headingTrue));
    }
    a.app.sim.start();
    // Five virtual seconds of sailing after the hostile opens must still give a finite latitude.
    a.scheduler.advance(5000);
    EXPECT_TRUE(std::isfinite(a.app.sim.st.currentPosition.lat));
}

TEST_F(Config, AFailedSaveTellsTheUserAndKeepsTheOldFile) {
    writeText(file(), "[NavDATA]\niTWS=7\n");
    AppInstance a(dirs.folders);
    a.app.Create();
    a.prompts.savePath = file();
    // The hook makes the rename fail with ENOSPC. The old file must keep its bytes, and one
    // message must be shown.
    AtomicFileWriter::renameHook = [](const char*, const char*) {
        errno = ENOSPC;
        return -1;
    };
    a.app.config.saveConfiguration();
    // The hook is cleared before any assertion, so a failing ASSERT cannot leave it set for later
    // tests.
    AtomicFileWriter::renameHook = nullptr;
    EXPECT_EQ(readText(file()), "[NavDATA]\niTWS=7\n");
    ASSERT_EQ(a.prompts.messages.size(), 1u);
    EXPECT_NE(a.prompts.messages[0].find("La configuration n'a pas pu être enregistrée"), std::string::npos);
    // A folder that cannot hold the file: the same message, nothing written.
    a.prompts.savePath = file() + "/sous-dossier.ini";
    a.app.config.saveConfiguration();
    EXPECT_EQ(a.prompts.messages.size(), 2u);
    EXPECT_EQ(readText(file()), "[NavDATA]\niTWS=7\n");
}

TEST_F(Config, AutomaticReload) {
    // The variations are set to 0, so the set wind speed can be compared exactly.
    writeText(file(), "[NavDATA]\niTWS=7\niTWSvar=0\niTWDvar=0\n");
    AppInstance a(dirs.folders);
    a.app.Create();
    a.prompts.openPath = file();
    a.app.config.openConfiguration();
    EXPECT_FLOAT_EQ(a.app.sim.st.trueWindSpeedSet, 7);
    a.app.sim.start();
    a.app.config.SetAutomatique(true);
    a.scheduler.advance(10000);
    EXPECT_FLOAT_EQ(a.app.sim.st.trueWindSpeedSet, 7); // unchanged file: nothing read
    EXPECT_FALSE((a.app.sim.phase == RunPhase::Paused));
    writeText(file(), "[NavDATA]\niTWS=15\niTWSvar=0\niTWDvar=0\n");
    // The write time is moved five seconds ahead, so the file reads as newer than the one loaded,
    // whatever the time resolution of the file system.
    std::filesystem::last_write_time(file(), std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    a.scheduler.advance(10000);
    EXPECT_FLOAT_EQ(a.app.sim.st.trueWindSpeedSet, 15);
    EXPECT_FALSE((a.app.sim.phase == RunPhase::Paused)); // the run goes on from the new values
    a.app.config.SetAutomatique(false);
    // Switching automatic reload off disables the timer that polls the file.
    EXPECT_FALSE(a.app.config.reloadTimer.enabled());
}

TEST_F(Config, QuitAsksThenCloses) {
    AppInstance a(dirs.folders);
    a.app.Create();
    bool closed = false;
    a.app.closeWindow = [&] { closed = true; };
    a.app.sim.start();
    a.scheduler.advance(2000);
    EXPECT_FALSE(a.app.nmea.MemoNMEA.lines.empty());
    // With the answer "N", quit asks its question, writes no file, stops the tick timer, clears
    // the sentence log and closes the window.
    a.prompts.answer = "N";
    a.prompts.savePath = file();
    a.app.quit();
    EXPECT_TRUE(closed);
    EXPECT_EQ(a.prompts.messages.back(), "Voulez-vous sauvegarder la configuration ( O/N) ?");
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_FALSE(a.app.sim.tickDriver.enabled());
    EXPECT_TRUE(a.app.nmea.MemoNMEA.lines.empty());
    // The second quit, answered "O", saves to savePath before closing.
    a.prompts.answer = "O";
    a.app.quit();
    EXPECT_TRUE(std::filesystem::exists(file()));
}

// While the save question waits, nothing sails and nothing is sent: a tack
// under way and the sentence timer stop before the question is asked.
TEST_F(Config, QuitStopsEverythingBeforeAsking) {
    // Runs whileAsked from inside GetConfirmation, so virtual time can pass while the question is
    // pending.
    struct WaitingPrompts : ScriptedPrompts {
        std::function<void()> whileAsked;
        std::string GetConfirmation(const std::string& q) override {
            if (whileAsked) whileAsked();
            return ScriptedPrompts::GetConfirmation(q);
        }
    };
    VirtualScheduler scheduler;
    ManualClock clock{{2026, 3, 7, 14, 5, 9, 42}};
    WaitingPrompts prompts;
    Application app(scheduler, clock, prompts, dirs.folders);
    app.Create();
    app.sim.param.ChkB_TWS.setChecked(false);
    app.sim.param.ChkB_TWD.setChecked(false);
    app.sim.win.EdHDG.setText("45");
    app.sim.start();
    scheduler.advance(3000);
    // A tack is started and given half a second, so it is still under way when quit is called.
    app.sim.startTack();
    scheduler.advance(500);
    ASSERT_TRUE(app.sim.helm.tacking());
    int sent = 0;
    app.nmea.onSentence = [&](const std::string&) { ++sent; };
    // The value -1 stays if the question is never asked. The check for 0 therefore also proves
    // that it was asked.
    std::int64_t ticksWhileAsked = -1;
    prompts.whileAsked = [&] {
        const std::int64_t ticks = app.sim.st.tickCount;
        // Ten virtual seconds pass while the question waits. The tick count taken before and after
        // must not move.
        scheduler.advance(10000); // the user thinks for ten seconds
        ticksWhileAsked = app.sim.st.tickCount - ticks;
    };
    app.quit();
    EXPECT_EQ(ticksWhileAsked, 0);
    EXPECT_EQ(sent, 0);
    // No timer is left due at all after quit.
    EXPECT_FALSE(scheduler.nextDueAt().has_value()) << "a timer still runs after Quitter";
}

TEST_F(Config, ParametersDialog) {
    AppInstance a(dirs.folders);
    a.app.Create();
    auto& p = a.app.sim.param;
    auto& d = a.app.params;
    EXPECT_EQ(p.EDTirando.text, "1.90");
    EXPECT_EQ(p.EdProfCapt.text, "0.30");
    // A new polar asks for a new category before the dialog closes.
    a.prompts.openPath = dirs.folders.appDirectory + "/DefPolars/J122.pol";
    // The dialog is marked open, so the test can see it stay open or close.
    p.visible = true;
    d.choosePolar();
    EXPECT_EQ(a.app.sim.polar.polarName, "J122");
    EXPECT_EQ(p.EdPolSel.text, "J122");
    EXPECT_EQ(a.app.sim.st.bestCloseHauledAngle, 100000);
    // A new polar leaves the category undetermined. Saving then shows the warning and keeps the
    // dialog open until a category is chosen.
    EXPECT_TRUE(d.CategIndet());
    d.saveParameters();
    EXPECT_TRUE(p.LabWarningCat.visible);
    EXPECT_TRUE(p.visible);
    p.RdREGATE.setChecked(true);
    d.chooseCategory(0);
    EXPECT_EQ(a.app.sim.win.LabCateg.text, "Catégorie régate");
    // "5.3" is read as 5 h 30 min, which is 5.5 hours.
    p.LbEdTU.setText("5.3");
    d.saveParameters();
    EXPECT_FALSE(p.LabWarningCat.visible);
    EXPECT_FALSE(p.visible);
    EXPECT_DOUBLE_EQ(p.dTU, 5.5);
    EXPECT_DOUBLE_EQ(p.tuOffsetHours, 5.5);
    EXPECT_EQ(a.app.sim.win.StxNomPol.text, "J122");
    // A polar file the program refuses: a French message, the polar stays.
    writeText(dirs.folders.documentsDir + "/bad.pol", "TWA\t6\n");
    a.prompts.openPath = dirs.folders.documentsDir + "/bad.pol";
    d.choosePolar();
    ASSERT_EQ(a.prompts.messages.size(), 1u);
    EXPECT_NE(a.prompts.messages[0].find("Polaire refusée"), std::string::npos);
    EXPECT_EQ(a.app.sim.polar.polarName, "J122");
    // "Valider" derives the sensor offsets from draught and transducer depth.
    p.EDTirando.setText("2,10");
    p.EdProfCapt.setText("0.5");
    d.applySensorOffsets();
    EXPECT_NEAR(p.CQ, 1.6, 1e-6);
    EXPECT_EQ(p.EdCS.text, "0.5");
    // The folder button.
    a.prompts.folder = dirs.folders.documentsDir;
    // The chosen folder gets a trailing "/", and the polar name is cleared.
    d.choosePolarFolder();
    EXPECT_EQ(a.app.sim.polar.polarDirectory, dirs.folders.documentsDir + "/");
    EXPECT_EQ(a.app.sim.polar.polarName, "");
}

TEST_F(Config, RoutesFromAGpxFileAndFromTheConfiguration) {
    AppInstance a(dirs.folders);
    a.app.Create();
    const std::string gpx = dirs.folders.documentsDir + "/tour.gpx";
    writeText(gpx, "<gpx><rte><name>Tour</name><rtept lat=\"49.675\" lon=\"-1.8333\"><name>Nord</name></rtept>"
                   "<rtept lat=\"49.68\" lon=\"-1.8233\"><name>Goury</name></rtept></rte></gpx>");
    a.prompts.openPath = gpx;
    a.app.chooseRouteFile();
    EXPECT_EQ(a.app.sim.route.leg, 0);
    // After the GPX is loaded, the first leg runs from the present position to the first point,
    // shown as 1 of 2.
    EXPECT_EQ(a.app.sim.win.LabLeg.text, "position → Nord, 1/2");
    // Saved with the configuration, and sailed again when it is opened.
    a.app.sim.st.arrivalRadius = 0.2;
    // The corridor is typed with a decimal comma. It takes effect on saveParameters and is saved
    // as 0.8.
    a.app.sim.param.EdCouloir.setText("0,8"); // route mode's corridor, typed in the dialog
    a.app.params.saveParameters();
    EXPECT_DOUBLE_EQ(a.app.sim.corridorHalfWidth, 0.8);
    a.prompts.savePath = file();
    a.app.config.saveConfiguration();
    const std::string text = readText(file());
    // The section is written in this order: the name, the arrival radius, the corridor, then each
    // point as name|lat|lon.
    EXPECT_NE(text.find("[ROUTE]\r\nNom=Tour\r\nArrivee=0.2\r\nCouloir=0.8\r\nWP1=Nord|49.675|-1.8333\r\nWP2=Goury|49.68|-1.8233"),
              std::string::npos)
        << text;
    AppInstance b(dirs.folders);
    b.app.Create();
    b.prompts.openPath = file();
    b.app.config.openConfiguration();
    EXPECT_EQ(b.app.sim.route.leg, 0);
    EXPECT_EQ(b.app.sim.route.route.points.size(), 2u);
    EXPECT_DOUBLE_EQ(b.app.sim.st.arrivalRadius, 0.2);
    EXPECT_DOUBLE_EQ(b.app.sim.corridorHalfWidth, 0.8);
    // The box shows the corridor read from the file with a decimal comma again.
    EXPECT_EQ(b.app.sim.param.EdCouloir.text, "0,8");
    // Opening the configuration sails the route's first leg, so the waypoint is its first point.
    EXPECT_EQ(b.app.sim.st.waypoint.name, "Nord");
    EXPECT_TRUE(b.prompts.messages.empty());
    // A bad file: its line named, the route sailed stays.
    writeText(gpx, "<gpx>\n<rte>\n<rtept lat=\"49\" lon=\"x\"/>\n</rte></gpx>");
    b.prompts.openPath = gpx;
    b.app.chooseRouteFile();
    ASSERT_EQ(b.prompts.messages.size(), 1u);
    EXPECT_NE(b.prompts.messages[0].find(gpx + ", ligne 3 : <rtept> sans lon valide"), std::string::npos)
        << b.prompts.messages[0];
    EXPECT_EQ(b.app.sim.route.route.points.size(), 2u);
}

// "Ouvrir" reads a file with a key it does not know, and one written twice:
// both are named with their line, the rest is read as always.
TEST_F(Config, OpenNamesUnknownAndDuplicateKeys) {
    AppInstance a(dirs.folders);
    a.app.Create();
    // The second iTWS, on the file's third line, is a duplicate. iVentSolaire, on the fourth line,
    // is unknown. Both are reported in one message, and the first iTWS is the one read.
    writeText(file(), "[NavDATA]\r\niTWS=12\r\niTWS=13\r\niVentSolaire=3\r\n");
    a.prompts.messages.clear();
    EXPECT_EQ(a.app.OpenConfiguration(file()), "");
    ASSERT_EQ(a.prompts.messages.size(), 1u);
    const std::string& said = a.prompts.messages[0];
    EXPECT_NE(said.find("ligne 3"), std::string::npos) << said;
    EXPECT_NE(said.find("iVentSolaire"), std::string::npos) << said;
    EXPECT_NE(said.find("ligne 4"), std::string::npos) << said;
    a.prompts.messages.clear();
    // Opening the same file again reports the same things again, in one message, not added to the
    // earlier one.
    EXPECT_EQ(a.app.OpenConfiguration(file()), "") << "a second look says it again, once";
    EXPECT_EQ(a.prompts.messages.size(), 1u);
}

// A configuration's [PANNES]: the faults, noise and line it names act at
// once, a value that cannot be read is named and left out, an unknown key
// is named as in any section; saved again, the section stays.
TEST_F(Config, FaultsSectionActsAndIsKept) {
    // GPS and SONDEUR take a loss, the second with 20 seconds. COMPAS=SAUT is rejected with a
    // message and the compass keeps no fault. BruitCap takes a decimal comma, giving 1.5. Graine
    // sets the seed, and LigneSommes sets the bad-checksum rate to 5. Radar is an unknown key and
    // is named.
    writeText(file(), "[NavDATA]\r\niTWS=8\r\n[PANNES]\r\nGPS=PERTE\r\nSONDEUR=PERTE 20\r\nCOMPAS=SAUT 10\r\n"
                      "BruitCap=1,5\r\nGraine=7\r\nLigneSommes=5\r\nRadar=PERTE\r\n");
    AppInstance a(dirs.folders);
    a.app.Create();
    EXPECT_EQ(a.app.config.OpenFile(file()), "");
    const InstrumentFaults& f = a.app.sim.faults;
    EXPECT_EQ(f.fault(Instrument::Gnss).kind, FaultKind::Lost);
    EXPECT_EQ(f.fault(Instrument::Depth).kind, FaultKind::Lost);
    EXPECT_EQ(f.fault(Instrument::Depth).seconds, 20);
    EXPECT_EQ(f.fault(Instrument::Compass).kind, FaultKind::None) << "a compass does not jump";
    EXPECT_EQ(f.noise().heading, 1.5);
    EXPECT_EQ(f.seedValue(), 7u);
    EXPECT_EQ(a.app.nmea.line.rates().badChecksum, 5);
    std::string said;
    for (const std::string& m : a.prompts.messages) said += m + "\n";
    EXPECT_NE(said.find("[PANNES] COMPAS=SAUT 10 ignoré : PANNE attend"), std::string::npos) << said;
    EXPECT_NE(said.find("Radar"), std::string::npos) << said;
    const std::string other = dirs.folders.localAppDataDir + "/VeltrimNMEA/autre.ini";
    a.prompts.savePath = other;
    a.app.config.saveConfiguration();
    const SetupFile saved = ReadSetupFile(IniDocument::Parse(readText(other)));
    ASSERT_TRUE(saved.faults);
    // The section is saved as it was read: BruitCap keeps its text "1,5".
    EXPECT_EQ(saved.faults->keys.at("GPS"), "PERTE");
    EXPECT_EQ(saved.faults->keys.at("BruitCap"), "1,5");
}
