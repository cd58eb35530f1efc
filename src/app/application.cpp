#include "app/application.hpp"

#include "config/settings.hpp"

namespace veltrim {

Application::Application(Scheduler& s, const Clock& c, UserPrompts& p, Folders f)
    : Session(s, c, p, std::move(f)), serial(p), network(p), serialPanel(serial, sim.win.EdMouch, p),
      networkPanel(network) {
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
    nmea.network = nullptr;
    nmea.serial = nullptr;
}

void Application::createLinks(const std::string& address, const std::string& port) {
    networkPanel.loadSettings(address, port);
}

} // namespace veltrim
