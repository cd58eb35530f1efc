// The whole program without its windows: the session with its serial port,
// TCP server and UDP sender plugged in, and the panels that drive them. The
// desktop window and the headless runner wrap it.
#pragma once

#include "app/nmea2000_station.hpp"
#include "links/network_link.hpp"
#include "links/serial_link.hpp"
#include "session/network_panel.hpp"
#include "session/serial_panel.hpp"
#include "session/session.hpp"

namespace veltrim {

class Application : public Session, private LinkSettings {
public:
    Application(Scheduler& scheduler, const Clock& clock, UserPrompts& prompts, Folders folders);
    ~Application() override;

    SerialLink serial;
    NetworkLink network;
    SerialPanel serialPanel;   // the wired line of the transmission panel
    NetworkPanel networkPanel; // the WIFI dialog and the connection status
    Nmea2000Station nmea2000;  // NMEA 2000 from the window
    Nmea2000Panel nmea2000Panel;
    // The serial port's number among the sources of incoming sentences
    // (TCP clients are 1, 2 …).
    static constexpr int kSerialSource = 0;

private:
    void createLinks(const std::string& address, const std::string& port) override;
    void closeLinks() override { serial.close(); }
    int baudIndex() const override { return serialPanel.CBbauds; }
    void setBaudIndex(int i) override { serialPanel.CBbauds = i; }
    void setComDevices(const std::map<int, std::string>& devices) override {
        serial.comMap = devices;
        serial.refreshDevices();
    }
    std::string savedIpAddress() const override { return networkPanel.savedIpAddress; }
    std::string portText() const override { return networkPanel.EdPort.text; }
};

} // namespace veltrim
