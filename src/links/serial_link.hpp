// The wired ("FILAIRE") link: sentences to a serial port COM1..COM12 at the
// chosen rate, 8 data bits, no parity, one stop bit. COMn names a device:
// the settings map it, or else the n-th serial device the system lists.
// Writes never block the window: the port's output queue is bounded, and a
// sentence that finds it full is reported as an incomplete write.
#pragma once

#include "session/controls.hpp"
#include "config/user_prompts.hpp"
#include "nmea/emission.hpp"

#include <QObject>
#include <QSerialPort>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veltrim {

inline constexpr int kComPorts = 12;
inline const std::vector<int> kBaudRates = {150,  300,   600,   1200,  2400,   4800,
                                            9600, 19200, 38400, 57600, 115200, 230400};

// The serial devices of the system, USB adapters first.
std::vector<std::string> SystemSerialDevices();

class SerialLink : public QObject, public SerialSink {
    Q_OBJECT
public:
    SerialLink(TextField& edMouch, UserPrompts& prompts, QObject* parent = nullptr);
    ~SerialLink() override;

    // COMn (1..12) to a device path (the settings' [COM] section); the other
    // numbers go to the devices of the system listing.
    std::map<int, std::string> comMap;
    std::string DevicePath(int comNumber) const;
    // "COM3 (/dev/ttyUSB0)" or "COM3" when nothing maps to it.
    std::string ItemText(int index) const;
    // Takes a fresh look at the system's devices (when the list is opened).
    // A device keeps its number while it is there: an adapter plugged in
    // later takes a free number and shifts none. Labels and the device
    // opened both come from this one list.
    void RefreshDevices();
    std::function<std::vector<std::string>()> listDevices = SystemSerialDevices;

    // Serial manager.
    int PortIndexOf(const std::string& name) const;
    bool OpenComPort(const std::string& name, int rate);
    void CloseComPort(const std::string& name);
    bool WriteComText(const std::string& text) override;

    // Controls of the transmission panel.
    int CBCom = -1;      // selected item, -1 for none
    int CBbauds = 5;     // "4800"
    bool CBbaudsEnabled = true;
    Control SwActivNMEA_com;
    bool SwActivNMEA_comOn = false;
    TextField& EdMouch;
    bool portValid = false;
    int openedPortIndex = 0;
    bool serialEmission = false;

    void CBComSelect(int index);
    void SwActivNMEA_comEnable();
    void SwActivNMEA_comSwitch(bool on);
    // "RAZ": closes the port and clears the monitor (`clearMonitor`).
    void RAZComClick();
    std::function<void()> clearMonitor;
    void Quit();

    bool serialEmissionOn() const override { return serialEmission; }
    bool portOpen() const override { return portValid; }
    // Without a window the failure to open names the device and the reason.
    bool consoleWording = false;
    // The open port failed for good (the device vanished, a write error).
    std::function<void()> onLost;
    int charactersPerSecond() const override;

    // What the port receives (a plotter's autopilot output), as it comes.
    // Qt keeps at most kReadBuffer bytes unread.
    std::function<void(std::string_view bytes)> onReceived;
    static constexpr qint64 kReadBuffer = 4096;

    // Bytes queued for the port beyond which a sentence is refused.
    static constexpr qint64 kMaxQueuedBytes = 4096;

private:
    void onError(QSerialPort::SerialPortError e);
    void readFrom(QSerialPort& port);
    std::string openFailure_; // why the last port could not be opened
    bool opening_ = false;    // errors while opening belong to the open's own message
    std::array<std::string, kComPorts> listed_; // device of each unmapped number, "" for none
    bool listedOnce_ = false;
    std::array<std::unique_ptr<QSerialPort>, kComPorts> ports_;
    std::array<bool, kComPorts> failed_{};
    int currentPortIndex_ = 0;
    UserPrompts& prompts_;
    bool errorShown_ = false;
};

} // namespace veltrim
