// The serial link against real ttys: socat makes a pair of ptys, the link
// writes to one end and the test reads the other. The transmission panel
// drives it as in the program.
#include "links/serial_link.hpp"
#include "qt_test_support.hpp"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace veltrim;

namespace {

struct PtyPair {
    QTemporaryDir dir;
    QProcess socat;
    std::string ours, peer;
    int peerFd = -1;

    PtyPair() {
        ours = dir.filePath("com1").toStdString();
        peer = dir.filePath("peer").toStdString();
    }
    ~PtyPair() { stop(); }
    bool start() {
        socat.start("socat", {"-d", "-d", QString::fromStdString("pty,raw,echo=0,link=" + ours),
                              QString::fromStdString("pty,raw,echo=0,link=" + peer)});
        if (!socat.waitForStarted(5000)) return false;
        if (!waitFor([&] { return access(ours.c_str(), F_OK) == 0 && access(peer.c_str(), F_OK) == 0; }))
            return false;
        peerFd = ::open(peer.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        return peerFd >= 0;
    }
    void stop() {
        if (peerFd >= 0) ::close(peerFd);
        peerFd = -1;
        if (socat.state() != QProcess::NotRunning) {
            socat.terminate(); // lets socat remove its links
            if (!socat.waitForFinished(5000)) {
                socat.kill();
                socat.waitForFinished(5000);
            }
        }
    }
    // Everything the peer end has received so far.
    std::string received;
    const std::string& read() {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(peerFd, buf, sizeof buf)) > 0) received.append(buf, std::size_t(n));
        return received;
    }
};

struct Serial : ::testing::Test {
    TextField edMouch;
    ScriptedPrompts prompts;
    SerialLink link{prompts};
    SerialPanel panel{link, edMouch, prompts};
    PtyPair pty;
    Serial() { link.whenLost([this] { panel.portLost(); }); }
    void SetUp() override {
        ASSERT_TRUE(pty.start()) << "socat is needed for the serial tests";
        link.comMap[1] = pty.ours;
    }
};

} // namespace

TEST_F(Serial, SelectingTheMappedComSendsEverySentence) {
    EXPECT_EQ(panel.comLabel(0), "COM1 (" + pty.ours + ")");
    EXPECT_FALSE(panel.SwActivNMEA_com.enabled);
    panel.CBbauds = 5; // 4800
    panel.selectCom(0);
    EXPECT_TRUE(link.isOpen());
    EXPECT_TRUE(link.serialEmissionOn());
    EXPECT_EQ(link.charactersPerSecond(), 480);
    EXPECT_EQ(edMouch.text, "COM1 (" + pty.ours + ") ouvert à 4800 bds");
    EXPECT_TRUE(panel.SwActivNMEA_com.enabled);
    EXPECT_TRUE(prompts.messages.empty());
    // The tty runs at 4800 baud, 8 data bits, no parity, one stop bit.
    int fd = ::open(pty.ours.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    ::close(fd);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B4800));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), tcflag_t(0));

    const std::vector<std::string> sentences = {"$SDDPT,12.34,0.30*60", "$HCHDT,123.46,T,*37",
                                                "$GPGSA,A,3,13,15,20,21,28,30,,,,,,,04.0,03.1,02.4*0C"};
    std::string want;
    for (const auto& s : sentences) {
        EXPECT_TRUE(link.WriteComText("\r\n" + s));
        want += "\r\n" + s;
    }
    EXPECT_TRUE(waitFor([&] { return pty.read().size() >= want.size(); }));
    EXPECT_EQ(pty.received, want);
}

TEST_F(Serial, WhatThePortReceivesGoesToTheReceiver) {
    std::string got;
    link.onReceived = [&](std::string_view b) { got += b; };
    panel.selectCom(0);
    ASSERT_TRUE(link.isOpen());
    const std::string apb = "$ECAPB,A,A,0.00,L,N,V,V,231.5,T,DOVER,232.8,T,229.4,T*22\r\n";
    ASSERT_EQ(::write(pty.peerFd, apb.data(), apb.size()), ssize_t(apb.size()));
    EXPECT_TRUE(waitFor([&] { return got.size() >= apb.size(); }));
    EXPECT_EQ(got, apb);
    // Sending still works on the same port.
    EXPECT_TRUE(link.WriteComText("\r\n$SDDPT,12.34,0.30*60"));
    EXPECT_TRUE(waitFor([&] { return pty.read().find("$SDDPT,12.34,0.30*60") != std::string::npos; }));
}

TEST_F(Serial, MissingDeviceAndReset) {
    link.comMap[2] = "/dev/veltrim-no-such-tty";
    panel.selectCom(1);
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(link.serialEmissionOn());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0], "Ce COM n'est pas disponible : /dev/veltrim-no-such-tty : périphérique introuvable.");
    EXPECT_FALSE(link.WriteComText("\r\n$X*00"));
    // "RAZ" with no port ever opened: the failed COM2 is not what it closes,
    // and nothing more is said.
    panel.reset();
    EXPECT_EQ(prompts.messages.size(), 1u);

    bool cleared = false;
    panel.clearMonitor = [&] { cleared = true; };
    panel.selectCom(0);
    ASSERT_TRUE(link.isOpen());
    panel.reset();
    EXPECT_TRUE(cleared);
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(link.serialEmissionOn());
    EXPECT_EQ(panel.CBCom, -1);
    EXPECT_FALSE(panel.SwActivNMEA_com.enabled);
    EXPECT_FALSE(link.WriteComText("\r\n$X*00"));
    EXPECT_EQ(prompts.messages.size(), 1u);
}

// "RAZ" after a failed open of the port last opened: the handle was never valid.
TEST_F(Serial, ResetAfterAFailedOpenOfTheSamePort) {
    panel.selectCom(0);
    ASSERT_TRUE(link.isOpen());
    pty.stop(); // the device goes before the next choice of the same port
    ASSERT_TRUE(waitFor([&] { return access(pty.ours.c_str(), F_OK) != 0; }));
    const std::size_t before = prompts.messages.size();
    panel.selectCom(0);
    EXPECT_FALSE(link.isOpen());
    ASSERT_GT(prompts.messages.size(), before);
    panel.reset();
    EXPECT_EQ(prompts.messages.back(), "Handle invalide en fermeture ");
}

TEST_F(Serial, APortHeldByAnotherProgramGivesOneFrenchMessage) {
    TextField otherStatus;
    ScriptedPrompts otherPrompts;
    SerialLink other{otherPrompts};
    other.comMap[1] = pty.ours;
    ASSERT_TRUE(other.open(1, 4800));
    panel.selectCom(0);
    EXPECT_FALSE(link.isOpen());
    ASSERT_EQ(prompts.messages.size(), 1u); // not a second box with Qt's words
    EXPECT_EQ(prompts.messages[0], "Ce COM n'est pas disponible : " + pty.ours + " : port occupé par un autre programme.");
}

TEST(SerialList, ADevicePluggedInLaterShiftsNoNumber) {
    ScriptedPrompts prompts;
    SerialLink link{prompts};
    std::vector<std::string> system = {"/dev/ttyS0", "/dev/ttyS1"};
    link.listDevices = [&] { return system; };
    link.comMap[2] = "/tmp/pty-a"; // the settings' COM2=
    EXPECT_EQ(link.comLabel(1), "COM1 (/dev/ttyS0)");
    EXPECT_EQ(link.comLabel(2), "COM2 (/tmp/pty-a)");
    EXPECT_EQ(link.comLabel(3), "COM3 (/dev/ttyS1)");
    EXPECT_EQ(link.comLabel(4), "COM4");
    // A USB adapter comes (the system lists it first): until the list is
    // looked at again nothing changes, and then it takes a free number.
    system = {"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyS1"};
    EXPECT_EQ(link.devicePath(1), "/dev/ttyS0");
    link.refreshDevices();
    EXPECT_EQ(link.devicePath(1), "/dev/ttyS0");
    EXPECT_EQ(link.devicePath(3), "/dev/ttyS1");
    EXPECT_EQ(link.devicePath(4), "/dev/ttyUSB0");
    // ttyS0 leaves: its number is free for the next newcomer, the others stay.
    system = {"/dev/ttyUSB0", "/dev/ttyS1", "/dev/ttyACM0"};
    link.refreshDevices();
    EXPECT_EQ(link.devicePath(1), "/dev/ttyACM0");
    EXPECT_EQ(link.devicePath(3), "/dev/ttyS1");
    EXPECT_EQ(link.devicePath(4), "/dev/ttyUSB0");
}

TEST_F(Serial, SocatDiesMidRunThenThePortIsChosenAgain) {
    panel.selectCom(0);
    ASSERT_TRUE(link.isOpen());
    int written = 0;
    for (int i = 0; i < 20; ++i) {
        written += link.WriteComText("\r\n$GPXXX," + std::to_string(i) + "*00");
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(written, 20);
    pty.stop();
    // Writing on goes wrong once, tells the user once, and never crashes.
    for (int i = 0; i < 200 && link.isOpen(); ++i) {
        link.WriteComText("\r\n$GPXXX,lost*00");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    for (int i = 0; i < 50; ++i) {
        link.WriteComText("\r\n$GPXXX,lost*00");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(link.serialEmissionOn());
    EXPECT_EQ(edMouch.text.rfind("COM perdu", 0), 0u) << edMouch.text;
    EXPECT_FALSE(panel.SwActivNMEA_com.enabled);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("Erreur sur la liaison série : " + pty.ours + " : "), std::string::npos)
        << prompts.messages[0];
    // A new socat, the port chosen again: sentences flow again.
    PtyPair again;
    again.ours = pty.ours;
    again.peer = pty.peer + "2";
    ASSERT_TRUE(again.start());
    link.comMap[1] = again.ours;
    panel.selectCom(0);
    ASSERT_TRUE(link.isOpen());
    EXPECT_EQ(edMouch.text, "COM1 (" + again.ours + ") ouvert à 4800 bds");
    EXPECT_TRUE(link.WriteComText("\r\n$GPXXX,back*00"));
    EXPECT_TRUE(waitFor([&] { return again.read().find("$GPXXX,back*00") != std::string::npos; }));
}

TEST_F(Serial, AFullQueueRefusesTheSentenceInsteadOfWaiting) {
    panel.CBbauds = 0; // 150 baud
    panel.selectCom(0);
    ASSERT_TRUE(link.isOpen());
    // Nobody reads the peer end: the tty fills up, then our short queue.
    int refused = 0;
    for (int i = 0; i < 5000 && refused == 0; ++i) {
        refused += !link.WriteComText("\r\n$GPXXX,long sentence to fill the queue of the port " +
                                      std::to_string(i) + "*00");
        QCoreApplication::processEvents();
    }
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(link.isOpen()); // a slow port is not a dead one
}

// What the list offers: by-id names in place of the ttyUSB/ttyACM they
// point to, the other adapters in number order, the ttyS nodes that have a
// UART behind them; a by-id link whose device left is not offered.
TEST(SerialDevices, TheListOffersWhatTheSystemHas) {
    QTemporaryDir dev;
    const std::string d = dev.path().toStdString();
    namespace fs = std::filesystem;
    for (const char* node : {"ttyUSB0", "ttyUSB2", "ttyUSB10", "ttyACM0", "ttyS0", "ttyS1", "ttyS12", "tty0", "ttyprintk"})
        std::ofstream(d + "/" + node);
    fs::create_directories(d + "/serial/by-id");
    fs::create_symlink("../../ttyUSB2", d + "/serial/by-id/usb-FTDI_FT232R-if00-port0");
    fs::create_symlink("../../ttyUSB7", d + "/serial/by-id/usb-gone-if00"); // unplugged
    const auto answers = [&](const std::string& path) { return path == d + "/ttyS1"; };
    const std::vector<std::string> want = {d + "/serial/by-id/usb-FTDI_FT232R-if00-port0", d + "/ttyUSB0",
                                           d + "/ttyUSB10", d + "/ttyACM0", d + "/ttyS1"};
    EXPECT_EQ(ListSerialDevices(d, answers), want);
    EXPECT_TRUE(ListSerialDevices(d + "/absent", answers).empty());
    // A pty has no UART to ask about, and a plain file is no tty.
    EXPECT_FALSE(UartAnswers(d + "/ttyS0"));
}

// A device typed by the user takes the first free COM number, keeps it when
// typed again, and is opened as any other.
TEST_F(Serial, ATypedDeviceIsOpenedUnderAFreeNumber) {
    link.listDevices = [] { return std::vector<std::string>{"/dev/ttyUSB0"}; };
    link.comMap.clear();
    link.refreshDevices();
    ASSERT_EQ(link.devicePath(1), "/dev/ttyUSB0");
    panel.selectDevice(pty.ours);
    EXPECT_EQ(panel.CBCom, 1); // COM2: COM1 is the adapter's
    EXPECT_EQ(link.comForDevice(pty.ours), 2);
    EXPECT_EQ(panel.comLabel(1), "COM2 (" + pty.ours + ")");
    ASSERT_TRUE(link.isOpen()) << (prompts.messages.empty() ? "" : prompts.messages[0]);
    EXPECT_EQ(edMouch.text, "COM2 (" + pty.ours + ") ouvert à 4800 bds");
    EXPECT_TRUE(link.WriteComText("\r\n$SDDPT,12.34,0.30*60"));
    EXPECT_TRUE(waitFor([&] { return pty.read().find("$SDDPT,12.34,0.30*60") != std::string::npos; }));
}
