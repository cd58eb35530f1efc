/*
 * Reads the command line with QCommandLineParser and picks one of these: the window, --help,
 * --version, --check-files or the headless runner. For the headless runner, each option's value is
 * checked into HeadlessOptions, and the French message of the first bad value is returned. A
 * single table of options drives both the parser and the usage text, so an entry added to it
 * appears in both. ApplyNmea2000Setup then fills in the NMEA 2000 outputs that a configuration's
 * [N2K] section names, wherever the command line left them unset.
 */
#include "app/command_line.hpp"

#include "config/text_file.hpp"
#include "engine/number_reader.hpp"
#include "config/links_rates.hpp"

#include <QCommandLineParser>
#include <QHostAddress>

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifndef VELTRIM_VERSION
#define VELTRIM_VERSION "?"
#endif

namespace veltrim {

namespace {

// Options marked headlessOnly are refused without --headless and are listed under their own title
// in the usage text. They must follow all the other options in kOptions, because that title is
// printed only once, before the first of them.
struct OptionSpec {
    const char* name;      // without the dashes
    const char* valueName; // nullptr: a switch
    const char* help;
    bool headlessOnly;
};

// The options in the order --help lists them.
const OptionSpec kOptions[] = {
    {"headless", nullptr, "le simulateur sans fenêtre (options ci-dessous)", false},
    {"check-files", nullptr, "où le programme trouve ses polaires, images et pages d'aide", false},
    {"version", nullptr, "le nom et la version du programme", false},
    {"help", nullptr, "cette aide (aussi -h)", false},
    {"config", "FICHIER", "lit une configuration comme « Ouvrir »", true},
    {"polar", "FICHIER", "fait naviguer le bateau avec cette polaire (.pol ; un nom seul est aussi cherché parmi "
                         "les polaires fournies)", true},
    {"route", "FICHIER.gpx", "suit la route du fichier GPX, waypoint après waypoint", true},
    {"scenario", "FICHIER", "joue un scénario : une commande datée par ligne (SIMULER, VIRER, VENT 12 220, CIBLE…)",
     true},
    {"duration", "SECONDES", "durée simulée ; sans elle, jusqu'à FIN ou à l'arrêt (Ctrl-C)", true},
    {"speed", "FACTEUR|max", "accélère le temps (0 à 1000), ou aussi vite que possible", true},
    {"start", "AAAA-MM-JJThh:mm:ss", "heure locale de départ des phrases (années 1900 à 9998)", true},
    {"stdout", nullptr, "écrit les phrases sur la sortie standard", true},
    {"record", "FICHIER", "enregistre les phrases (CR LF), lignes entières, écrites au moins chaque seconde", true},
    {"tcp", "PORT", "serveur TCP pour tous les clients (OpenCPN, Signal K, gpsd)", true},
    {"udp", "ADRESSE:PORT", "envoie chaque phrase en datagramme UDP (IPv4, ou IPv6 entre crochets : [::1]:10110)",
     true},
    {"n2k-tcp", "PORT", "serveur TCP qui envoie les PGN NMEA 2000 des instruments simulés, en lignes de passerelle "
                        "(--n2k-format), à tous ses clients (Signal K, traceurs)", true},
    {"n2k-udp", "ADRESSE:PORT", "envoie chaque ligne NMEA 2000 en datagramme UDP (IPv4, ou IPv6 entre crochets)", true},
    {"n2k-format", "ydraw|n2kascii", "forme des lignes NMEA 2000 : Yacht Devices RAW (ydraw, une trame CAN par "
                                     "ligne, par défaut) ou Actisense N2K ASCII (n2kascii, un PGN entier par ligne)",
     true},
    {"n2k-record", "FICHIER", "enregistre les lignes NMEA 2000 (forme de --n2k-format, CR LF), lignes entières, "
                              "écrites au moins chaque seconde", true},
    {"can", "INTERFACE", "met les PGN NMEA 2000 sur un bus CAN du système (SocketCAN : can0, vcan0) et répond "
                         "aux demandes ISO des autres appareils", true},
    {"serial", "PÉRIPHÉRIQUE[:BAUDS]", "écrit sur un port série (4800 bauds par défaut)", true},
    {"variations", "none|wind|all", "ce qui varie de lui-même : rien (none, le vent reste tel que donné), le vent "
                                    "(wind : force et direction) ou le vent et le cap (all) ; sans elle, les réglages "
                                    "(iTWSvar, iTWDvar, iHDGvar) ou le vent seul", true},
    {"seed", "N", "graine du bruit des instruments (BRUIT, [PANNES]) : la même graine redonne les mêmes phrases "
                  "(0 à 4294967295, 1 par défaut)", true},
    {"nav", nullptr, "mode NAV : le pilote suit le cap que le traceur envoie (APB, RMB) sur la connexion TCP "
                     "(--tcp) ou le port série (--serial)", true},
};

const char* const kUsageTail =
    "\n"
    "Codes de sortie :\n"
    "  0    simulation terminée (durée, FIN du scénario)\n"
    "  1    échec pendant la simulation : une sortie perdue ou en erreur (dit sur la sortie d'erreur) ;\n"
    "       l'emporte sur un arrêt par signal\n"
    "  2    ligne de commande invalide, ou fichier d'entrée absent ou refusé (configuration, polaire,\n"
    "       route, scénario)\n"
    "  130  arrêtée par SIGINT (Ctrl-C)\n"
    "  143  arrêtée par SIGTERM ou SIGHUP (terminal fermé, session ssh perdue)\n"
    "Après un signal, la simulation s'arrête proprement : tout ce qui était en cours est écrit en lignes\n"
    "entières ; un second signal arrête aussitôt. Une sortie standard fermée (« | head ») ou pleine arrête\n"
    "la simulation (code 1).\n";

// Goes through StrictToFloat; out is left untouched when the text is refused.
bool readNumber(const std::string& text, double& out) {
    auto v = StrictToFloat(text);
    if (!v) return false;
    out = *v;
    return true;
}

// Gregorian rule: 2000 and 2024 are leap years, 1900 and 2100 are not.
bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// A date that exists, in years whose dates every sentence can write (ZDA
// has four digits for the year, and a run may pass a New Year).
bool parseStart(const std::string& text, LocalTime& t) {
    int n = 0;
    // %4d and %2d also accept shorter or signed fields. The size test of exactly 19 is what forces
    // full-width fields: 2026-6-1T10:00:00 is 17 characters long and fails. Comparing n with the
    // size rejects trailing text.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &n) != 6 ||
        std::size_t(n) != text.size() || text.size() != 19)
        return false;
    t.millisecond = 0;
    // Days for a common year; the month is range-checked below before it indexes this table.
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 1900 || t.year > 9998 || t.month < 1 || t.month > 12) return false;
    // The bool adds one day to February in leap years, so 2024-02 allows 29 and 2025-02 allows 28.
    const int monthDays = days[t.month - 1] + (t.month == 2 && leapYear(t.year));
    return t.day >= 1 && t.day <= monthDays && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
           t.second >= 0 && t.second < 60;
}

bool parsePort(const std::string& text, int& port) {
    double v;
    // The range is tested before v != int(v), so the conversion to int only sees values from 1 to
    // 65535; fractions such as 80.5 are then refused.
    if (!readNumber(text, v) || v < 1 || v > 65535 || v != int(v)) return false;
    port = int(v);
    return true;
}

// "192.168.1.20:10110" or "[::1]:10110": the address as written, and the port.
bool parseUdp(const std::string& v, std::string& udpHost, int& udpPort) {
    // The port follows the last colon, so the colons of an IPv6 address stay in the host part.
    const auto colon = v.rfind(':');
    if (colon == std::string::npos || !parsePort(v.substr(colon + 1), udpPort)) return false;
    std::string host = v.substr(0, colon);
    // Inside brackets, Qt must read an IPv6 address; an IPv4 address in brackets is refused.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        QHostAddress a;
        if (!a.setAddress(QString::fromStdString(host)) || a.protocol() != QAbstractSocket::IPv6Protocol) return false;
    } else {
        // Four numbers 0..255, as the network dialog takes them.
        int parts = 0, value = -1;
        // The appended dot closes the last number, so all four numbers go through the same dot
        // branch. value is -1 while no digit has been seen, which refuses empty parts such as
        // 10..0.1.
        for (char c : host + ".") {
            // Digits stop being taken once value passes 255, so a long run of digits cannot
            // overflow; the next character then falls to the refusing branch.
            if (c >= '0' && c <= '9' && value < 256) {
                value = std::max(value, 0) * 10 + (c - '0');
            } else if (c == '.' && value >= 0 && value <= 255) {
                ++parts;
                value = -1;
            } else {
                return false;
            }
        }
        // 10.0.0 gives three parts and 10.0.0.1.2 gives five; both are refused.
        if (parts != 4) return false;
    }
    udpHost = host;
    return true;
}

// With no colon, or a colon only in first place, the whole text is the device and serialBaud keeps
// its earlier value. Otherwise the text after the last colon must be one of kBaudRates. On
// failure, serialDevice still holds the whole text.
bool parseSerial(const std::string& v, HeadlessOptions& o) {
    const auto colon = v.rfind(':');
    o.serialDevice = v;
    if (colon == std::string::npos || colon == 0) return true;
    double baud;
    if (!readNumber(v.substr(colon + 1), baud) ||
        std::find(kBaudRates.begin(), kBaudRates.end(), int(baud)) == kBaudRates.end())
        return false;
    o.serialBaud = int(baud);
    o.serialDevice = v.substr(0, colon);
    return true;
}

// The values of the headless options, read and checked one by one. Returns
// the French message of the first bad one, or "".
std::string readHeadlessValues(const QCommandLineParser& p, HeadlessOptions& o) {
    auto value = [&](const char* name) { return p.value(name).toStdString(); };
    o.toStdout = p.isSet("stdout");
    o.nav = p.isSet("nav");
    // A path may not be empty: "--record ''" would record nothing, silently.
    for (auto [name, field] : {std::pair{"config", &o.config}, {"polar", &o.polar}, {"route", &o.route},
                               {"scenario", &o.scenario}, {"record", &o.record},
                               {"n2k-record", &o.n2kRecord}}) {
        if (!p.isSet(name)) continue;
        *field = value(name);
        if (field->empty()) return std::string("l'option --") + name + " attend un nom de fichier, pas un texte vide";
    }
    // The assignment inside the test fills o.can before its emptiness is checked.
    if (p.isSet("can") && (o.can = value("can")).empty())
        return "l'option --can attend le nom d'une interface CAN (can0, vcan0), pas un texte vide";
    std::string v;
    // Each value is kept in v so that the error message can quote it.
    if (p.isSet("duration") && (!readNumber(v = value("duration"), o.duration) || o.duration <= 0 || o.duration > 1e9))
        return "durée invalide : " + ShownText(v) + " (un nombre de secondes positif est attendu)";
    if (p.isSet("speed")) {
        v = value("speed");
        // With max, o.speed is not read and keeps its earlier value.
        if (v == "max")
            o.max = true;
        else if (!readNumber(v, o.speed) || o.speed <= 0 || o.speed > 1000)
            return "vitesse invalide : " + ShownText(v) + " (un facteur de 0 à 1000, ou max)";
    }
    if (p.isSet("start")) {
        LocalTime t;
        if (!parseStart(v = value("start"), t))
            return "date de départ invalide : " + ShownText(v) +
                   " (forme AAAA-MM-JJThh:mm:ss, une date qui existe, années 1900 à 9998)";
        // o.start is set only once the whole date has passed, so a refused date leaves it unset.
        o.start = t;
    }
    if (p.isSet("tcp") && !parsePort(v = value("tcp"), o.tcpPort)) return "port TCP invalide : " + ShownText(v);
    if (p.isSet("udp") && !parseUdp(v = value("udp"), o.udpHost, o.udpPort))
        return "destination UDP invalide : " + ShownText(v) +
               " (forme ADRESSE:PORT, adresse IPv4, ou IPv6 entre crochets : [::1]:10110)";
    if (p.isSet("n2k-tcp") && !parsePort(v = value("n2k-tcp"), o.n2kTcpPort))
        return "port TCP NMEA 2000 invalide : " + ShownText(v);
    // This runs after --tcp and --n2k-tcp have both been read successfully.
    if (p.isSet("n2k-tcp") && o.n2kTcpPort == o.tcpPort)
        return "--n2k-tcp et --tcp ne peuvent pas partager le port " + std::to_string(o.tcpPort) +
               " : NMEA 2000 et NMEA 0183 ont chacun leur serveur";
    if (p.isSet("n2k-udp") && !parseUdp(v = value("n2k-udp"), o.n2kUdpHost, o.n2kUdpPort))
        return "destination UDP NMEA 2000 invalide : " + ShownText(v) +
               " (forme ADRESSE:PORT, adresse IPv4, ou IPv6 entre crochets : [::1]:2000)";
    if (p.isSet("n2k-format")) {
        v = value("n2k-format");
        if (v == "ydraw")
            o.n2kFormat = n2k::GatewayFormat::YachtDevicesRaw;
        else if (v == "n2kascii")
            o.n2kFormat = n2k::GatewayFormat::ActisenseAscii;
        else
            return "forme NMEA 2000 invalide : " + ShownText(v) +
                   " (ydraw : Yacht Devices RAW, n2kascii : Actisense N2K ASCII)";
        // n2kFormatGiven stops ApplyNmea2000Setup from replacing this format with the
        // configuration's.
        o.n2kFormatGiven = true;
        // The configuration's [N2K] section may name the outputs.
        if (!o.n2kTcpPort && o.n2kUdpHost.empty() && o.n2kRecord.empty() && o.can.empty() && o.config.empty())
            return "--n2k-format choisit la forme des lignes NMEA 2000 : il faut aussi --n2k-tcp PORT, "
                   "--n2k-udp ADRESSE:PORT, --n2k-record FICHIER ou une configuration (--config) qui les donne";
    }
    // parseSerial only fails when a colon is present past the first place, so the message always
    // quotes the text after the last colon.
    if (p.isSet("serial") && !parseSerial(v = value("serial"), o))
        return "vitesse série invalide : " + ShownText(v.substr(v.rfind(':') + 1)) + " bauds";
    if (p.isSet("variations")) {
        o.variations = VariationsFromOption(v = value("variations"));
        if (!o.variations)
            return "variations invalides : " + ShownText(v) +
                   " (none : rien ne varie, wind : force et direction du vent, all : le vent et le cap)";
    }
    if (p.isSet("seed")) {
        v = value("seed");
        // Ten digits at most keeps std::stoull from overflowing or throwing. Signs, spaces and
        // empty text, which std::stoull would otherwise accept or throw on, are refused before it
        // runs.
        const bool digits = !v.empty() && v.size() <= 10 && v.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoull(v) > 4294967295ull)
            return "graine invalide : " + ShownText(v) + " (un entier de 0 à 4294967295)";
        o.seed = std::stoull(v);
    }
    // Checked last, after --tcp and --serial have been read.
    if (o.nav && !o.tcpPort && o.serialDevice.empty())
        return "--nav attend une liaison par laquelle le traceur envoie son cap : --tcp PORT ou --serial";
    return {};
}

// QCommandLineParser words its errors in English: the option at fault is
// found again and named in French.
std::string parseError(const QCommandLineParser& p, const QStringList& args) {
    if (!p.unknownOptionNames().isEmpty()) {
        const QString name = p.unknownOptionNames().first();
        // A one-letter name is shown with one dash and a longer one with two, so -x and --foo read
        // as they are typed.
        return "option inconnue : " + ShownText((name.size() == 1 ? "-" : "--") + name.toStdString());
    }
    // Any other failure is taken as a missing value, and the last argument is named as the option
    // that needs one.
    return "l'option " + ShownText(args.isEmpty() ? std::string() : args.last().toStdString()) + " attend une valeur";
}

} // namespace

// Pads each option's left column to 30 characters, or moves the help onto the next line when the
// column is 30 wide or more. The help is wrapped at 70 characters under that column, so lines stay
// within 100.
std::string UsageText() {
    std::string s = "Utilisation :\n"
                    "  veltrimnmea                      la fenêtre du simulateur\n"
                    "  veltrimnmea --headless [options] le simulateur sans fenêtre\n"
                    "  veltrimnmea --check-files | --version | --help\n\n";
    bool headlessTitle = false;
    for (const OptionSpec& o : kOptions) {
        if (o.headlessOnly && !headlessTitle) {
            s += "\nOptions du mode sans fenêtre :\n";
            headlessTitle = true;
        }
        std::string left = std::string("  --") + o.name + (o.valueName ? std::string(" ") + o.valueName : "");
        // Columns counted in characters, not bytes.
        const std::size_t width = std::count_if(left.begin(), left.end(), [](char c) { return (c & 0xC0) != 0x80; });
        // "  --tcp PORT" is 12 wide and gets 18 spaces. "  --serial PÉRIPHÉRIQUE[:BAUDS]" is 31
        // wide, so its help starts on the next line.
        left += width < 30 ? std::string(30 - width, ' ') : "\n" + std::string(30, ' ');
        // The help wrapped under its column, at 100 characters.
        std::string line;
        std::size_t used = 0;
        // Words are split at single spaces, and a word longer than 70 characters is kept whole on
        // a line of its own.
        for (std::size_t pos = 0; pos < std::strlen(o.help);) {
            std::size_t space = std::string_view(o.help).find(' ', pos);
            if (space == std::string_view::npos) space = std::strlen(o.help);
            const std::string word(o.help + pos, space - pos);
            const std::size_t chars = std::count_if(word.begin(), word.end(), [](char c) { return (c & 0xC0) != 0x80; });
            // The first word of a line never moves, so no empty line can be produced.
            if (used > 0 && used + 1 + chars > 70) {
                line += "\n" + std::string(30, ' ');
                used = 0;
            } else if (used > 0) {
                line += ' ';
                ++used;
            }
            line += word;
            used += chars;
            pos = space + 1;
        }
        s += left + line + "\n";
    }
    return s + kUsageTail;
}

std::string VersionText() { return std::string("veltrimnmea ") + VELTRIM_VERSION + "\n"; }

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error) {
    QStringList args;
    // Arguments are decoded in the system's local 8-bit encoding.
    for (const std::string& a : arguments) args << QString::fromLocal8Bit(a.data(), qsizetype(a.size()));
    QCommandLineParser p;
    // -headless is read as --headless, and options that come after a stray word are still read as
    // options.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    p.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const OptionSpec& o : kOptions) {
        QStringList names{o.name};
        if (std::string(o.name) == "help") names << "h";
        QCommandLineOption option(names, QString::fromUtf8(o.help));
        if (o.valueName) option.setValueName(QString::fromUtf8(o.valueName));
        p.addOption(option);
    }
    // The program's own name first, as the parser expects it.
    if (!p.parse(QStringList{"veltrimnmea"} + args)) {
        error = parseError(p, args);
        return std::nullopt;
    }
    CommandLine c;
    // --help is honoured before positional words and every other check, so it wins wherever it
    // appears.
    if (p.isSet("help")) {
        c.kind = CommandLine::Help; // asked anywhere, whatever else is there
        return c;
    }
    // Positional words are reported as unknown options, after --help but before --version.
    if (!p.positionalArguments().isEmpty()) {
        error = "option inconnue : " + ShownText(p.positionalArguments().first().toStdString());
        return std::nullopt;
    }
    if (p.isSet("version")) {
        c.kind = CommandLine::Version;
        return c;
    }
    const bool headless = p.isSet("headless");
    // The first headless option given, named, when --headless is not.
    for (const QString& given : p.optionNames())
        for (const OptionSpec& o : kOptions)
            if (o.headlessOnly && !headless && given == QLatin1String(o.name)) {
                error = std::string("l'option --") + o.name + " ne s'emploie qu'avec --headless (le simulateur "
                                                              "sans fenêtre) : veltrimnmea --headless --" + o.name + " …";
                return std::nullopt;
            }
    // Headless-only options have already been refused without --headless, so here --check-files
    // only needs a check against --headless itself.
    if (p.isSet("check-files")) {
        if (headless) {
            error = "--check-files ne s'emploie pas avec --headless";
            return std::nullopt;
        }
        c.kind = CommandLine::CheckFiles;
        return c;
    }
    // With no mode asked for, c keeps its default kind.
    if (!headless) return c;
    c.kind = CommandLine::Headless;
    error = readHeadlessValues(p, c.headless);
    if (!error.empty()) return std::nullopt;
    return c;
}

// Puts --headless first so the same checks run. A --help or --version among args yields another
// kind, which is refused here; --check-files is already refused by ParseCommandLine.
std::optional<HeadlessOptions> ParseHeadlessOptions(const std::vector<std::string>& args, std::string& error) {
    std::vector<std::string> all{"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    std::optional<CommandLine> c = ParseCommandLine(all, error);
    if (!c) return std::nullopt;
    if (c->kind != CommandLine::Headless) {
        error = "option inattendue après --headless";
        return std::nullopt;
    }
    return c->headless;
}

// Each [N2K] key fills its field only where the command line left it unset, so command-line
// options win. Silenced PGNs are the exception: they are always added.
std::string ApplyNmea2000Setup(const SetupFile::Nmea2000& n, const std::string& configFolder, HeadlessOptions& o) {
    const std::string where = "[N2K] de la configuration : ";
    if (n.format && !o.n2kFormatGiven) {
        if (*n.format == "ydraw")
            o.n2kFormat = n2k::GatewayFormat::YachtDevicesRaw;
        else if (*n.format == "n2kascii")
            o.n2kFormat = n2k::GatewayFormat::ActisenseAscii;
        else
            return where + "Format=" + ShownText(*n.format) +
                   " invalide (ydraw : Yacht Devices RAW, n2kascii : Actisense N2K ASCII)";
    }
    if (n.tcpPort && !o.n2kTcpPort) {
        // On failure parsePort leaves n2kTcpPort unset, and the text is quoted in the error.
        if (!parsePort(*n.tcpPort, o.n2kTcpPort)) return where + "TcpPort=" + ShownText(*n.tcpPort) + " n'est pas un port";
        if (o.n2kTcpPort == o.tcpPort)
            return where + "TcpPort=" + *n.tcpPort + " est aussi le port de --tcp : NMEA 2000 et NMEA 0183 ont "
                           "chacun leur serveur";
    }
    if (n.udp && o.n2kUdpHost.empty() && !parseUdp(*n.udp, o.n2kUdpHost, o.n2kUdpPort))
        return where + "Udp=" + ShownText(*n.udp) +
               " invalide (forme ADRESSE:PORT, adresse IPv4, ou IPv6 entre crochets : [::1]:2000)";
    if (n.can && o.can.empty()) o.can = *n.can;
    // Each PGN turned off in the section is added to n2kSilenced; PGNs turned on remove nothing
    // already silenced.
    for (const auto& [pgn, on] : n.pgns)
        if (!on) o.n2kSilenced.insert(pgn);
    // A file named without a folder lies beside the configuration.
    if (n.record && o.n2kRecord.empty())
        o.n2kRecord = n.record->front() == '/' || configFolder.empty() ? *n.record : configFolder + "/" + *n.record;
    return {};
}

} // namespace veltrim
