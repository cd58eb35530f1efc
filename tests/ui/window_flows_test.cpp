// The window as a French sailor goes through it: the network dialog before
// the first run, the traffic measured from the boat's set position, entries
// typed while the run goes, the serial port chosen and lost, the dialogs
// closed with Escape, quitting and coming back to the same configuration.
#include "window_fixture.hpp"
#include "qt_test_support.hpp"
#include "config/settings.hpp"
#include "engine/version.hpp"
#include "ui/main_window.hpp"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace veltrim;

namespace {

struct Flows : WindowFixture {
    void typeInto(QWidget* in, const char* name, const QString& t) {
        auto* e = find<QLineEdit>(name, in);
        ASSERT_NE(e, nullptr);
        e->setText(t);
    }
};

} // namespace

// Before any SIMULER the WIFI switch and its parameters open the dialog;
// its port is taken when the server is launched.
TEST_F(Flows, TheNetworkDialogOpensBeforeTheFirstRun) {
    ASSERT_EQ(a.app.sim.phase, RunPhase::NotStarted);
    click("SwWIFI");
    ASSERT_TRUE(find<QPushButton>("BtParamWIFI")->isEnabled());
    click("BtParamWIFI");
    ASSERT_TRUE(w->wifiDialog->isVisible());
    const quint16 port = freePort();
    typeInto(w->wifiDialog, "EdPort", QString::number(port));
    EXPECT_FALSE(a.app.network.listening()) << "nothing starts before LANCER LE SERVEUR";
    click("BtLanceServeur", w->wifiDialog);
    EXPECT_TRUE(a.app.network.listening());
    EXPECT_EQ(find<QLineEdit>("EdStatus", w->wifiDialog)->text(), "SERVEUR TCP lancé");
}

// Before the first run the list measures from the position the entries
// set (51°04.14' N 001°23.08' E); a target without type or rate of turn
// is taken with 0 for each.
TEST_F(Flows, TrafficBeforeTheRunIsMeasuredFromTheSetPosition) {
    action("MenuTrafic")->trigger();
    QDialog* d = w->trafficDialog;
    ASSERT_TRUE(d->isVisible());
    typeInto(d, "EdMMSI", "227006760");
    typeInto(d, "EdNomCible", "CARGO");
    typeInto(d, "EdLatCible", "51 06.14 N"); // two minutes of latitude north: 2 NM
    typeInto(d, "EdLongCible", "001 23.08 E");
    typeInto(d, "EdRouteCible", "180");
    typeInto(d, "EdVitesseCible", "12");
    click("BtAjoutCible", d);
    ASSERT_EQ(a.app.ais.traffic.targets.size(), 1u) << find<QLabel>("LabErreurTrafic", d)->text().toStdString();
    EXPECT_EQ(a.app.ais.traffic.targets[0].shipType, 0);
    EXPECT_FLOAT_EQ(a.app.ais.traffic.targets[0].rateOfTurn, 0);
    w->refresh();
    ASSERT_TRUE(w->trafficList->isVisible());
    EXPECT_EQ(w->trafficList->item(0, 1)->text(), "2.00");
    EXPECT_EQ(w->trafficList->item(0, 2)->text(), "000");
    EXPECT_EQ(w->trafficList->item(0, 3)->text(), "0.00");
    EXPECT_EQ(w->trafficList->item(0, 4)->text(), "10.0 min"); // 2 NM at 12 kn
    const QString headers[] = {"Nom", "Distance (MN)", "Relèvement", "CPA (MN)", "TCPA"};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(w->trafficList->horizontalHeaderItem(c)->text(), headers[c]);
    // A position typed in the entries moves the measure with it.
    QLineEdit* latMin = find<QLineEdit>("EdLATMin");
    latMin->setText("5,14");
    emit latMin->textEdited("5,14");
    w->refresh();
    EXPECT_EQ(w->trafficList->item(0, 1)->text(), "1.00");
}

// While the run goes, an entry being typed in keeps what the hand wrote;
// Entrée gives it to the run as SIMULER would, and the entry follows the
// boat again in the run's own format.
TEST_F(Flows, WhatIsTypedWhileTheRunGoesIsKeptThenTaken) {
    for (CheckBox* c : {&a.app.sim.param.ChkB_HDG, &a.app.sim.param.ChkB_TWS, &a.app.sim.param.ChkB_TWD})
        c->setChecked(false); // steady wind and heading: only what is typed changes them
    click("BtCalC");
    seconds(2);
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    auto type = [&](const char* name, const char* typed) {
        QLineEdit* e = find<QLineEdit>(name);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, typed);
        seconds(3); // three seconds of ticks rewrite the read-outs
        EXPECT_EQ(e->text(), typed) << name << " overwritten while typed in";
        QTest::keyClick(e, Qt::Key_Return);
        w->refresh();
        return e;
    };
    QLineEdit* hdg = type("EdHDG", "200");
    EXPECT_NEAR(a.app.sim.st.headingTrue, 200, 0.01);
    EXPECT_EQ(a.app.sim.phase, RunPhase::Running);
    seconds(2);
    EXPECT_EQ(hdg->text(), "200.0");

    type("EdTWS", "15");
    EXPECT_FLOAT_EQ(a.app.sim.st.trueWindSpeedSet, 15);
    type("EdTWD", "270");
    EXPECT_FLOAT_EQ(a.app.sim.st.trueWindDirectionSet, 270);
    EXPECT_FLOAT_EQ(a.app.sim.st.trueWindSpeedSet, 15) << "the speed typed before stays";
    seconds(2);
    EXPECT_EQ(text("EdTWD"), "270.0");

    type("EdLATDeg", "50");
    EXPECT_NEAR(a.app.sim.st.currentPosition.lat, 50, 0.1);
    EXPECT_GT(a.app.sim.st.currentPosition.lat, 50);
    // A text that is no number is not given to the run: the entry follows the boat again.
    type("EdHDG", "cap?");
    EXPECT_NEAR(a.app.sim.st.headingTrue, 200, 0.01);
    seconds(2);
    EXPECT_EQ(hdg->text(), "200.0");
}

// Escape closes every dialog, whether the keyboard went to the dialog or,
// without a window manager to give it, stayed with the main window.
TEST_F(Flows, EscapeClosesEveryDialog) {
    QDialog* dialogs[] = {w->paramDialog, w->nmeaDialog, w->wifiDialog, w->trafficDialog, w->about};
    for (QDialog* d : dialogs) {
        d->show();
        ASSERT_TRUE(d->isVisible()) << d->objectName().toStdString();
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible()) << d->objectName().toStdString();
    }
    w->trafficDialog->show();
    w->wifiDialog->show();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->wifiDialog->isVisible()) << "the dialog shown last closes first";
    EXPECT_TRUE(w->trafficDialog->isVisible());
    QTest::keyClick(find<QLineEdit>("EdHDG"), Qt::Key_Escape);
    EXPECT_FALSE(w->trafficDialog->isVisible());
    EXPECT_TRUE(w->isVisible());
}

// The monitor keeps its last lines and scrolls sideways for a long one.
TEST_F(Flows, TheMonitorIsBoundedAndScrollsSideways) {
    auto* monitor = find<QPlainTextEdit>("MemoNMEA");
    EXPECT_NE(monitor->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    for (int i = 0; i < 2700; ++i) a.app.nmea.MemoNMEA.append("$GPXXX," + std::to_string(i) + "*00");
    a.app.nmea.MemoNMEA.append("$GPGSV,3,1,12," + std::string(150, '9') + "*00");
    w->refresh();
    EXPECT_EQ(monitor->document()->blockCount(), int(MonitorModel::kMaxLines));
    EXPECT_EQ(monitor->toPlainText().split('\n').front(), "$GPXXX,701*00");
    EXPECT_GT(monitor->horizontalScrollBar()->maximum(), 0) << "the long line can be scrolled to";
}

// Two configurations opened in turn: the caption names the last one only.
TEST_F(Flows, TheCaptionNamesOneConfiguration) {
    for (const char* name : {"aller.ini", "retour.ini"}) {
        const std::string file = dirs.folders.documentsDir + "/" + name;
        writeText(file, "[NavDATA]\niHDG=5\n");
        a.prompts.openPath = file;
        action("MenuOpenCFG")->trigger();
    }
    w->refresh();
    const QString caption = w->windowTitle();
    EXPECT_EQ(caption.count("Configuration :"), 1) << caption.toStdString();
    EXPECT_TRUE(caption.endsWith("Configuration : retour.ini")) << caption.toStdString();
    EXPECT_TRUE(caption.contains(QString("Version : ") + kVersion));
    EXPECT_EQ(text("EdHDG"), "005.0");
    EXPECT_EQ(text("EdCAP"), "005");
}

// "Oui" to the save question: the dialog opens in the documents, not in the
// hidden settings folder; the file saved under its own name is opened again
// at the next start and named in the caption; the next dialog opens beside it.
TEST(FlowsAcrossStarts, ASessionSavedUnderItsOwnNameComesBack) {
    TestFolders dirs;
    const std::string saved = dirs.folders.documentsDir + "/croisiere.ini";
    {
        AppInstance a{dirs.folders};
        a.app.Create();
        a.app.openLastConfiguration();
        MainWindow w(a.app, a.app.serialPanel, a.app.networkPanel, a.prompts);
        w.show();
        a.app.setHeading(123);
        a.prompts.answer = "O";
        a.prompts.savePath = saved;
        w.close(); // the close box asks as "Quitter" does
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(a.prompts.askedFolder, dirs.folders.documentsDir);
        ASSERT_TRUE(std::filesystem::exists(saved));
    }
    AppInstance b{dirs.folders};
    b.app.Create();
    b.app.openLastConfiguration();
    EXPECT_TRUE(b.prompts.messages.empty()) << b.prompts.messages.front();
    EXPECT_EQ(b.app.sim.win.EdHDG.text, "123.0");
    EXPECT_TRUE(QString::fromStdString(b.app.sim.win.caption).endsWith("Configuration : croisiere.ini"));
    b.prompts.savePath.clear();
    b.app.config.saveConfiguration();
    EXPECT_EQ(b.prompts.askedFolder, dirs.folders.documentsDir);
    // The file gone, the start says so and keeps the settings' values.
    std::filesystem::remove(saved);
    AppInstance c{dirs.folders};
    c.app.Create();
    c.app.openLastConfiguration();
    ASSERT_EQ(c.prompts.messages.size(), 1u);
    EXPECT_NE(c.prompts.messages[0].find(saved), std::string::npos) << c.prompts.messages[0];
    EXPECT_EQ(c.app.sim.win.EdHDG.text, "318");
}

// Without a documents folder the dialogs open in home, never in the hidden
// settings folder.
TEST(FlowsAcrossStarts, DialogsOpenInHomeWithoutDocuments) {
    TestFolders dirs;
    std::filesystem::remove_all(dirs.folders.documentsDir);
    AppInstance a{dirs.folders};
    a.app.Create();
    a.app.config.openConfiguration();
    EXPECT_EQ(a.prompts.askedFolder, UserFolder(""));
    a.app.chooseRouteFile();
    EXPECT_EQ(a.prompts.askedFolder, UserFolder(""));
    EXPECT_EQ(a.prompts.askedFolder.find(dirs.folders.localAppDataDir), std::string::npos);
}

// A pty typed in the COM list, as a user does with a virtual port: opened
// under a free number, its status on screen; sentences go out; a reader that
// stops is said once in the monitor, not after every sentence.
TEST_F(Flows, APortTypedInTheListOpensAndAStallIsSaidOnce) {
    QTemporaryDir ptys;
    const QString ours = ptys.filePath("gps"), peer = ptys.filePath("traceur");
    QProcess socat;
    socat.start("socat", {"-d", "-d", "pty,raw,echo=0,link=" + ours, "pty,raw,echo=0,link=" + peer});
    ASSERT_TRUE(socat.waitForStarted(5000)) << "socat is needed for the serial tests";
    ASSERT_TRUE(waitFor([&] { return QFile::exists(ours) && QFile::exists(peer); }));
    const int peerFd = ::open(peer.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(peerFd, 0);

    auto* com = find<QComboBox>("CBCom");
    ASSERT_TRUE(com->isEditable());
    com->lineEdit()->setText(ours);
    QTest::keyClick(com->lineEdit(), Qt::Key_Return);
    w->refresh();
    ASSERT_TRUE(a.app.serial.isOpen()) << (a.prompts.messages.empty() ? "" : a.prompts.messages.back());
    QLineEdit* status = find<QLineEdit>("EdMouch");
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->text().endsWith("(" + ours + ") ouvert à 4800 bds")) << status->text().toStdString();
    EXPECT_TRUE(com->currentText().endsWith("(" + ours + ")")) << com->currentText().toStdString();
    click("SwActivNMEA_com");
    ASSERT_TRUE(a.app.serialPanel.SwActivNMEA_comOn);

    click("BtCalC");
    seconds(1);
    std::string got;
    EXPECT_TRUE(waitFor([&] {
        char buf[4096];
        for (ssize_t n; (n = ::read(peerFd, buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
        return got.find("$SDDPT") != std::string::npos;
    }));
    // The plotter stops reading: the ptys and socat fill, then our queue;
    // then some more seconds of refused sentences.
    for (int s = 0; s < 900 && a.app.nmea.serialRefused < 50; ++s) {
        seconds(1);
        QCoreApplication::processEvents();
    }
    for (int s = 0; s < 10; ++s) {
        seconds(1);
        QCoreApplication::processEvents();
    }
    const QStringList lines = find<QPlainTextEdit>("MemoNMEA")->toPlainText().split('\n');
    EXPECT_EQ(lines.count(QString::fromUtf8(kIncompleteWriteLine)), 1);
    EXPECT_GE(a.app.nmea.serialRefused, 50u);
    EXPECT_TRUE(status->text().startsWith("NON OK : ")) << status->text().toStdString();
    ::close(peerFd);
    socat.terminate();
    socat.waitForFinished(5000);
}
