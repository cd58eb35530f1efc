/*
 * Decides from the environment whether a window could be shown, reads the port to serve on when
 * none can, and builds the bilingual notice printed before serving. FromSystem captures four
 * environment variables, and DisplayAvailable reads them: QT_QPA_PLATFORM first, then a Wayland
 * socket, then an X11 display. Socket paths are checked only through the caller's `exists`
 * callback. FallbackTcpPort and NoDisplayNotice stand apart from that check.
 */
#include "app/display.hpp"

#include "config/ini_document.hpp"
#include "config/settings.hpp"

#include <cstdlib>

namespace veltrim {

namespace {
// An unset variable reads as "", the same as one set to empty.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
} // namespace

DisplayEnvironment DisplayEnvironment::FromSystem() {
    return {env("QT_QPA_PLATFORM"), env("WAYLAND_DISPLAY"), env("DISPLAY"), env("XDG_RUNTIME_DIR")};
}

bool DisplayAvailable(const DisplayEnvironment& e, const std::function<bool(const std::string&)>& exists) {
    if (!e.qpaPlatform.empty()) return true;
    if (!e.waylandDisplay.empty()) {
        // A relative WAYLAND_DISPLAY such as "wayland-0" is joined to XDG_RUNTIME_DIR, while an
        // absolute one is used as is. A missing socket falls through to the X11 checks.
        const std::string socket = e.waylandDisplay.front() == '/' ? e.waylandDisplay
                                                                    : e.runtimeDir + "/" + e.waylandDisplay;
        if (exists(socket)) return true;
    }
    if (e.display.empty()) return false;
    // ":0", ":0.0" or "unix:0" is a local server with its socket; a display
    // on a host ("localhost:10.0" of ssh -X) is left to Qt to reach.
    const std::size_t colon = e.display.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string host = e.display.substr(0, colon);
    if (!host.empty() && host != "unix") return true;
    // For ":1.0" the host is empty and the number is "1" once the screen part is dropped, so
    // /tmp/.X11-unix/X1 is checked. An empty or non-numeric number is refused.
    std::string number = e.display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    return exists("/tmp/.X11-unix/X" + number);
}

int FallbackTcpPort(const std::string& localAppDataDir) {
    const IniDocument settings = IniDocument::Load(SettingsFilePath(localAppDataDir));
    if (auto p = settings.get("WIFI", "iPort")) {
        char* end = nullptr;
        const long v = std::strtol(p->c_str(), &end, 10);
        // Only a value parsed to its end and within 1..65535 is kept. For example, "80x" or "0"
        // gives 10110.
        if (end && *end == '\0' && !p->empty() && v >= 1 && v <= 65535) return int(v);
    }
    return 10110;
}

std::string NoDisplayNotice(int port) {
    const std::string p = std::to_string(port);
    return "veltrimnmea : pas d'affichage graphique sur cette machine : le simulateur tourne sans fenêtre,\n"
           "  en temps réel, et sert les phrases NMEA en TCP sur le port " + p + ".\n"
           "  Brancher un traceur sur tcp://<adresse de cette machine>:" + p + " (ici : gpsd -N -n tcp://127.0.0.1:" + p +
           ") ;\n"
           "  arrêter avec Ctrl+C. Options : veltrimnmea --headless --help.\n"
           "veltrimnmea: no graphical display on this machine: running without a window, in real time,\n"
           "  serving NMEA sentences over TCP on port " + p + ". Connect a plotter to tcp://<this machine>:" + p +
           "; stop with Ctrl+C.\n";
}

} // namespace veltrim
