// A machine without a graphical display gets the simulator without its
// window, serving TCP, instead of Qt's abort.
#include "app/command_line.hpp"
#include "app/display.hpp"
#include "qt_test_support.hpp"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace veltrim;

TEST(Display, FoundOnlyWhereAServerListens) {
    const std::set<std::string> sockets = {"/tmp/.X11-unix/X0", "/run/user/1000/wayland-0"};
    auto exists = [&](const std::string& p) { return sockets.count(p) > 0; };
    struct Case {
        DisplayEnvironment env;
        bool available;
    } cases[] = {
        {{"", "", "", ""}, false},                           // nothing at all: a server, a bare ssh session
        {{"", "", ":0", ""}, true},                          // the local X server
        {{"", "", ":0.0", ""}, true},
        {{"", "", "unix:0", ""}, true},
        {{"", "", ":1", ""}, false},                         // a display whose server is gone
        {{"", "", "localhost:10.0", ""}, true},              // ssh -X: Qt reaches it
        {{"", "", "garbage", ""}, false},
        {{"", "wayland-0", "", "/run/user/1000"}, true},
        {{"", "wayland-1", "", "/run/user/1000"}, false},
        {{"", "wayland-1", ":0", "/run/user/1000"}, true},   // Xwayland still there
        {{"offscreen", "", "", ""}, true},                   // the user chose a platform
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayAvailable(c.env, exists), c.available)
            << "DISPLAY=" << c.env.display << " WAYLAND_DISPLAY=" << c.env.waylandDisplay;
}

TEST(Display, ServesThePortOfTheSettings) {
    QTemporaryDir dir;
    const std::string appData = dir.filePath("appdata").toStdString();
    EXPECT_EQ(FallbackTcpPort(appData), 10110); // no settings file
    std::filesystem::create_directories(appData + "/VeltrimNMEA");
    for (auto [text, port] : {std::pair{"[WIFI]\r\niPort=2947\r\n", 2947}, {"[WIFI]\r\niPort=abc\r\n", 10110},
                              {"[WIFI]\r\niPort=70000\r\n", 10110}, {"[NMEA]\r\niGGA=1\r\n", 10110}}) {
        std::ofstream(appData + "/VeltrimNMEA/VeltrimNMEA.ini", std::ios::binary) << text;
        EXPECT_EQ(FallbackTcpPort(appData), port) << text;
    }
}

// The program itself, started with no display at all: it says so in both
// languages, tells how to connect and stop, and serves sentences in real time.
TEST(Display, WithoutADisplayTheProgramServesTcp) {
    QTemporaryDir dir;
    const quint16 port = freePort();
    const QString appData = dir.filePath("appdata");
    std::filesystem::create_directories(appData.toStdString() + "/VeltrimNMEA");
    std::ofstream(appData.toStdString() + "/VeltrimNMEA/VeltrimNMEA.ini", std::ios::binary)
        << "[WIFI]\r\niAdIP=127.0.0.1\r\niPort=" << port << "\r\n";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
    env.insert("LOCALAPPDATA", appData);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(VELTRIM_BINARY, {});
    ASSERT_TRUE(p.waitForStarted());
    QTcpSocket client;
    std::string got;
    const bool served = waitFor(
        [&] {
            if (client.state() == QAbstractSocket::UnconnectedState) client.connectToHost(QHostAddress::LocalHost, port);
            got += client.readAll().toStdString();
            return got.find("\r\n$") != std::string::npos;
        },
        15000);
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(10000));
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_TRUE(served) << err;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), kExitTerminate) << err; // stopped by SIGTERM, cleanly
    for (const std::string& said : {std::string("pas d'affichage graphique"), std::string("no graphical display"),
                                    "tcp://127.0.0.1:" + std::to_string(port), std::string("Ctrl+C")})
        EXPECT_NE(err.find(said), std::string::npos) << said << " in\n" << err;
    EXPECT_EQ(err.find("could not load the Qt platform plugin"), std::string::npos) << err;
}
