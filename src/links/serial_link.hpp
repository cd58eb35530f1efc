// The wired ("FILAIRE") link: sentences to a serial port COM1..COM12 at the
// chosen rate, 8 data bits, no parity, one stop bit. COMn names a device:
// the settings map it, or else the n-th serial device the system lists.
// Writes never block the window: the port's output queue is bounded, and a
// sentence that finds it full is reported as an incomplete write. The
// transmission panel drives it (session/SerialPanel).
#pragma once

#include "config/links_rates.hpp"
#include "config/user_prompts.hpp"
#include "nmea/emission.hpp"
#include "session/serial_panel.hpp"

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

// The serial devices under `dev`: the stable names of /dev/serial/by-id
// (each in place of the ttyUSB or ttyACM it points to), the other ttyUSB*
// and ttyACM*, then the ttyS* that `answers` (a real UART behind the node:
// the kernel makes 32 of them whatever the machine has).
std::vector<std::string> ListSerialDevices(const std::string& dev,
                                           const std::function<bool(const std::string&)>& answers);
// Whether a ttyS node has a UART behind it.
bool UartAnswers(const std::string& path);
// The serial devices of the system: ListSerialDevices("/dev", UartAnswers).
std::vector<std::string> SystemSerialDevices();

class SerialLink : public QObject, public SerialSink, public SerialControl {
    Q_OBJECT
public:
    explicit SerialLink(UserPrompts& prompts, QObject* parent = nullptr);
    ~SerialLink() override;

    // COMn (1..12) to a device path (the settings' [COM] section); the other
    // numbers go to the devices of the system listing.
    std::map<int, std::string> comMap;
    std::string devicePath(int comNumber) const;
    std::string comLabel(int comNumber) const override;
    // A device keeps its number while it is there: an adapter plugged in
    // later takes a free number and shifts none. Labels and the device
    // opened both come from this one list.
    void refreshDevices() override;
    std::function<std::vector<std::string>()> listDevices = SystemSerialDevices;

    // A device typed by the user: the number that goes by it, or the first
    // free one, now mapped to it; 0 when all twelve are taken.
    int comForDevice(const std::string& path) override;
    bool open(int comNumber, int baudRate) override;
    bool isOpen() const override { return open_; }
    std::string lastOpenFailure() const override { return openFailure_; }
    void reset() override;
    // The port in use is closed (leaving the program).
    void close();
    bool WriteComText(const std::string& text) override;
    // Hears when the port in use failed for good (the device vanished, a
    // write error): it is closed, and nothing is sent until a port is opened.
    void whenLost(std::function<void()> listener) { lostListeners_.push_back(std::move(listener)); }

    bool serialEmissionOn() const override { return open_; }
    bool portOpen() const override { return open_; }
    // Ten bits a character at the rate the port was opened at.
    int charactersPerSecond() const override { return open_ ? rate_ / 10 : 0; }

    // What the port receives (a plotter's autopilot output), as it comes.
    // Qt keeps at most kReadBuffer bytes unread.
    std::function<void(std::string_view bytes)> onReceived;
    static constexpr qint64 kReadBuffer = 4096;

    // Bytes queued for the port beyond which a sentence is refused.
    static constexpr qint64 kMaxQueuedBytes = 4096;

private:
    // Closes COMn; a port whose opening failed is said to have had no valid handle.
    void closePort(int index);
    void onError(QSerialPort::SerialPortError e);
    void readFrom(QSerialPort& port);
    std::string openFailure_; // why the last port could not be opened
    bool opening_ = false;    // errors while opening belong to the open's own message
    std::array<std::string, kComPorts> listed_; // device of each unmapped number, "" for none
    bool listedOnce_ = false;
    std::array<std::unique_ptr<QSerialPort>, kComPorts> ports_;
    std::array<bool, kComPorts> failed_{};
    int currentPortIndex_ = 0; // the port written to
    int lastOpened_ = 0;       // the port "RAZ" closes
    bool open_ = false;
    int rate_ = 0;
    std::vector<std::function<void()>> lostListeners_;
    UserPrompts& prompts_;
    bool errorShown_ = false;
};

} // namespace veltrim
