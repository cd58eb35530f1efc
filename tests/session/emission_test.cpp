/*
 * Drives a run's NMEA emission in virtual time through two recording sinks, one network and one
 * serial, and checks what comes out. It covers the per-second rotation and its GGA pace, pause and
 * resume, and the order of steps inside EmitSentence. It also covers how incomplete serial writes
 * are reported, the bounded monitor lists and their saving, the selection dialog's model and the
 * serial-rate budget message. The fixture wires the module to both sinks after create() and a
 * half-second advance, so each nextSecond() call returns exactly what the network sink got in the
 * following 1000 ms. Each test works in its own temporary folder, which is removed on teardown.
 */
#include "nmea/emission.hpp"
#include "config/settings.hpp"
#include "session/monitor_files.hpp"
#include "session/run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace veltrim;

namespace {

// Records every sentence; `check` runs before the push, so it sees what the module did before
// handing this sentence on, and `active` switches the link off.
struct RecordingNetwork : NetworkSink {
    bool active = true;
    std::vector<std::string> got;
    std::function<void(const std::string&)> check;
    bool networkActive() const override { return active; }
    void TransmitSentence(const std::string& s) override {
        if (check) check(s);
        got.push_back(s);
    }
};

// `on` drives both the emission switch and the open port, `complete` is what WriteComText answers
// (false stands for a partial write), and `perSecond` is the line's character rate for the budget
// check.
struct RecordingSerial : SerialSink {
    bool on = true, complete = true;
    int perSecond = 0;
    int charactersPerSecond() const override { return perSecond; }
    std::vector<std::string> got;
    std::function<void(const std::string&)> check;
    bool serialEmissionOn() const override { return on; }
    bool portOpen() const override { return on; }
    bool WriteComText(const std::string& t) override {
        if (check) check(t);
        got.push_back(t);
        return complete;
    }
};

struct ScriptedPrompts : UserPrompts {
    std::string savePath;
    std::vector<std::string> messages;
    std::string askedTitle, askedFilter, askedFolder;
    void showMessage(const std::string& t) override { messages.push_back(t); }
    std::string GetConfirmation(const std::string&) override { return "N"; }
    std::string chooseSaveFile(const std::string& title, const std::string& filter, const std::string&,
                               const std::string& folder) override {
        askedTitle = title;
        askedFilter = filter;
        askedFolder = folder;
        return savePath;
    }
    std::string chooseOpenFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string chooseFolder(const std::string&, const std::string&) override { return {}; }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Emission : ::testing::Test {
    VirtualScheduler scheduler;
    veltrim::Run sim{scheduler};
    ManualClock clock{{2026, 3, 7, 14, 5, 9, 42}};
    NmeaModule nmea{sim, clock};
    RecordingNetwork net;
    RecordingSerial ser;
    std::filesystem::path dir;

    Emission() {
        sim.create();
        // Shifts the clock half a second before any test body runs, so nextSecond() windows run
        // from x.5 to (x+1).5 s.
        scheduler.advance(500);
        nmea.network = &net;
        nmea.serial = &ser;
        // Random seed plus test name keeps folders of different tests and runs apart.
        dir = std::filesystem::temp_directory_path() /
              ("veltrim-emission-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~Emission() override { std::filesystem::remove_all(dir); }

    // Sentences emitted during the next second.
    std::vector<std::string> nextSecond() {
        auto before = net.got.size();
        scheduler.advance(1000);
        return {net.got.begin() + before, net.got.end()};
    }
};

// Characters 3 to 5 are the formatter after '$' and the two-letter talker: "$SDMTW,..." gives
// "MTW".
int countFormatter(const std::vector<std::string>& v, const std::string& f) {
    int n = 0;
    for (const auto& s : v) n += s.substr(3, 3) == f;
    return n;
}

} // namespace

TEST_F(Emission, RotationAndCounts) {
    sim.start();
    std::vector<int> counts;
    std::vector<std::string> firsts;
    // Twelve seconds are four rotations of three passes; the first position pass has one sentence
    // more than later ones, its GGA.
    for (int i = 0; i < 12; ++i) {
        auto s = nextSecond();
        counts.push_back(int(s.size()));
        firsts.push_back(s.at(0).substr(3, 3));
    }
    // Depth-heading-wind, waypoint-speed (with XTE; RTE only with a route),
    // position (three GSV for this sky): GGA in every fourth position pass.
    EXPECT_EQ(counts, (std::vector<int>{9, 12, 9, 9, 12, 8, 9, 12, 8, 9, 12, 8}));
    EXPECT_EQ(firsts[0], "DPT");
    EXPECT_EQ(firsts[1], "VHW");
    EXPECT_EQ(firsts[2], "GSV");
    auto s = nextSecond();
    s = nextSecond();
    s = nextSecond();
    EXPECT_EQ(countFormatter(s, "GGA"), 1); // twelve seconds after the first
    ASSERT_EQ(ser.got.size(), net.got.size());
    // The serial link gets the same sentences in the same order, each written with "\r\n" before
    // it; the raw and stamped lists hold one entry per sentence.
    for (std::size_t i = 0; i < ser.got.size(); ++i) EXPECT_EQ(ser.got[i], "\r\n" + net.got[i]);
    EXPECT_EQ(nmea.MemoNMEAHMS.size(), net.got.size());
    EXPECT_EQ(nmea.MemoNMEAbrut.size(), net.got.size());
}

TEST_F(Emission, NothingSelectedNothingEmitted) {
    nmea.sel.selectNone();
    nmea.sel.applySelection(nmea.gen);
    sim.start();
    scheduler.advance(20000);
    // The rotation keeps running with an empty selection: the timer stays on, yet nothing reaches
    // the links or any of the three lists.
    EXPECT_TRUE(sim.sentenceTimer.enabled());
    EXPECT_TRUE(net.got.empty());
    EXPECT_TRUE(ser.got.empty());
    EXPECT_TRUE(nmea.MemoNMEA.lines.empty());
    EXPECT_TRUE(nmea.MemoNMEAbrut.empty());
    EXPECT_TRUE(nmea.MemoNMEAHMS.empty());
}

TEST_F(Emission, OnlyGgaEveryTwelveSeconds) {
    nmea.sel.selectNone();
    nmea.sel.ChkLBNMEA[SentenceIndex("GGA")] = true;
    nmea.sel.applySelection(nmea.gen);
    sim.start();
    std::vector<int> when;
    for (int i = 1; i <= 30; ++i)
        if (!nextSecond().empty()) when.push_back(i);
    // Position passes fall every third second from second 3, and GGA goes out in every fourth of
    // them, so every 12 s: seconds 3, 15 and 27.
    EXPECT_EQ(when, (std::vector<int>{3, 15, 27}));
}

TEST_F(Emission, PauseAndResumeContinueTheRotation) {
    sim.start();
    nextSecond();
    nextSecond();
    // Paused after two seconds; the next pass would have been the position pass, and the rotation
    // picks up there on resume, with GGA sent again at once.
    sim.pauseOrResume();
    EXPECT_TRUE(nextSecond().empty());
    EXPECT_TRUE(nextSecond().empty());
    sim.pauseOrResume();
    auto s = nextSecond();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s[0].substr(3, 3), "GSV");
    EXPECT_EQ(countFormatter(s, "GGA"), 1); // a new start resets the GGA pace
}

TEST_F(Emission, EmitSentenceSteps) {
    sim.start();
    const std::string s = "$SDMTW,13.00,C*36";
    bool netChecked = false, serChecked = false;
    // The network sink must see the sentence already in the monitor and raw list but not yet on
    // the serial link: monitor and raw list come first, then network.
    net.check = [&](const std::string& x) {
        EXPECT_EQ(nmea.MemoNMEA.lines.back(), x);
        EXPECT_EQ(nmea.MemoNMEAbrut.back(), x);
        EXPECT_TRUE(ser.got.empty() || ser.got.back() != "\r\n" + x);
        netChecked = true;
    };
    // The serial write comes after the network and before the stamped list gets its entry.
    ser.check = [&](const std::string& x) {
        EXPECT_EQ(x, "\r\n" + s);
        EXPECT_EQ(net.got.back(), s);
        EXPECT_TRUE(nmea.MemoNMEAHMS.back().find(s) == std::string::npos);
        serChecked = true;
    };
    nmea.EmitSentence(s);
    EXPECT_TRUE(netChecked && serChecked);
    // A stamped line is "NMEA183:", the clock's date and time to the millisecond, a colon and the
    // sentence.
    EXPECT_EQ(nmea.MemoNMEAHMS.back(), "NMEA183:2026-03-07Z14:05:09.042:" + s);
    EXPECT_GT(nmea.MemoNMEA.scrolls, 0u);

    // Inactive links get nothing.
    net.active = false;
    ser.on = false;
    // With both links off the sentence still reaches the monitor, now two lines, while neither
    // sink records it.
    nmea.EmitSentence(s);
    EXPECT_EQ(net.got.size(), 1u);
    EXPECT_EQ(ser.got.size(), 1u);
    EXPECT_EQ(nmea.MemoNMEA.lines.size(), 2u);
}

TEST_F(Emission, IncompleteSerialWriteIsReported) {
    sim.win.EdMouch.setText("COM VALIDE ");
    ser.complete = false;
    // Two refused writes give three monitor lines: the first sentence, the error line once, then
    // the second; both refused sentences still get stamped entries.
    nmea.EmitSentence("$SDMTW,13.00,C*36");
    nmea.EmitSentence("$SDMTW,14.00,C*37");
    // Said once when the refusals begin, not after every sentence.
    ASSERT_EQ(nmea.MemoNMEA.lines.size(), 3u);
    EXPECT_EQ(nmea.MemoNMEA.lines[1], " *** erreur de transmission  sur le COM : écriture incomplète ***");
    EXPECT_EQ(nmea.MemoNMEA.lines[2], "$SDMTW,14.00,C*37");
    EXPECT_EQ(sim.win.EdMouch.text, "NON OK : 2 phrases refusées (écriture incomplète sur le port série)");
    EXPECT_EQ(nmea.MemoNMEAHMS.size(), 2u);
    // A queue at its brim lets a sentence through now and then: nothing more is said.
    auto said = [&](const char* line) { return std::count(nmea.MemoNMEA.lines.begin(), nmea.MemoNMEA.lines.end(), line); };
    for (int i = 0; i < 200; ++i) {
        // One write in three completes, which never counts as resumed: no resumed line and no
        // repeated error line.
        ser.complete = i % 3 == 0;
        nmea.EmitSentence("$SDMTW,15.00,C*34");
    }
    EXPECT_EQ(said(kIncompleteWriteLine), 1);
    EXPECT_EQ(said(kWriteResumedLine), 0);
    // The reader reads again: said once, after a second of sentences through;
    // a new stall is said again.
    ser.complete = true;
    // kResumedAfter complete writes in a row bring the resumed line once and a status starting
    // with the resumed text; a partial write after that reports the error again.
    for (int i = 0; i < NmeaModule::kResumedAfter; ++i) nmea.EmitSentence("$SDMTW,16.00,C*37");
    EXPECT_EQ(nmea.MemoNMEA.lines.back(), kWriteResumedLine);
    EXPECT_EQ(sim.win.EdMouch.text.rfind("COM ouvert : phrases envoyées de nouveau après ", 0), 0u) << sim.win.EdMouch.text;
    ser.complete = false;
    nmea.EmitSentence("$SDMTW,17.00,C*36");
    EXPECT_EQ(nmea.MemoNMEA.lines.back(), kIncompleteWriteLine);
    EXPECT_EQ(said(kIncompleteWriteLine), 2);
    EXPECT_EQ(said(kWriteResumedLine), 1);
}

// A serial peer that stops reading: the status is a count, its text keeps
// its size at the hundred-thousandth refusal.
TEST_F(Emission, RefusalsAreCountedNotAppended) {
    ser.complete = false;
    nmea.keepMonitor = false;
    // The status is rewritten with the count each time, so 100000 refusals leave one line whose
    // number matches serialRefused.
    for (int i = 0; i < 100000; ++i) nmea.EmitSentence("$SDMTW,13.00,C*36");
    EXPECT_EQ(sim.win.EdMouch.text, "NON OK : 100000 phrases refusées (écriture incomplète sur le port série)");
    EXPECT_EQ(nmea.serialRefused, 100000u);
}

// The three lists of the monitor keep their last lines: 2000 on screen,
// 200,000 in each saved list; the newest are always there.
TEST_F(Emission, ListsAreBounded) {
    EXPECT_EQ(MonitorModel::kMaxLines, 2000u);
    EXPECT_EQ(NmeaModule::kKeptLines, 200000u);
    // With 2500 sentences the screen list keeps the last 2000, so its first is number 500, while
    // `appended` counts all 2500 and the raw list, under its bound, keeps every one.
    for (int i = 0; i < 2500; ++i) nmea.EmitSentence("$GPXXX," + std::to_string(i) + "*00");
    EXPECT_EQ(nmea.MemoNMEA.lines.size(), MonitorModel::kMaxLines);
    EXPECT_EQ(nmea.MemoNMEA.lines.front(), "$GPXXX,500*00");
    EXPECT_EQ(nmea.MemoNMEA.appended, 2500u);
    EXPECT_EQ(nmea.MemoNMEAbrut.size(), 2500u);
    // Up to 210000 in all: the saved lists stop at 200000, so the oldest kept is number 210000 -
    // 200000 = 10000.
    for (int i = 2500; i < 210000; ++i) nmea.EmitSentence("$GPXXX," + std::to_string(i) + "*00");
    EXPECT_EQ(nmea.MemoNMEA.lines.size(), 2000u);
    EXPECT_EQ(nmea.MemoNMEAbrut.size(), 200000u);
    EXPECT_EQ(nmea.MemoNMEAHMS.size(), 200000u);
    EXPECT_EQ(nmea.MemoNMEAbrut.back(), "$GPXXX,209999*00");
    std::string oldest;
    nmea.MemoNMEAbrut.forEach([&](std::string_view l) {
        if (oldest.empty()) oldest = l;
    });
    EXPECT_EQ(oldest, "$GPXXX,10000*00");

    // A store bounded at 1000 lines holds 49000 to 49999 after 50000 appends, and forEach visits
    // the oldest first.
    LineStore small(1000);
    for (int i = 0; i < 50000; ++i) small.append("line " + std::to_string(i) + std::string(40, 'x'));
    EXPECT_EQ(small.size(), 1000u);
    std::vector<std::string> seen;
    small.forEach([&](std::string_view l) { seen.emplace_back(l); });
    ASSERT_EQ(seen.size(), 1000u);
    EXPECT_EQ(seen.front().substr(0, 10), "line 49000");
    EXPECT_EQ(seen.back().substr(0, 10), "line 49999");
    EXPECT_EQ(small.back(), seen.back());
    small.clear();
    EXPECT_TRUE(small.empty());
    EXPECT_EQ(small.back(), "");
}

TEST_F(Emission, Recording) {
    sim.start();
    scheduler.advance(3000);
    ScriptedPrompts prompts;
    const std::string raw = (dir / "brut").string(), stamped = (dir / "horodate.txt").string();
    prompts.savePath = raw;
    // The dialog opens in the user's documents, never in the hidden settings
    // folder; without a documents folder, in home.
    SaveMonitorList(nmea.MemoNMEAbrut, prompts, (dir / "Documents").string());
    EXPECT_EQ(prompts.askedTitle, "Sauvegarde NMEA");
    EXPECT_EQ(prompts.askedFilter, "Fichier texte NMEA|*.txt");
    EXPECT_EQ(prompts.askedFolder, UserFolder(""));
    EXPECT_EQ(prompts.askedFolder.find("/."), std::string::npos) << prompts.askedFolder;
    std::string want;
    for (const auto& s : net.got) want += s + "\r\n";
    EXPECT_EQ(readFile(raw + ".txt"), want); // the default extension is added
    prompts.savePath = stamped;
    std::filesystem::create_directories(dir / "Documents");
    SaveMonitorList(nmea.MemoNMEAHMS, prompts, (dir / "Documents").string());
    EXPECT_EQ(prompts.askedFolder, (dir / "Documents").string());
    std::string text = readFile(stamped);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(net.got.size()));
    EXPECT_EQ(text.substr(0, 32), "NMEA183:2026-03-07Z14:05:09.042:");
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    // Cancelled: nothing written, nothing changed.
    prompts.savePath = "";
    std::filesystem::remove(stamped);
    SaveMonitorList(nmea.MemoNMEAHMS, prompts, dir.string());
    EXPECT_FALSE(std::filesystem::exists(stamped));
    EXPECT_TRUE(prompts.messages.empty());
    // A folder that cannot be written: a French message, no file.
    prompts.savePath = (dir / "absent" / "x.txt").string();
    SaveMonitorList(nmea.MemoNMEAbrut, prompts, dir.string());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("Impossible d'enregistrer"), std::string::npos);
    EXPECT_EQ(nmea.MemoNMEAbrut.size(), net.got.size()); // saving clears nothing
}

TEST_F(Emission, SelectionDialogModel) {
    const auto& memo = SentenceSelection::MemoPNMEA();
    ASSERT_EQ(memo.size(), 29u);
    EXPECT_EQ(memo[0], " APB   Pilote automatique phrase B");
    EXPECT_EQ(memo[3], " DBK*  Profondeur sous la quille");
    EXPECT_EQ(memo[19], " RTE   Route : liste des waypoints");
    EXPECT_EQ(memo[26], " XTE   Écart de route (erreur traversière)");
    EXPECT_EQ(memo[27], " ZDA   Date et heure TU , J,M,A et zone d'horaire local");
    // A selection is kept in the list until "VALIDER".
    nmea.sel.ChkLBNMEA[SentenceIndex("GLL")] = false;
    EXPECT_TRUE(nmea.gen.isSelected("GLL"));
    nmea.sel.visible = true;
    nmea.sel.applySelection(nmea.gen);
    EXPECT_FALSE(nmea.gen.isSelected("GLL"));
    EXPECT_FALSE(nmea.sel.visible);
    nmea.sel.selectAll();
    nmea.sel.showSelectionOf(nmea.gen);
    EXPECT_FALSE(nmea.sel.ChkLBNMEA[SentenceIndex("GLL")]);
    EXPECT_TRUE(nmea.sel.ChkLBNMEA[SentenceIndex("GGA")]);
    // Talkers: the radio buttons decide at every start ("EC" by default).
    EXPECT_EQ(nmea.gen.talkers.position, "EC");
    // At start the second depth button gives "II", and position goes back to "EC" from its buttons
    // although "GP" was stored.
    nmea.sel.RdBtDevSond_1 = false;
    nmea.sel.RdBtDevSond_2 = true;
    nmea.gen.talkers.position = "GP";
    sim.start();
    EXPECT_EQ(nmea.gen.talkers.position, "EC");
    EXPECT_EQ(nmea.gen.talkers.depth, "II");
    EXPECT_EQ(nmea.gen.talkers.speed, "DM");
    auto s = nextSecond();
    EXPECT_EQ(s[0].substr(0, 6), "$IIDPT");
    s = nextSecond();
    EXPECT_EQ(s[0].substr(0, 6), "$DMVHW");
    EXPECT_EQ(countFormatter(s, "MTW"), 1);
    for (const auto& x : s)
        if (x.substr(3, 3) == "MTW") {
            EXPECT_EQ(x.substr(0, 3), "$II");
        }
    // An unknown stored talker leaves both buttons of its row unchecked.
    nmea.gen.talkers.weather = "XX";
    nmea.sel.ShowTalkers(nmea.gen);
    EXPECT_FALSE(nmea.sel.RdBtWI_1 || nmea.sel.RdBtWI_2);
    nmea.sel.applyTalkers(nmea.gen);
    EXPECT_EQ(nmea.gen.talkers.weather, "II");
}

// The serial line's budget: told once, with the figures, after the first
// whole rotation when the selection needs more than the rate carries, and
// again ("") once it fits.
TEST_F(Emission, SerialRateTooSlowIsSaidWithTheFigures) {
    std::vector<std::string> said;
    nmea.onSerialBudget = [&](const std::string& m) { said.push_back(m); };
    ser.perSecond = 480; // 4800 bauds
    sim.start();
    scheduler.advance(9000);
    EXPECT_TRUE(said.empty()) << said.front(); // the defaults fit at 4800
    ser.perSecond = 240; // 2400 bauds
    // Twelve seconds at 240 span at least one whole rotation, and the message comes once however
    // many follow.
    scheduler.advance(12000);
    ASSERT_EQ(said.size(), 1u); // once, not at every rotation
    EXPECT_NE(said[0].find("Débit série insuffisant"), std::string::npos);
    EXPECT_NE(said[0].find("la liaison en porte 240"), std::string::npos) << said[0];
    // At 960 the selection fits again, and the handler gets an empty message, once.
    ser.perSecond = 960;
    scheduler.advance(3000);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], "");
    // The message depends on the average alone: 481 against 480 gives it, while 480 against 480
    // gives none though the peak of 630 exceeds the rate.
    EXPECT_EQ(SerialBudgetMessage(481, 630, 480),
              "Débit série insuffisant : les phrases choisies demandent 481 caractères par seconde en moyenne "
              "(jusqu'à 630 en une seconde), la liaison en porte 480. Des phrases seront perdues : choisissez "
              "moins de phrases ou une vitesse plus élevée.");
    EXPECT_EQ(SerialBudgetMessage(480, 630, 480), "");
}
