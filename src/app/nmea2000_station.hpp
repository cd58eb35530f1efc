// The window's NMEA 2000 instruments: while the dialog's part has them
// started, the PGNs of the table go out every tenth of a simulated second
// (less those the sentence dialog keeps quiet) as gateway lines to TCP
// clients and UDP, and as frames on a SocketCAN bus; the ISO requests heard
// from clients and from the bus are answered.
#pragma once

#include "links/can_link.hpp"
#include "links/network_link.hpp"
#include "n2k/bus_sender.hpp"
#include "n2k/gateway_input.hpp"
#include "session/network_panel.hpp"
#include "session/session.hpp"
#include "session/timer.hpp"

#include <memory>

namespace veltrim {

class Nmea2000Station : public Nmea2000Control {
public:
    Nmea2000Station(Session& session, UserPrompts& prompts);
    ~Nmea2000Station() override;

    std::string start(const Nmea2000Settings& settings) override;
    void stop() override;
    std::string status() const override;

    // Told when the bus fails (status line).
    std::function<void(const std::string&)> onProblem;

private:
    void tick();
    void hear(const n2k::Message& m);
    LocalTime utc() const;
    std::set<std::uint32_t> quietPgns() const;

    Session& session_;
    n2k::BusSender bus_;
    std::unique_ptr<n2k::GatewayLines> lines_;
    n2k::GatewayReader reader_;
    n2k::BusFrames canFrames_;
    NetworkLink tcp_, udp_;
    CanLink can_;
    Timer timer_;
    Nmea2000Settings settings_;
    bool tcpOn_ = false, udpOn_ = false, canOn_ = false;
    std::string canProblem_;
    std::uint64_t answered_ = 0;
    std::int64_t nowMs_ = 0; // the timer's own count of simulated time
};

} // namespace veltrim
