// Whether a window can be shown at all: a machine without a graphical
// display (a server, a boat's headless computer, an ssh session without X
// forwarding) gets the simulator without its window instead of Qt's abort.
#pragma once

#include <functional>
#include <string>

namespace veltrim {

struct DisplayEnvironment {
    std::string qpaPlatform;    // QT_QPA_PLATFORM: the user chose, Qt decides
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string display;        // DISPLAY
    std::string runtimeDir;     // XDG_RUNTIME_DIR, where Wayland's socket lives
    static DisplayEnvironment FromSystem();
};

// `exists` tells whether a socket path exists (X11's /tmp/.X11-unix/X0,
// Wayland's $XDG_RUNTIME_DIR/wayland-0).
bool DisplayAvailable(const DisplayEnvironment& env, const std::function<bool(const std::string&)>& exists);

// The port the simulator serves without a window: the network dialog's port
// from the settings file when it holds a valid one, else 10110.
int FallbackTcpPort(const std::string& localAppDataDir);

// What is said, in French then in English, before serving without a window.
std::string NoDisplayNotice(int port);

} // namespace veltrim
