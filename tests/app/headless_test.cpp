// The program run without a window, as a person testing a plotter runs it.
#include "app/command_line.hpp"
#include "app/line_output.hpp"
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
#include <set>
#include <sstream>

#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

// A run's first line on standard error says how the wind and the heading
// vary; these are the lines after it.
std::vector<std::string> notesAfterVariations(const std::string& err) {
    std::vector<std::string> v = lines(err);
    if (!v.empty() && v[0].find("vent ") != std::string::npos && v[0].find(", cap ") != std::string::npos)
        v.erase(v.begin());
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
        {{"--headless", "--start", "2026-02-31T10:00:00"}, "date de départ invalide"}, // no 31 February
        {{"--headless", "--start", "2027-02-29T10:00:00"}, "date de départ invalide"}, // not a leap year
        {{"--headless", "--start", "9999-12-31T23:00:00"}, "date de départ invalide"}, // ZDA would reach 10000
        {{"--headless", "--record", ""}, "--record attend un nom de fichier"},
        {{"--headless", "--config", ""}, "--config attend un nom de fichier"},
        {{"--headless", "--udp", "127.0.0.256:10110"}, "destination UDP invalide"},
        {{"--headless", "--udp", "[127.0.0.1]:10110"}, "destination UDP invalide"},
        {{"--headless", "--variations", "vent"}, "variations invalides : vent (none : rien ne varie"},
        {{"--headless", "--variations"}, "attend une valeur"},
        {{"--variations", "none"}, "l'option --variations ne s'emploie qu'avec --headless"},
        // A headless option without --headless names it.
        {{"--stdout"}, "l'option --stdout ne s'emploie qu'avec --headless"},
        {{"--record", "x.nmea", "--speed", "max"}, "l'option --record ne s'emploie qu'avec --headless"},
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
    for (const char* option : {"--headless", "--config", "--polar", "--route", "--scenario", "--duration", "--speed",
                               "--start", "--stdout", "--record", "--tcp", "--udp", "--serial", "--nav", "--variations", "--check-files",
                               "--version", "Codes de sortie", "130", "143", "SIGHUP"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(runProgram({"--headless", "--tcp", "10110", "--help"}).exitCode, 0); // asked anywhere
    ProgramRun version = runProgram({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "veltrimnmea " VELTRIM_VERSION "\n");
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

    // Every missing input is a bad input, said by name.
    for (const char* option : {"--scenario", "--config", "--polar", "--route"}) {
        r = runProgram({"--headless", "--speed", "max", "--duration", "5", option, dir.filePath("absent.txt")});
        EXPECT_EQ(r.exitCode, kExitBadInput) << option;
        EXPECT_NE(r.err.find("absent.txt"), std::string::npos) << option << ": " << r.err;
    }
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
    // 29 or so sentences every three seconds: GSV takes three, for nine to twelve satellites.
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
    p.terminate(); // SIGTERM: stop cleanly, and say it was stopped
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), kExitTerminate);
    out += p.readAllStandardOutput().toStdString();
    auto printed = lines(out);
    ASSERT_GE(printed.size(), 9u);
    EXPECT_EQ(printed[0].substr(0, 7), "$SDDPT,"); // the first builder: depth, heading, wind
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(datagrams[i], printed[i] + "\r\n");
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
    EXPECT_EQ(p.exitCode(), kExitTerminate);
    err += p.readAllStandardError().toStdString();
    EXPECT_NE(err.find("bilan des phrases reçues : " + std::to_string(orders) + " valide"), std::string::npos)
        << err;
}

// gpsd reads our TCP server, and our UDP datagrams (one sentence with its
// CR LF each), and reports the position, speed and track of our last RMC.
// Its sky report gives the east and north dilutions it works out itself from
// GSV's satellites and GSA's list: together they make GSA's HDOP.
TEST(Headless, GpsdReadsOurTcpServerAndUdp) {
    for (const bool udp : {false, true}) {
        SCOPED_TRACE(udp ? "UDP" : "TCP");
        const quint16 port = freePort(), gpsdPort = freePort();
        QTemporaryDir dir;
        QProcess sim, gpsd;
        auto startGpsd = [&] {
            gpsd.start("gpsd", {"-N", "-n", "-S", QString::number(gpsdPort), "-F", dir.filePath("gpsd.sock"),
                                (udp ? "udp://127.0.0.1:" : "tcp://127.0.0.1:") + QString::number(port)});
            return gpsd.waitForStarted();
        };
        auto listening = [](quint16 p) {
            return waitFor([&] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, p);
                return probe.waitForConnected(200);
            }, 10000);
        };
        // gpsd listens for datagrams before they come; over TCP it exits when
        // it cannot connect: our server first.
        if (udp) ASSERT_TRUE(startGpsd()) << "gpsd is needed for this test";
        sim.start(VELTRIM_BINARY, {"--headless", "--stdout", udp ? "--udp" : "--tcp",
                                   udp ? "127.0.0.1:" + QString::number(port) : QString::number(port),
                                   "--duration", "40"});
        ASSERT_TRUE(sim.waitForStarted());
        if (!udp) {
            ASSERT_TRUE(listening(port));
            ASSERT_TRUE(startGpsd()) << "gpsd is needed for this test";
        }
        QProcess pipe;
        ASSERT_TRUE(listening(gpsdPort));
        pipe.start("gpspipe", {"-w", "127.0.0.1:" + QString::number(gpsdPort)});
        ASSERT_TRUE(pipe.waitForStarted());
        std::string reports, sentences;
        std::string tpv, sky;
        waitFor([&] {
            reports += pipe.readAllStandardOutput().toStdString();
            sentences += sim.readAllStandardOutput().toStdString();
            // A TPV with a position, a speed and a track. A SKY whose
            // satellites are those of the report before it: gpsd takes the
            // used flags of the last GSA, and HDOP from it, with the bearings
            // of the GSV just read, which then are the ones GSA was made with.
            std::string satellitesBefore;
            for (const auto& l : lines(reports))
                if (l.find("\"class\":\"TPV\"") != std::string::npos && l.find("\"lat\"") != std::string::npos &&
                    l.find("\"speed\"") != std::string::npos && l.find("\"track\"") != std::string::npos) {
                    tpv = l;
                } else if (l.find("\"class\":\"SKY\"") != std::string::npos && l.find("\"satellites\"") != std::string::npos) {
                    const std::string satellites = l.substr(l.find("\"satellites\""));
                    if (satellites == satellitesBefore && l.find("\"xdop\"") != std::string::npos &&
                        l.find("\"hdop\"") != std::string::npos)
                        sky = l;
                    satellitesBefore = satellites;
                }
            return !tpv.empty() && !sky.empty();
        }, 30000);
        pipe.kill();
        gpsd.kill();
        sim.kill();
        pipe.waitForFinished();
        gpsd.waitForFinished();
        sim.waitForFinished();
        sentences += sim.readAllStandardOutput().toStdString();
        ASSERT_FALSE(tpv.empty()) << reports;
        ASSERT_FALSE(sky.empty()) << reports;
        auto numberIn = [](const std::string& report, const std::string& key) {
            auto p = report.find("\"" + key + "\":");
            return p == std::string::npos ? NAN : std::stod(report.substr(p + key.size() + 3));
        };
        auto number = [&](const std::string& key) { return numberIn(tpv, key); };
        // xdop and ydop in hundredths, hdop as GSA prints it, in tenths.
        EXPECT_NEAR(std::hypot(numberIn(sky, "xdop"), numberIn(sky, "ydop")), numberIn(sky, "hdop"), 0.05 + 0.01)
            << sky;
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

// A write to the recording ends a line and stays within a page of the file,
// or carries alone the one line that crosses a page boundary.
TEST(Headless, RecordingWritesWholeLinesPageByPage) {
    const std::string line(40, 'x');
    std::string lines;
    for (int i = 0; i < 300; ++i) lines += line + "\r\n"; // 42 bytes a line, 12,600 in all
    struct Case {
        std::size_t from, offset, want;
    } cases[] = {
        {0, 0, 97 * 42},            // 97 whole lines fill 4,074 of the first page
        {97 * 42, 97 * 42, 42},     // the 98th crosses into the second page: alone
        {98 * 42, 98 * 42, 97 * 42}, // then whole lines up to the next boundary
        {0, 4096 - 42, 42},         // a line that ends on the boundary goes alone
        {0, 4096 - 10, 42},         // ten bytes of room: the crossing line alone
        {299 * 42, 0, 42},          // the last line
    };
    for (const Case& c : cases) {
        const std::size_t n = WholeLinesWithinPage(lines, c.from, c.offset);
        EXPECT_EQ(n, c.want) << c.from << " at " << c.offset;
        EXPECT_EQ(lines[c.from + n - 1], '\n');
    }
    // Written page by page, the lines come out as they went in.
    std::size_t done = 0, writes = 0;
    for (; done < lines.size(); ++writes) done += WholeLinesWithinPage(lines, done, done);
    EXPECT_EQ(done, lines.size());
    EXPECT_LE(writes, 2 * (lines.size() / 4096 + 1));
}

TEST(HeadlessOptions, Variations) {
    struct Case {
        std::vector<std::string> args;
        std::optional<Variations> want; // nothing: refused
    } cases[] = {
        {{}, std::nullopt},
        {{"--variations", "none"}, Variations::None},
        {{"--variations", "wind"}, Variations::Wind},
        {{"--variations", "all"}, Variations::All},
        {{"--variations=wind"}, Variations::Wind},
        {{"--variations", "none", "--variations", "all"}, Variations::All}, // the last one given
        {{"--variations", "NONE"}, std::nullopt},
        {{"--variations", ""}, std::nullopt},
        {{"--variations", "heading"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto o = ParseHeadlessOptions(c.args, error);
        const bool refused = !c.args.empty() && !c.want;
        ASSERT_EQ(o.has_value(), !refused) << ::testing::PrintToString(c.args) << ": " << error;
        if (refused)
            EXPECT_EQ(error.rfind("variations invalides : ", 0), 0u) << error;
        else
            EXPECT_EQ(o->variations, c.want) << ::testing::PrintToString(c.args);
    }
}

// The first line a run writes on standard error says how the wind and the
// heading vary from the start, whichever way they were chosen; with
// "none" the wind in MWV/MWD is the one set, every second of the run.
TEST(Headless, TheFirstLineSaysHowTheWindVaries) {
    QTemporaryDir dir;
    const std::string config = dir.filePath("bateau.ini").toStdString();
    std::ofstream(config) << "[NavDATA]\niTWS=12\niTWD=20\niTWSvar=1\niTWDvar=0\niHDGvar=1\n";
    const std::string still = dir.filePath("calme.txt").toStdString();
    std::ofstream(still) << "0 VARIATIONS AUCUNE\n0 SIMULER\n";
    const std::string changing = dir.filePath("change.txt").toStdString();
    std::ofstream(changing) << "0 SIMULER\n0:05 VARIATIONS TOUTES\n";
    const QString q = "--config", s = "--scenario";
    struct Case {
        QStringList options;
        const char* first;
        bool steady; // the wind stays as set for the whole run
    } cases[] = {
        {{}, "veltrimnmea : vent variable (force et direction), cap sans variation (--variations none|wind|all)",
         false},
        {{"--variations", "none"}, "veltrimnmea : vent constant, cap sans variation (--variations none|wind|all)",
         true},
        {{"--variations", "all"},
         "veltrimnmea : vent variable (force et direction), cap variable (--variations none|wind|all)", false},
        {{q, QString::fromStdString(config)},
         "veltrimnmea : vent variable (force seule, direction constante), cap variable (--variations none|wind|all)",
         false},
        {{q, QString::fromStdString(config), "--variations", "wind"},
         "veltrimnmea : vent variable (force et direction), cap sans variation (--variations none|wind|all)", false},
        {{s, QString::fromStdString(still)},
         "veltrimnmea : vent constant, cap sans variation (--variations none|wind|all)", true},
        {{s, QString::fromStdString(changing), "--variations", "none"},
         "veltrimnmea : vent constant, cap sans variation au départ ; le scénario les change ensuite (VARIATIONS)",
         false},
    };
    for (const Case& c : cases) {
        const std::string name = c.options.join(" ").toStdString();
        QStringList args = {"--headless", "--speed", "max", "--duration", "600", "--stdout"};
        args << c.options;
        ProgramRun r = runProgram(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<std::string> said = lines(r.err);
        ASSERT_FALSE(said.empty()) << name;
        EXPECT_EQ(said[0], c.first) << name;
        EXPECT_EQ(said.size(), 1u) << r.err;
        // Ten minutes of MWD: one true wind, the one set, when nothing varies.
        std::set<std::string> winds;
        for (const std::string& l : lines(r.out))
            if (l.compare(3, 3, "MWD") == 0) winds.insert(fields(l)[1] + " " + fields(l)[5]);
        if (c.steady)
            EXPECT_EQ(winds.size(), 1u) << name << ": " << ::testing::PrintToString(winds);
        else
            EXPECT_GT(winds.size(), 20u) << name;
    }
}

// A recording is a stream of whole lines: killed outright, at real speed or
// as fast as the machine goes, the named file holds whole lines only, every
// one written up to the last second.
TEST(Headless, RecordingSurvivesAKill) {
    for (const char* speed : {"1", "max", "max", "max"}) {
        QTemporaryDir dir;
        const QString record = dir.filePath("run.nmea");
        QProcess p;
        p.start(VELTRIM_BINARY, {"--headless", "--speed", speed, "--record", record});
        ASSERT_TRUE(p.waitForStarted());
        auto onDisk = [&] {
            std::ifstream in(record.toStdString(), std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        };
        // The file fills while the run goes, a second at a time at least.
        const std::size_t enough = std::string(speed) == "max" ? 300000 : 20;
        ASSERT_TRUE(waitFor([&] { return lines(onDisk()).size() >= enough; }, 20000)) << "nothing reached the file";
        const std::size_t before = lines(onDisk()).size();
        p.kill(); // SIGKILL: no chance to close anything
        ASSERT_TRUE(p.waitForFinished(10000));
        const std::string text = onDisk();
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << speed; // whole lines only
        EXPECT_GE(lines(text).size(), before);
        for (const auto& s : lines(text)) ASSERT_EQ(s.substr(s.size() - 2), ChecksumText(s)) << s;
    }
}

// A full disk: said at once, recording stops, what was written stays, the
// other outputs go on to the end, and the exit code says it.
TEST(Headless, RecordingOnAFullDisk) {
    ProgramRun r = runProgram({"--headless", "--speed", "max", "--duration", "600", "--stdout", "--record", "/dev/full"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("enregistrement arrêté, impossible d'écrire /dev/full : disque plein"), std::string::npos)
        << r.err;
    EXPECT_EQ(notesAfterVariations(r.err).size(), 1u) << r.err; // said once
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
    const std::vector<std::string> said = notesAfterVariations(r.err);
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
    const std::vector<std::string> said = notesAfterVariations(err);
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
    // A name alone is also looked for among the polars beside the program.
    EXPECT_EQ(speeds({"--polar", "j122.pol"}), j122);
    ProgramRun r = runProgram({"--headless", "--polar", "/nowhere/absent.pol", "--duration", "5"});
    EXPECT_EQ(r.exitCode, kExitBadInput);
    EXPECT_NE(r.err.find("Fichier polaire introuvable : /nowhere/absent.pol"), std::string::npos) << r.err;
    r = runProgram({"--headless", "--polar", "absent.pol", "--duration", "5"});
    EXPECT_EQ(r.exitCode, kExitBadInput);
    EXPECT_NE(r.err.find("absent.pol (ni ici, ni parmi les polaires fournies)"), std::string::npos) << r.err;
}

// --route sails a GPX route: RTE lists it, RMB names its first mark; a bad file
// is refused with its line before the run.
TEST(Headless, ARouteFromTheCommandLine) {
    const QString gpx = QString::fromStdString(std::string(VELTRIM_TEST_DATA) + "/../golden/route.gpx");
    ProgramRun r = runProgram({"--headless", "--speed", "max", "--duration", "30", "--stdout", "--route", gpx});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    bool rte = false, rmb = false;
    for (const std::string& s : lines(r.out)) {
        if (s.compare(3, 3, "RTE") == 0) rte = s.find(",c,Tour de la Hague,Nord,Goury,Est,Sud,Arrivee*") != std::string::npos;
        if (s.compare(3, 3, "RMB") == 0) rmb = fields(s)[5] == "Nord";
    }
    EXPECT_TRUE(rte);
    EXPECT_TRUE(rmb);
    QTemporaryDir dir;
    const std::string bad = dir.filePath("bad.gpx").toStdString();
    std::ofstream(bad) << "<gpx>\n<rte>\n<rtept lat=\"49\">\n</rte>\n</gpx>\n";
    r = runProgram({"--headless", "--duration", "5", "--route", QString::fromStdString(bad)});
    EXPECT_EQ(r.exitCode, kExitBadInput);
    EXPECT_NE(r.err.find(bad + ", ligne 4 : XML invalide"), std::string::npos) << r.err;
}

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A shell line, with the program's path as $0: for pipes and limits.
ProgramRun runShell(const std::string& line, int timeoutMs = 60000) {
    QProcess p;
    p.start("bash", {"-c", QString::fromStdString(line), VELTRIM_BINARY});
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

} // namespace

// A standard output that closes or fills ends the run at once, said, exit 1.
TEST(Headless, AClosedOrFullStandardOutputEndsTheRun) {
    // "| head -2": the run ends when head does, however fast it goes.
    for (const char* speed : {"max", "1000"}) {
        ProgramRun r = runShell(std::string("\"$0\" --headless --speed ") + speed +
                                " --stdout | head -2; echo \"code ${PIPESTATUS[0]}\" >&2", 20000);
        ASSERT_EQ(r.exitCode, 0) << "the run did not end with head";
        EXPECT_EQ(lines(r.out).size(), 2u);
        EXPECT_NE(r.err.find("veltrimnmea : la sortie standard est fermée (plus personne ne lit) : simulation arrêtée"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("code 1"), std::string::npos) << r.err;
    }
    ProgramRun full = runShell("\"$0\" --headless --speed max --duration 600 --stdout >/dev/full", 20000);
    EXPECT_EQ(full.exitCode, kExitFailed);
    EXPECT_NE(full.err.find("impossible d'écrire sur la sortie standard : disque plein : simulation arrêtée"),
              std::string::npos)
        << full.err;
    ProgramRun closed = runShell("\"$0\" --headless --speed max --duration 600 --stdout >&-", 20000);
    EXPECT_EQ(closed.exitCode, kExitFailed) << closed.err;
}

// Inputs that are not regular files are refused by name before anything is
// opened or read: nothing waits on a FIFO, nothing reads a device to its end.
TEST(Headless, InputsThatAreNotFilesAreRefusedAtOnce) {
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("fifo").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir.filePath("huge.scenario").toStdString();
    {
        std::ofstream out(huge, std::ios::binary);
        const std::string line = "0 SIMULER # " + std::string(1000, 'x') + "\n";
        for (int i = 0; i < 6000; ++i) out << line; // 6 MB
    }
    const struct {
        const char* option;
        std::string path;
        const char* says;
    } cases[] = {
        {"--scenario", "/dev/zero", "/dev/zero : ce n'est pas un fichier ordinaire"},
        {"--scenario", fifo, "fifo : ce n'est pas un fichier ordinaire"},
        {"--scenario", huge, "huge.scenario : fichier trop volumineux"},
        {"--scenario", dir.path().toStdString(), "c'est un dossier"},
        {"--config", fifo, "fifo : ce n'est pas un fichier ordinaire"},
        {"--polar", "/dev/zero", "/dev/zero : ce n'est pas un fichier ordinaire"},
        {"--route", fifo, "fifo : ce n'est pas un fichier ordinaire"},
    };
    for (const auto& c : cases) {
        ProgramRun r = runProgram({"--headless", "--speed", "max", "--duration", "5", "--stdout", c.option,
                                   QString::fromStdString(c.path)},
                                  10000);
        EXPECT_EQ(r.exitCode, kExitBadInput) << c.option << " " << c.path << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << c.option << " " << c.path;
    }
}

// Scenarios are read as configurations are (UTF-16 included), and what they
// hold is shown escaped: a script cannot drive the terminal through an error.
TEST(Headless, ScenarioEncodingsAndEscapedMessages) {
    QTemporaryDir dir;
    const std::string utf16 = dir.filePath("utf16.scenario").toStdString();
    {
        std::string bytes = "\xFF\xFE";
        for (char16_t c : std::u16string(u"# Départ\r\n0 SIMULER\r\n0:10 FIN\r\n")) bytes += char(c & 0xFF), bytes += char(c >> 8);
        std::ofstream(utf16, std::ios::binary) << bytes;
    }
    ProgramRun r = runProgram({"--headless", "--speed", "max", "--stdout", "--scenario", QString::fromStdString(utf16)});
    EXPECT_EQ(r.exitCode, kExitDone) << r.err;
    EXPECT_GT(lines(r.out).size(), 20u);

    const std::string hostile = dir.filePath("hostile.scenario").toStdString();
    std::ofstream(hostile, std::ios::binary) << "0 SIMULER\n0:10 \x1b[2J\x1b]0;titre\x07VIRER\n";
    r = runProgram({"--headless", "--speed", "max", "--scenario", QString::fromStdString(hostile)});
    EXPECT_EQ(r.exitCode, kExitBadInput);
    EXPECT_NE(r.err.find("ligne 2 : commande « \\x1B[2J\\x1B]0;titre\\x07VIRER » inconnue"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.err.find('\x07'), std::string::npos);
}

// Opening an output never waits: a FIFO that nobody reads is refused at once;
// one with a reader receives the sentences.
TEST(Headless, ARecordingFifoWithoutAReaderIsRefused) {
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("fifo").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ProgramRun r = runProgram({"--headless", "--speed", "max", "--duration", "5", "--record", QString::fromStdString(fifo)},
                              10000);
    EXPECT_EQ(r.exitCode, kExitFailed);
    EXPECT_NE(r.err.find("impossible d'écrire " + fifo + " : c'est un tube nommé que personne ne lit"),
              std::string::npos)
        << r.err;
    QProcess reader;
    reader.start("cat", {QString::fromStdString(fifo)});
    ASSERT_TRUE(reader.waitForStarted());
    // cat opens the FIFO as it starts; the run may come first and is then refused.
    ProgramRun fed;
    ASSERT_TRUE(waitFor([&] {
        fed = runProgram({"--headless", "--speed", "max", "--duration", "30", "--record", QString::fromStdString(fifo)},
                         10000);
        return fed.exitCode == kExitDone;
    }, 10000)) << fed.err;
    ASSERT_TRUE(reader.waitForFinished(10000));
    const std::vector<std::string> got = lines(reader.readAllStandardOutput().toStdString());
    EXPECT_GT(got.size(), 200u);
    for (const auto& s : got) ASSERT_EQ(s.substr(s.size() - 2), ChecksumText(s)) << s;
}

// An output that names an input is refused before anything is written.
TEST(Headless, ARecordingMayNotReplaceAnInput) {
    QTemporaryDir dir;
    const std::string config = dir.filePath("bateau.ini").toStdString(),
                      scenario = dir.filePath("course.scenario").toStdString(),
                      polar = dir.filePath("bateau.pol").toStdString(), gpx = dir.filePath("route.gpx").toStdString();
    std::ofstream(config) << "[NavDATA]\niTWS=12\n";
    std::ofstream(scenario) << "0 SIMULER\n0:10 FIN\n";
    std::filesystem::copy_file(std::string(VELTRIM_TEST_DATA) + "/../../resources/DefPolars/J122.pol", polar);
    std::filesystem::copy_file(std::string(VELTRIM_TEST_DATA) + "/../golden/route.gpx", gpx);
    const struct {
        const char* option;
        std::string path, recordAs;
    } cases[] = {
        {"--config", config, config},
        {"--scenario", scenario, dir.filePath("sub/../course.scenario").toStdString()}, // another spelling
        {"--polar", polar, polar},
        {"--route", gpx, gpx},
    };
    std::filesystem::create_directory(dir.filePath("sub").toStdString());
    for (const auto& c : cases) {
        const std::string before = fileText(c.path);
        ProgramRun r = runProgram({"--headless", "--speed", "max", "--duration", "5", c.option,
                                   QString::fromStdString(c.path), "--record", QString::fromStdString(c.recordAs)});
        EXPECT_EQ(r.exitCode, kExitBadInput) << c.option;
        EXPECT_NE(r.err.find(std::string(" est aussi ") + c.option + " : il serait remplacé"), std::string::npos)
            << r.err;
        EXPECT_EQ(fileText(c.path), before) << c.option;
    }
}

// SIGINT, SIGTERM and SIGHUP end a run cleanly, each with its code, the
// recording whole and everything sent up to then in it.
TEST(Headless, SignalsEndTheRunWithTheirCode) {
    const struct {
        int signal, code;
    } cases[] = {{SIGINT, kExitInterrupt}, {SIGTERM, kExitTerminate}, {SIGHUP, kExitTerminate}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString record = dir.filePath("run.nmea");
        QProcess p;
        p.start(VELTRIM_BINARY, {"--headless", "--speed", "100", "--stdout", "--record", record});
        ASSERT_TRUE(p.waitForStarted());
        std::string out;
        ASSERT_TRUE(waitFor([&] {
            out += p.readAllStandardOutput().toStdString();
            return lines(out).size() >= 100;
        }, 20000));
        ::kill(pid_t(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(10000)) << c.signal;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.code) << c.signal;
        out += p.readAllStandardOutput().toStdString();
        const std::string text = fileText(record.toStdString());
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        EXPECT_EQ(lines(text), lines(out)) << c.signal; // nothing held back
    }
}

// The recording reaches the disk within a second of wall time, whether or
// not another sentence comes: here RMC and ZDA go out together every three
// simulated seconds, six of wall time.
TEST(Headless, TheRecordingIsWrittenEverySecond) {
    QTemporaryDir dir;
    const std::string scenario = dir.filePath("rare.scenario").toStdString(), record = dir.filePath("run.nmea").toStdString();
    std::ofstream(scenario) << "0 PHRASES AUCUNE +RMC +ZDA\n0 SIMULER\n";
    QProcess p;
    p.start(VELTRIM_BINARY, {"--headless", "--speed", "0.5", "--scenario", QString::fromStdString(scenario), "--record",
                             QString::fromStdString(record)});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return fileText(record).find("RMC,") != std::string::npos; }, 20000));
    // Before the next pair, six seconds away, ZDA is on disk too.
    EXPECT_TRUE(waitFor([&] { return fileText(record).find("ZDA,") != std::string::npos; }, 3500)) << fileText(record);
    EXPECT_EQ(lines(fileText(record)).size(), 2u);
    p.terminate();
    p.waitForFinished(10000);
}

// A file-size limit reached (as a full disk): said once, the file cut back to
// its last whole line, the run goes on for the other outputs, exit 1.
TEST(Headless, ARecordingCutShortEndsOnAWholeLine) {
    QTemporaryDir dir;
    const std::string record = dir.filePath("run.nmea").toStdString();
    ProgramRun r = runShell("ulimit -f 100; exec \"$0\" --headless --speed max --duration 3600 --stdout --record '" +
                                record + "' >/dev/null",
                            60000);
    EXPECT_EQ(r.exitCode, kExitFailed);
    EXPECT_NE(r.err.find("enregistrement arrêté, impossible d'écrire " + record + " : taille de fichier maximale atteinte"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(notesAfterVariations(r.err).size(), 1u) << r.err;
    const std::string text = fileText(record);
    EXPECT_GT(text.size(), 90000u);
    EXPECT_LE(text.size(), 102400u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (const auto& s : lines(text)) ASSERT_EQ(s.substr(s.size() - 2), ChecksumText(s)) << s;
}

// --udp 0.0.0.0:PORT reaches an IPv4 receiver on this machine: the datagrams
// leave from an IPv4 socket, as the address says.
TEST(Headless, UdpToTheAnyAddressIsSentAsIpv4) {
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
    QProcess p;
    p.start(VELTRIM_BINARY, {"--headless", "--speed", "10", "--udp", "0.0.0.0:" + QString::number(receiver.localPort())});
    ASSERT_TRUE(p.waitForStarted());
    EXPECT_TRUE(waitFor([&] { return receiver.hasPendingDatagrams(); }, 10000)) << "no datagram on 127.0.0.1";
    p.terminate();
    p.waitForFinished(10000);
}

// A TCP client that stops reading is let go, and the run says so.
TEST(Headless, ADroppedTcpClientIsSaid) {
    const quint16 port = freePort();
    QProcess p;
    p.start(VELTRIM_BINARY, {"--headless", "--speed", "max", "--tcp", QString::number(port)});
    ASSERT_TRUE(p.waitForStarted());
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 2048;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_TRUE(waitFor([&] { return ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0; }, 10000));
    std::string err;
    EXPECT_TRUE(waitFor([&] {
        err += p.readAllStandardError().toStdString();
        return err.find("Client TCP 127.0.0.1 (n° 1) déconnecté : il ne lisait plus") != std::string::npos;
    }, 30000)) << err;
    ::close(fd);
    p.terminate();
    p.waitForFinished(10000);
}

// A configuration's unknown and duplicate keys are named with their line;
// the run goes on.
TEST(Headless, UnknownConfigurationKeysAreSaid) {
    QTemporaryDir dir;
    const std::string config = dir.filePath("bateau.ini").toStdString();
    std::ofstream(config) << "[NavDATA]\niTWS=12\niTWS=14\niTWSS=3\n[ROUTE]\nArrivee=1,5\nWP1=Nord|49,5|-1,8\n";
    ProgramRun r = runProgram({"--headless", "--speed", "max", "--duration", "5", "--stdout", "--config", QString::fromStdString(config)});
    EXPECT_EQ(r.exitCode, kExitDone) << r.err;
    EXPECT_NE(r.err.find(config + ", ligne 3 : clé iTWS en double dans [NavDATA], ignorée (celle de la ligne 2 compte)"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(config + ", ligne 4 : clé iTWSS inconnue dans [NavDATA], ignorée"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Arrivee"), std::string::npos) << r.err; // 1,5 is read as 1.5
}

// --start is local time, converted with the offset the zone has on that date:
// summer and winter in Paris and New York.
TEST(Headless, StartUsesTheZonesOffsetAtThatDate) {
    struct Case {
        const char* zone;
        const char* start;
        const char* rmcTime; // the first RMC, three seconds after the start
    } cases[] = {{"Europe/Paris", "2026-06-01T10:00:00", "080003.00"},
                 {"Europe/Paris", "2026-01-15T10:00:00", "090003.00"},
                 {"America/New_York", "2026-06-01T10:00:00", "140003.00"},
                 {"America/New_York", "2026-01-15T10:00:00", "150003.00"}};
    for (const Case& c : cases) {
        QTemporaryDir appData;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TZ", c.zone);
        env.insert("LOCALAPPDATA", appData.path()); // no stored offset
        p.setProcessEnvironment(env);
        p.start(VELTRIM_BINARY, {"--headless", "--speed", "max", "--duration", "5", "--start", c.start, "--stdout"});
        ASSERT_TRUE(p.waitForFinished(30000));
        std::string rmc;
        for (const auto& l : lines(p.readAllStandardOutput().toStdString()))
            if (rmc.empty() && l.substr(3, 3) == "RMC") rmc = l;
        ASSERT_FALSE(rmc.empty()) << c.zone << " " << c.start;
        EXPECT_EQ(fields(rmc)[1], c.rmcTime) << c.zone << " " << c.start;
    }
}

// A scenario that never says SIMULER sends nothing: the run says so.
TEST(Headless, NoOutputIsRefused) {
    ProgramRun r = runProgram({"--headless", "--speed", "max", "--duration", "5"});
    EXPECT_EQ(r.exitCode, kExitBadInput);
    EXPECT_NE(r.err.find("aucune sortie"), std::string::npos) << r.err;
}

TEST(Headless, ScenarioWithoutSimulerIsSaid) {
    QTemporaryDir dir;
    const QString scenario = dir.filePath("sans_depart.txt");
    std::ofstream(scenario.toStdString()) << "0 VENT 10 020\n0:05 FIN\n";
    QProcess p;
    p.start(VELTRIM_BINARY, {"--headless", "--speed", "max", "--scenario", scenario, "--stdout"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_NE(err.find("aucune ligne SIMULER"), std::string::npos) << err;
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), "");
    EXPECT_EQ(p.exitCode(), 0);
}

// A run without a window says each fault once, when it begins and when it
// ends, in the window's words and at the time the sentences carry: the
// configuration's faults with the start, a scenario's at their lines (those
// of one instant together), a jump and a silence when they end by themselves;
// and the sentences show the same moments.
TEST(Headless, FaultsAreSaidWhenTheyBeginAndEnd) {
    QTemporaryDir dir, appData;
    const std::string config = dir.filePath("pannes.ini").toStdString();
    std::ofstream(config) << "[PANNES]\nCOMPAS=FIGE\nBruitCap=1\n";
    const std::string scenario = dir.filePath("pannes.txt").toStdString();
    std::ofstream(scenario) << "0 SIMULER\n"
                               "0:30 PANNE GPS PERTE\n"
                               "1:00 PANNE GPS FIN\n"
                               "1:10 PANNE GPS SAUT 150 5\n"
                               "1:20 LIGNE SOMMES 10\n"
                               "1:20 LIGNE COUPEES 5\n"
                               "1:30 LIGNE FIN\n"
                               "1:40 LIGNE SILENCE SD 10\n"
                               "2:00 PANNE TOUT FIN\n"
                               "2:00 BRUIT AUCUN\n"
                               "2:30 FIN\n";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TZ", "UTC");
    env.insert("LOCALAPPDATA", appData.path());
    p.setProcessEnvironment(env);
    p.start(VELTRIM_BINARY, {"--headless", "--speed", "max", "--start", "2026-06-01T12:00:00", "--variations", "none",
                             "--config", QString::fromStdString(config), "--scenario",
                             QString::fromStdString(scenario), "--stdout"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const std::string err = p.readAllStandardError().toStdString();
    ASSERT_EQ(p.exitCode(), 0) << err;
    const std::vector<std::string> expected = {
        "veltrimnmea : 12:00:00 panne Compas : valeur figée",
        "veltrimnmea : 12:00:00 bruit sur les mesures",
        "veltrimnmea : 12:00:30 panne GPS : perte du point",
        "veltrimnmea : 12:01:00 fin de panne GPS",
        "veltrimnmea : 12:01:10 panne GPS : saut de 150 m pendant 5 s",
        "veltrimnmea : 12:01:15 fin de panne GPS",
        "veltrimnmea : 12:01:20 panne de ligne : sommes fausses 10 %, phrases coupées 5 %",
        "veltrimnmea : 12:01:30 fin de panne de ligne",
        "veltrimnmea : 12:01:40 panne de ligne : SD muet",
        "veltrimnmea : 12:01:50 fin de panne de ligne",
        "veltrimnmea : 12:02:00 fin de panne Compas",
        "veltrimnmea : 12:02:00 fin du bruit sur les mesures",
    };
    EXPECT_EQ(notesAfterVariations(err), expected) << err;
    // The receiver's fix is lost from the line said to the line said.
    std::vector<std::string> noFix;
    for (const std::string& l : lines(p.readAllStandardOutput().toStdString())) {
        if (l.size() < 6 || l.compare(3, 3, "RMC") != 0) continue;
        const std::vector<std::string> f = fields(l); // the bad line cuts some short
        if (f.size() > 2 && f[2] == "V") noFix.push_back(f[1]);
    }
    // RMC goes every few seconds: the first and last without fix lie within
    // one interval of the lines said.
    ASSERT_FALSE(noFix.empty());
    EXPECT_GE(noFix.front(), "120030") << noFix.front();
    EXPECT_LE(noFix.front(), "120033") << noFix.front();
    EXPECT_GE(noFix.back(), "120057") << noFix.back();
    EXPECT_LT(noFix.back(), "120100") << noFix.back();
}
