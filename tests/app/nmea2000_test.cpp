// NMEA 2000 from the program run without a window: the gateway lines reach
// a TCP client and a UDP receiver on 127.0.0.1, canboat's decoder reads every
// PGN of the table from each, and the true wind it finds is the wind the
// NMEA 0183 sentences of the same run give.
#include "n2k/pgn_table.hpp"
#include "qt_test_support.hpp"

#include <QProcess>
#include <QTcpSocket>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace veltrim;

namespace {

std::vector<std::string> splitText(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, sep);) out.push_back(part);
    return out;
}

// The PGN of a gateway line.
std::uint32_t pgnOf(const std::string& line, bool actisense) {
    const auto t = splitText(line, ' ');
    if (t.size() < 3) return 0;
    if (actisense) return std::uint32_t(std::stoul(t[2], nullptr, 16));
    const std::uint32_t id = std::uint32_t(std::stoul(t[2], nullptr, 16));
    std::uint32_t pgn = (id >> 8) & 0x3FFFF;
    if (((pgn >> 8) & 0xFF) < 240) pgn &= 0x3FF00; // addressed: the low byte is the destination
    return pgn;
}

// canboat's reading of the lines: per PGN, the fields of each message.
struct Reading {
    std::map<std::uint32_t, std::vector<std::map<std::string, std::string>>> messages;
    std::vector<std::string> errors;
};

Reading canboatReads(const std::vector<std::string>& lines) {
    const auto file = std::filesystem::temp_directory_path() / ("veltrim-n2k-app-" + std::to_string(::getpid()));
    {
        std::ofstream out(file, std::ios::binary);
        for (const std::string& l : lines) out << l << "\r\n";
    }
    Reading r;
    const std::string cmd = std::string("node '") + VELTRIM_CANBOAT_DECODER + "' '" + file.string() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot run node";
        return r;
    }
    std::map<std::string, std::string>* current = nullptr;
    char buf[8192];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        const auto f = splitText(line, '\t');
        if (f.size() < 3 || f[0] == "!error") {
            r.errors.push_back(line);
        } else if (f[1] == "!pgn") {
            auto& list = r.messages[std::uint32_t(std::stoul(f[2]))];
            current = &list.emplace_back();
            if (f.size() > 4) (*current)["!dst"] = f[4];
        } else if (current) {
            (*current)[f[1]] = f[2];
        }
    }
    EXPECT_EQ(pclose(p), 0) << "node failed: is canboat installed (npm ci in tests/)?";
    std::filesystem::remove(file);
    return r;
}

// The PGNs of the instruments; a route and AIS targets add their own.
std::set<std::uint32_t> tablePgns(bool all = false) {
    std::set<std::uint32_t> s;
    for (const n2k::PgnRow& row : n2k::kPgnTable)
        if (all || row.occasion == n2k::Occasion::Interval) s.insert(row.pgn);
    return s;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A configuration with traffic and a [N2K] section that records beside it in
// Actisense form; a route; NMEA 0183 recorded as well. The recording holds
// whole CR LF lines that canboat reads without a complaint: every PGN of the
// table, one AIS PGN for each !AIVDM message of the same run, and the MMSIs
// the sentences carry.
TEST(Nmea2000, RecordedFromTheConfigurationsSection) {
    const auto dir = std::filesystem::temp_directory_path() / ("veltrim-n2k-record-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string config = readFile(std::filesystem::path(VELTRIM_EXAMPLES) / "trafic_manche.ini");
    ASSERT_FALSE(config.empty());
    config += "\r\n[N2K]\r\nFormat=n2kascii\r\nRecord=bus.txt\r\n";
    std::ofstream(dir / "trafic.ini", std::ios::binary) << config;
    QProcess p;
    p.start(VELTRIM_BINARY, {"--headless", "--config", QString::fromStdString((dir / "trafic.ini").string()), "--route",
                             QString(VELTRIM_EXAMPLES) + "/tour.gpx", "--speed", "max", "--duration", "90",
                             "--record", QString::fromStdString((dir / "nmea.txt").string())});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const std::string bus = readFile(dir / "bus.txt"), nmea = readFile(dir / "nmea.txt");
    ASSERT_FALSE(bus.empty());
    ASSERT_EQ(bus.substr(bus.size() - 2), "\r\n");
    std::vector<std::string> lines;
    for (std::size_t at = 0, eol; (eol = bus.find("\r\n", at)) != std::string::npos; at = eol + 2)
        lines.push_back(bus.substr(at, eol - at));
    std::set<std::uint32_t> pgns;
    int aisPgns = 0;
    for (const std::string& l : lines) {
        ASSERT_EQ(l[0], 'A') << l;
        const std::uint32_t pgn = pgnOf(l, true);
        pgns.insert(pgn);
        aisPgns += pgn == 129038 || pgn == 129039 || pgn == 129794 || pgn == 129809 || pgn == 129810;
    }
    const std::set<std::uint32_t> all = tablePgns(true);
    EXPECT_TRUE(std::includes(pgns.begin(), pgns.end(), all.begin(), all.end()));

    int aisMessages = 0;
    std::set<std::string> mmsiOf0183;
    for (const std::string& s : splitText(nmea, '\n'))
        if (s.rfind("!AIVDM,", 0) == 0 && splitText(s, ',')[2] == "1") ++aisMessages;
    EXPECT_GT(aisMessages, 10);
    EXPECT_EQ(aisPgns, aisMessages);

    const Reading r = canboatReads(lines);
    EXPECT_TRUE(r.errors.empty()) << r.errors.size() << " errors, the first: " << r.errors.front();
    std::set<std::string> mmsis;
    for (std::uint32_t pgn : {129038u, 129039u, 129794u, 129809u, 129810u})
        if (r.messages.count(pgn))
            for (const auto& m : r.messages.at(pgn)) mmsis.insert(m.at("userId"));
    // The example's targets, each by its MMSI.
    for (const std::string& line : splitText(config, '\n'))
        if (line.rfind("iCible", 0) == 0) {
            const std::string value = line.substr(line.find('=') + 1, 9);
            EXPECT_TRUE(mmsis.count(value)) << value;
        }
    EXPECT_EQ(mmsis.size(), 5u);
    for (const auto& m : r.messages.at(129285)) EXPECT_FALSE(m.at("routeName").empty());
    std::filesystem::remove_all(dir);
}

TEST(Nmea2000, TcpAndUdpInBothFormatsReadByCanboat) {
    for (const bool actisense : {false, true}) {
        SCOPED_TRACE(actisense ? "n2kascii" : "ydraw");
        QUdpSocket receiver;
        ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
        const quint16 port = freePort();
        QProcess p;
        p.start(VELTRIM_BINARY, {"--headless", "--stdout", "--variations", "none", "--speed", "20", "--n2k-tcp",
                                 QString::number(port), "--n2k-udp", "127.0.0.1:" + QString::number(receiver.localPort()),
                                 "--n2k-format", actisense ? "n2kascii" : "ydraw"});
        ASSERT_TRUE(p.waitForStarted());
        QTcpSocket client;
        ASSERT_TRUE(waitFor([&] {
            if (client.state() == QAbstractSocket::UnconnectedState) client.connectToHost(QHostAddress::LocalHost, port);
            return client.waitForConnected(200);
        }, 10000));
        // Until every PGN of the table came over both links (the address
        // claim and the product information come once a simulated minute),
        // and the NMEA 0183 wind.
        std::string tcpText, out;
        std::vector<std::string> tcpLines, udpLines;
        std::set<std::uint32_t> overTcp, overUdp;
        const std::set<std::uint32_t> all = tablePgns();
        EXPECT_TRUE(waitFor([&] {
            tcpText += client.readAll().toStdString();
            for (std::size_t eol; (eol = tcpText.find("\r\n")) != std::string::npos; tcpText.erase(0, eol + 2)) {
                tcpLines.push_back(tcpText.substr(0, eol));
                overTcp.insert(pgnOf(tcpLines.back(), actisense));
            }
            while (receiver.hasPendingDatagrams()) {
                QByteArray d(int(receiver.pendingDatagramSize()), 0);
                receiver.readDatagram(d.data(), d.size());
                std::string line = d.toStdString();
                EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
                line.resize(line.size() - 2);
                udpLines.push_back(line);
                overUdp.insert(pgnOf(line, actisense));
            }
            out += p.readAllStandardOutput().toStdString();
            return out.find("MWD,") != std::string::npos &&
                   std::includes(overTcp.begin(), overTcp.end(), all.begin(), all.end()) &&
                   std::includes(overUdp.begin(), overUdp.end(), all.begin(), all.end());
        }, 60000)) << tcpLines.size() << " lines over TCP, " << udpLines.size() << " over UDP";
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(10000));
        out += p.readAllStandardOutput().toStdString();
        // The same lines on both links: the UDP ones from the first the TCP client saw.
        auto first = std::find(udpLines.begin(), udpLines.end(), tcpLines.front());
        ASSERT_NE(first, udpLines.end());
        const std::size_t common = std::min<std::size_t>(tcpLines.size(), std::size_t(udpLines.end() - first));
        EXPECT_TRUE(std::equal(tcpLines.begin(), tcpLines.begin() + long(common), first));

        // The last true wind of the NMEA 0183 sentences: MWD's knots and degrees true.
        double mwdSpeed = NAN, mwdDirection = NAN;
        for (const std::string& s : splitText(out, '\n')) {
            if (s.size() < 7 || s.compare(3, 4, "MWD,") != 0) continue;
            const auto f = splitText(s.substr(0, s.find('*')), ',');
            mwdDirection = std::stod(f[1]);
            mwdSpeed = std::stod(f[5]);
        }
        ASSERT_TRUE(std::isfinite(mwdSpeed)) << "no MWD on standard output";

        for (const bool udp : {false, true}) {
            SCOPED_TRACE(udp ? "UDP" : "TCP");
            const std::vector<std::string>& read = udp ? udpLines : tcpLines;
            const Reading r = canboatReads(read);
            EXPECT_TRUE(r.errors.empty()) << r.errors.size() << " errors, the first: " << r.errors.front();
            for (std::uint32_t pgn : all) EXPECT_TRUE(r.messages.count(pgn)) << pgn << " not decoded";
            // The wind held as set (--variations none): N2K true wind as MWD says.
            int trueWinds = 0;
            for (const auto& m : r.messages.at(130306)) {
                if (m.at("reference") != "True (ground referenced to North)") continue;
                EXPECT_NEAR(std::stod(m.at("windSpeed")), mwdSpeed * 1852 / 3600, 0.06);
                EXPECT_NEAR(std::stod(m.at("windAngle")) * 180 / 3.141592653589793, mwdDirection, 0.06);
                ++trueWinds;
            }
            EXPECT_GT(trueWinds, 0);
            for (const auto& m : r.messages.at(60928)) EXPECT_EQ(m.at("manufacturerCode"), "2046");
            // The autopilot holds its heading (AUTO from the start).
            for (const auto& m : r.messages.at(127237)) {
                EXPECT_EQ(m.at("steeringMode"), "Heading Control");
                EXPECT_TRUE(m.count("headingToSteerCourse"));
            }
        }
    }
}

// A client of the TCP gateway asks, as a device on the bus: our address claim
// (to us from 01), our product information (to us from 02), a PGN we do not
// answer (to us from 03: refused with a NAK) and the same to all (from 04: no
// reply). Malformed lines among them are ignored and counted; the run goes on.
TEST(Nmea2000, IsoRequestsFromATcpClientAnswered) {
    for (const bool actisense : {false, true}) {
        SCOPED_TRACE(actisense ? "n2kascii" : "ydraw");
        const quint16 port = freePort();
        QProcess p;
        p.start(VELTRIM_BINARY, {"--headless", "--variations", "none", "--speed", "20", "--n2k-tcp",
                                 QString::number(port), "--n2k-format", actisense ? "n2kascii" : "ydraw"});
        ASSERT_TRUE(p.waitForStarted());
        QTcpSocket client;
        ASSERT_TRUE(waitFor([&] {
            if (client.state() == QAbstractSocket::UnconnectedState) client.connectToHost(QHostAddress::LocalHost, port);
            return client.waitForConnected(200);
        }, 10000));
        // Requests in both forms whatever the gateway writes, and what is not a line of either.
        const std::string asked = "18EA2301 00 EE 00\r\n"                    // 60928, to us from 01
                                  "12:00:00.000 T 18EA2302 14 F0 01\n"        // 126996, to us from 02
                                  "A120000.000 03236 0EA00 01F801\r\n"        // 129025, to us from 03
                                  "A120000.000 04FF6 0EA00 01F801\r\n"        // 129025, to all from 04
                                  "bonjour\r\n"
                                  "18EA23 ZZ\r\n"
                                  "12:00:00.000 X 18EA2301 00 EE 00\r\n"
                                  "18EA2301 00 EE 00 00 00 00 00 00 00\r\n"  // nine bytes
                                  "3FFFFFFFF 00\r\n"                          // more than 29 bits
                                  "A12:00 00000\r\n" +
                                  std::string(300, 'F') + "\r\n" + std::string("\x00\xff\x80\r\n", 5);
        client.write(asked.data(), qint64(asked.size()));
        // Read by canboat a batch at a time: the answers come among the
        // instruments' lines, after the requests.
        std::string text;
        std::vector<std::string> lines;
        std::vector<std::map<std::string, std::string>> naks, claims, products;
        auto to = [](const std::vector<std::map<std::string, std::string>>& list, const char* dst) {
            return std::any_of(list.begin(), list.end(), [&](const auto& m) { return m.at("!dst") == dst; });
        };
        EXPECT_TRUE(waitFor([&] {
            text += client.readAll().toStdString();
            for (std::size_t eol; (eol = text.find("\r\n")) != std::string::npos; text.erase(0, eol + 2))
                lines.push_back(text.substr(0, eol));
            if (lines.size() < 300) return false;
            // A batch ends before a frame that opens a message, so that no
            // fast packet is cut in two.
            std::size_t cut = lines.size();
            if (!actisense)
                while (cut > 0 && lines[cut - 1].size() > 27 && (std::stoul(lines[cut - 1].substr(24, 2), nullptr, 16) & 0x1F) != 0)
                    --cut;
            if (cut > 0 && !actisense) --cut;
            std::vector<std::string> batch(lines.begin(), lines.begin() + long(cut));
            lines.erase(lines.begin(), lines.begin() + long(cut));
            const Reading r = canboatReads(batch);
            EXPECT_TRUE(r.errors.empty()) << r.errors.front();
            auto add = [&](std::uint32_t pgn, auto& list) {
                if (r.messages.count(pgn)) list.insert(list.end(), r.messages.at(pgn).begin(), r.messages.at(pgn).end());
            };
            add(59392, naks);
            add(60928, claims);
            add(126996, products);
            return to(claims, "1") && to(naks, "3") && (!actisense || to(products, "2"));
        }, 60000)) << "no answer among the lines";
        for (const auto& m : naks) {
            EXPECT_EQ(m.at("!dst"), "3") << "a request to all is not refused";
            EXPECT_EQ(m.at("control"), "NAK");
            EXPECT_EQ(m.at("pgn"), "129025");
        }
        for (const auto& m : claims) EXPECT_EQ(m.at("manufacturerCode"), "2046");
        for (const auto& m : products) EXPECT_EQ(m.at("modelId"), "VeltrimNMEA");
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(10000));
        const std::string err = p.readAllStandardError().toStdString();
        EXPECT_NE(err.find("4 ligne(s) lue(s), 8 illisible(s) ignorée(s), 2 demande(s) ISO servie(s), 1 refusée(s)"),
                  std::string::npos) << err;
    }
}

// The PGNs that [N2K] keeps quiet (PgnN=0) stay off the bus in a headless
// run, AIS included; the others, and those set to 1, go out as before.
TEST(Nmea2000, SelectionOfTheConfigurationHonoured) {
    const auto dir = std::filesystem::temp_directory_path() / ("veltrim-n2k-pgns-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string config = readFile(std::filesystem::path(VELTRIM_EXAMPLES) / "trafic_manche.ini");
    ASSERT_FALSE(config.empty());
    config += "\r\n[N2K]\r\nRecord=bus.txt\r\nPgn127250=0\r\nPgn129038=0\r\nPgn60928=0\r\nPgn130306=1\r\n";
    std::ofstream(dir / "trafic.ini", std::ios::binary) << config;
    QProcess p;
    p.start(VELTRIM_BINARY, {"--headless", "--config", QString::fromStdString((dir / "trafic.ini").string()), "--speed",
                             "max", "--duration", "60"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::set<std::uint32_t> sent;
    for (const std::string& line : splitText(readFile(dir / "bus.txt"), '\n')) sent.insert(pgnOf(line, false));
    for (std::uint32_t quiet : {127250u, 129038u, 60928u}) EXPECT_EQ(sent.count(quiet), 0u) << quiet;
    for (std::uint32_t on : {130306u, 129025u, 127237u, 126996u, 129039u}) EXPECT_EQ(sent.count(on), 1u) << on;
    std::filesystem::remove_all(dir);
}

// The options refused, each with its French reason.
TEST(Nmea2000, OptionsRefused) {
    struct Case {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"--headless", "--n2k-tcp", "0"}, "port TCP NMEA 2000 invalide"},
        {{"--headless", "--n2k-udp", "127.0.0.1"}, "destination UDP NMEA 2000 invalide"},
        {{"--headless", "--n2k-tcp", "2000", "--n2k-format", "pcdin"}, "forme NMEA 2000 invalide"},
        {{"--headless", "--n2k-format", "ydraw", "--stdout"}, "il faut aussi --n2k-tcp"},
        {{"--headless", "--n2k-tcp", "10110", "--tcp", "10110"}, "ne peuvent pas partager le port"},
        {{"--n2k-tcp", "2000"}, "ne s'emploie qu'avec --headless"},
        {{"--headless", "--n2k-record", ""}, "attend un nom de fichier"},
        {{"--headless", "--record", "/tmp/veltrim-same.txt", "--n2k-record", "/tmp/veltrim-same.txt"},
         "nomment le même fichier"},
        {{"--headless", "--config", VELTRIM_EXAMPLES "/trafic_manche.ini", "--n2k-record",
          VELTRIM_EXAMPLES "/trafic_manche.ini"}, "--n2k-record"},
    };
    // A configuration whose [N2K] section says what no option overrides.
    const auto bad = std::filesystem::temp_directory_path() / ("veltrim-n2k-bad-" + std::to_string(::getpid()) + ".ini");
    std::ofstream(bad) << "[N2K]\nFormat=pcdin\n";
    const QString badConfig = QString::fromStdString(bad.string());
    for (const Case& c : cases) {
        QProcess p;
        p.start(VELTRIM_BINARY, c.args);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 2) << c.says;
        const std::string err = p.readAllStandardError().toStdString();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    for (const auto& [args, says] : {std::pair{QStringList{"--headless", "--stdout", "--config", badConfig},
                                               "[N2K] de la configuration : Format=pcdin invalide"},
                                     // The option wins: the file's Format is not looked at.
                                     {QStringList{"--headless", "--n2k-format", "ydraw", "--config", badConfig},
                                      "aucune sortie"}}) {
        QProcess p;
        p.start(VELTRIM_BINARY, args);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 2) << says;
        const std::string err = p.readAllStandardError().toStdString();
        EXPECT_NE(err.find(says), std::string::npos) << err;
    }
    std::filesystem::remove(bad);
}

} // namespace
