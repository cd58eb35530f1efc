// The NMEA 2000 bus itself, through a CAN interface of the system
// (SocketCAN: can0, or vcan0 to try things out), by Qt Serial Bus. The same
// frames as the gateway lines go out; every frame heard comes back to the
// caller (the ISO requests of other devices). What goes wrong (no Qt Serial
// Bus plugin, no such interface, the controller off the bus, a frame refused)
// is said once in French, again only after the bus worked; a frame that could
// not go is counted, never dropped unsaid.
#pragma once

#include "n2k/can_frame.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QCanBusDevice;

namespace veltrim {

class CanLink {
public:
    CanLink();
    ~CanLink();
    CanLink(const CanLink&) = delete;
    CanLink& operator=(const CanLink&) = delete;

    // Connects to the interface; false when it cannot, the reason told.
    bool open(const std::string& interfaceName);
    void close();
    bool isOpen() const;
    const std::string& interfaceName() const { return interface_; }

    void send(const n2k::CanFrame& frame);

    std::function<void(const n2k::CanFrame&)> onFrame;
    // A French sentence for the user: stderr without a window, the status line with one.
    std::function<void(const std::string&)> onProblem;

    std::uint64_t framesSent() const { return sent_; }
    std::uint64_t framesLost() const { return lost_; }

private:
    void tell(const std::string& text);
    void readFrames();
    std::unique_ptr<QCanBusDevice> device_;
    std::string interface_;
    std::uint64_t sent_ = 0, lost_ = 0;
    bool problemTold_ = false;
};

} // namespace veltrim
