/*
 * Drives the simulated instruments. advance walks the PGN table each tick and sends the rows whose
 * due time has come. Between ticks it keeps the rate of turn, the log distances, the sequence
 * identifier and a sky worked out once a second. sendAis and hear send single rows for an AIS
 * report or an ISO request. Every row goes through send, which fills the one reused message and
 * hands it to onMessage. BusFrames and GatewayLines then cut a message into CAN frames or gateway
 * lines, counting a fast-packet sequence per PGN.
 */
#include "n2k/bus_sender.hpp"

#include <cmath>

namespace veltrim::n2k {

namespace {

// The PGNs an instrument without data stops sending (faults.hpp); 129029
// still goes out without a fix, saying so, and 128267 says "no bottom"
// until the sounder falls silent.
bool silent(std::uint32_t pgn, const InstrumentsNoData& no) {
    // Each listed PGN is held back only by its own instrument's no-data flag; a PGN not listed
    // here is never held back by this check.
    switch (pgn) {
    case 129025: case 129026: case 129539: case 129283: case 129284: return no.fix;
    case 128267: return no.sounder;
    case 130306: return no.wind;
    case 128259: return no.speedLog;
    case 127250: case 127251: return no.compass;
    case 130312: return no.temperature;
    default: return false;
    }
}

} // namespace

void BusSender::restart() {
    lastMs_.reset();
    tripMetres_ = 0;
}

void BusSender::advance(std::int64_t nowMs, const NavigationSnapshot& nav, const LocalTime& utc) {
    // The heading is the course through water less the leeway angle: 100° with 5° of leeway gives
    // 95°.
    const double heading = double(nav.courseThroughWater) - nav.leewayAngle;
    if (!lastMs_) {
        // On the first tick after construction or restart, every row is due now, so all go out
        // together, and the rate of turn starts at zero rather than from a stale heading.
        for (std::size_t i = 0; i < kPgnTable.size(); ++i) due_[i] = nowMs;
        headingDeg_ = heading;
        rateOfTurn_ = 0;
    } else if (nowMs > *lastMs_) {
        const double seconds = double(nowMs - *lastMs_) / 1000;
        // std::remainder keeps the turn within ±180°, so crossing north counts the short way: from
        // 359° to 1° gives +2, not -358.
        const double turned = std::remainder(heading - headingDeg_, 360.0);
        // Degrees per second times 60 gives degrees per minute: a 2° turn over 0.5 s gives 240.
        rateOfTurn_ = turned / seconds * 60;
        headingDeg_ = heading;
        // Knots to metres per second (1852 m per nautical mile over 3600 s): 6 kn for 2 s adds
        // about 6.17 m to both the log and the trip.
        const double run = nav.boatSpeed * (1852.0 / 3600) * seconds;
        logMetres_ += run;
        tripMetres_ += run;
    }
    lastMs_ = nowMs;
    // One identifier a second ties together what the instruments measured then.
    if (const std::int64_t second = nowMs / 1000; second != sidSecond_) {
        sidSecond_ = second;
        // The identifier runs 0..252 and wraps; it changes only when the simulated second does, so
        // all PGNs of one second share it.
        sid_ = (sid_ + 1) % 253;
    }
    // The sky moves slowly: worked out once a second.
    const std::int64_t utcSecond = ((DaysFromCivil(utc.year, utc.month, utc.day) * 24 + utc.hour) * 60 + utc.minute) *
                                       60 + utc.second;
    // The seconds count serves only as a key: SkyAt runs again only when the UTC second changes.
    if (utcSecond != skySecond_) {
        skySecond_ = utcSecond;
        sky_ = SkyAt(utc);
    }
    // A degraded receiver's sky: fewer satellites used, the dilutions higher.
    const Constellation degraded = nav.noData.satellitesLost > 0 ? Degraded(sky_, nav.noData.satellitesLost) : Constellation{};
    // The degraded copy lives only for this tick; sky_ keeps the full constellation, so it is
    // never degraded twice.
    const Constellation& sky = nav.noData.satellitesLost > 0 ? degraded : sky_;
    // One Inputs serves every row sent this tick.
    Inputs in{nav, utc, sky, device_, sid_, rateOfTurn_, logMetres_, tripMetres_, nowMs / 1000};
    in.autopilot = autopilot;
    const bool route = RouteSet(nav);
    for (std::size_t i = 0; i < kPgnTable.size(); ++i) {
        const PgnRow& row = kPgnTable[i];
        // AIS rows go out only through sendAis; a row not yet due is skipped without touching its
        // schedule.
        if (row.occasion == Occasion::AisReport || due_[i] > nowMs) continue;
        // The next time from the due one, so that a late tick does not drift
        // the interval; after a long gap, from now.
        due_[i] += row.intervalMs;
        // With an interval of 1000 and due 5000, a tick at 5030 gives 6000; a tick at 9000 gives
        // 6000, still past, so it becomes 10000.
        if (due_[i] <= nowMs) due_[i] = nowMs + row.intervalMs;
        // A skipped row has already had its due time moved, so a silenced or route-only row keeps
        // its own rhythm when it comes back.
        if ((row.occasion == Occasion::WhileRouteSet && !route) || silenced.count(row.pgn)) continue;
        if (silent(row.pgn, nav.noData)) continue;
        send(row, in, utc);
    }
}

void BusSender::sendAis(const AisReport& report, const LocalTime& utc) {
    // AIS rows get a default navigation snapshot, and the report goes through in.ais.
    Inputs in{noNavigation_, utc, sky_, device_, sid_};
    in.ais = &report;
    for (const PgnRow& row : kPgnTable)
        if (row.occasion == Occasion::AisReport && row.answers(report) && !silenced.count(row.pgn)) send(row, in, utc);
}

BusSender::Heard BusSender::hear(const Message& m, const LocalTime& utc) {
    if (m.pgn != kIsoRequest) return Heard::NotARequest;
    if (m.destination != kSourceAddress && m.destination != kBroadcast) return Heard::NotForUs;
    if (m.data.size() < 3) return Heard::TooShort;
    Inputs in{noNavigation_, utc, sky_, device_, sid_};
    // The requested PGN is three bytes, least significant first: bytes 00 EE 00 give 0x00EE00.
    in.requestedPgn = std::uint32_t(m.data[0]) | std::uint32_t(m.data[1]) << 8 | std::uint32_t(m.data[2]) << 16;
    // A request to all is answered to all; an addressed request is answered to its sender only.
    const std::uint8_t to = m.destination == kBroadcast ? kBroadcast : m.source;
    for (const PgnRow& row : kPgnTable)
        if (row.pgn == in.requestedPgn && (row.pgn == 60928 || row.pgn == 126996)) {
            send(row, in, utc, to);
            return Heard::Answered;
        }
    // A request to all that we cannot answer gets no NAK; only one addressed to us is refused.
    if (m.destination == kBroadcast) return Heard::NotForUs;
    send(kIsoAcknowledgementRow, in, utc, m.source);
    return Heard::Refused;
}

void BusSender::send(const PgnRow& row, const Inputs& in, const LocalTime& utc, std::uint8_t destination) {
    message_.pgn = row.pgn;
    message_.priority = row.priority;
    message_.source = kSourceAddress;
    message_.destination = destination;
    // The writer clears message_.data and refills it, so each send overwrites the previous
    // message; onMessage must copy whatever it keeps past the call.
    FieldWriter w(message_.data);
    row.build(in, w);
    if (onMessage) onMessage(message_, row, utc);
}

void BusFrames::write(const Message& m, bool fastPacket, const std::function<void(const CanFrame&)>& frame) {
    if (!fastPacket) {
        frame(SingleFrame(m));
        return;
    }
    // A linear search of the per-PGN counters; a PGN seen for the first time starts at sequence 0.
    int* sequence = nullptr;
    for (auto& [pgn, next] : sequences_)
        if (pgn == m.pgn) sequence = &next;
    if (!sequence) sequence = &sequences_.emplace_back(m.pgn, 0).second;
    frames_.clear();
    FastPacketFrames(m, *sequence, frames_);
    *sequence = (*sequence + 1) % 8;
    for (const CanFrame& f : frames_) frame(f);
}

void GatewayLines::write(const Message& m, bool fastPacket, const LocalTime& utc,
                         const std::function<void(const std::string&)>& line) {
    if (format_ == GatewayFormat::ActisenseAscii) {
        line(ActisenseAsciiLine(utc, m));
        return;
    }
    // Yacht Devices RAW gives one line per CAN frame, with frames cut using the same per-PGN
    // counters.
    frames_.write(m, fastPacket, [&](const CanFrame& f) { line(YachtDevicesRawLine(utc, f)); });
}

} // namespace veltrim::n2k
