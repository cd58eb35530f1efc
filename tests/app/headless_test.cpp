// The program run without a window, as a person testing a plotter runs it.
#include "app/headless.hpp"
#include "nmea/nmea_text.hpp"
#include "qt_test_support.hpp"

#include <QProcess>
#include <QThread>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

using namespace veltrim;

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
};

ProgramRun runProgram(const QStringList& args, int timeoutMs = 60000) {
    QProcess p;
    p.start(VELTRIM_BINARY, args);
    ProgramRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        v.push_back(l);
    }
    return v;
}

std::vector<std::string> fields(const std::string& sentence) {
    std::vector<std::string> f;
    std::string body = sentence.substr(0, sentence.find('*'));
    std::size_t pos = 0;
    while (true) {
        auto c = body.find(',', pos);
        f.push_back(body.substr(pos, c == std::string::npos ? std::string::npos : c - pos));
        if (c == std::string::npos) break;
        pos = c + 1;
    }
    return f;
}

} // namespace

TEST(Headless, CommandLineErrors) {
    struct Case {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"--headless", "--bogus"}, "option inconnue"},
        {{"--headless", "--duration"}, "attend une valeur"},
        {{"--headless", "--duration", "abc"}, "durée invalide"},
        {{"--headless", "--speed", "-3"}, "vitesse invalide"},
        {{"--headless", "--start", "2026-13-01T00:00:00"}, "date de départ invalide"},
        {{"--headless", "--tcp", "70000"}, "port TCP invalide"},
        {{"--headless", "--udp", "bateau:10110"}, "destination UDP invalide"},
        {{"--headless", "--serial", "/dev/ttyS0:1234"}, "vitesse série invalide"},
        {{"--headless", "--nav", "--udp", "127.0.0.1:10110"}, "--nav attend une liaison"},
        {{"--verbose"}, "option inconnue"},
    };
    for (const auto& c : cases) {
        ProgramRun r = runProgram(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(" ").toStdString();
        EXPECT_NE(r.err.substr(0, r.err.find('\n')).find(c.says), std::string::npos) << r.err; // said first
        EXPECT_NE(r.err.find("Utilisation :"), std::string::npos) << r.err;                   // then the usage
    }
    // --help: the usage on standard output, every option, exit code 0.
    ProgramRun help = runProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.err.empty()) << help.err;
    for (const char* option : {"--headless", "--config", "--scenario", "--duration", "--speed", "--start", "--stdout",
                               "--record", "--tcp", "--udp", "--serial", "--nav", "--check-files", "Codes de sortie"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(runProgram({"--headless", "--tcp", "10110", "--help"}).exitCode, 0); // asked anywhere
}

TEST(Headless, BadScenarioStopsBeforeTheRun) {
    QTemporaryDir dir;
    const QString path = dir.filePath("course.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0 SIMULER\n0:30 VIRE\n");
    }
    ProgramRun r = runProgram({"--headless", "--speed", "max", "--stdout", "--scenario", path});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("course.txt, ligne 2 : commande « VIRE » inconnue"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()); // not one sentence

    r = runProgram({"--headless", "--speed", "max", "--scenario", dir.filePath("absent.txt")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("absent.txt"), std::string::npos) << r.err;
}

TEST(Headless, RuntimeFailures) {
    ProgramRun r = runProgram({"--headless", "--serial", "/dev/veltrim-no-such-tty", "--duration", "5"});
    EXPECT_EQ(r.exitCode, 1);
    // The device and the reason, not the window's hint about another system's device manager.
    EXPECT_NE(r.err.find("port série indisponible, /dev/veltrim-no-such-tty : périphérique introuvable"),
              std::string::npos)
        << r.err;

    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress::AnyIPv4, 0));
    r = runProgram({"--headless", "--tcp", QString::number(busy.serverPort()), "--duration", "5"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Impossible de lancer le serveur TCP"), std::string::npos) << r.err;
}

TEST(Headless, ADayAtFullSpeed) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("day.nmea").toStdString();
    ProgramRun r = runProgram({"--headless", "--speed", "max", "--duration", "86400", "--start",
                        "2026-06-01T10:00:00", "--record", QString::fromStdString(file)},
                       120000);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto all = lines(text);
    // 26 to 30 sentences every three seconds: GSV takes two or three as the sky turns.
    EXPECT_GT(all.size(), 750000u);
    EXPECT_LT(all.size(), 870000u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
    // RMC times and dates: one UTC instant every three seconds, from the start on.
    long long previous = -1;
    int rmc = 0;
    for (const auto& s : all) {
        ASSERT_EQ(s.substr(s.size() - 2), ChecksumText(s)) << s;
        if (s.substr(3, 3) != "RMC") continue;
        auto f = fields(s);
        int hh = std::stoi(f[1].substr(0, 2)), mm = std::stoi(f[1].substr(2, 2)), ss = std::stoi(f[1].substr(4, 2));
        int dd = std::stoi(f[9].substr(0, 2)), mo = std::stoi(f[9].substr(2, 2)), yy = std::stoi(f[9].substr(4, 2));
        long long t = (DaysFromCivil(2000 + yy, mo, dd) * 86400) + hh * 3600 + mm * 60 + ss;
        if (previous >= 0) {
            ASSERT_EQ(t - previous, 3) << s;
        } else {
            EXPECT_EQ(t, DaysFromCivil(2026, 6, 1) * 86400 + 10 * 3600 + 3) << s;
        }
        previous = t;
        ++rmc;
    }
    EXPECT_EQ(rmc, 28800);
}

TEST(Headless, StdoutUdpAndStopOnSignal) {
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
    QTemporaryDir dir;
    const QString record = dir.filePath("run.nmea");
    QProcess p;
    p.start(VELTRIM_BINARY, {"--headless", "--stdout", "--record", record, "--udp",
                             "127.0.0.1:" + QString::number(receiver.localPort())});
    ASSERT_TRUE(p.waitForStarted());
    std::string out;
    ASSERT_TRUE(waitFor([&] {
        out += p.readAllStandardOutput().toStdString();
        return std::count(out.begin(), out.end(), '\n') >= 9;
    }, 10000));
    std::vector<std::string> datagrams;
    EXPECT_TRUE(waitFor([&] {
        while (receiver.hasPendingDatagrams()) {
            QByteArray d(int(receiver.pendingDatagramSize()), 0);
            receiver.readDatagram(d.data(), d.size());
            datagrams.push_back(d.toStdString());
        }
        return datagrams.size() >= 9;
    }));
    p.terminate(); // SIGTERM: stop cleanly
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    out += p.readAllStandardOutput().toStdString();
    auto printed = lines(out);
    ASSERT_GE(printed.size(), 9u);
    EXPECT_EQ(printed[0].substr(0, 7), "$SDDPT,"); // the first builder: depth, heading, wind
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(datagrams[i], printed[i]);
    std::ifstream in(record.toStdString(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto recorded = lines(text);
    EXPECT_EQ(recorded, printed);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// --nav: a plotter connected as a TCP client steers; when it falls silent
// the run goes back to AUTO and says so; the counts are given at the end.
TEST(Headless, NavFromAPlotterOnTcp) {
    const quint16 port = freePort();
    QProcess p;
    p.start(VELTRIM_BINARY, {"--headless", "--nav", "--tcp", QString::number(port), "--speed", "10"});
    ASSERT_TRUE(p.waitForStarted());
    QTcpSocket plotter;
    ASSERT_TRUE(waitFor([&] {
        if (plotter.state() == QAbstractSocket::UnconnectedState) plotter.connectToHost(QHostAddress::LocalHost, port);
        return plotter.waitForConnected(200);
    }, 10000));
    // Heading 090 true, once for every RMC, until HDT says the boat is on it.
    const std::string apb = "$ECAPB,A,A,0.00,L,N,V,V,90.0,T,EAST,90.0,T,90.0,T*09\r\n";
    std::string received, lastHdt;
    int orders = 0;
    ASSERT_TRUE(waitFor([&] {
        received += plotter.readAll().toStdString();
        for (std::size_t eol; (eol = received.find("\r\n")) != std::string::npos; received.erase(0, eol + 2)) {
            const std::string line = received.substr(0, eol);
            if (line.compare(3, 4, "RMC,") == 0) {
                plotter.write(apb.data(), qint64(apb.size()));
                ++orders;
            }
            if (line.compare(3, 4, "HDT,") == 0) lastHdt = line;
        }
        return !lastHdt.empty() && std::fabs(std::stod(fields(lastHdt)[1]) - 90) < 0.6;
    }, 30000)) << lastHdt;
    // Silence: back to AUTO within ten simulated seconds (one at this speed).
    std::string err;
    EXPECT_TRUE(waitFor([&] {
        err += p.readAllStandardError().toStdString();
        return err.find("retour en mode AUTO") != std::string::npos;
    }, 20000)) << err;
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    err += p.readAllStandardError().toStdString();
    EXPECT_NE(err.find("bilan des phrases reçues : " + std::to_string(orders) + " valide"), std::string::npos)
        << err;
}

TEST(Headless, GpsdReadsOurTcpServer) {
    const quint16 port = freePort(), gpsdPort = freePort();
    QProcess sim;
    sim.start(VELTRIM_BINARY, {"--headless", "--stdout", "--tcp", QString::number(port), "--duration", "40"});
    ASSERT_TRUE(sim.waitForStarted());
    // gpsd exits when it cannot connect: wait for our server first.
    ASSERT_TRUE(waitFor([&] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(200);
    }, 10000));
    QTemporaryDir dir;
    QProcess gpsd;
    gpsd.start("gpsd", {"-N", "-n", "-S", QString::number(gpsdPort), "-F", dir.filePath("gpsd.sock"),
                        "tcp://127.0.0.1:" + QString::number(port)});
    ASSERT_TRUE(gpsd.waitForStarted()) << "gpsd is needed for this test";
    QProcess pipe;
    ASSERT_TRUE(waitFor([&] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, gpsdPort);
        return probe.waitForConnected(200);
    }, 10000));
    pipe.start("gpspipe", {"-w", "127.0.0.1:" + QString::number(gpsdPort)});
    ASSERT_TRUE(pipe.waitForStarted());
    std::string reports, sentences;
    std::string tpv;
    waitFor([&] {
        reports += pipe.readAllStandardOutput().toStdString();
        sentences += sim.readAllStandardOutput().toStdString();
        // A TPV with a position, a speed and a track.
        for (const auto& l : lines(reports))
            if (l.find("\"class\":\"TPV\"") != std::string::npos && l.find("\"lat\"") != std::string::npos &&
                l.find("\"speed\"") != std::string::npos && l.find("\"track\"") != std::string::npos)
                tpv = l;
        return !tpv.empty();
    }, 30000);
    pipe.kill();
    gpsd.kill();
    sim.kill();
    pipe.waitForFinished();
    gpsd.waitForFinished();
    sim.waitForFinished();
    sentences += sim.readAllStandardOutput().toStdString();
    ASSERT_FALSE(tpv.empty()) << reports;
    auto number = [&](const std::string& key) {
        auto p = tpv.find("\"" + key + "\":");
        return p == std::string::npos ? NAN : std::stod(tpv.substr(p + key.size() + 3));
    };
    // The last RMC we sent says where the boat was.
    std::string rmc;
    for (const auto& s : lines(sentences))
        if (s.substr(3, 3) == "RMC") rmc = s;
    ASSERT_FALSE(rmc.empty());
    auto f = fields(rmc);
    double lat = std::stod(f[3].substr(0, 2)) + std::stod(f[3].substr(2)) / 60;
    double lon = std::stod(f[5].substr(0, 3)) + std::stod(f[5].substr(3)) / 60;
    EXPECT_NEAR(number("lat"), lat, 5e-4);
    EXPECT_NEAR(number("lon"), lon, 5e-4);
    EXPECT_NEAR(number("speed"), std::stod(f[7]) * 1852 / 3600, 0.6);
    double dtrack = std::fabs(number("track") - std::stod(f[8]));
    EXPECT_LT(std::min(dtrack, 360 - dtrack), 8);
}

// gpsd, fed by our TCP server, decodes every AIS message we send to the
// values set: class A (types 1, 3, 5) and B (18, 24), south-west and
// north-east, names with the characters AIS carries, and the own ship's
// !AIVDO. The run starts at 0:10, targets come in at 0:12: gpsd is
// connected by then, and hears every first report.
TEST(Headless, GpsdReadsOurAisTargets) {
    QTemporaryDir dir;
    const QString scenario = dir.filePath("trafic.txt"), config = dir.filePath("trafic.ini");
    {
        QFile f(scenario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0:10 SIMULER\n"
                "0:12 CIBLE 227006760 NOM \"ABCDEFGHIJKLMNOPQRST\" INDICATIF FQ1234 CLASSE A TYPE 70 "
                "POSITION 33 30.7407 S 070 15.2593 W ROUTE 225.4 VITESSE 12.3 DIMENSIONS 120 30 10 12\n"
                "0:12 CIBLE 503123456 NOM \")*+,-./0123456789:;<\" INDICATIF VK1 CLASSE B TYPE 36 "
                "POSITION 42 53.3333 N 147 20.0000 E ROUTE 10.1 VITESSE 6.8 DIMENSIONS 9 2 2 1\n"
                "0:16 CIBLE-MODIF 227006760 ROUTE 200.7\n");
        QFile c(config);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        // A scenario's "#" starts a comment: this name comes from the configuration.
        c.write("[TRAFIC]\niAIVDO=1\niMMSIpropre=227000001\n"
                "iCible1=316001234\niNom1=UVWXYZ[\\]^_ !\"#$%&'(\niClasse1=B\niLat1=4917.2592\niLong1=-12307.4074\n");
    }
    const quint16 port = freePort(), gpsdPort = freePort();
    QProcess sim;
    sim.start(VELTRIM_BINARY, {"--headless", "--stdout", "--tcp", QString::number(port), "--speed", "2", "--duration",
                               "45", "--scenario", scenario, "--config", config});
    ASSERT_TRUE(sim.waitForStarted());
    ASSERT_TRUE(waitFor([&] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(200);
    }, 10000));
    QProcess gpsd;
    gpsd.start("gpsd", {"-N", "-n", "-S", QString::number(gpsdPort), "-F", dir.filePath("gpsd.sock"),
                        "tcp://127.0.0.1:" + QString::number(port)});
    ASSERT_TRUE(gpsd.waitForStarted()) << "gpsd is needed for this test";
    ASSERT_TRUE(waitFor([&] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, gpsdPort);
        return probe.waitForConnected(200);
    }, 10000));
    QProcess pipe;
    pipe.start("gpspipe", {"-w", "127.0.0.1:" + QString::number(gpsdPort)});
    ASSERT_TRUE(pipe.waitForStarted());
    // One JSON report per message: "mmsi/type".
    std::map<std::string, std::string> reports;
    std::string out;
    waitFor([&] {
        out += pipe.readAllStandardOutput().toStdString();
        for (const auto& l : lines(out)) {
            auto at = [&](const char* key) {
                auto p = l.find(std::string("\"") + key + "\":");
                return p == std::string::npos ? std::string() : l.substr(p + std::strlen(key) + 3, 10);
            };
            if (l.find("\"class\":\"AIS\"") == std::string::npos) continue;
            reports[std::to_string(std::stoll(at("mmsi"))) + "/" + std::to_string(std::stoi(at("type")))] = l;
        }
        return reports.size() >= 9;
    }, 30000);
    pipe.kill();
    gpsd.kill();
    sim.kill();
    pipe.waitForFinished();
    gpsd.waitForFinished();
    sim.waitForFinished();
    auto number = [&](const std::string& report, const std::string& key) {
        auto p = report.find("\"" + key + "\":");
        return p == std::string::npos ? NAN : std::stod(report.substr(p + key.size() + 3));
    };
    auto text = [&](const std::string& report, const std::string& key) {
        auto p = report.find("\"" + key + "\":\"");
        if (p == std::string::npos) return std::string("(absent)");
        std::string v;
        for (std::size_t i = p + key.size() + 4; i < report.size() && report[i] != '"'; ++i) {
            if (report[i] == '\\') ++i; // JSON escapes
            v += report[i];
        }
        return v;
    };
    for (const char* key : {"227006760/1", "227006760/3", "227006760/5", "503123456/18", "503123456/24",
                            "316001234/18", "316001234/24", "227000001/18", "227000001/24"})
        ASSERT_TRUE(reports.count(key)) << key << " missing; gpsd said:\n" << out;
    // gpsd reports unscaled fields: positions in 1/10000 minute, speed in
    // tenths of a knot, course in tenths of a degree. The stopped ship is
    // where it was set to the 1/10000 minute; the others moved a second or two.
    const std::string still = reports["316001234/18"];
    EXPECT_EQ(number(still, "lat"), std::round((49 + 17.2592 / 60) * 600000));
    EXPECT_EQ(number(still, "lon"), std::round(-(123 + 7.4074 / 60) * 600000));
    EXPECT_EQ(number(still, "speed"), 0);
    const std::string a1 = reports["227006760/1"], a3 = reports["227006760/3"], b = reports["503123456/18"];
    EXPECT_NEAR(number(a1, "lat"), -(33 + 30.7407 / 60) * 600000, 120);
    EXPECT_NEAR(number(a1, "lon"), -(70 + 15.2593 / 60) * 600000, 120);
    EXPECT_EQ(number(a1, "speed"), 123);
    EXPECT_EQ(number(a1, "course"), 2254);
    EXPECT_EQ(number(a1, "heading"), 225);
    EXPECT_EQ(number(a3, "course"), 2007);
    EXPECT_EQ(number(a3, "heading"), 201);
    EXPECT_NEAR(number(b, "lat"), (42 + 53.3333 / 60) * 600000, 80);
    EXPECT_NEAR(number(b, "lon"), (147 + 20.0 / 60) * 600000, 80);
    EXPECT_EQ(number(b, "speed"), 68);
    EXPECT_EQ(number(b, "course"), 101);
    EXPECT_EQ(number(b, "heading"), 10);
    const std::string a5 = reports["227006760/5"];
    EXPECT_EQ(text(a5, "shipname"), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(text(a5, "callsign"), "FQ1234");
    EXPECT_EQ(number(a5, "shiptype"), 70);
    EXPECT_EQ(number(a5, "to_bow"), 120);
    EXPECT_EQ(number(a5, "to_starboard"), 12);
    EXPECT_EQ(text(reports["503123456/24"], "shipname"), ")*+,-./0123456789:;<");
    EXPECT_EQ(text(reports["503123456/24"], "callsign"), "VK1");
    EXPECT_EQ(number(reports["503123456/24"], "to_bow"), 9);
    EXPECT_EQ(text(reports["316001234/24"], "shipname"), "UVWXYZ[\\]^_ !\"#$%&'(");
    EXPECT_EQ(number(reports["227000001/18"], "mmsi"), 227000001);
    EXPECT_EQ(text(reports["227000001/24"], "shipname"), "VELTRIM");
}

TEST(HeadlessOptions, Parsing) {
    std::string error;
    auto o = ParseHeadlessOptions({"--duration", "60", "--speed", "max", "--start", "2026-03-07T14:05:09",
                                   "--serial", "/dev/ttyUSB0:38400", "--udp", "127.0.0.1:10110"},
                                  error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->duration, 60);
    EXPECT_TRUE(o->max);
    EXPECT_EQ(o->start->hour, 14);
    EXPECT_EQ(o->serialDevice, "/dev/ttyUSB0");
    EXPECT_EQ(o->serialBaud, 38400);
    EXPECT_EQ(o->udpHost, "127.0.0.1");
    EXPECT_EQ(o->udpPort, 10110);
}

// A recording is a stream: killed outright, the named file holds every whole
// line written up to the last second.
TEST(Headless, RecordingSurvivesAKill) {
    QTemporaryDir dir;
    const QString record = dir.filePath("run.nmea");
    QProcess p;
    p.start(VELTRIM_BINARY, {"--headless", "--record", record});
    ASSERT_TRUE(p.waitForStarted());
    // The file fills while the run goes, a second at a time at least.
    auto onDisk = [&] {
        std::ifstream in(record.toStdString(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    ASSERT_TRUE(waitFor([&] { return lines(onDisk()).size() >= 20; }, 20000)) << "nothing reached the named file";
    const std::size_t before = lines(onDisk()).size();
    p.kill(); // SIGKILL: no chance to close anything
    ASSERT_TRUE(p.waitForFinished(10000));
    const std::string text = onDisk();
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n"); // whole lines only
    EXPECT_GE(lines(text).size(), before);
    for (const auto& s : lines(text)) ASSERT_EQ(s.substr(s.size() - 2), ChecksumText(s)) << s;
}

// A full disk: said at once, recording stops, what was written stays, the
// other outputs go on to the end, and the exit code says it.
TEST(Headless, RecordingOnAFullDisk) {
    ProgramRun r = runProgram({"--headless", "--speed", "max", "--duration", "600", "--stdout", "--record", "/dev/full"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("enregistrement arrêté, impossible d'écrire /dev/full : disque plein"), std::string::npos)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err; // said once
    EXPECT_GT(lines(r.out).size(), 5000u);                               // ten minutes of sentences still went out
}

namespace {

// A pty pair made by socat: the program writes to `ours`; nobody reads the
// other end unless a test does.
struct SocatPair {
    QTemporaryDir dir;
    QProcess socat;
    std::string ours = dir.filePath("com").toStdString();
    bool start() {
        socat.start("socat", {QString::fromStdString("pty,raw,echo=0,link=" + ours),
                              QString::fromStdString("pty,raw,echo=0,link=" + dir.filePath("peer").toStdString())});
        return socat.waitForStarted(5000) && waitFor([&] { return ::access(ours.c_str(), F_OK) == 0; });
    }
    ~SocatPair() {
        socat.kill();
        socat.waitForFinished(5000);
    }
};

} // namespace

// A peer that stops reading: the refused sentences are said once at the
// first, counted at the end, and the run goes on.
TEST(Headless, AStalledSerialPeerIsSaidOnceAndCounted) {
    SocatPair pty;
    ASSERT_TRUE(pty.start()) << "socat is needed";
    ProgramRun r = runProgram({"--headless", "--speed", "max", "--duration", "3600", "--serial",
                               QString::fromStdString(pty.ours + ":230400")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> said = lines(r.err);
    ASSERT_EQ(said.size(), 2u) << r.err;
    EXPECT_NE(said[0].find("le port série " + pty.ours + " n'accepte plus tout"), std::string::npos) << r.err;
    unsigned long long lost = 0;
    ASSERT_EQ(std::sscanf(said[1].c_str(), "veltrimnmea : bilan : %llu phrases perdues", &lost), 1) << said[1];
    EXPECT_GT(lost, 10000u); // an hour of sentences against a few kilobytes of buffers
}

// The serial device vanishes: with nothing else to serve the run ends at
// once with exit code 1; with a recording it goes on to its end, still 1.
TEST(Headless, AVanishedSerialDeviceEndsTheRunUnlessAnotherOutputServes) {
    for (bool withRecording : {false, true}) {
        SocatPair pty;
        ASSERT_TRUE(pty.start()) << "socat is needed";
        QTemporaryDir dir;
        QStringList args = {"--headless", "--speed", "5", "--serial", QString::fromStdString(pty.ours)};
        if (withRecording) args << "--duration" << "20" << "--record" << dir.filePath("run.nmea");
        QProcess p;
        p.start(VELTRIM_BINARY, args);
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(1500);
        pty.socat.kill();
        ASSERT_TRUE(p.waitForFinished(30000)) << "the run did not end";
        const std::string err = p.readAllStandardError().toStdString();
        EXPECT_EQ(p.exitCode(), 1) << err;
        EXPECT_NE(err.find("Erreur sur la liaison série : " + pty.ours), std::string::npos) << err;
        EXPECT_EQ(err.find("continue pour les autres sorties") != std::string::npos, withRecording) << err;
        if (withRecording) {
            std::ifstream in(dir.filePath("run.nmea").toStdString());
            std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_GT(lines(all).size(), 150u) << "the recording went on to the end (about 9 lines a second)";
        }
    }
}

// A machine that cannot keep up (here, a reader of standard output slower
// than the factor asks): the simulated clock slows down with the run, so
// sentence times stay three seconds apart from RMC to RMC, and the run says
// once that it runs behind, with the factor it achieves.
TEST(Headless, FallingBehindSlowsTheSimulatedClock) {
    QTemporaryDir dir;
    const std::string errFile = dir.filePath("err.txt").toStdString();
    const std::string command = std::string(VELTRIM_BINARY) +
                                " --headless --speed 1000 --duration 2400 --start 2026-03-07T10:00:00 --stdout 2>" +
                                errFile;
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buf[8192];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) {
        text.append(buf, n);
        QThread::msleep(40); // about 200 KB a second: a third of what ×1000 writes
    }
    EXPECT_EQ(::pclose(out), 0);
    std::ifstream errIn(errFile);
    const std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    const std::vector<std::string> said = lines(err);
    ASSERT_EQ(said.size(), 1u) << err;
    const std::string head = "veltrimnmea : la machine ne suit pas le facteur 1000 : la simulation avance à ×";
    ASSERT_EQ(said[0].rfind(head, 0), 0u) << said[0];
    double achieved = 0;
    std::from_chars(said[0].data() + head.size(), said[0].data() + said[0].size(), achieved);
    EXPECT_GT(achieved, 1);
    EXPECT_LT(achieved, 900);
    int previous = -1, rmcs = 0;
    for (const std::string& s : lines(text)) {
        if (s.compare(3, 3, "RMC") != 0) continue;
        const std::string hhmmss = fields(s)[1];
        const int t = std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(2, 2)) * 60 +
                      std::stoi(hhmmss.substr(4, 2));
        if (previous >= 0) ASSERT_EQ(t - previous, 3) << s;
        previous = t;
        ++rmcs;
    }
    EXPECT_EQ(rmcs, 800); // the whole simulated duration, however long it took
}

// --polar sails the given boat: the speed through the water follows its table.
TEST(Headless, APolarFromTheCommandLine) {
    auto speeds = [](const QStringList& extra) {
        QStringList args = {"--headless", "--speed", "max", "--duration", "60", "--stdout"};
        ProgramRun r = runProgram(args + extra);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string vhw;
        for (const std::string& s : lines(r.out))
            if (s.compare(3, 3, "VHW") == 0) vhw = fields(s)[5]; // the last speed in knots
        return vhw;
    };
    const std::string polars = std::string(VELTRIM_TEST_DATA) + "/../../resources/DefPolars/";
    const std::string first = speeds({}), j122 = speeds({"--polar", QString::fromStdString(polars + "J122.pol")});
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, j122);
    ProgramRun r = runProgram({"--headless", "--polar", "/nowhere/absent.pol", "--duration", "5"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Fichier polaire introuvable : /nowhere/absent.pol"), std::string::npos) << r.err;
}

// --route sails a GPX route: RTE lists it, RMB names its first mark; a bad file
// is refused with its line before the run.
TEST(Headless, ARouteFromTheCommandLine) {
    const QString gpx = QString::fromStdString(std::string(VELTRIM_TEST_DATA) + "/../golden/route.gpx");
    ProgramRun r = runProgram({"--headless", "--speed", "max", "--duration", "30", "--stdout", "--route", gpx});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    bool rte = false, rmb = false;
    for (const std::string& s : lines(r.out)) {
        if (s.compare(3, 3, "RTE") == 0) rte = s.find(",c,Tour de la Hague,Nord,Goury,Est,Sud,Arriv_e*") != std::string::npos;
        if (s.compare(3, 3, "RMB") == 0) rmb = fields(s)[5] == "Nord";
    }
    EXPECT_TRUE(rte);
    EXPECT_TRUE(rmb);
    QTemporaryDir dir;
    const std::string bad = dir.filePath("bad.gpx").toStdString();
    std::ofstream(bad) << "<gpx>\n<rte>\n<rtept lat=\"49\">\n</rte>\n</gpx>\n";
    r = runProgram({"--headless", "--duration", "5", "--route", QString::fromStdString(bad)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(bad + ", ligne 4 : XML invalide"), std::string::npos) << r.err;
}
