// The simulated instruments on the NMEA 2000 bus: each PGN of the table goes
// out at its own interval, built from the navigation state of the moment.
// The sender keeps what the instruments remember between messages: the
// sequence identifier, the log, the heading a moment ago for the rate of turn.
#pragma once

#include "n2k/can_frame.hpp"
#include "n2k/gateway_text.hpp"
#include "n2k/pgn_table.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace veltrim::n2k {

class BusSender {
public:
    explicit BusSender(Device device = {}, std::set<std::uint32_t> quiet = {})
        : silenced(std::move(quiet)), device_(std::move(device)) {}

    // Sends every PGN due at `nowMs` (milliseconds of simulated time, never
    // going back), with `utc` the same instant as a date and time.
    void advance(std::int64_t nowMs, const NavigationSnapshot& nav, const LocalTime& utc);
    // The NMEA 2000 messages of an AIS report (the receiver hands each
    // message it hears to the bus), at the instant `utc`.
    void sendAis(const AisReport& report, const LocalTime& utc);
    // A message heard on the bus. An ISO request for our address claim or
    // product information is answered at once, to the requester or to all
    // when asked of all; a request to us for anything else is refused (ISO
    // NAK). A request to all for what we do not answer, or to another
    // device, goes without reply.
    enum class Heard { Answered, Refused, NotForUs, NotARequest, TooShort };
    Heard hear(const Message& m, const LocalTime& utc);

    // Everything starts again at the next advance: the address claim first,
    // the log's trip at zero.
    void restart();

    // The PGNs the user keeps quiet: neither sent at their interval nor for
    // an AIS report. A request for one is still answered.
    std::set<std::uint32_t> silenced;

    // Who steers now, for the autopilot's PGN: set before each advance.
    AutopilotState autopilot;

    // Hears each message with its table row and its instant.
    std::function<void(const Message&, const PgnRow&, const LocalTime&)> onMessage;

    const Device& device() const { return device_; }

private:
    Device device_;
    std::optional<std::int64_t> lastMs_;
    std::array<std::int64_t, kPgnCount> due_{};
    int sid_ = 0;
    std::int64_t sidSecond_ = -1;
    double headingDeg_ = 0, rateOfTurn_ = 0;
    double logMetres_ = 0, tripMetres_ = 0;
    std::int64_t skySecond_ = INT64_MIN;
    Constellation sky_;
    Message message_; // reused: its buffer keeps its room
    NavigationSnapshot noNavigation_;

    void send(const PgnRow& row, const Inputs& in, const LocalTime& utc, std::uint8_t destination = kBroadcast);
};

// Turns messages into CAN frames: one, or a fast packet's several with the
// sequence number that each PGN counts for itself.
class BusFrames {
public:
    void write(const Message& m, bool fastPacket, const std::function<void(const CanFrame&)>& frame);

private:
    std::vector<std::pair<std::uint32_t, int>> sequences_; // PGN, next sequence number
    std::vector<CanFrame> frames_;
};

// Turns messages into the lines of a gateway: one per CAN frame (Yacht
// Devices RAW, a fast packet gives several) or one per message (Actisense).
// Keeps the fast-packet sequence number of each PGN.
class GatewayLines {
public:
    explicit GatewayLines(GatewayFormat format) : format_(format) {}
    void write(const Message& m, bool fastPacket, const LocalTime& utc,
               const std::function<void(const std::string&)>& line);

private:
    GatewayFormat format_;
    BusFrames frames_;
};

} // namespace veltrim::n2k
