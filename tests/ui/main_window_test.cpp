// The main window and its dialogs, clicked as a user would, timers driven.
#include "window_fixture.hpp"
#include "qt_test_support.hpp"
#include "ui/contrast.hpp"
#include "ui/main_window.hpp"
#include "nmea/nmea_text.hpp"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

using namespace veltrim;

namespace {

// Adds to the fixture a reader for the sentence monitor: its whole shown text split on line
// breaks, so index 0 is the first line the monitor shows and the indices below pin down the order
// of the sentences.
struct Window : WindowFixture {
    QStringList monitorLines() { return find<QPlainTextEdit>("MemoNMEA")->toPlainText().split('\n'); }
};

} // namespace

// Only the window's state before any start is read here; refresh() comes first so every read-out
// has taken its model's text before the exact string comparisons below.
TEST_F(Window, ComesUpWithTheInitialTexts) {
    w->refresh();
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {{"EdHDG", "318"},     {"EdTWS", "6"},          {"EdTWD", "20"},       {"EdBFT", "20"},
                 {"EdFCourant", "1"},  {"EdDirCourant", "075"}, {"EdBSP", "6.78"},     {"EdLATDeg", "51"},
                 {"EdLATMin", "4,14"}, {"EdLGDEG", "1"},       {"EdLGMin", "23,08"},  {"EdNwpt", "Att_Dover"},
                 {"EdLatWpDeg", "51"}, {"EDLatWpmin", "6,18"},  {"EDLGWpDeg", "1"},    {"EdLGWpmin", "19,88"},
                 {"EdDTW", "40"},      {"EdiDECL", "1.50"},     {"EdAM", "BABORD AMURE"}, {"EdCAP", "335"},
                 {"Ed2HDGT", "335"},   {"EdHDM", "1"},          {"EdConnex", "Pas de connexion"}};
    // Texts are compared exactly, so the decimal comma in the position minutes and the decimal
    // point in other fields are part of what is checked.
    for (const auto& c : cases) EXPECT_EQ(text(c.name), c.text) << c.name;
    EXPECT_EQ(find<QLabel>("StxNomPol")->text(), "FIRST31_7");
    EXPECT_EQ(find<QPushButton>("BtCalC")->text(), "SIMULER");
    EXPECT_EQ(find<QPushButton>("BtBestHaul")->text(), "Venir au meilleur près");
    EXPECT_TRUE(w->windowTitle().endsWith("   Version : 4.6"));
    EXPECT_TRUE(find<QRadioButton>("RadioButtonN")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("RdBtCourConst")->isChecked());
    EXPECT_FALSE(find<QLineEdit>("EdModCap")->isVisible());
    EXPECT_FALSE(find<QPushButton>("SpBtPauseRes")->isEnabled());
    EXPECT_EQ(find<QComboBox>("CBbauds")->currentText(), "4800");
    // Index -1 means no serial port is chosen when the window comes up.
    EXPECT_EQ(find<QComboBox>("CBCom")->currentIndex(), -1);
    EXPECT_EQ(find<QSlider>("TrackBarre")->value(), 15);
    EXPECT_FALSE(find<QPushButton>("BtParamWIFI")->isEnabled());
    // Each of these six entry fields must carry this colour somewhere in its stylesheet; indexOf
    // gives -1 when it is missing.
    for (const char* name : {"EdHDG", "EdTWS", "EdTWD", "EdFCourant", "EdDirCourant", "EdBFT"})
        EXPECT_NE(find<QLineEdit>(name)->styleSheet().indexOf("#483D8B"), -1) << name;
}

TEST_F(Window, SimulerRunsAndTheMonitorFills) {
    click("BtCalC");
    seconds(3);
    EXPECT_EQ(text("EdHDG"), "318.0");
    EXPECT_NE(text("EdSOG"), "0");
    EXPECT_NE(text("EdAWS"), "");
    EXPECT_EQ(text("EdAM"), "TRIBORD AMURE");
    const QStringList lines = monitorLines();
    ASSERT_GE(lines.size(), 27);
    EXPECT_TRUE(lines[0].startsWith("$SDDPT,"));
    EXPECT_TRUE(lines[9].startsWith("$DMVHW,")) << lines[9].toStdString();
    EXPECT_TRUE(lines[21].startsWith("$ECGSV,")) << lines[21].toStdString(); // the position pass begins
    // Typing a heading then "SIMULER" again.
    QLineEdit* hdg = find<QLineEdit>("EdHDG");
    // The text is selected first so the typed "200" replaces the shown heading instead of being
    // added to it; the model holds "200" before the second SIMULER click reads it into
    // headingTrue.
    hdg->selectAll();
    QTest::keyClicks(hdg, "200");
    EXPECT_EQ(a.app.sim.win.EdHDG.text, "200");
    click("BtCalC");
    EXPECT_FLOAT_EQ(a.app.sim.st.headingTrue, 200);
}

// While the simulation runs, the window follows the ticks of its timers
// (the scheduler's hook) rather than a timer of its own.
TEST_F(Window, FollowsTheTicks) {
    // Advancing the scheduler alone must leave EdSOG as it was; only timersFired() brings new
    // values in. The waiting loop calls it twice and yields 20 ms to Qt each round until the speed
    // read-out changes.
    click("BtCalC");
    const QString before = text("EdSOG");
    a.scheduler.advance(3000);
    EXPECT_EQ(text("EdSOG"), before) << "nothing refreshed by itself";
    EXPECT_TRUE(waitFor([&] {
        w->timersFired(); // as after each tick
        w->timersFired();
        QTest::qWait(20);
        return text("EdSOG") != before;
    }));
}

// Pausing disables AUTO, shows its greyed picture (glyph 3) and enables the parameter and
// open-configuration menus; resuming disables them again. A 10° manoeuvre shows EdModCap, which is
// hidden again after four seconds.
TEST_F(Window, PauseHelmAndManoeuvres) {
    click("BtCalC");
    seconds(1);
    click("SpBtPauseRes");
    EXPECT_EQ(find<QPushButton>("SpBTAUTO")->property("glyph").toInt(), 3); // the greyed picture
    EXPECT_TRUE(action("MenuParam")->isEnabled());
    EXPECT_TRUE(action("MenuOpenCFG")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("SpBTAUTO")->isEnabled());
    click("SpBtPauseRes");
    EXPECT_FALSE(action("MenuParam")->isEnabled());
    click("SpBt10R");
    EXPECT_TRUE(find<QLineEdit>("EdModCap")->isVisible());
    EXPECT_EQ(text("EdModCap"), "ON VIRE A TRIBORD DE 10 deg.");
    seconds(4);
    EXPECT_FALSE(find<QLineEdit>("EdModCap")->isVisible());
    click("SpBtStdBY");
    EXPECT_TRUE(find<QSlider>("TrackBarre")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("SBtVire")->isEnabled());
    click("SpBTAUTO");
    seconds(1);
    ASSERT_TRUE(find<QPushButton>("SBtVire")->isEnabled());
    const float before = a.app.sim.st.headingTrue;
    click("SBtVire");
    EXPECT_TRUE(a.app.sim.helm.tacking());
    // The tack gets at most 40 half-second steps, so 20 simulated seconds; remainder() folds the
    // heading change into -180..180, e.g. 10° before and 300° after give -70, whose size 70 passes
    // the 60 check.
    for (int i = 0; i < 40 && a.app.sim.helm.tacking(); ++i) seconds(0.5);
    EXPECT_FALSE(a.app.sim.helm.tacking());
    EXPECT_GT(std::fabs(std::remainder(a.app.sim.st.headingTrue - before, 360.0)), 60);
    EXPECT_TRUE(a.app.sim.tickDriver.enabled());
}

// NAV disables the manual turns, the tack and best-haul buttons. The plotter input carries two APB
// sentences; LabNav must count one accepted and one rejected for its checksum, and AUTO gives the
// manual buttons back.
TEST_F(Window, NavButtonAndWhatThePlotterSent) {
    click("BtCalC");
    click("SpBtNAV");
    EXPECT_TRUE((a.app.sim.helm.mode == HelmMode::Nav));
    EXPECT_FALSE(find<QPushButton>("SpBt10R")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("SBtVire")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("BtBestHaul")->isEnabled());
    a.app.sim.plotter.bytes(1, "$ECAPB,A,A,0.00,L,N,V,V,90.0,T,EAST,90.0,T,90.0,T*09\r\n$ECAPB,A*00\r\n");
    w->refresh();
    EXPECT_EQ(find<QLabel>("LabNav")->text().toStdString(), "NAV : 1 valide, 1 rejetée (somme de contrôle 1)");
    click("SpBTAUTO");
    EXPECT_FALSE((a.app.sim.helm.mode == HelmMode::Nav));
    EXPECT_TRUE(find<QPushButton>("SpBt10R")->isEnabled());
}

// ROUTE: the line under the rose says the skipper's board in place of the
// plotter's news, and gives the line back when she hands over to AUTO.
TEST_F(Window, RouteButtonAndTheSkippersBoard) {
    click("BtCalC");
    Route r{"essai", {}};
    Position mark;
    // A mark 2 NM dead to windward.
    const double wind = a.app.sim.st.trueWindDirection * 3.14159265 / 180;
    const Position& here = a.app.sim.st.currentPosition;
    mark.set("Au vent", here.lat + 2 * std::cos(wind) / 60,
             here.lon + 2 * std::sin(wind) / 60 / std::cos(here.lat * 3.14159265 / 180));
    r.points.push_back(mark);
    // Going to AUTO then ROUTE again checks that the ROUTE button, not only setRoute, puts the
    // helm in Route mode.
    a.app.setRoute(r); // as the Route menu does: under AUTO the skipper takes it
    EXPECT_TRUE((a.app.sim.helm.mode == HelmMode::Route));
    click("SpBTAUTO");
    click("SpBtROUTE");
    ASSERT_TRUE((a.app.sim.helm.mode == HelmMode::Route));
    seconds(3);
    // With the mark dead to windward the board must begin with close-hauled sailing and name the
    // tack and the next tack point; LabRoute takes LabNav's place until AUTO swaps them back.
    const QString board = find<QLabel>("LabRoute")->text();
    EXPECT_TRUE(board.startsWith("ROUTE : au près, ")) << board.toStdString();
    EXPECT_TRUE(board.contains(" amures, prochain virement à ")) << board.toStdString();
    EXPECT_TRUE(find<QLabel>("LabRoute")->isVisible());
    EXPECT_FALSE(find<QLabel>("LabNav")->isVisible());
    click("SpBTAUTO");
    EXPECT_FALSE(find<QLabel>("LabRoute")->isVisible());
    EXPECT_TRUE(find<QLabel>("LabNav")->isVisible());
}

// The run is paused first so the parameter menu is enabled. The boat category, the GLL sentence
// unticked and the depth talker choice must reach their models once each dialog is validated.
TEST_F(Window, DialogsOpenChangeTheirModelsAndHide) {
    click("BtCalC");
    click("SpBtPauseRes");
    action("MenuParam")->trigger();
    ASSERT_TRUE(w->paramDialog->isVisible());
    QTest::mouseClick(w->paramDialog->findChild<QRadioButton*>("RdCroiseur"), Qt::LeftButton);
    EXPECT_EQ(a.app.sim.param.boatCategory, 2);
    QTest::mouseClick(w->paramDialog->findChild<QPushButton*>("BtParNMEA"), Qt::LeftButton);
    ASSERT_TRUE(w->nmeaDialog->isVisible());
    QListWidgetItem* gll = w->nmeaDialog->list()->item(SentenceIndex("GLL"));
    gll->setCheckState(Qt::Unchecked);
    QTest::mouseClick(w->nmeaDialog->findChild<QRadioButton*>("RdBtDevSond_2"), Qt::LeftButton);
    QTest::mouseClick(w->nmeaDialog->findChild<QPushButton*>("BtParNMEA_VALIDE"), Qt::LeftButton);
    EXPECT_FALSE(w->nmeaDialog->isVisible());
    EXPECT_FALSE(a.app.nmea.gen.isSelected("GLL"));
    EXPECT_EQ(a.app.nmea.gen.talkers.depth, "II");
    QTest::mouseClick(w->paramDialog->findChild<QPushButton*>("BtOK_enregistrer"), Qt::LeftButton);
    EXPECT_FALSE(w->paramDialog->isVisible());
    w->refresh();
    EXPECT_EQ(find<QLabel>("LabCateg")->text(), " Croiseur");

    // WIFI: the switch, the dialog, the server, a real client on the loopback.
    click("SwWIFI");
    ASSERT_TRUE(find<QPushButton>("BtParamWIFI")->isEnabled());
    click("BtParamWIFI");
    ASSERT_TRUE(w->wifiDialog->isVisible());
    const quint16 port = freePort();
    QLineEdit* portEdit = w->wifiDialog->findChild<QLineEdit*>("EdPort");
    portEdit->selectAll();
    QTest::keyClicks(portEdit, QString::number(port));
    QTest::mouseClick(w->wifiDialog->findChild<QPushButton*>("BtLanceServeur"), Qt::LeftButton);
    ASSERT_TRUE(a.app.network.listening());
    EXPECT_EQ(w->wifiDialog->findChild<QLineEdit*>("EdStatus")->text(), "SERVEUR TCP lancé");
    QTest::mouseClick(w->wifiDialog->findChild<QPushButton*>("ParamWIFIOk"), Qt::LeftButton);
    EXPECT_FALSE(w->wifiDialog->isVisible());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitFor([&] { return a.app.network.clientCount() == 1; }));
    // The second pause click resumes the run so sentences flow to the client; a DPT sentence with
    // the II talker chosen above and a CRLF line end must arrive within the wait.
    click("SpBtPauseRes");
    seconds(3);
    std::string got;
    EXPECT_TRUE(waitFor([&] {
        got += client.readAll().toStdString();
        return got.find("$IIDPT,") != std::string::npos && got.find("\r\n") != std::string::npos;
    }));
    EXPECT_EQ(text("EdConnex"), "Client connecté : 127.0.0.1");
}

// Answering "N" to the save question hides the window and writes nothing under the local
// application-data folder.
TEST_F(Window, QuitAsksAndNoClosesWithoutWriting) {
    a.prompts.answer = "N";
    action("MenuQuit")->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(a.prompts.messages.back(), "Voulez-vous sauvegarder la configuration ( O/N) ?");
    EXPECT_FALSE(std::filesystem::exists(dirs.folders.localAppDataDir + "/VeltrimNMEA"));
}

// The close box asks exactly one question, as Quitter does, and stops both the tick driver and the
// sentence timer of the running simulation.
TEST_F(Window, CloseBoxAsksAsQuitterDoes) {
    click("BtCalC");
    a.prompts.answer = "N";
    const std::size_t before = a.prompts.messages.size();
    w->close();
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(a.prompts.messages.size(), before + 1) << "asked once, not twice";
    EXPECT_EQ(a.prompts.messages.back(), "Voulez-vous sauvegarder la configuration ( O/N) ?");
    EXPECT_FALSE(a.app.sim.tickDriver.enabled());
    EXPECT_FALSE(a.app.sim.sentenceTimer.enabled());
}

// The zoom button toggles between "-" and "+": zoomed, the rose hides and the monitor grows past
// 600 px; unzoomed it returns to 273 - 112 = 161 px.
TEST_F(Window, MonitorZoom) {
    click("SpBtZoomNMEA");
    EXPECT_EQ(find<QPushButton>("SpBtZoomNMEA")->text(), "-");
    EXPECT_FALSE(find<QWidget>("FMXCompass1")->isVisible());
    EXPECT_GT(find<QPlainTextEdit>("MemoNMEA")->height(), 600);
    click("SpBtZoomNMEA");
    EXPECT_EQ(find<QPushButton>("SpBtZoomNMEA")->text(), "+");
    EXPECT_TRUE(find<QWidget>("FMXCompass1")->isVisible());
    EXPECT_EQ(find<QPlainTextEdit>("MemoNMEA")->height(), 273 - 112); // under the serial status
}

// A [COM] section maps COM2 to a device path that does not exist; the port list must show it at
// item 1 as name plus path.
TEST(WindowSerialList, TheSettingsComMapIsShownAndOpened) {
    TestFolders dirs;
    const std::string device = dirs.folders.localAppDataDir + "/no-such-tty";
    writeText(dirs.settingsFile(), "[COM]\niVit=9600\nCOM2=" + device + "\n");
    AppInstance a{dirs.folders};
    a.app.Create();
    MainWindow w(a.app, a.app.serialPanel, a.app.networkPanel, a.prompts);
    auto* com = w.findChild<QComboBox*>("CBCom");
    ASSERT_NE(com, nullptr);
    EXPECT_EQ(com->itemText(1).toStdString(), "COM2 (" + device + ")");
    // Choosing it opens that device, and the one message names it in French.
    emit com->activated(1);
    ASSERT_EQ(a.prompts.messages.size(), 1u);
    EXPECT_EQ(a.prompts.messages[0], "Ce COM n'est pas disponible : " + device + " : périphérique introuvable.");
}

// "Trafic": a ship typed in the dialog on a collision course shows in the
// list beside the rose, red, and as a red triangle on the rose; removed, the
// list gives way to the slideshow again.
TEST_F(Window, TrafficDialogListAndRose) {
    a.app.sim.param.ChkB_TWS.setChecked(false); // a steady boat: 0° at the polar's speed
    a.app.sim.param.ChkB_TWD.setChecked(false);
    click("BtCalC");
    seconds(2);
    // No target exists yet, so the traffic list beside the rose stays hidden.
    EXPECT_FALSE(w->trafficList->isVisible());
    action("MenuTrafic")->trigger();
    ASSERT_TRUE(w->trafficDialog->isVisible());
    // Straight ahead along our track, 1 NM off, coming towards us.
    const AisTarget own = a.app.ais.OwnShip();
    Position ahead;
    // The probe sits 1 NM along our own course, and EntriesOf gives its position in the dialog's
    // text form, so the typed latitude and longitude land exactly there.
    RhumbStep(own.course, 1, own.position, ahead);
    AisTarget probe;
    probe.position = ahead;
    const TrafficEntries where = EntriesOf(probe);
    auto type = [&](const char* name, const QString& text) {
        auto* e = w->trafficDialog->findChild<QLineEdit*>(name);
        ASSERT_NE(e, nullptr) << name;
        e->setText(text);
    };
    type("EdMMSI", "227006760");
    type("EdNomCible", "CARGO ATLANTIC");
    type("EdTypeNavire", "70");
    type("EdLatCible", QString::fromStdString(where.latitude));
    type("EdLongCible", QString::fromStdString(where.longitude));
    // The target steers our reciprocal course: with our course at 335°, 335 + 180 = 515 and fmod
    // gives 155.0.
    type("EdRouteCible", QString::number(std::fmod(own.course + 180, 360.0), 'f', 1));
    type("EdVitesseCible", "10");
    type("EdGiration", "0");
    QTest::mouseClick(w->trafficDialog->findChild<QPushButton*>("BtAjoutCible"), Qt::LeftButton);
    ASSERT_EQ(a.app.ais.traffic.targets.size(), 1u) << w->trafficDialog->findChild<QLabel*>("LabErreurTrafic")
                                                             ->text()
                                                             .toStdString();
    // A bad entry is said in the dialog and changes nothing.
    type("EdMMSI", "12x");
    QTest::mouseClick(w->trafficDialog->findChild<QPushButton*>("BtAjoutCible"), Qt::LeftButton);
    EXPECT_TRUE(w->trafficDialog->findChild<QLabel*>("LabErreurTrafic")->text().startsWith("MMSI"));
    EXPECT_EQ(a.app.ais.traffic.targets.size(), 1u);

    seconds(1);
    ASSERT_TRUE(w->trafficList->isVisible());
    ASSERT_EQ(w->trafficList->rowCount(), 1);
    EXPECT_EQ(w->trafficList->item(0, 0)->text(), "CARGO ATLANTIC");
    // The danger colour must be clearly red, its red above four times the larger of green and
    // blue, and still reach text contrast against white.
    EXPECT_EQ(w->trafficList->item(0, 3)->text(), "0.00");
    const QColor danger = w->trafficList->item(0, 0)->foreground().color();
    EXPECT_GT(danger.red(), 4 * std::max(danger.green(), danger.blue())) << danger.name().toStdString();
    EXPECT_GE(ContrastRatio(danger, Qt::white), kTextContrast) << danger.name().toStdString();

    // On the rose: red where the target lies, pointing back at us.
    QImage img(w->compass->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    w->compass->render(p);
    p.end();
    const std::vector<RoseMark> marks = a.app.ais.Marks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(marks[0].danger);
    const QPolygonF tri = CompassWidget::TargetTriangle(QPointF(w->rose.CentreXY.x, w->rose.CentreXY.y),
                                                        std::min(w->compass->width(), w->compass->height()) / 2.0 -
                                                            w->rose.LongueurGraduationMajeure,
                                                        marks[0]);
    const QPointF middle = (tri[0] + tri[1] + tri[2]) / 3;
    const QRgb c = img.pixel(middle.toPoint());
    EXPECT_GT(qRed(c), 200) << std::hex << c;
    EXPECT_LT(qGreen(c), 60) << std::hex << c;

    // Removed: the list hides.
    w->trafficDialog->findChild<QTableWidget*>("GridCibles")->selectRow(0);
    w->trafficDialog->findChild<QTableWidget*>("GridCibles")->setCurrentCell(0, 0);
    QTest::mouseClick(w->trafficDialog->findChild<QPushButton*>("BtRetireCible"), Qt::LeftButton);
    EXPECT_TRUE(a.app.ais.traffic.targets.empty());
    w->refresh();
    EXPECT_FALSE(w->trafficList->isVisible());
}

// Loading a two-point GPX route renames the waypoint box to show the leg and its rank; Next is
// enabled only before the last leg and Previous only after the first, and no message is shown.
TEST_F(Window, ARouteFromTheMenuAndItsLegInTheWaypointBox) {
    const std::string gpx = dirs.folders.documentsDir + "/tour.gpx";
    writeText(gpx, "<gpx><rte><rtept lat=\"49.675\" lon=\"-1.8333\"><name>Nord</name></rtept>"
                   "<rtept lat=\"49.68\" lon=\"-1.8233\"><name>Goury</name></rtept></rte></gpx>");
    auto* box = find<QGroupBox>("GroupBox5");
    EXPECT_EQ(box->title(), "Waypoint (opt)  - degrés et minutes décimales");
    EXPECT_FALSE(action("MenuNextWaypoint")->isEnabled());
    a.prompts.openPath = gpx;
    action("MenuLoadRoute")->trigger();
    EXPECT_EQ(box->title(), "Route : position → Nord, 1/2");
    EXPECT_EQ(text("EdNwpt"), "Nord");
    EXPECT_TRUE(action("MenuNextWaypoint")->isEnabled());
    EXPECT_FALSE(action("MenuPreviousWaypoint")->isEnabled());
    action("MenuNextWaypoint")->trigger();
    EXPECT_EQ(box->title(), "Route : Nord → Goury, 2/2");
    EXPECT_EQ(text("EdNwpt"), "Goury");
    EXPECT_FALSE(action("MenuNextWaypoint")->isEnabled());
    action("MenuPreviousWaypoint")->trigger();
    EXPECT_EQ(text("EdNwpt"), "Nord");
    EXPECT_TRUE(a.prompts.messages.empty());
}

// "Pannes": a fault chosen in the dialog acts at once on what is sent (the
// monitor shows RMC without fix), the status line says it in red and the
// GPS read-outs are marked; "Tout réparer" takes it all away.
TEST_F(Window, FaultsDialogActsAtOnceAndIsShown) {
    click("BtCalC");
    seconds(3);
    action("MenuPannes")->trigger();
    ASSERT_TRUE(w->faultsDialog->isVisible());
    auto* gps = w->faultsDialog->findChild<QComboBox*>("CbPanneGPS");
    ASSERT_NE(gps, nullptr);
    // GPS loss and a compass drift at the dialog's default value (expected as 2 below) are chosen,
    // with every checksum made wrong by the 100 % line setting; Appliquer must set all three at
    // once.
    gps->setCurrentIndex(gps->findText("Perte"));
    auto* compass = w->faultsDialog->findChild<QComboBox*>("CbPanneCOMPAS");
    compass->setCurrentIndex(compass->findText("Dérive (par minute)"));
    auto* sums = w->faultsDialog->findChild<QDoubleSpinBox*>("EdLigneSommes");
    sums->setValue(100);
    QTest::mouseClick(w->faultsDialog->findChild<QPushButton*>("BtPannesAppliquer"), Qt::LeftButton);
    EXPECT_EQ(a.app.sim.faults.fault(Instrument::Gnss).kind, FaultKind::Lost);
    EXPECT_EQ(a.app.sim.faults.fault(Instrument::Compass).value, 2);
    EXPECT_EQ(a.app.nmea.line.rates().badChecksum, 100);
    const auto sentBefore = a.app.nmea.MemoNMEA.appended;
    seconds(4);
    bool noFix = false;
    const auto& lines = a.app.nmea.MemoNMEA.lines;
    // Starting at the size minus the count appended since sentBefore visits only the lines sent
    // during the four seconds: each must carry a wrong checksum, and at least one RMC must show
    // status V with empty fields.
    for (std::size_t i = lines.size() - std::size_t(a.app.nmea.MemoNMEA.appended - sentBefore); i < lines.size(); ++i) {
        noFix |= lines[i].find("RMC,") != std::string::npos && lines[i].find(",V,,,,,,,") != std::string::npos;
        if (lines[i][0] == '$') EXPECT_NE(lines[i].substr(lines[i].size() - 2), ChecksumText(lines[i])) << lines[i];
    }
    EXPECT_TRUE(noFix) << "the monitor shows RMC without fix, as sent";
    auto* status = find<QLabel>("LabPannes");
    EXPECT_TRUE(status->isVisible());
    // The status line names each failing part, and its tooltip details each fault, the compass
    // drift given in degrees.
    EXPECT_EQ(status->text(), "PANNES : GPS, Compas, ligne");
    EXPECT_TRUE(status->toolTip().startsWith("PANNES : GPS : perte du point ; Compas : dérive de 2°"))
        << status->toolTip().toStdString();
    EXPECT_TRUE(status->toolTip().contains("sommes fausses 100 %"));
    // Only the GPS read-outs are marked; the wind angle stays clear.
    EXPECT_TRUE(find<QLineEdit>("EdSOG")->property("panne").toBool());
    EXPECT_EQ(find<QLineEdit>("EdSOG")->toolTip(), "GPS : perte du point");
    EXPECT_FALSE(find<QLineEdit>("EdAWA")->property("panne").toBool());
    // Screenshots are saved only when VELTRIM_SHOTS names a folder; the static counter gives each
    // saved pair its own file name.
    static int shot = 0;
    if (const char* dir = std::getenv("VELTRIM_SHOTS")) {
        w->grab().save(QString(dir) + QString("/pannes-%1.png").arg(shot));
        w->faultsDialog->grab().save(QString(dir) + QString("/pannes-dialog-%1.png").arg(shot++));
    }

    // Tout réparer clears the instrument faults and the line faults, hides the status line,
    // removes the marks and puts the GPS choice back to "Aucune".
    QTest::mouseClick(w->faultsDialog->findChild<QPushButton*>("BtPannesReparer"), Qt::LeftButton);
    w->refresh();
    EXPECT_FALSE(a.app.sim.faults.any());
    EXPECT_FALSE(a.app.nmea.line.any());
    EXPECT_FALSE(status->isVisible());
    EXPECT_FALSE(find<QLineEdit>("EdSOG")->property("panne").toBool());
    EXPECT_EQ(gps->currentText(), "Aucune");
}
