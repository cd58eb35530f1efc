#include "app/headless.hpp"

#include "app/application.hpp"
#include "config/gpx.hpp"
#include "config/text_file.hpp"
#include "engine/number_reader.hpp"
#include "session/scenario_player.hpp"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>

namespace veltrim {

namespace {

std::atomic<bool> stopRequested{false};
extern "C" void onStopSignal(int) { stopRequested = true; }

class ConsolePrompts : public UserPrompts {
public:
    std::vector<std::string> messages;
    void showMessage(const std::string& text) override {
        messages.push_back(text);
        std::fprintf(stderr, "veltrimnmea : %s\n", text.c_str());
    }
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
        const Steady::time_point woke = Steady::now();
        const double target = origin_ + wallMs(woke) * speed_;
        // A slice of at most 40 ms of work, so that the links are served.
        while (double(s_.now()) + 1 <= target && Steady::now() - woke < std::chrono::milliseconds(40)) {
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

// --record: a stream of sentences into the named file, each ended by CR LF,
// handed to the system at least once a second of wall time, so that after a
// kill or a power cut the file holds every whole line up to the last second.
// The first failed write is said at once; recording stops, what was written
// stays, and the run goes on serving its other outputs.
class Recording {
public:
    explicit Recording(std::string path) : path_(std::move(path)) {
        file_ = std::fopen(path_.c_str(), "wb");
        if (!file_) error_ = FrenchReason(errno);
        else std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    }
    ~Recording() { close(); }
    bool open() const { return file_ != nullptr; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    void add(const std::string& sentence) {
        if (!file_) return;
        std::fwrite(sentence.data(), 1, sentence.size(), file_);
        std::fwrite("\r\n", 1, 2, file_);
        if (std::ferror(file_)) return fail(errno);
        const auto now = std::chrono::steady_clock::now();
        if (now - lastFlush_ >= std::chrono::seconds(1)) flush(now);
    }
    void close() {
        if (!file_) return;
        flush(std::chrono::steady_clock::now());
        if (file_ && std::fclose(file_) != 0 && error_.empty()) {
            file_ = nullptr;
            fail(errno);
        }
        file_ = nullptr;
    }

private:
    void flush(std::chrono::steady_clock::time_point now) {
        lastFlush_ = now;
        if (std::fflush(file_) != 0 || std::ferror(file_)) fail(errno);
    }
    void fail(int error) {
        error_ = FrenchReason(error);
        std::fprintf(stderr, "veltrimnmea : enregistrement arrêté, impossible d'écrire %s : %s (ce qui a été écrit "
                     "reste ; la simulation continue)\n", path_.c_str(), error_.c_str());
        if (file_) std::fclose(file_);
        file_ = nullptr;
    }
    std::string path_;
    std::FILE* file_ = nullptr;
    std::string error_;
    std::chrono::steady_clock::time_point lastFlush_ = std::chrono::steady_clock::now();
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

bool parseNumber(const std::string& text, double& out) {
    auto v = StrictToFloat(text);
    if (!v) return false;
    out = *v;
    return true;
}

bool parseStart(const std::string& text, LocalTime& t) {
    int n = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour,
                    &t.minute, &t.second, &n) != 6 || std::size_t(n) != text.size())
        return false;
    t.millisecond = 0;
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour < 24 &&
           t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60;
}

bool parsePort(const std::string& text, int& port) {
    double v;
    if (!parseNumber(text, v) || v < 1 || v > 65535 || v != int(v)) return false;
    port = int(v);
    return true;
}

} // namespace

const char* const kUsage =
    "Utilisation :\n"
    "  veltrimnmea                      la fenêtre du simulateur\n"
    "  veltrimnmea --headless [options] le simulateur sans fenêtre\n"
    "  veltrimnmea --check-files        où le programme trouve ses polaires, images et pages d'aide\n"
    "  veltrimnmea --help               cette aide\n"
    "\n"
    "Options du mode sans fenêtre :\n"
    "  --config FICHIER        lit une configuration comme « Ouvrir »\n"
    "  --polar FICHIER         fait naviguer le bateau avec cette polaire (fichier .pol)\n"
    "  --route FICHIER.gpx     suit la route du fichier GPX, waypoint après waypoint\n"
    "  --scenario FICHIER      joue un scénario : une commande datée par ligne (SIMULER, VIRER, VENT 12 220, CIBLE…)\n"
    "  --duration SECONDES     durée simulée ; sans elle, jusqu'à FIN ou à l'arrêt (Ctrl-C)\n"
    "  --speed FACTEUR|max     accélère le temps (0 à 1000), ou aussi vite que possible\n"
    "  --start AAAA-MM-JJThh:mm:ss  heure de départ des phrases\n"
    "  --stdout                écrit les phrases sur la sortie standard\n"
    "  --record FICHIER        enregistre les phrases (CR LF)\n"
    "  --tcp PORT              serveur TCP pour tous les clients (OpenCPN, Signal K, gpsd)\n"
    "  --udp ADRESSE:PORT      envoie chaque phrase en datagramme UDP\n"
    "  --serial PÉRIPHÉRIQUE[:BAUDS]  écrit sur un port série (4800 bauds par défaut)\n"
    "  --nav                   mode NAV : le pilote suit le cap que le traceur envoie (APB, RMB)\n"
    "                          sur la connexion TCP (--tcp) ou le port série (--serial)\n"
    "\n"
    "Codes de sortie : 0 terminé, 1 échec pendant la simulation, 2 ligne de commande ou scénario invalide.\n";

std::optional<HeadlessOptions> ParseHeadlessOptions(const std::vector<std::string>& args, std::string& error) {
    HeadlessOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "l'option " + a + " attend une valeur";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--stdout") {
            o.toStdout = true;
        } else if (a == "--nav") {
            o.nav = true;
        } else if (a == "--config") {
            if (!value(o.config)) return std::nullopt;
        } else if (a == "--route") {
            if (!value(o.route)) return std::nullopt;
        } else if (a == "--polar") {
            if (!value(o.polar)) return std::nullopt;
        } else if (a == "--scenario") {
            if (!value(o.scenario)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(o.record)) return std::nullopt;
        } else if (a == "--duration") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.duration) || o.duration <= 0) {
                error = "durée invalide : " + v + " (un nombre de secondes positif est attendu)";
                return std::nullopt;
            }
        } else if (a == "--speed") {
            if (!value(v)) return std::nullopt;
            if (v == "max") {
                o.max = true;
            } else if (!parseNumber(v, o.speed) || o.speed <= 0 || o.speed > 1000) {
                error = "vitesse invalide : " + v + " (un facteur de 0 à 1000, ou max)";
                return std::nullopt;
            }
        } else if (a == "--start") {
            if (!value(v)) return std::nullopt;
            LocalTime t;
            if (!parseStart(v, t)) {
                error = "date de départ invalide : " + v + " (forme AAAA-MM-JJThh:mm:ss)";
                return std::nullopt;
            }
            o.start = t;
        } else if (a == "--tcp") {
            if (!value(v)) return std::nullopt;
            if (!parsePort(v, o.tcpPort)) {
                error = "port TCP invalide : " + v;
                return std::nullopt;
            }
        } else if (a == "--udp") {
            if (!value(v)) return std::nullopt;
            auto colon = v.rfind(':');
            bool ok = false;
            if (colon != std::string::npos) NetworkLink::BroadcastForm(v.substr(0, colon), &ok);
            if (!ok || !parsePort(v.substr(colon + 1), o.udpPort)) {
                error = "destination UDP invalide : " + v + " (forme ADRESSE:PORT, adresse IPv4)";
                return std::nullopt;
            }
            o.udpHost = v.substr(0, colon);
        } else if (a == "--serial") {
            if (!value(v)) return std::nullopt;
            auto colon = v.rfind(':');
            o.serialDevice = v;
            if (colon != std::string::npos && colon > 0) {
                double baud;
                if (!parseNumber(v.substr(colon + 1), baud) ||
                    std::find(kBaudRates.begin(), kBaudRates.end(), int(baud)) == kBaudRates.end()) {
                    error = "vitesse série invalide : " + v.substr(colon + 1) + " bauds";
                    return std::nullopt;
                }
                o.serialBaud = int(baud);
                o.serialDevice = v.substr(0, colon);
            }
        } else {
            error = "option inconnue : " + a;
            return std::nullopt;
        }
    }
    if (o.nav && !o.tcpPort && o.serialDevice.empty()) {
        error = "--nav attend une liaison par laquelle le traceur envoie son cap : --tcp PORT ou --serial";
        return std::nullopt;
    }
    return o;
}

int RunHeadless(const HeadlessOptions& o) {
    int argc = 1;
    char name[] = "veltrimnmea";
    char* argv[] = {name, nullptr};
    QCoreApplication qapp(argc, argv);
    stopRequested = false;
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGPIPE, SIG_IGN);

    // A bad script stops everything before the run starts.
    std::optional<Scenario> scenario;
    if (!o.scenario.empty()) {
        std::string error;
        scenario = LoadScenario(o.scenario, error);
        if (!scenario) {
            std::fprintf(stderr, "veltrimnmea : %s\n", error.c_str());
            return 2;
        }
    }

    // Sentence times follow simulated time, at any speed.
    const LocalTime start = o.start ? *o.start : SystemClock().now();
    VirtualScheduler scheduler;
    SchedulerClock clock(start, scheduler);

    ConsolePrompts prompts;
    Application app(scheduler, clock, prompts, Folders::FromSystem());
    app.Create();
    app.sim.readOutsShown = false;
    app.nmea.keepMonitor = false;
    // The serial budget on standard error too.
    app.nmea.onSerialBudget = [inWindow = app.nmea.onSerialBudget](const std::string& message) {
        if (inWindow) inWindow(message);
        if (!message.empty()) std::fprintf(stderr, "veltrimnmea : %s\n", message.c_str());
    };

    // The run starts from the configuration as "Ouvrir" then "SIMULER" would.
    if (!o.config.empty()) {
        std::string err = app.OpenConfiguration(o.config);
        if (!err.empty()) {
            std::fprintf(stderr, "veltrimnmea : %s\n", err.c_str());
            return 1;
        }
    }

    if (!o.polar.empty()) {
        Polar& pol = app.sim.polar;
        std::string err = pol.LoadFile(o.polar);
        if (!err.empty()) {
            std::fprintf(stderr, "veltrimnmea : %s\n", err.c_str());
            return 1;
        }
        pol.polarFilePath = o.polar;
        pol.polarName = NomPolaire(o.polar);
        app.sim.win.StxNomPol.setText(pol.polarName);
    }

    if (!o.route.empty()) {
        std::string err;
        std::optional<Route> route = ReadGpxFile(o.route, err);
        if (!route) {
            std::fprintf(stderr, "veltrimnmea : %s\n", err.c_str());
            return 1;
        }
        app.sim.setRoute(std::move(*route));
    }

    // Outputs.
    std::unique_ptr<Recording> record;
    if (!o.record.empty()) {
        record = std::make_unique<Recording>(o.record);
        if (!record->open()) {
            std::fprintf(stderr, "veltrimnmea : impossible d'écrire %s : %s\n", o.record.c_str(),
                         record->error().c_str());
            return 1;
        }
    }
    app.nmea.onSentence = [&](const std::string& s) {
        if (o.toStdout) {
            std::fwrite(s.data(), 1, s.size(), stdout);
            std::fputc('\n', stdout);
            if (!o.max) std::fflush(stdout);
        }
        if (record) record->add(s);
    };
    FanOut fanOut;
    NetworkLink udpLink(prompts);
    if (o.tcpPort) {
        app.network.EdPort.setText(std::to_string(o.tcpPort));
        app.network.BtLanceServeurClick();
        if (!app.network.listening()) return 1; // the reason is on stderr already
        fanOut.sinks.push_back(&app.network);
    }
    if (!o.udpHost.empty()) {
        udpLink.StartUdpTo(o.udpHost, quint16(o.udpPort));
        fanOut.sinks.push_back(&udpLink);
    }
    app.nmea.network = &fanOut;
    bool serialLost = false;
    if (!o.serialDevice.empty()) {
        app.serial.consoleWording = true;
        app.serial.comMap[1] = o.serialDevice;
        app.serial.RefreshDevices();
        app.serial.CBbauds = int(std::find(kBaudRates.begin(), kBaudRates.end(), o.serialBaud) - kBaudRates.begin());
        app.serial.CBComSelect(0);
        if (!app.serial.portValid) return 1;
        // A peer that does not keep up: sentences are refused rather than
        // queued without end; said at the first, counted at the end.
        app.nmea.onSerialRefused = [&app, &o] {
            if (app.nmea.serialRefused == 1)
                std::fprintf(stderr, "veltrimnmea : le port série %s n'accepte plus tout : des phrases sont "
                             "perdues (le total sera donné à la fin)\n", o.serialDevice.c_str());
        };
        // The device vanished: the run goes on only for outputs still serving.
        app.serial.onLost = [&] {
            serialLost = true;
            const bool others = o.toStdout || o.tcpPort || !o.udpHost.empty() || (record && !record->failed());
            if (others)
                std::fprintf(stderr, "veltrimnmea : la simulation continue pour les autres sorties\n");
            else
                stopRequested = true;
        };
    }

    // NAV is chosen before the start, as a user presses it before "SIMULER".
    if (o.nav) app.sim.engageNav();

    // "SIMULER", or the script's commands at their times.
    std::unique_ptr<ScenarioPlayer> player;
    std::int64_t durationMs = o.duration > 0 ? std::int64_t(o.duration * 1000) : -1;
    if (scenario) {
        if (durationMs < 0 && scenario->endMs) durationMs = *scenario->endMs;
        player = std::make_unique<ScenarioPlayer>(scheduler, app.sim, app.nmea, std::move(*scenario));
        player->onNote = [](const std::string& m) { std::fprintf(stderr, "veltrimnmea : %s\n", m.c_str()); };
        player->traffic = &app.ais;
        player->onEnd = [&qapp, &o] {
            if (!o.max) qapp.quit();
        };
        player->start();
    } else {
        app.sim.start();
    }
    if (o.max) {
        // Virtual time in one-second steps, letting the links breathe in between.
        while (!stopRequested && !(player && player->ended()) &&
               (durationMs < 0 || scheduler.now() < durationMs)) {
            std::int64_t step = 1000;
            if (durationMs >= 0) step = std::min<std::int64_t>(step, durationMs - scheduler.now());
            scheduler.advance(step);
            if (o.tcpPort || !o.udpHost.empty() || !o.serialDevice.empty()) QCoreApplication::processEvents();
        }
    } else {
        QTimer stopPoll;
        QObject::connect(&stopPoll, &QTimer::timeout, &qapp, [&] {
            if (stopRequested) qapp.quit();
        });
        stopPoll.start(100);
        Pacer pacer(scheduler, o.speed, durationMs);
        pacer.onEnd = [&qapp] { qapp.quit(); };
        pacer.start();
        qapp.exec();
    }

    // Stop cleanly: drivers off, port closed, file completed.
    app.sim.tickDriver.setEnabled(false);
    app.sim.sentenceTimer.setEnabled(false);
    app.serial.Quit();
    std::fflush(stdout);
    if (o.nav || app.sim.incoming.valid || app.sim.incoming.badTotal())
        std::fprintf(stderr, "veltrimnmea : bilan des phrases reçues : %s\n", app.sim.incoming.text().c_str());
    int status = serialLost ? 1 : 0; // said when it happened
    if (record) {
        record->close();
        if (record->failed()) status = 1;
    }
    if (app.nmea.serialRefused)
        std::fprintf(stderr, "veltrimnmea : bilan : %llu %s sur le port série %s (file pleine)\n",
                     static_cast<unsigned long long>(app.nmea.serialRefused),
                     app.nmea.serialRefused == 1 ? "phrase perdue" : "phrases perdues", o.serialDevice.c_str());
    return status;
}

} // namespace veltrim
