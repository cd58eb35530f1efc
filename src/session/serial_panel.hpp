// The wired ("FILAIRE") line of the transmission panel under the window's
// own names: the COM list, the rate, the switch and "RAZ". A choice becomes
// a verb of the serial link; its status goes to the main panel's EdMouch.
#pragma once

#include "config/links_rates.hpp"
#include "config/user_prompts.hpp"
#include "session/controls.hpp"

#include <functional>
#include <string>

namespace veltrim {

// The serial link as the panel drives it (links/SerialLink). Ports are
// numbered as the list shows them: COM1..COM12.
class SerialControl {
public:
    virtual ~SerialControl() = default;
    // Opens the device COMn names, 8 data bits, no parity, one stop bit:
    // sentences go to it from now on. False, with `lastOpenFailure`, when it
    // cannot; nothing is sent then.
    virtual bool open(int comNumber, int baudRate) = 0;
    // A device path typed by the user: the COM number it now goes by, 0
    // when there is none to give it.
    virtual int comForDevice(const std::string&) { return 0; }
    virtual bool isOpen() const = 0;
    // Why the last port could not be opened, in French ("" when it could).
    virtual std::string lastOpenFailure() const = 0;
    // "RAZ": closes the port last opened, whatever became of it; nothing is sent.
    virtual void reset() = 0;
    // "COM3 (/dev/ttyUSB0)", or "COM3" when no device goes by that number.
    virtual std::string comLabel(int comNumber) const = 0;
    // Takes a fresh look at the system's devices.
    virtual void refreshDevices() = 0;
};

class SerialPanel {
public:
    static constexpr const char* kClosedText = "Port série fermé";
    SerialPanel(SerialControl& link, TextField& edMouch, UserPrompts& prompts);
    SerialControl& link;

    int CBCom = -1; // selected item, -1 for none
    int CBbauds = 5; // "4800"
    bool CBbaudsEnabled = true;
    Control SwActivNMEA_com;
    bool SwActivNMEA_comOn = false;
    TextField& EdMouch; // the serial status, kept on the main panel
    // "RAZ" also empties the monitor.
    std::function<void()> clearMonitor;

    // A COM chosen in the list (0 for COM1) is opened at the rate shown; -1 chooses none.
    // The status says what became of it: open, or why not.
    void selectCom(int index);
    // A device path typed in the list ("/dev/ttyUSB0", a pty): opened as a COM.
    void selectDevice(const std::string& path);
    void setSwitch(bool on);
    void reset(); // "RAZ"
    // The port in use failed for good.
    void portLost();
    // The switch can be used once a COM is open and a rate chosen.
    void updateSwitchEnabled();
    // The label of item `index` of the COM list.
    std::string comLabel(int index) const { return link.comLabel(index + 1); }

private:
    UserPrompts& prompts_;
};

} // namespace veltrim
