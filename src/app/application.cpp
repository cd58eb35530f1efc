/*
 * Builds the whole program without windows by plugging the serial port, the TCP server and the
 * NMEA 2000 station into the session and joining them with callbacks. Bytes received on any link
 * go to the plotter reader, and lost ports or changed clients go to their panels. Started NMEA
 * 2000 settings are written into the configuration's [N2K] section. The NMEA module and the
 * configuration keep raw pointers to the links and to this object; the pointers are set here, and
 * the two link pointers are cleared on destruction.
 */
#include "app/application.hpp"

#include "config/settings.hpp"

namespace veltrim {

Application::Application(Scheduler& s, const Clock& c, UserPrompts& p, Folders f)
    : Session(s, c, p, std::move(f)), serial(p), network(p), serialPanel(serial, sim.win.EdMouch, p),
      networkPanel(network), nmea2000(*this, p), nmea2000Panel(nmea2000) {
    networkPanel.nmea2000 = &nmea2000Panel;
    nmea2000.onProblem = [this](const std::string& text) { nmea2000Panel.EdStatus.setText(text); };
    // The settings that started go into the configuration's [N2K], saved with it.
    nmea2000Panel.onStarted = [this](const Nmea2000Settings& s) {
        auto& n = config.nmea2000;
        // The [N2K] section is created on the first start, so a configuration without one gains
        // it.
        if (!n) n.emplace();
        n->format = s.actisense ? "n2kascii" : "ydraw";
        // An empty setting leaves its key unset instead of saving an empty value.
        auto orUnset = [](const std::string& v) { return v.empty() ? std::nullopt : std::optional<std::string>(v); };
        n->tcpPort = orUnset(s.tcpPort);
        n->udp = orUnset(s.udp);
        n->can = orUnset(s.can);
    };
    nmea.serial = &serial;
    nmea.network = &network;
    config.links = this;
    serialPanel.clearMonitor = [this] {
        nmea.MemoNMEA.clear();
        nmea.MemoNMEAbrut.clear();
    };
    // In the serial area: a short status, the figures in its hint.
    nmea.onSerialBudget = [this](const std::string& message) {
        TextField& status = sim.win.EdMouch;
        status.hint = message;
        // An empty message only clears the hint and leaves the status text as it was.
        if (!message.empty()) status.setText("Débit série insuffisant");
    };
    // A plotter's autopilot output, from any TCP client or the serial port.
    network.onReceived = [this](int client, std::string_view bytes) { sim.plotter.bytes(client, bytes); };
    network.onClientGone = [this](int client) { sim.plotter.sourceClosed(client); };
    serial.onReceived = [this](std::string_view bytes) { sim.plotter.bytes(kSerialSource, bytes); };
    serial.whenLost([this] { serialPanel.portLost(); });
    network.onClientsChanged = [this] { networkPanel.showClients(); };
    networkPanel.saveSettings = [this] {
        std::string err =
            veltrim::SaveDataWifi(folders.localAppDataDir, networkPanel.savedIpAddress, networkPanel.EdPort.text);
        if (!err.empty()) prompts.showMessage("Les paramètres WIFI n'ont pas pu être enregistrés : " + err);
    };
}

Application::~Application() {
    // nmea comes from the Session base, which outlives the serial and network members, so its
    // pointers to them are cleared before those members are destroyed.
    nmea.network = nullptr;
    nmea.serial = nullptr;
}

void Application::createLinks(const std::string& address, const std::string& port) {
    networkPanel.loadSettings(address, port);
}

} // namespace veltrim
