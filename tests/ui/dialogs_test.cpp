// The dialogs as a user meets them: a warning that keeps the dialog open, an
// address that can be typed, this machine's own addresses, French messages.
#include "app_fixture.hpp"
#include "ui/host_addresses.hpp"
#include "ui/main_window.hpp"
#include "ui/qt_prompts.hpp"

#include <QAction>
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
