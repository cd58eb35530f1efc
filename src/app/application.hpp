// The whole program without its windows: the session with its serial port,
// TCP server and UDP sender plugged in. The desktop window and the headless
// runner wrap it.
#pragma once

#include "links/network_link.hpp"
#include "links/serial_link.hpp"
#include "session/session.hpp"

namespace veltrim {

class Application : public Session, private LinkSettings {
public:
    Application(Scheduler& scheduler, const Clock& clock, UserPrompts& prompts, Folders folders);
    ~Application() override;

    SerialLink serial;
    NetworkLink network;
    // The serial port's number among the sources of incoming sentences
    // (TCP clients are 1, 2 …).
    static constexpr int kSerialSource = 0;

private:
    void createLinks(const std::string& address, const std::string& port) override;
    void closeLinks() override { serial.Quit(); }
    int baudIndex() const override { return serial.CBbauds; }
    void setBaudIndex(int i) override { serial.CBbauds = i; }
    void setComDevices(const std::map<int, std::string>& devices) override {
        serial.comMap = devices;
        serial.RefreshDevices();
    }
    std::string savedIpAddress() const override { return network.savedIpAddress; }
    std::string portText() const override { return network.EdPort.text; }
};

} // namespace veltrim
