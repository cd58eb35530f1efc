// "Pannes" and the marks of faulty instruments: the faults chosen by hand are
// kept in the configuration and come back with it; each read-out is framed
// in red exactly while its instrument fails.
#include "window_fixture.hpp"
#include "qt_test_support.hpp"
#include "config/ini_document.hpp"
#include "nmea/nmea_text.hpp"
#include "session/scenario.hpp"
#include "session/scenario_player.hpp"
#include "ui/main_window.hpp"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>

using namespace veltrim;

namespace {

// The dialog's controls by their names.
struct DialogHand {
    QWidget* d;
    void choose(const char* instrument, const char* kind) {
        auto* c = d->findChild<QComboBox*>(QString("CbPanne") + instrument);
        ASSERT_NE(c, nullptr) << instrument;
        ASSERT_GE(c->findText(kind), 0) << kind;
        c->setCurrentIndex(c->findText(kind));
    }
    QDoubleSpinBox* spin(const QString& name) {
        auto* s = d->findChild<QDoubleSpinBox*>(name);
        EXPECT_NE(s, nullptr) << name.toStdString();
        return s;
    }
    std::string kind(const char* instrument) {
        return d->findChild<QComboBox*>(QString("CbPanne") + instrument)->currentText().toStdString();
    }
    void click(const char* name) { QTest::mouseClick(d->findChild<QPushButton*>(name), Qt::LeftButton); }
};

std::map<std::string, std::string> faultSection(const std::string& file) {
    std::string error;
    const IniDocument ini = IniDocument::Load(file, &error);
    EXPECT_EQ(error, "");
    std::map<std::string, std::string> keys;
    for (const char* key : kFaultKeys) keys[key] = ini.get("PANNES", key).value_or("(absente)");
    return keys;
}

std::vector<std::string> fieldsOf(const std::string& sentence) {
    std::vector<std::string> f;
    const std::string body = sentence.substr(0, sentence.find('*'));
    std::size_t pos = 0;
    for (std::size_t c; (c = body.find(',', pos)) != std::string::npos; pos = c + 1) f.push_back(body.substr(pos, c - pos));
    f.push_back(body.substr(pos));
    return f;
}

// Every [PANNES] key as it is written; those left out empty.
std::map<std::string, std::string> section(std::map<std::string, std::string> set) {
    std::map<std::string, std::string> all;
    for (const char* key : kFaultKeys) all[key] = set.count(key) ? set[key] : "";
    return all;
}

} // namespace

// Faults, noise, seed and line chosen in the dialog during a run are written
// by "Enregistrer"; the next start opens that configuration, the dialog shows
// them as chosen and the run sends what they make.
TEST(FaultsAcrossStarts, SetInTheDialogSavedAndBackAtTheNextStart) {
    TestFolders dirs;
    const std::string saved = dirs.folders.documentsDir + "/pannes.ini";
    {
        AppInstance a{dirs.folders};
        a.app.Create();
        a.app.openLastConfiguration();
        MainWindow w(a.app, a.app.serialPanel, a.app.networkPanel, a.prompts);
        w.show();
        a.app.start();
        a.scheduler.advance(3000);
        w.faultsDialog->refresh();
        DialogHand d{w.faultsDialog};
        d.choose("SONDEUR", "Perte");
        d.spin("EdPanneSONDEUR")->setValue(25);
        d.choose("COMPAS", "Dérive (par minute)");
        d.spin("EdPanneCOMPAS")->setValue(-1.5);
        d.choose("GPS", "Saut de position (m)");
        d.spin("EdPanneGPS")->setValue(300);
        d.choose("VENT", "Valeur figée");
        d.spin("EdBruit2")->setValue(1.5); // the heading's
        d.spin("EdGraine")->setValue(7);
        d.spin("EdLigneSommes")->setValue(100);
        d.click("BtPannesAppliquer");
        EXPECT_EQ(a.app.sim.faults.fault(Instrument::Depth).seconds, 25);
        a.prompts.savePath = saved;
        a.app.config.saveConfiguration();
        ASSERT_TRUE(std::filesystem::exists(saved));
    }
    EXPECT_EQ(faultSection(saved), section({{"GPS", "SAUT 300 5"},
                                            {"SONDEUR", "PERTE 25"},
                                            {"VENT", "FIGE"},
                                            {"COMPAS", "DERIVE -1.5"},
                                            {"BruitCap", "1.5"},
                                            {"Graine", "7"},
                                            {"LigneSommes", "100"}}));

    AppInstance b{dirs.folders};
    b.app.Create();
    b.app.openLastConfiguration();
    EXPECT_TRUE(b.prompts.messages.empty()) << b.prompts.messages.front();
    MainWindow w(b.app, b.app.serialPanel, b.app.networkPanel, b.prompts);
    w.show();
    for (QAction* act : w.findChildren<QAction*>())
        if (act->objectName() == "MenuPannes") act->trigger();
    ASSERT_TRUE(w.faultsDialog->isVisible());
    DialogHand d{w.faultsDialog};
    EXPECT_EQ(d.kind("GPS"), "Saut de position (m)");
    EXPECT_EQ(d.spin("EdPanneGPS")->value(), 300);
    EXPECT_EQ(d.kind("SONDEUR"), "Perte");
    EXPECT_EQ(d.spin("EdPanneSONDEUR")->value(), 25);
    EXPECT_EQ(d.kind("VENT"), "Valeur figée");
    EXPECT_EQ(d.kind("LOCH"), "Aucune");
    EXPECT_EQ(d.kind("COMPAS"), "Dérive (par minute)");
    EXPECT_EQ(d.spin("EdPanneCOMPAS")->value(), -1.5);
    EXPECT_EQ(d.kind("TEMPERATURE"), "Aucune");
    EXPECT_EQ(d.spin("EdBruit2")->value(), 1.5);
    EXPECT_EQ(d.spin("EdBruit0")->value(), 0);
    EXPECT_EQ(d.spin("EdGraine")->value(), 7);
    EXPECT_EQ(d.spin("EdLigneSommes")->value(), 100);
    EXPECT_EQ(d.spin("EdLigneCoupees")->value(), 0);

    // The run: no bottom, every checksum wrong, as the file says.
    const auto before = b.app.nmea.MemoNMEA.appended;
    b.app.start();
    b.scheduler.advance(4000);
    const auto& lines = b.app.nmea.MemoNMEA.lines;
    int depths = 0, sentences = 0;
    for (std::size_t i = lines.size() - std::size_t(b.app.nmea.MemoNMEA.appended - before); i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.empty() || l[0] != '$') continue;
        ++sentences;
        EXPECT_NE(l.substr(l.size() - 2), ChecksumText(l)) << l;
        if (l.compare(3, 3, "DBT") == 0) {
            ++depths;
            EXPECT_EQ(fieldsOf(l)[3], "") << l; // metres
        }
    }
    EXPECT_GT(sentences, 20);
    EXPECT_GT(depths, 0);
}

// A [PANNES] written by hand comes through the dialog as written: "Appliquer"
// without a change keeps every key and lets a long jump run its own length;
// one row changed changes its key alone; "Tout réparer" empties the section,
// and the file then starts a run with no fault.
TEST(FaultsAcrossStarts, WrittenByHandKeptThroughTheDialog) {
    TestFolders dirs;
    const std::string written = dirs.folders.documentsDir + "/main.ini", again = dirs.folders.documentsDir + "/encore.ini";
    const std::map<std::string, std::string> byHand = {
        {"GPS", "SAUT 150 20"},   {"SONDEUR", "PERTE 20"},  {"VENT", "FIGE"},           {"LOCH", "DERIVE -0.5"},
        {"COMPAS", "PERTE"},      {"TEMPERATURE", "DERIVE 0.2"}, {"BruitVentAngle", "3"}, {"BruitVentForce", "0.5"},
        {"BruitLoch", "0.1"},     {"BruitPosition", "5"},   {"Graine", "2026"},         {"LigneCoupees", "2.5"}};
    std::string text = "[PANNES]\n";
    for (const auto& [key, value] : byHand) text += key + "=" + value + "\n";
    writeText(written, text);

    AppInstance a{dirs.folders};
    a.app.Create();
    MainWindow w(a.app, a.app.serialPanel, a.app.networkPanel, a.prompts);
    w.show();
    // "Pannes" open while the file is opened shows its faults at once.
    for (QAction* act : w.findChildren<QAction*>())
        if (act->objectName() == "MenuPannes") act->trigger();
    DialogHand d{w.faultsDialog};
    EXPECT_EQ(d.kind("GPS"), "Aucune");
    a.prompts.openPath = written;
    for (QAction* act : w.findChildren<QAction*>())
        if (act->objectName() == "MenuOpenCFG") act->trigger();
    EXPECT_TRUE(a.prompts.messages.empty()) << a.prompts.messages.front();
    EXPECT_EQ(d.kind("GPS"), "Saut de position (m)");
    EXPECT_EQ(d.spin("EdPanneGPS")->value(), 150);
    EXPECT_EQ(d.kind("LOCH"), "Dérive (par minute)");
    EXPECT_EQ(d.spin("EdPanneLOCH")->value(), -0.5);
    EXPECT_EQ(d.spin("EdGraine")->value(), 2026);
    a.app.start();
    a.scheduler.advance(10000); // the jump of 20 s goes on
    w.faultsDialog->refresh();
    d.click("BtPannesAppliquer");
    a.scheduler.advance(5000);
    EXPECT_EQ(a.app.sim.faults.fault(Instrument::Gnss).kind, FaultKind::Jump) << "the jump keeps its 20 s";
    a.scheduler.advance(6000);
    EXPECT_EQ(a.app.sim.faults.fault(Instrument::Gnss).kind, FaultKind::None) << "the jump ends at 20 s";
    a.prompts.savePath = again;
    a.app.config.saveConfiguration();
    EXPECT_EQ(faultSection(again), section(byHand));

    // The jump is over, the dialog shows no GPS fault; the compass changed
    // alone keeps the configuration's jump for the next run.
    w.faultsDialog->refresh();
    EXPECT_EQ(d.kind("GPS"), "Aucune");
    d.choose("COMPAS", "Valeur figée");
    d.spin("EdBruit5")->setValue(0); // the position's noise taken away
    d.click("BtPannesAppliquer");
    a.app.config.saveConfiguration();
    std::map<std::string, std::string> changed = byHand;
    changed["COMPAS"] = "FIGE";
    changed.erase("BruitPosition");
    EXPECT_EQ(faultSection(again), section(changed));

    d.click("BtPannesReparer");
    EXPECT_EQ(d.kind("COMPAS"), "Aucune");
    a.app.config.saveConfiguration();
    EXPECT_EQ(faultSection(again), section({}));
    AppInstance b{dirs.folders};
    b.app.Create();
    ASSERT_EQ(b.app.config.OpenFile(again), "");
    b.app.start();
    b.scheduler.advance(2000);
    EXPECT_FALSE(b.app.sim.faults.any());
    EXPECT_FALSE(b.app.sim.faults.noise().any());
    EXPECT_FALSE(b.app.nmea.line.any());
}

namespace {

struct Marks : WindowFixture {
    struct Mark {
        Instrument instrument;
        const char* name;
        const char* property;
    };
    static constexpr Mark kMarks[] = {{Instrument::Gnss, "EdSOG", "panne"},
                                      {Instrument::Gnss, "EdCOG", "panne"},
                                      {Instrument::Gnss, "EdLATDeg", "panne"},
                                      {Instrument::Gnss, "EdLATMin", "panne"},
                                      {Instrument::Gnss, "EdLGDEG", "panne"},
                                      {Instrument::Gnss, "EdLGMin", "panne"},
                                      {Instrument::Gnss, "EdDTW", "panne"},
                                      {Instrument::Gnss, "EdBTW", "panne"},
                                      {Instrument::Gnss, "LabEddistortho", "panne"},
                                      {Instrument::Gnss, "LabEdDistLoxo", "panne"},
                                      {Instrument::Gnss, "LbEdWCV", "panne"},
                                      {Instrument::Gnss, "LbEDETE", "panne"},
                                      {Instrument::Depth, "ImageProf", "panne"},
                                      {Instrument::WaterTemperature, "ImageProf", "panneTemperature"},
                                      {Instrument::Wind, "EdAWS", "panne"},
                                      {Instrument::Wind, "EdAWD", "panne"},
                                      {Instrument::Wind, "EdAWA", "panne"},
                                      {Instrument::SpeedLog, "EdBSP", "panne"},
                                      {Instrument::Compass, "Ed2HDGT", "panne"},
                                      {Instrument::Compass, "EdHDM", "panne"},
                                      {Instrument::Compass, "EdCAP", "panne"}};

    // Red pixels of the fault's colour in the sounder's picture, left half and right half.
    std::pair<int, int> redInSounder() {
        const QImage img = find<QWidget>("ImageProf")->grab().toImage();
        std::pair<int, int> n;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == 0xB22222) ++(x < img.width() / 2 ? n.first : n.second);
        return n;
    }
};

} // namespace

// Each instrument fails for three seconds in turn, from a script in
// simulated time: its read-outs, and only they, are marked (the red frame
// of the edits, the sounder's own frames) with the fault in their tooltip,
// and the marks go when it works again.
TEST_F(Marks, EachInstrumentMarksItsReadOutsWhileItFails) {
    std::string script = "0 SIMULER\n";
    for (int i = 0; i < kInstrumentCount; ++i) {
        const std::string word = InstrumentWord(Instrument(i));
        script += "0:" + std::to_string(10 + 5 * i) + " PANNE " + word + " FIGE\n";
        script += "0:" + std::to_string(13 + 5 * i) + " PANNE " + word + " FIN\n";
    }
    std::string error;
    std::optional<Scenario> sc = ParseScenario(script, "marques.txt", error);
    ASSERT_TRUE(sc) << error;
    ScenarioPlayer player(a.scheduler, a.app, std::move(*sc));
    player.start();
    seconds(8);
    EXPECT_EQ(redInSounder(), std::make_pair(0, 0));
    for (int i = 0; i < kInstrumentCount; ++i) {
        const auto failing = Instrument(i);
        seconds(10 + 5 * i + 1 - a.scheduler.now() / 1000.0); // one second into its fault
        for (const Mark& m : kMarks) {
            const bool marked = m.instrument == failing;
            auto* widget = find<QWidget>(m.name);
            EXPECT_EQ(widget->property(m.property).toBool(), marked) << InstrumentWord(failing) << ": " << m.name;
            if (marked)
                EXPECT_TRUE(widget->toolTip().contains(QString::fromStdString(FaultText(failing, {FaultKind::Frozen}))))
                    << m.name << ": " << widget->toolTip().toStdString();
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                EXPECT_EQ(edit->styleSheet().contains("#B22222"), marked) << InstrumentWord(failing) << ": " << m.name;
        }
        // The sounder's frame goes all round it; the temperature's sits in
        // its top right corner, where it is written.
        const auto [left, right] = redInSounder();
        if (failing == Instrument::Depth) {
            EXPECT_GT(left, 200);
            EXPECT_GT(right, 200);
        } else if (failing == Instrument::WaterTemperature) {
            EXPECT_EQ(left, 0);
            EXPECT_GT(right, 60);
        } else {
            EXPECT_EQ(left + right, 0) << InstrumentWord(failing);
        }
        seconds(3); // ended a second ago
        for (const Mark& m : kMarks) {
            EXPECT_FALSE(find<QWidget>(m.name)->property(m.property).toBool()) << InstrumentWord(failing) << " ended: " << m.name;
            EXPECT_EQ(find<QWidget>(m.name)->toolTip(), "") << m.name;
        }
        EXPECT_EQ(redInSounder(), std::make_pair(0, 0)) << InstrumentWord(failing) << " ended";
    }
}

// A position edit of a failing receiver that the user types a wrong number
// into shows the wrong entry's frame, and the fault's again once it reads.
TEST_F(Marks, AWrongEntryGivesBackTheFaultFrame) {
    std::string error;
    std::optional<Scenario> sc = ParseScenario("0 SIMULER\n0:02 PANNE GPS PERTE\n", "gps.txt", error);
    ASSERT_TRUE(sc) << error;
    ScenarioPlayer player(a.scheduler, a.app, std::move(*sc));
    player.start();
    seconds(4);
    auto* lat = find<QLineEdit>("EdLATDeg");
    ASSERT_TRUE(lat->styleSheet().contains("#B22222")) << lat->styleSheet().toStdString();
    a.app.sim.win.EdLATDeg.invalid = true;
    seconds(1);
    EXPECT_TRUE(lat->styleSheet().contains("solid red")) << lat->styleSheet().toStdString();
    a.app.sim.win.EdLATDeg.invalid = false;
    seconds(1);
    EXPECT_TRUE(lat->styleSheet().contains("#B22222")) << lat->styleSheet().toStdString();
    EXPECT_FALSE(lat->styleSheet().contains("solid red")) << lat->styleSheet().toStdString();
}
