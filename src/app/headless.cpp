#include "app/headless.hpp"

#include "app/application.hpp"
#include "app/autopilot_state.hpp"
#include "app/line_output.hpp"
#include "app/stop_signals.hpp"
#include "config/configuration_keys.hpp"
#include "config/gpx.hpp"
#include "config/ini_document.hpp"
#include "config/setup_file.hpp"
#include "config/settings.hpp"
#include "config/text_file.hpp"
#include "links/can_link.hpp"
#include "n2k/bus_sender.hpp"
#include "n2k/gateway_input.hpp"
#include "session/scenario_player.hpp"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <tuple>

namespace veltrim {

namespace {

// Some library code run at start-up (the command line's parsing among it)
// leaves the upper halves of the vector registers dirty; every scalar SSE
// instruction of the physics then pays for it (a simulated day took 5.3 s
// instead of 1.4). Clearing them before the loops, and after the event loop
// has run other code, gives the speed back.
__attribute__((target("avx"))) void clearUpperVectorStateAvx() { __builtin_ia32_vzeroupper(); }
void clearUpperVectorState() {
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) clearUpperVectorStateAvx();
}

} // namespace

namespace {

void say(const std::string& text) { std::fprintf(stderr, "veltrimnmea : %s\n", text.c_str()); }

// A message that may carry a file's words: each line shown escaped.
void sayEscaped(const std::string& text) {
    std::string shown;
    for (std::size_t pos = 0; pos <= text.size();) {
        const std::size_t eol = std::min(text.find('\n', pos), text.size());
        if (pos > 0) shown += "\n";
        shown += ShownText(std::string_view(text).substr(pos, eol - pos));
        pos = eol + 1;
    }
    say(shown);
}

class ConsolePrompts : public UserPrompts {
public:
    void showMessage(const std::string& text) override { sayEscaped(text); }
    std::string GetConfirmation(const std::string&) override { return ""; }
    std::string chooseSaveFile(const std::string&, const std::string&, const std::string&,
                               const std::string&) override {
        return {};
    }
    std::string chooseOpenFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string chooseFolder(const std::string&, const std::string&) override { return {}; }
};

// Simulated time drives the clock: sentence times move with the run.
class SchedulerClock : public Clock {
public:
    SchedulerClock(LocalTime start, const VirtualScheduler& s) : start_(start), s_(s) {}
    LocalTime now() const override { return AddMilliseconds(start_, s_.now()); }

private:
    LocalTime start_;
    const VirtualScheduler& s_;
};

// ===========================================================================
// The session as the headless runner uses it. Every call into the session
// (the simulator, the sentence module, the scenario player) is in this class
// and nowhere else in the file.
// ===========================================================================
class SessionCalls {
public:
    explicit SessionCalls(Application& app) : app_(app) {}

    // No read-outs, no monitor lists: sentences only, and the serial budget on stderr.
    void quietForConsole() {
        app_.sim.readOutsShown = false;
        app_.nmea.keepMonitor = false;
        app_.nmea.onSerialBudget = [inWindow = app_.nmea.onSerialBudget](const std::string& message) {
            if (inWindow) inWindow(message);
            if (!message.empty()) say(message);
        };
    }
    std::string openConfiguration(const std::string& path) { return app_.OpenConfiguration(path); }
    std::string sailPolar(const std::string& path, const std::string& text) {
        Polar& pol = app_.sim.polar;
        std::string error = pol.LoadText(text);
        if (!error.empty()) return error + " (" + path + ")";
        pol.polarFilePath = path;
        pol.polarName = NomPolaire(path);
        app_.sim.win.StxNomPol.setText(pol.polarName);
        return {};
    }
    void sailRoute(Route route) { app_.sim.setRoute(std::move(route)); }
    void onSentence(std::function<void(const std::string&)> f) { app_.nmea.onSentence = std::move(f); }
    void sendToNetwork(NetworkSink* sink) { app_.nmea.network = sink; }
    void onSerialRefused(std::function<void(std::uint64_t count)> f) {
        app_.nmea.onSerialRefused = [this, f = std::move(f)] { f(app_.nmea.serialRefused); };
    }
    std::uint64_t serialRefused() const { return app_.nmea.serialRefused; }
    // NAV is chosen before the start, as a user presses it before "SIMULER".
    void selectNav() { app_.sim.engageNav(); }
    // --start is local time: the sentences take the zone's offset at that
    // date (summer or winter), unless a file stored one (idTU).
    void zoneOffsetAt(const LocalTime& start) {
        ParametersModel& p = app_.sim.param;
        if (p.tuOffsetStored) return;
        p.tuOffsetHours = p.dTU = -SystemUtcOffsetHours(start);
    }
    void start() { app_.sim.start(); }
    void setVariations(Variations v) { app_.setVariations(v); }
    void setNoiseSeed(std::uint64_t seed) { app_.setNoiseSeed(seed); }
    VariationChoice variations() const { return app_.sim.variations(); }
    std::unique_ptr<ScenarioPlayer> player(VirtualScheduler& scheduler, Scenario scenario) {
        auto p = std::make_unique<ScenarioPlayer>(scheduler, app_, std::move(scenario));
        p->traffic = &app_.ais;
        return p;
    }
    // What the instruments measure now, and the UTC offset of the sentences.
    bool running() const { return app_.sim.running(); }
    NavigationSnapshot navigation() const { return app_.sim.navigation(); }
    n2k::AutopilotState autopilot() const { return AutopilotStateOf(app_.sim); }
    double utcOffsetHours() const { return app_.sim.utcOffsetHours(); }
    // A fault that begins or ends is told once, in the window's words: at
    // once for a scenario's line or the start, at the end of the second for
    // a jump or a silence that ends by itself. Nothing while the run stands.
    void watchFaults(std::function<void(const std::string&)> tell) {
        auto look = [this, tell = std::move(tell)] {
            if (!app_.sim.running()) return;
            for (const std::string& line : faultChanges_.look(app_)) tell(line);
        };
        app_.onFaultsChanged = look;
        app_.sim.onSimulatedSecond = [look, before = app_.sim.onSimulatedSecond](std::int64_t ms) {
            if (before) before(ms);
            look();
        };
    }
    // Drivers off, so that nothing moves while the run reports.
    void stopDrivers() {
        app_.sim.tickDriver.setEnabled(false);
        app_.sim.sentenceTimer.setEnabled(false);
    }
    // The orders a plotter sent, when there were any or NAV was asked.
    std::string incomingSummary(bool nav) const {
        const auto& in = app_.sim.plotter.counts;
        return nav || in.valid || in.badTotal() ? in.text() : std::string();
    }

private:
    Application& app_;
    FaultChanges faultChanges_;
};
// ===========================================================================

// Real or scaled time on the virtual timers: simulated time follows the wall
// clock times the factor while the machine keeps up. When it cannot, the
// simulated clock slows down with the simulation (every sentence time follows
// it) instead of leaping ahead, and the run says so once, with the factor it
// achieves.
class Pacer {
public:
    Pacer(VirtualScheduler& s, double speed, std::int64_t endMs) : s_(s), speed_(speed), endMs_(endMs) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { wake(); });
    }
    void start() {
        t0_ = Steady::now();
        timer_.start(0);
    }
    std::function<void()> onEnd;

private:
    using Steady = std::chrono::steady_clock;
    double wallMs(Steady::time_point t) const { return std::chrono::duration<double, std::milli>(t - t0_).count(); }

    void wake() {
        clearUpperVectorState(); // the event loop ran other code since
        const Steady::time_point woke = Steady::now();
        const double target = origin_ + wallMs(woke) * speed_;
        // A slice of at most 40 ms of work, so that the links are served.
        while (double(s_.now()) + 1 <= target && Steady::now() - woke < std::chrono::milliseconds(40) &&
               !StopSignals::requested()) {
            std::int64_t step = std::min<std::int64_t>(1000, std::int64_t(target - double(s_.now())));
            if (endMs_ >= 0) step = std::min(step, endMs_ - s_.now());
            if (step <= 0) break;
            s_.advance(step);
        }
        if (endMs_ >= 0 && s_.now() >= endMs_) {
            if (onEnd) onEnd();
            return;
        }
        const Steady::time_point now = Steady::now();
        const double lag = origin_ + wallMs(now) * speed_ - double(s_.now());
        if (lag > std::max(2000.0, speed_ * 100)) behind(now, lag);
        if (double(s_.now()) + 1 <= origin_ + wallMs(now) * speed_) {
            timer_.start(0);
            return;
        }
        const std::optional<std::int64_t> due = s_.nextDueAt();
        const double waitMs = due ? (double(*due) - (origin_ + wallMs(now) * speed_)) / speed_ : 100;
        timer_.start(int(std::clamp(std::ceil(waitMs), 0.0, 100.0)));
    }

    // The debt is forgiven: simulated time goes on from where it is.
    void behind(Steady::time_point now, double lag) {
        origin_ -= lag;
        if (said_) return;
        if (!behindSince_) {
            behindSince_ = now;
            simAtBehind_ = s_.now();
            return;
        }
        const double wall = std::chrono::duration<double>(now - *behindSince_).count();
        if (wall < 1) return;
        said_ = true;
        std::fprintf(stderr,
                     "veltrimnmea : la machine ne suit pas le facteur %g : la simulation avance à ×%.1f environ "
                     "(les heures des phrases suivent le temps simulé)\n",
                     speed_, double(s_.now() - simAtBehind_) / 1000 / wall);
    }

    VirtualScheduler& s_;
    double speed_;
    std::int64_t endMs_;
    QTimer timer_;
    Steady::time_point t0_;
    double origin_ = 0; // simulated ms at the start of the wall clock, less the debts forgiven
    std::optional<Steady::time_point> behindSince_;
    std::int64_t simAtBehind_ = 0;
    bool said_ = false;
};

// --record: a stream of whole lines into the named file, each ended by CR LF,
// handed to the system at least once a second of wall time, so that after a
// kill or a power cut the file holds every whole line up to the last second.
// The first failed write is said at once; the file is cut back to its last
// whole line, recording stops, and the run goes on serving its other outputs.
class Recording {
public:
    Recording(std::string path, int fd) : path_(std::move(path)), out_(fd, true, "\r\n") {}
    void add(const std::string& sentence) {
        if (!out_.add(sentence) || !out_.flushIfDue()) fail();
    }
    void tick() {
        if (!out_.flush()) fail();
    }
    void close() {
        if (!out_.close()) fail();
    }
    bool failed() const { return out_.failed(); }

private:
    void fail() {
        if (said_) return;
        said_ = true;
        say("enregistrement arrêté, impossible d'écrire " + ShownText(path_) + " : " + FrenchReason(out_.error()) +
            " (ce qui a été écrit reste, en lignes entières ; la simulation continue)");
    }
    std::string path_;
    LineOutput out_;
    bool said_ = false;
};

// --stdout: one line per sentence. A standard output that fails or that
// nobody reads any more ends the run at once: nothing more could be seen.
class StandardOutput {
public:
    explicit StandardOutput(bool eachLine) : eachLine_(eachLine) {}
    void add(const std::string& sentence) {
        if (out_.failed()) return;
        if (!out_.add(sentence) || !(eachLine_ ? out_.flush() : out_.flushIfDue())) fail();
    }
    void tick() {
        if (!out_.failed() && !out_.flush()) fail();
    }
    bool failed() const { return out_.failed(); }

private:
    void fail() {
        say(out_.error() == EPIPE ? "la sortie standard est fermée (plus personne ne lit) : simulation arrêtée"
                                  : "impossible d'écrire sur la sortie standard : " + FrenchReason(out_.error()) +
                                        " : simulation arrêtée");
        StopSignals::request();
    }
    LineOutput out_{1, false, "\n"};
    bool eachLine_;
};

// Several network outputs at once (TCP and UDP).
class FanOut : public NetworkSink {
public:
    std::vector<NetworkSink*> sinks;
    bool networkActive() const override { return !sinks.empty(); }
    void TransmitSentence(const std::string& s) override {
        for (NetworkSink* n : sinks)
            if (n->networkActive()) n->TransmitSentence(s);
    }
};

// What the files given on the command line hold, read and checked before
// anything is opened for writing.
struct Inputs {
    std::optional<Scenario> scenario;
    std::string polarPath, polarText;
    std::optional<Route> route;
    std::vector<std::pair<std::string, std::string>> paths; // option, file: no output may be one of them
};

// A polar named without a folder is also looked for among the shipped ones.
std::string polarPath(const std::string& given) {
    std::error_code ec;
    if (std::filesystem::exists(given, ec) || given.find('/') != std::string::npos) return given;
    const std::string shipped = FindNoCase(AppDirectory() + "/DefPolars", given);
    return std::filesystem::exists(shipped, ec) ? shipped : given;
}

std::string readPolar(const std::string& given, Inputs& in) {
    in.polarPath = polarPath(given);
    std::string why;
    std::optional<std::string> text = ReadTextFile(in.polarPath, 1 << 20, &why);
    if (!text) {
        if (!why.empty()) return why;
        std::string missing = "Fichier polaire introuvable : " + ShownText(given);
        if (given.find('/') == std::string::npos) missing += " (ni ici, ni parmi les polaires fournies)";
        return missing;
    }
    in.polarText = std::move(*text);
    return {};
}

// Reads the scenario, the polar and the route. Returns the message of the first
// one that is missing or refused, or "". The configuration is read later, by
// the session, as "Ouvrir" reads it.
std::string loadInputs(const HeadlessOptions& o, Inputs& in) {
    in.paths.push_back({"(fichier de réglages)", SettingsFilePath(LocalAppDataDir())});
    if (!o.config.empty()) {
        std::error_code ec;
        if (!std::filesystem::exists(o.config, ec)) return "Configuration introuvable : " + ShownText(o.config);
        in.paths.push_back({"--config", o.config});
    }
    if (!o.scenario.empty()) {
        std::string error;
        in.scenario = LoadScenario(o.scenario, error);
        if (!in.scenario) return error;
        in.paths.push_back({"--scenario", o.scenario});
        // Without SIMULER the boat never sails and nothing is sent: said, not refused.
        const auto& commands = in.scenario->commands;
        if (std::none_of(commands.begin(), commands.end(),
                         [](const ScenarioCommand& c) { return c.action == ScenarioAction::Start; }))
            say(ShownText(o.scenario) + " : aucune ligne SIMULER ; la simulation ne démarre pas et rien "
                                        "n'est envoyé");
        for (const ScenarioCommand& c : in.scenario->commands)
            if (c.action == ScenarioAction::Route) {
                std::filesystem::path gpx(c.words[0]);
                if (gpx.is_relative()) gpx = std::filesystem::path(o.scenario).parent_path() / gpx;
                in.paths.push_back({"ROUTE du scénario", gpx.string()});
            }
    }
    if (!o.polar.empty()) {
        if (std::string error = readPolar(o.polar, in); !error.empty()) return error;
        in.paths.push_back({"--polar", in.polarPath});
    }
    if (!o.route.empty()) {
        std::string error;
        in.route = ReadGpxFile(o.route, error);
        if (!in.route) return error;
        in.paths.push_back({"--route", o.route});
    }
    if (!o.serialDevice.empty()) in.paths.push_back({"--serial", o.serialDevice});
    return {};
}

// Who the simulator is on the NMEA 2000 bus: its product information carries
// the program's version.
n2k::Device nmea2000Device() {
    n2k::Device d;
    std::string version = VersionText(); // "veltrimnmea 4.6\n"
    version = version.substr(version.find(' ') + 1);
    while (!version.empty() && version.back() == '\n') version.pop_back();
    d.softwareVersion = version;
    return d;
}

// An output that would write over an input is refused before anything is written.
std::string checkOutputPaths(const HeadlessOptions& o, const Inputs& in) {
    for (const auto& [output, file, what] : {std::tuple{"--record", &o.record, "phrases"},
                                             {"--n2k-record", &o.n2kRecord, "lignes NMEA 2000"}}) {
        if (file->empty()) continue;
        for (const auto& [option, path] : in.paths)
            if (SameFile(*file, path))
                return std::string(output) + " " + ShownText(*file) + " est aussi " + option +
                       " : il serait remplacé par les " + what + " ; choisissez un autre fichier d'enregistrement";
    }
    // Two recordings into one file would mix their lines.
    if (!o.record.empty() && !o.n2kRecord.empty() &&
        (o.record == o.n2kRecord || SameFile(o.record, o.n2kRecord)))
        return "--record et --n2k-record nomment le même fichier " + ShownText(o.record) +
               " : NMEA 0183 et NMEA 2000 s'enregistrent chacun dans le sien";
    return {};
}

// The configuration's [N2K] section under the NMEA 2000 options.
std::string readNmea2000Section(HeadlessOptions& o) {
    if (o.config.empty()) return {};
    std::string error;
    const IniDocument ini = IniDocument::Load(o.config, &error);
    if (!error.empty()) return error;
    const SetupFile setup = ReadSetupFile(ini);
    if (!setup.nmea2000) return {};
    return ApplyNmea2000Setup(*setup.nmea2000, std::filesystem::path(o.config).parent_path().string(), o);
}

// The run: the application, its outputs, the loop, the report.
class HeadlessRun {
public:
    HeadlessRun(const HeadlessOptions& o, QCoreApplication& qapp)
        : o_(o), qapp_(qapp), clock_(o.start ? *o.start : SystemClock().now(), scheduler_),
          app_(scheduler_, clock_, prompts_, Folders::FromSystem()), session_(app_), udpLink_(prompts_),
          bus_(nmea2000Device(), o.n2kSilenced), gatewayLines_(o.n2kFormat), n2kTcp_(prompts_), n2kUdp_(prompts_),
          n2kTimer_(scheduler_, "NMEA 2000", 100) {
        app_.Create();
        session_.quietForConsole();
    }
    int applyInputs(Inputs& in);
    int openOutputs();
    void sail(std::optional<Scenario> scenario);
    int report();

private:
    bool openNetwork();
    bool openSerial();
    bool openNmea2000();
    void sendNmea2000();
    void hearNmea2000(const n2k::Message& m);
    LocalTime nmea2000Time() const; // UTC
    bool othersServing() const {
        return o_.toStdout || o_.tcpPort || !o_.udpHost.empty() || o_.n2kTcpPort || !o_.n2kUdpHost.empty() ||
               !o_.can.empty() ||
               (record_ && !record_->failed()) || (n2kRecord_ && !n2kRecord_->failed());
    }
    void runAtFullSpeed(std::int64_t durationMs);
    void runPaced(std::int64_t durationMs);
    void sayVariations(const Scenario* scenario);

    const HeadlessOptions& o_;
    QCoreApplication& qapp_;
    VirtualScheduler scheduler_;
    SchedulerClock clock_;
    ConsolePrompts prompts_;
    Application app_;
    SessionCalls session_;
    std::unique_ptr<Recording> record_, n2kRecord_;
    std::unique_ptr<StandardOutput> stdout_;
    FanOut fanOut_;
    NetworkLink udpLink_;
    // NMEA 2000: the instruments on the bus, their lines, the links that carry them.
    n2k::BusSender bus_;
    n2k::GatewayLines gatewayLines_;
    n2k::GatewayReader gatewayReader_; // what the TCP clients write: ISO requests
    std::uint64_t requestsAnswered_ = 0, requestsRefused_ = 0;
    NetworkLink n2kTcp_, n2kUdp_;
    FanOut n2kOut_;
    CanLink can_;
    n2k::BusFrames canFrames_;
    Timer n2kTimer_;
    std::unique_ptr<ScenarioPlayer> player_;
    bool serialLost_ = false;
};

// The run starts from the configuration as "Ouvrir" then "SIMULER" would, with
// the polar and the route of the command line over it.
int HeadlessRun::applyInputs(Inputs& in) {
    if (!o_.config.empty()) {
        if (std::string error = session_.openConfiguration(o_.config); !error.empty()) {
            sayEscaped(error);
            return kExitBadInput;
        }
    }
    if (!in.polarText.empty()) {
        if (std::string error = session_.sailPolar(in.polarPath, in.polarText); !error.empty()) {
            sayEscaped(error);
            return kExitBadInput;
        }
    }
    if (in.route) session_.sailRoute(std::move(*in.route));
    if (o_.start) session_.zoneOffsetAt(*o_.start);
    if (o_.variations) session_.setVariations(*o_.variations);
    if (o_.seed) session_.setNoiseSeed(*o_.seed);
    return kExitDone;
}

int HeadlessRun::openOutputs() {
    for (auto [path, recording] : {std::pair{&o_.record, &record_}, {&o_.n2kRecord, &n2kRecord_}}) {
        if (path->empty()) continue;
        const int fd = OpenOutputFile(*path);
        if (fd < 0) {
            const int e = errno;
            say("impossible d'écrire " + ShownText(*path) + " : " +
                (e == ENXIO ? std::string("c'est un tube nommé que personne ne lit (lancez d'abord son lecteur)")
                            : FrenchReason(e)));
            return kExitFailed;
        }
        *recording = std::make_unique<Recording>(*path, fd);
    }
    if (o_.toStdout) stdout_ = std::make_unique<StandardOutput>(!o_.max);
    session_.onSentence([this](const std::string& s) {
        if (stdout_) stdout_->add(s);
        if (record_) record_->add(s);
    });
    if (!openNetwork() || !openNmea2000() || !openSerial()) return kExitFailed; // the reason is on stderr already
    return kExitDone;
}

bool HeadlessRun::openNetwork() {
    if (o_.tcpPort) {
        app_.network.onClientDropped = [](const std::string& notice) { say(notice); };
        if (app_.network.startTcpServer(std::uint16_t(o_.tcpPort)) != ServerStart::Listening) return false;
        fanOut_.sinks.push_back(&app_.network);
    }
    if (!o_.udpHost.empty()) {
        udpLink_.startUdp(o_.udpHost, std::uint16_t(o_.udpPort));
        fanOut_.sinks.push_back(&udpLink_);
    }
    session_.sendToNetwork(&fanOut_);
    return true;
}

// The NMEA 2000 instruments speak every tenth of a simulated second while the
// boat sails, and the AIS receiver as each station reports; their gateway
// lines go to the TCP clients, the UDP address and the recording.
bool HeadlessRun::openNmea2000() {
    if (!o_.n2kTcpPort && o_.n2kUdpHost.empty() && o_.n2kRecord.empty() && o_.can.empty()) return true;
    if (!o_.can.empty()) {
        // The bus itself: said once when it fails, the frames it could not take counted at the end.
        can_.onProblem = [](const std::string& text) { say("NMEA 2000 : " + text); };
        can_.onFrame = [this](const n2k::CanFrame& f) { hearNmea2000(n2k::MessageOfFrame(f)); };
        if (!can_.open(o_.can)) return false;
    }
    if (o_.n2kTcpPort) {
        n2kTcp_.onClientDropped = [](const std::string& notice) { say("NMEA 2000 : " + notice); };
        if (n2kTcp_.startTcpServer(std::uint16_t(o_.n2kTcpPort)) != ServerStart::Listening) {
            say("le serveur NMEA 2000 (--n2k-tcp " + std::to_string(o_.n2kTcpPort) + ") n'a pas démarré");
            return false;
        }
        n2kOut_.sinks.push_back(&n2kTcp_);
        // A client may ask, as a device on the bus would, who we are.
        n2kTcp_.onReceived = [this](int client, std::string_view bytes) {
            gatewayReader_.feed(client, bytes, [this](const n2k::Message& m) { hearNmea2000(m); });
        };
        n2kTcp_.onClientGone = [this](int client) { gatewayReader_.forget(client); };
    }
    if (!o_.n2kUdpHost.empty()) {
        n2kUdp_.startUdp(o_.n2kUdpHost, std::uint16_t(o_.n2kUdpPort));
        n2kOut_.sinks.push_back(&n2kUdp_);
    }
    bus_.onMessage = [this](const n2k::Message& m, const n2k::PgnRow& row, const LocalTime& utc) {
        gatewayLines_.write(m, row.fastPacket, utc, [this](const std::string& line) {
            n2kOut_.TransmitSentence(line);
            if (n2kRecord_) n2kRecord_->add(line);
        });
        if (!o_.can.empty()) canFrames_.write(m, row.fastPacket, [this](const n2k::CanFrame& f) { can_.send(f); });
    };
    // The own ship's !AIVDO stays on NMEA 0183: on the bus the instruments
    // already say where the boat is.
    app_.ais.onReport([this](const AisReport& r) {
        if (!r.own && session_.running()) bus_.sendAis(r, nmea2000Time());
    });
    n2kTimer_.onTimer = [this] { sendNmea2000(); };
    n2kTimer_.setEnabled(true);
    return true;
}

void HeadlessRun::hearNmea2000(const n2k::Message& m) {
    switch (bus_.hear(m, nmea2000Time())) {
    case n2k::BusSender::Heard::Answered: ++requestsAnswered_; break;
    case n2k::BusSender::Heard::Refused: ++requestsRefused_; break;
    default: break;
    }
}

void HeadlessRun::sendNmea2000() {
    if (!session_.running()) {
        bus_.restart();
        return;
    }
    bus_.autopilot = session_.autopilot();
    bus_.advance(scheduler_.now(), session_.navigation(), nmea2000Time());
}

LocalTime HeadlessRun::nmea2000Time() const {
    return AddMilliseconds(clock_.now(), std::llround(session_.utcOffsetHours() * 3600000));
}

bool HeadlessRun::openSerial() {
    if (o_.serialDevice.empty()) return true;
    SerialLink& serial = app_.serial;
    serial.comMap[1] = o_.serialDevice;
    serial.refreshDevices();
    if (!serial.open(1, o_.serialBaud)) {
        prompts_.showMessage("port série indisponible, " + serial.lastOpenFailure());
        return false;
    }
    // A peer that does not keep up: sentences are refused rather than
    // queued without end; said at the first, counted at the end.
    session_.onSerialRefused([this](std::uint64_t count) {
        if (count == 1)
            say("le port série " + ShownText(o_.serialDevice) +
                " n'accepte plus tout : des phrases sont perdues (le total sera donné à la fin)");
    });
    // The device vanished: the run goes on only for outputs still serving.
    serial.whenLost([this] {
        serialLost_ = true;
        if (othersServing())
            say("la simulation continue pour les autres sorties");
        else
            StopSignals::request();
    });
    return true;
}

// "SIMULER", or the script's commands at their times, then the run to its end.
void HeadlessRun::sail(std::optional<Scenario> scenario) {
    sayVariations(scenario ? &*scenario : nullptr);
    if (o_.nav) session_.selectNav();
    session_.watchFaults([this](const std::string& change) {
        const LocalTime t = nmea2000Time(); // the time of day the sentences carry
        char at[16];
        std::snprintf(at, sizeof at, "%02d:%02d:%02d", t.hour, t.minute, t.second);
        say(std::string(at) + " " + change);
    });
    std::int64_t durationMs = o_.duration > 0 ? std::int64_t(o_.duration * 1000) : -1;
    if (scenario) {
        if (durationMs < 0 && scenario->endMs) durationMs = *scenario->endMs;
        player_ = session_.player(scheduler_, std::move(*scenario));
        player_->onNote = [](const std::string& m) { sayEscaped(m); };
        player_->onEnd = [this] {
            if (!o_.max) qapp_.quit();
        };
        player_->start();
    } else {
        session_.start();
    }
    if (o_.max)
        runAtFullSpeed(durationMs);
    else
        runPaced(durationMs);
}

// The first line of a run on standard error: whether the wind and the
// heading vary on their own from the start (a sailor testing a plotter wants
// to know why the wind wanders), and how to choose.
void HeadlessRun::sayVariations(const Scenario* scenario) {
    bool later = false;
    const VariationChoice c = scenario ? VariationsAtStart(*scenario, session_.variations(), &later)
                                       : session_.variations();
    say(DescribeVariations(c) + (later ? " au départ ; le scénario les change ensuite (VARIATIONS)"
                                       : " (--variations none|wind|all)"));
}

// Virtual time in one-second steps, letting the links breathe in between.
void HeadlessRun::runAtFullSpeed(std::int64_t durationMs) {
    clearUpperVectorState();
    const bool links = o_.tcpPort || !o_.udpHost.empty() || o_.n2kTcpPort || !o_.n2kUdpHost.empty() ||
                       !o_.serialDevice.empty() || !o_.can.empty();
    while (!StopSignals::requested() && !(player_ && player_->ended()) &&
           (durationMs < 0 || scheduler_.now() < durationMs)) {
        std::int64_t step = 1000;
        if (durationMs >= 0) step = std::min<std::int64_t>(step, durationMs - scheduler_.now());
        scheduler_.advance(step);
        if (links) {
            QCoreApplication::processEvents();
            clearUpperVectorState();
        }
    }
}

void HeadlessRun::runPaced(std::int64_t durationMs) {
    // Signals and closed outputs are looked at ten times a second; the
    // recording is written once a second whether or not a sentence comes.
    QTimer stopPoll, flushTimer;
    QObject::connect(&stopPoll, &QTimer::timeout, &qapp_, [this] {
        if (StopSignals::requested()) qapp_.quit();
    });
    QObject::connect(&flushTimer, &QTimer::timeout, &qapp_, [this] {
        if (record_) record_->tick();
        if (n2kRecord_) n2kRecord_->tick();
        if (stdout_) stdout_->tick();
    });
    stopPoll.start(100);
    flushTimer.start(1000);
    Pacer pacer(scheduler_, o_.speed, durationMs);
    pacer.onEnd = [this] { qapp_.quit(); };
    pacer.start();
    qapp_.exec();
}

// Stop cleanly: drivers off, port closed, files completed; then the counts
// and the exit code.
int HeadlessRun::report() {
    session_.stopDrivers();
    n2kTimer_.setEnabled(false);
    app_.serial.close();
    if (stdout_) stdout_->tick();
    if (const std::string incoming = session_.incomingSummary(o_.nav); !incoming.empty())
        say("bilan des phrases reçues : " + incoming);
    bool lost = serialLost_ || (stdout_ && stdout_->failed()); // said when it happened
    for (const auto& recording : {record_.get(), n2kRecord_.get()})
        if (recording) {
            recording->close();
            lost = lost || recording->failed();
        }
    if (!o_.can.empty()) {
        say("bilan du bus CAN " + ShownText(o_.can) + " : " + std::to_string(can_.framesSent()) + " trame(s) envoyée(s), " +
            std::to_string(can_.framesLost()) + " perdue(s)");
        lost = lost || can_.framesLost() > 0;
        can_.close();
    }
    if (gatewayReader_.linesRead() || gatewayReader_.linesRefused())
        say("bilan NMEA 2000 reçu : " + std::to_string(gatewayReader_.linesRead()) + " ligne(s) lue(s), " +
            std::to_string(gatewayReader_.linesRefused()) + " illisible(s) ignorée(s), " +
            std::to_string(requestsAnswered_) + " demande(s) ISO servie(s), " + std::to_string(requestsRefused_) +
            " refusée(s) (NAK)");
    if (const std::uint64_t refused = session_.serialRefused())
        say("bilan : " + std::to_string(refused) + (refused == 1 ? " phrase perdue" : " phrases perdues") +
            " sur le port série " + ShownText(o_.serialDevice) + " (file pleine)");
    if (lost) return kExitFailed;
    return StopSignals::received() ? StopSignals::exitCode() : kExitDone;
}

} // namespace

int RunHeadless(const HeadlessOptions& given) {
    HeadlessOptions o = given;
    int argc = 1;
    char name[] = "veltrimnmea";
    char* argv[] = {name, nullptr};
    QCoreApplication qapp(argc, argv);
    StopSignals stopSignals;

    // Every input is read and checked before any output is opened.
    Inputs inputs;
    std::string error = loadInputs(o, inputs);
    if (error.empty()) error = readNmea2000Section(o);
    if (error.empty()) error = checkOutputPaths(o, inputs);
    if (!error.empty()) {
        sayEscaped(error);
        return kExitBadInput;
    }
    // A run that sends nothing anywhere would sail in silence.
    if (!o.toStdout && o.record.empty() && !o.tcpPort && o.udpHost.empty() && o.serialDevice.empty() &&
        !o.n2kTcpPort && o.n2kUdpHost.empty() && o.n2kRecord.empty() && o.can.empty()) {
        say("aucune sortie : la simulation n'enverrait ses phrases nulle part ; ajoutez --stdout, "
            "--record FICHIER, --tcp PORT, --udp ADRESSE:PORT, --serial PÉRIPHÉRIQUE, --n2k-tcp PORT, "
            "--n2k-udp ADRESSE:PORT, --n2k-record FICHIER ou --can INTERFACE");
        return kExitBadInput;
    }
    if (StopSignals::requested()) return StopSignals::exitCode();

    HeadlessRun run(o, qapp);
    if (int code = run.applyInputs(inputs); code != kExitDone) return code;
    if (int code = run.openOutputs(); code != kExitDone) return code;
    if (StopSignals::requested()) return run.report();
    run.sail(std::move(inputs.scenario));
    return run.report();
}

} // namespace veltrim
