/*
 * Starts the application over a fresh set of folders and checks which polar, window values and
 * network fields app.Create() ends up with, plus the messages recorded in a.prompts. Each test
 * writes or removes files before Create runs, because Create reads them at that point. When a test
 * runs several instances in turn, each sits in its own scope, so the earlier one is gone before
 * files change or the next one starts. The last two tests run the built program headless through
 * QProcess and change TZ, restoring it at the end.
 */
#include "config/settings.hpp"
#include "app_fixture.hpp"

#include <QProcess>

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

using namespace veltrim;

namespace {
struct Startup : ::testing::Test {
    // gtest builds a new fixture for each test, so dirs is a new TestFolders every time.
    TestFolders dirs;
};
} // namespace

TEST_F(Startup, EmptyApplicationDataGivesTheDefaults) {
    // With no settings file, the polar comes from DefPolars in the application directory.
    AppInstance a(dirs.folders);
    a.app.Create();
    const Polar& pol = a.app.sim.polar;
    EXPECT_EQ(pol.polarDirectory, dirs.folders.appDirectory + "/DefPolars/");
    EXPECT_EQ(pol.polarFilePath, dirs.folders.appDirectory + "/DefPolars/First31_7.pol");
    // The polar name is the file name without .pol, in upper case.
    EXPECT_EQ(pol.polarName, "FIRST31_7");
    EXPECT_EQ(a.app.sim.win.StxNomPol.text, "FIRST31_7");
    EXPECT_EQ(a.app.sim.win.EdHDG.text, "318"); // the window's own initial values
    EXPECT_EQ(a.app.networkPanel.EdAdIP.text, "192.168.137.1");
    EXPECT_EQ(a.app.networkPanel.EdPort.text, "10110");
    EXPECT_TRUE(a.prompts.messages.empty());
}

TEST_F(Startup, SettingsNameAnotherPolarFolder) {
    const std::string mine = dirs.root.path().toStdString() + "/MesPolaires/";
    std::filesystem::create_directories(mine);
    std::filesystem::copy_file(dirs.folders.appDirectory + "/DefPolars/J122.pol", mine + "j122.pol");
    // The polar was copied as j122.pol, while PolaireAct names J122.pol.
    writeText(dirs.folders.localAppDataDir + "/VeltrimNMEA/veltrimnmea.INI",
              "[REPERTOIRES]\nPolars=" + mine + "\n[Parametres]\nPolaireAct=J122.pol\niCateg=CPTE\n"
              "[NavDATA]\niTWS=14\niHDGvar=1\n[COM]\niVit=9600\n[WIFI]\niAdIP=127.0.0.9\niPort=2947\n");
    AppInstance a(dirs.folders);
    a.app.Create();
    EXPECT_EQ(a.app.sim.polar.polarName, "J122");
    EXPECT_EQ(a.app.sim.polar.polarFilePath, mine + "j122.pol"); // found whatever its case
    EXPECT_EQ(a.app.sim.polar.MemoPolaire().size(), 17u); // read although its name's case differs
    // iCateg=CPTE becomes category 3.
    EXPECT_EQ(a.app.sim.param.boatCategory, 3);
    // iTWS=14 is shown with one decimal.
    EXPECT_EQ(a.app.sim.win.EdTWS.text, "14.0");
    EXPECT_TRUE(a.app.sim.param.ChkB_HDG.checked);
    EXPECT_TRUE(a.app.sim.param.ChkB_TWS.checked); // absent: the box as it was, and the flag with it
    EXPECT_TRUE(a.app.sim.st.windSpeedVariationOn);
    EXPECT_EQ(a.app.networkPanel.EdAdIP.text, "127.0.0.9");
    EXPECT_EQ(a.app.networkPanel.EdPort.text, "2947");
    EXPECT_TRUE(a.prompts.messages.empty());
}

TEST_F(Startup, MissingPolarFiles) {
    // The settings name a polar that is gone: the program's default polar.
    writeText(dirs.settingsFile(), "[REPERTOIRES]\nPolars=" + dirs.folders.documentsDir + "/\n[Parametres]\nPolaireAct=Gone.pol\n");
    {
        AppInstance a(dirs.folders);
        a.app.Create();
        EXPECT_EQ(a.app.sim.polar.polarName, "FIRST31_7");
        EXPECT_TRUE(a.prompts.messages.empty());
    }
    // No DefPolars either: the copy compiled into the program, and one message.
    std::filesystem::remove_all(dirs.folders.appDirectory + "/DefPolars");
    AppInstance a(dirs.folders);
    a.app.Create();
    ASSERT_EQ(a.prompts.messages.size(), 1u);
    EXPECT_NE(a.prompts.messages[0].find("introuvable"), std::string::npos);
    EXPECT_NE(a.prompts.messages[0].find("intégrée au programme"), std::string::npos);
    // The built-in polar is loaded as text starting with the TWA\TWS header, and it has 16 angles.
    EXPECT_EQ(a.app.sim.polar.MemoPolaire().front().substr(0, 7), "TWA\\TWS");
    EXPECT_EQ(a.app.sim.polar.table().polarAngleCount(), 16);
    EXPECT_EQ(a.app.sim.win.StxNomPol.text, "FIRST31_7");
}

TEST_F(Startup, SiblingProgramPolars) {
    const std::string sibling = dirs.folders.documentsDir + "/Orvane/Polars/";
    std::filesystem::create_directories(sibling);
    std::filesystem::copy_file(dirs.folders.appDirectory + "/DefPolars/First31_7.pol", sibling + "First 31.7.pol");
    {
        AppInstance a(dirs.folders);
        // "N" declines the question about the sibling folder, so DefPolars stays in use.
        a.prompts.answer = "N";
        a.app.Create();
        ASSERT_EQ(a.prompts.messages.size(), 1u);
        EXPECT_EQ(a.prompts.messages[0], kSiblingQuestion);
        EXPECT_EQ(a.app.sim.polar.polarDirectory, dirs.folders.appDirectory + "/DefPolars/");
    }
    {
        AppInstance a(dirs.folders);
        // "O" accepts, so the sibling folder is used and the name comes from "First 31.7.pol".
        a.prompts.answer = "O";
        a.app.Create();
        EXPECT_EQ(a.app.sim.polar.polarDirectory, sibling);
        EXPECT_EQ(a.app.sim.polar.polarName, "FIRST 31.7");
    }
    // The settings already name that folder: no question.
    writeText(dirs.settingsFile(), "[REPERTOIRES]\nPolars=" + sibling + "\n[Parametres]\nPolaireAct=First 31.7.pol\n");
    AppInstance a(dirs.folders);
    a.app.Create();
    EXPECT_TRUE(a.prompts.messages.empty());
}

TEST_F(Startup, NetworkSettingsAreKept) {
    {
        AppInstance a(dirs.folders);
        a.app.Create();
        // The second toggleAddressEditing ends editing and saves, so the file already holds the
        // new address when this scope ends.
        a.app.networkPanel.toggleAddressEditing();
        a.app.networkPanel.EdAdIP.setText("192.168.4.1");
        a.app.networkPanel.EdPort.setText("2000");
        a.app.networkPanel.toggleAddressEditing();
        EXPECT_TRUE(a.prompts.messages.empty());
    }
    EXPECT_NE(readText(dirs.settingsFile()).find("iAdIP=192.168.4.1"), std::string::npos);
    AppInstance a(dirs.folders);
    a.app.Create();
    EXPECT_EQ(a.app.networkPanel.EdAdIP.text, "192.168.4.1");
    EXPECT_EQ(a.app.networkPanel.EdPort.text, "2000");
}

TEST_F(Startup, ASettingsFileThatCannotBeReadIsNeverOverwritten) {
    // Sixty-four lines that cannot be read as text (UTF-16 without its mark):
    // the user is told, the defaults apply, and the network dialog's save
    // refuses to replace them with its three lines.
    std::string lines;
    for (int i = 0; i < 64; ++i) lines += "k" + std::to_string(i) + "=1\r\n";
    std::string utf16;
    // Each byte is followed by a zero byte, which makes UTF-16 little-endian with no byte-order
    // mark.
    for (char c : "[WIFI]\r\n" + lines) utf16 += c, utf16 += '\0';
    writeText(dirs.settingsFile(), utf16);
    AppInstance a(dirs.folders);
    a.app.Create();
    ASSERT_EQ(a.prompts.messages.size(), 1u);
    // The message names the settings file's path.
    EXPECT_NE(a.prompts.messages[0].find(dirs.settingsFile()), std::string::npos);
    // 318 is the window's own default, so nothing was taken from the unreadable file.
    EXPECT_EQ(a.app.sim.win.EdHDG.text, "318");
    a.app.networkPanel.toggleAddressEditing();
    a.app.networkPanel.EdPort.setText("2000");
    a.app.networkPanel.toggleAddressEditing();
    ASSERT_EQ(a.prompts.messages.size(), 2u);
    EXPECT_NE(a.prompts.messages[1].find(dirs.settingsFile()), std::string::npos);
    // The refused save leaves the file byte for byte as it was.
    EXPECT_EQ(readText(dirs.settingsFile()), utf16);
}

TEST_F(Startup, HeadlessRunFromAConfiguration) {
    const std::string cfg = dirs.root.path().toStdString() + "/sud.ini";
    writeText(cfg, "[Parametres]\niCateg=CC\niPolPerc=100\n[NavDATA]\niTWS=15\niTWD=90\niHDG=180\n"
                   "iPOSLat=-4730.5\niPOSLong=-1230\n[NMEA]\niAPB=0\niRMC=1\niGLL=0\n");
    QProcess p;
    // VELTRIM_BINARY is the path of the built program. --stdout sends the generated sentences to
    // standard output, where they are searched below.
    p.start(VELTRIM_BINARY, {"--headless", "--config", QString::fromStdString(cfg), "--speed", "max", "--duration",
                             "10", "--stdout"});
    // The run gets up to 30000 ms to finish.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::string out = p.readAllStandardOutput().toStdString();
    auto rmc = out.find("RMC,");
    ASSERT_NE(rmc, std::string::npos) << out;
    // iPOSLat=-4730.5 appears as 4730.x with S, and iPOSLong=-1230 as 01230.x with W. The sign
    // chooses the hemisphere, and longitude is padded to three degree digits.
    EXPECT_NE(out.find(",4730.", rmc), std::string::npos) << out.substr(rmc, 80);
    EXPECT_NE(out.find(",S,01230.", rmc), std::string::npos) << out.substr(rmc, 80);
    EXPECT_NE(out.find(",W,", rmc), std::string::npos);
    // iGLL=0 keeps GLL out of the output entirely.
    EXPECT_EQ(out.find("GLL"), std::string::npos);
    QProcess missing;
    missing.start(VELTRIM_BINARY, {"--headless", "--config", "/nonexistent/x.ini", "--duration", "1"});
    ASSERT_TRUE(missing.waitForFinished(10000));
    // A missing configuration exits with code 2.
    EXPECT_EQ(missing.exitCode(), 2); // a bad input, as every missing input
    EXPECT_NE(missing.readAllStandardError().toStdString().find("Configuration introuvable"), std::string::npos);
}

// Sentence times are UTC: without a stored offset the computer's own is taken
// off local time; a stored idTU is used as written.
TEST_F(Startup, SentenceTimesAreUtcUnlessAnOffsetIsStored) {
    // TZ is saved so it can be restored at the end. tzset makes the C library re-read it after
    // each change.
    const char* saved = std::getenv("TZ");
    const std::string before = saved ? saved : "";
    // In POSIX TZ syntax a negative offset means east of UTC, so local time is UTC+5:30. The
    // offset added to local time to reach UTC is therefore -5.5.
    setenv("TZ", "<+0530>-5:30", 1); // India: no summer time
    tzset();
    {
        AppInstance a(dirs.folders);
        a.app.Create();
        EXPECT_DOUBLE_EQ(a.app.sim.param.tuOffsetHours, -5.5);
        EXPECT_EQ(a.app.sim.param.LbEdTU.text, "-5.3"); // h.mm in the dialog
        // Local 18:41:02 goes out as 13:11:02 UTC.
        std::vector<std::string> sent;
        // Sentences leave through onSentence, so the test collects them in sent and then looks for
        // RMC at 131102.00.
        a.app.nmea.onSentence = [&](const std::string& s) { sent.push_back(s); };
        a.app.nmea.gen.build(veltrim::SentenceGroup::Position, a.app.sim.navigation(), {2026, 12, 12, 18, 41, 2, 0},
                                     a.app.sim.utcOffsetHours());
        bool rmc = false;
        for (const std::string& s : sent) rmc = rmc || s.find("RMC,131102.00,") != std::string::npos;
        EXPECT_TRUE(rmc);
    }
    // With idTU=-2.3 stored, the offset is read from the file instead of TZ.
    writeText(dirs.settingsFile(), "[NavDATA]\niTWS=6\nidTU=-2.3\n");
    {
        AppInstance a(dirs.folders);
        a.app.Create();
        EXPECT_DOUBLE_EQ(a.app.sim.param.tuOffsetHours, -2.5); // as written: -2 h 30
    }
    if (saved) setenv("TZ", before.c_str(), 1); else unsetenv("TZ");
    tzset();
}
