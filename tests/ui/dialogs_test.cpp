// The dialogs as a user meets them: a warning that keeps the dialog open, an
// address that can be typed, this machine's own addresses, French messages.
#include "app_fixture.hpp"
#include "qt_test_support.hpp"
#include "ui/host_addresses.hpp"
#include "ui/main_window.hpp"
#include "ui/qt_prompts.hpp"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QTcpSocket>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QFileIconProvider>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace veltrim;

namespace {

struct Dialogs : ::testing::Test {
    TestFolders dirs;
    AppInstance a{dirs.folders};
    std::unique_ptr<MainWindow> w;

    void SetUp() override {
        a.app.Create();
        w = std::make_unique<MainWindow>(a.app, a.app.serialPanel, a.app.networkPanel, a.prompts);
        w->refreshTimer.stop();
        w->show();
    }
    void trigger(const char* name) {
        for (QAction* act : w->findChildren<QAction*>())
            if (act->objectName() == name) act->trigger();
    }
    template <typename T> T* in(QWidget* parent, const char* name) {
        T* t = parent->findChild<T*>(name);
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    void click(QWidget* parent, const char* name) {
        QTest::mouseClick(in<QAbstractButton>(parent, name), Qt::LeftButton);
        w->refresh();
    }
    void openWifiDialog() {
        a.app.sim.start();
        a.app.sim.pauseOrResume();
        click(w.get(), "SwWIFI");
        click(w.get(), "BtParamWIFI");
        ASSERT_TRUE(w->wifiDialog->isVisible());
    }
};

} // namespace

// A new polar asks for a category again: "Enregistrer" without one keeps the
// dialog open with its whole warning in view; the window names the polar
// that sails from the moment it is chosen.
TEST_F(Dialogs, ParametersStayOpenUntilACategoryIsChosen) {
    trigger("MenuParam");
    ParamDialog* d = w->paramDialog;
    ASSERT_TRUE(d->isVisible());
    a.prompts.openPath = dirs.folders.appDirectory + "/DefPolars/J122.pol";
    click(d, "SpeedBtModPol");
    EXPECT_EQ(in<QLabel>(w.get(), "StxNomPol")->text(), "J122");
    click(d, "BtOK_enregistrer");
    EXPECT_TRUE(d->isVisible());
    QLabel* warning = in<QLabel>(d, "LabWarningCat");
    ASSERT_TRUE(warning->isVisible());
    EXPECT_LE(warning->fontMetrics().horizontalAdvance(warning->text()), warning->contentsRect().width());
    EXPECT_TRUE(d->rect().contains(warning->geometry()));
    click(d, "RdCroiseur");
    click(d, "BtOK_enregistrer");
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(warning->isVisible());
    EXPECT_EQ(in<QLabel>(w.get(), "LabCateg")->text(), " Croiseur");
}

// In UDP mode "Modifier l'adresse IP" lets the address be typed, key after
// key, while the window refreshes; the confirmation shows its broadcast form.
TEST_F(Dialogs, TheUdpAddressCanBeTyped) {
    openWifiDialog();
    WifiDialog* d = w->wifiDialog;
    click(d, "RadioButtonUDP");
    click(d, "BtModAdIP");
    QLineEdit* address = in<QLineEdit>(d, "EdAdIP");
    EXPECT_FALSE(address->isReadOnly());
    address->setFocus();
    address->selectAll();
    for (QChar c : QString("127.1.2.3")) {
        QTest::keyClick(address, c.toLatin1());
        w->refresh();
    }
    EXPECT_EQ(address->text(), "127.1.2.3");
    EXPECT_FALSE(address->isReadOnly());
    click(d, "BtModAdIP");
    EXPECT_TRUE(address->isReadOnly());
    EXPECT_EQ(address->text(), "127.1.2.255");
}

TEST_F(Dialogs, TheNetworkDialogListsThisMachine) {
    openWifiDialog();
    WifiDialog* d = w->wifiDialog;
    const QStringList lines = in<QLabel>(d, "LabAdresses")->text().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.front().startsWith("127.0.0.1")) << lines.front().toStdString();
    // Nothing of another system, and the address offered is one of ours.
    for (QLabel* l : d->findChildren<QLabel*>()) {
        EXPECT_FALSE(l->text().contains("ipconfig", Qt::CaseInsensitive)) << l->text().toStdString();
        EXPECT_FALSE(l->text().contains("windows", Qt::CaseInsensitive)) << l->text().toStdString();
    }
    const QString offered = in<QLineEdit>(d, "EdAdIP")->text();
    bool ours = false;
    for (const HostAddress& h : MachineAddresses()) ours |= h.address == offered;
    EXPECT_TRUE(ours) << offered.toStdString();
}

// NMEA 2000 from the window: the network dialog starts the gateway in the
// form chosen on a TCP port; a client on 127.0.0.1 receives the PGNs, asks
// for the address claim and gets it; a PGN unchecked in the sentence dialog
// stops going out and the choice and the settings go into [N2K]; stopped,
// the server closes.
TEST_F(Dialogs, Nmea2000StartedFromTheNetworkDialog) {
    openWifiDialog();
    a.app.sim.pauseOrResume(); // sailing again
    WifiDialog* d = w->wifiDialog;
    in<QComboBox>(d, "CBN2KFormat")->setCurrentIndex(1);
    const quint16 port = freePort();
    QLineEdit* portEdit = in<QLineEdit>(d, "EdN2KPort");
    portEdit->setFocus();
    portEdit->selectAll();
    QTest::keyClicks(portEdit, QString::number(port));
    w->refresh();
    click(d, "BtN2KLance");
    const std::string status = in<QLineEdit>(d, "EdN2KStatus")->text().toStdString();
    EXPECT_NE(status.find("N2K ASCII : TCP " + std::to_string(port)), std::string::npos) << status;
    EXPECT_EQ(in<QPushButton>(d, "BtN2KLance")->text(), "ARRÊTER NMEA 2000");
    EXPECT_TRUE(in<QComboBox>(d, "CBN2KFormat")->isEnabled() == false) << "the form is fixed while it runs";

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    std::string text;
    // Sails a simulated second at a time until `line` comes (a part of one).
    auto receives = [&](const std::string& part) {
        return waitFor([&] {
            a.scheduler.advance(1000);
            QCoreApplication::processEvents();
            text += client.readAll().toStdString();
            const bool found = text.find(part) != std::string::npos;
            if (found) text.erase(0, text.find(part) + part.size());
            return found;
        }, 10000);
    };
    EXPECT_TRUE(receives(" 23FF2 1F801 ")) << "position rapid update, Actisense form";
    client.write("A000000.000 01236 0EA00 00EE00\r\n"); // to us (23) from 01: who are you?
    EXPECT_TRUE(receives(" 23016 0EE00 ")) << "the address claim, to 01";

    // Unchecked in the sentence dialog: no more position rapid update.
    QListWidget* pgns = w->nmeaDialog->pgnList();
    QListWidgetItem* rapid = nullptr;
    for (int i = 0; i < pgns->count(); ++i)
        if (pgns->item(i)->text().startsWith("129025 ")) rapid = pgns->item(i);
    ASSERT_NE(rapid, nullptr);
    rapid->setCheckState(Qt::Unchecked);
    // What was on its way is read first; then three simulated seconds.
    a.scheduler.advance(100);
    waitFor([&] { return client.bytesAvailable() == 0 && !client.waitForReadyRead(100); }, 2000);
    client.readAll();
    text.clear();
    for (int i = 0; i < 30; ++i) {
        a.scheduler.advance(100);
        QCoreApplication::processEvents();
        client.waitForReadyRead(50);
        text += client.readAll().toStdString();
    }
    EXPECT_NE(text.find(" 23FF2 1F112 "), std::string::npos) << "the heading still goes";
    EXPECT_EQ(text.find(" 1F801 "), std::string::npos) << "the position rapid update is quiet";
    const SetupFile saved = a.app.config.Current();
    ASSERT_TRUE(saved.nmea2000);
    EXPECT_EQ(saved.nmea2000->pgns, (std::map<std::uint32_t, bool>{{129025, false}}));
    EXPECT_EQ(saved.nmea2000->format, "n2kascii");
    EXPECT_EQ(saved.nmea2000->tcpPort, std::to_string(port));

    click(d, "BtN2KLance");
    EXPECT_EQ(in<QLineEdit>(d, "EdN2KStatus")->text(), "NMEA 2000 arrêté");
    EXPECT_TRUE(waitFor([&] {
        a.scheduler.advance(100);
        return client.state() == QAbstractSocket::UnconnectedState;
    })) << "the server let its client go";
}

TEST(HostAddresses, LoopbackFirstThenTheCardsInOrder) {
    const std::vector<HostAddress> found = {
        {"eth0", "192.168.1.5", false}, {"lo", "127.0.0.1", true}, {"wlan0", "10.0.0.2", false}};
    const QStringList lines = AddressLines(found);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("127.0.0.1   (lo"));
    EXPECT_TRUE(lines[1].startsWith("192.168.1.5   (eth0)"));
    EXPECT_TRUE(lines[2].startsWith("10.0.0.2   (wlan0)"));
    EXPECT_EQ(SuggestedAddress(found), "192.168.1.5");
    EXPECT_EQ(SuggestedAddress({{"lo", "127.0.0.1", true}}), "127.0.0.1");
    EXPECT_EQ(AddressLines({}), QStringList{"aucune interface réseau active"});
}

// Every message of the program reports a fault: the warning icon.
TEST(Prompts, MessagesCarryTheWarningIcon) {
    QtPrompts prompts;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        text = box->text();
        box->accept();
    });
    prompts.showMessage("Impossible de lancer le serveur TCP sur le port 10110 : ce port est déjà utilisé.");
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_TRUE(text.startsWith("Impossible de lancer"));
}

// Qt's standard dialogs speak French once its translations are loaded.
TEST(Prompts, StandardDialogsInFrench) {
    ASSERT_TRUE(InstallQtFrench(*qApp)) << "qt6-translations-l10n is not installed";
    QFileDialog d(nullptr, "Ouvrir", QDir::tempPath());
    d.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (QAbstractButton* b : d.findChildren<QDialogButtonBox*>().front()->buttons()) texts << b->text();
    for (QLabel* l : d.findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("Annuler")) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains("Cancel"));
    EXPECT_FALSE(texts.contains("Look in:"));
    // The type column names a folder in French.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"), "Dossier");
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::tempPath())), "Dossier");
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) QCoreApplication::removeTranslator(t);
}
