/*
 * Connects one NMEA 2000 bus sender to up to three outputs: TCP clients, a UDP address and a CAN
 * interface. Messages read from TCP clients' byte streams or from CAN frames go to the bus through
 * hear. The bus's own messages go out as gateway text lines to TCP and UDP and as frames to CAN,
 * each only while its flag is on. start checks the settings, opens the outputs and starts the
 * timer, and stop undoes all of it. Each tick moves the bus on while the simulation runs.
 */
#include "app/nmea2000_station.hpp"

#include "app/autopilot_state.hpp"
#include "session/run.hpp"

#include <QHostAddress>

#include <cmath>

namespace veltrim {

namespace {

// 1..65535, whole.
bool readPort(const std::string& text, int& port) {
    // Only up to five digits pass, so stoi cannot throw; "70000" gets through this check but fails
    // the range test.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    port = std::stoi(text);
    return port >= 1 && port <= 65535;
}

// Who we are on the bus: the product information carries the version.
n2k::Device device() {
    n2k::Device d;
    d.softwareVersion = VELTRIM_VERSION;
    return d;
}

} // namespace

// Every callback set here captures this, and the destructor's stop detaches the AIS callback and
// closes the outputs.
Nmea2000Station::Nmea2000Station(Session& session, UserPrompts& prompts)
    : session_(session), bus_(device()), tcp_(prompts), udp_(prompts), timer_(session.scheduler, "NMEA 2000 (fenêtre)", 100) {
    timer_.onTimer = [this] { tick(); };
    tcp_.onReceived = [this](int client, std::string_view bytes) {
        reader_.feed(client, bytes, [this](const n2k::Message& m) { hear(m); });
    };
    tcp_.onClientGone = [this](int client) { reader_.forget(client); };
    can_.onFrame = [this](const n2k::CanFrame& f) { hear(n2k::MessageOfFrame(f)); };
    can_.onProblem = [this](const std::string& text) {
        canProblem_ = text;
        if (onProblem) onProblem(text);
    };
    bus_.onMessage = [this](const n2k::Message& m, const n2k::PgnRow& row, const LocalTime& at) {
        if (lines_ && (tcpOn_ || udpOn_))
            lines_->write(m, row.fastPacket, at, [this](const std::string& line) {
                if (tcpOn_) tcp_.TransmitSentence(line);
                if (udpOn_) udp_.TransmitSentence(line);
            });
        if (canOn_) canFrames_.write(m, row.fastPacket, [this](const n2k::CanFrame& f) { can_.send(f); });
    };
}

Nmea2000Station::~Nmea2000Station() { stop(); }

std::string Nmea2000Station::start(const Nmea2000Settings& s) {
    // Calling stop first means a second start releases the previous outputs before any new one
    // opens.
    stop();
    int port = 0, udpPort = 0;
    std::string udpHost;
    if (s.tcpPort.empty() && s.udp.empty() && s.can.empty())
        return "Donnez un port TCP, une adresse UDP ou une interface CAN";
    if (!s.tcpPort.empty() && !readPort(s.tcpPort, port)) return "Port TCP invalide : " + s.tcpPort;
    if (!s.udp.empty()) {
        const auto colon = s.udp.rfind(':');
        QHostAddress a;
        if (colon == std::string::npos || !readPort(s.udp.substr(colon + 1), udpPort) ||
            !a.setAddress(QString::fromStdString(s.udp.substr(0, colon))) ||
            a.protocol() != QAbstractSocket::IPv4Protocol)
            return "Adresse UDP invalide : " + s.udp + " (forme 192.168.1.255:2000)";
        udpHost = s.udp.substr(0, colon);
    }
    if (port) {
        const ServerStart started = tcp_.startTcpServer(std::uint16_t(port));
        if (started != ServerStart::Listening)
            return started == ServerStart::PortInUse ? "Port TCP " + s.tcpPort + " déjà pris"
                                                     : "Serveur TCP " + s.tcpPort + " impossible";
        tcpOn_ = true;
    }
    if (!udpHost.empty()) {
        udp_.startUdp(udpHost, std::uint16_t(udpPort));
        udpOn_ = true;
    }
    if (!s.can.empty()) {
        canProblem_.clear();
        if (!can_.open(s.can)) {
            // The reason is taken before stop, which closes the TCP and UDP outputs already
            // opened. It is onProblem's text when that callback gave one.
            const std::string why = canProblem_.empty() ? "bus CAN " + s.can + " inutilisable" : canProblem_;
            stop();
            return why;
        }
        canOn_ = true;
    }
    settings_ = s;
    lines_ = std::make_unique<n2k::GatewayLines>(s.actisense ? n2k::GatewayFormat::ActisenseAscii
                                                             : n2k::GatewayFormat::YachtDevicesRaw);
    bus_.restart(); // the address claim first
    // Only other vessels' AIS reports are sent, and only while the simulation runs; stop removes
    // this callback.
    session_.ais.onReport([this](const AisReport& r) {
        if (!r.own && session_.sim.running()) bus_.sendAis(r, utc());
    });
    timer_.setEnabled(true);
    return {};
}

void Nmea2000Station::stop() {
    timer_.setEnabled(false);
    session_.ais.onReport(nullptr);
    if (tcpOn_) tcp_.stop();
    if (udpOn_) udp_.stop();
    if (canOn_) can_.close();
    tcpOn_ = udpOn_ = canOn_ = false;
}

std::string Nmea2000Station::status() const {
    std::string s;
    auto add = [&s](const std::string& part) { s += (s.empty() ? "" : ", ") + part; };
    if (tcpOn_) add("TCP " + settings_.tcpPort + " (" + std::to_string(tcp_.clientCount()) + " client(s))");
    if (udpOn_) add("UDP " + settings_.udp);
    if (canOn_) add(canProblem_.empty() ? "CAN " + settings_.can : canProblem_);
    return (settings_.actisense ? "N2K ASCII : " : "YDRAW : ") + s;
}

LocalTime Nmea2000Station::utc() const {
    // The offset is added in milliseconds: 1.5 h becomes 5400000.
    return AddMilliseconds(session_.clock.now(), std::llround(session_.sim.utcOffsetHours() * 3600000));
}

std::set<std::uint32_t> Nmea2000Station::quietPgns() const {
    std::set<std::uint32_t> quiet;
    if (const auto& n = session_.config.nmea2000)
        for (const auto& [pgn, on] : n->pgns)
            if (!on) quiet.insert(pgn);
    return quiet;
}

void Nmea2000Station::tick() {
    if (!session_.sim.running()) {
        // Restarting while stopped means the next run begins again with the address claim.
        bus_.restart();
        return;
    }
    // The set is rebuilt on every tick, so a PGN switched off in the configuration goes quiet
    // without a restart.
    bus_.silenced = quietPgns();
    bus_.autopilot = AutopilotStateOf(session_.sim);
    // The bus's time moves on by the timer interval only on ticks when the simulation is running.
    nowMs_ += timer_.interval();
    bus_.advance(nowMs_, session_.sim.navigation(), utc());
}

void Nmea2000Station::hear(const n2k::Message& m) {
    if (bus_.hear(m, utc()) == n2k::BusSender::Heard::Answered) ++answered_;
}

} // namespace veltrim
