// Sentences that come back from a chart plotter: its autopilot output. A
// line is taken only when it is a whole, well-formed NMEA 0183 sentence:
// "$", a known talker and type, fields in range, "*" and the right checksum,
// at most 82 characters with its CR LF. Anything else is counted by what was
// wrong with it and never steers the boat.
//
//   $--APB,A,A,x.x,a,N,A,A,x.x,a,c--c,x.x,a,x.x,a[,a]*hh
//          status, cycle lock, cross-track, direction to steer (L/R), units,
//          arrival circle, perpendicular passed, bearing origin to destination
//          and M/T, destination ID, bearing present position to destination
//          and M/T, heading to steer and M/T, mode
//   $--RMB,A,x.x,a,c--c,c--c,llll.ll,a,yyyyy.yy,a,x.x,x.x,x.x,A[,a]*hh
//          status, cross-track, direction to steer, origin ID, destination ID,
//          destination latitude and longitude, range (NM), bearing to
//          destination (true), closing velocity (kn), arrival status, mode
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrim {

enum class IncomingFault : std::uint8_t {
    Framing,  // no "$" first, or a character that is not printable ASCII
    Length,   // more than 82 characters with CR LF
    Checksum, // missing or wrong "*hh"
    Talker,   // not a known two-letter talker
    Type,     // a sentence type this program does not know
    Field,    // a field missing, malformed or out of range
    NotValid, // the sender itself says the data is not valid (status V, mode N)
};
inline constexpr std::size_t kIncomingFaultCount = 7;

// The French word for a fault, as the window and the headless run say it.
const char* IncomingFaultText(IncomingFault fault);

// What an APB or an RMB tells the helm. Angles in degrees, distances in NM.
struct SteeringOrder {
    bool fromApb = false;
    std::optional<double> headingToSteer; // APB only
    bool headingMagnetic = false;
    std::optional<double> bearingToDestination; // present position to destination
    bool bearingMagnetic = false;
    double crossTrack = 0;  // magnitude
    bool steerLeft = false; // the boat is right of its track
    std::string destination;
};

struct IncomingSentence {
    std::string talker, type;
    std::optional<SteeringOrder> steering; // APB and RMB that carry a direction
};

struct IncomingResult {
    std::optional<IncomingFault> fault;
    IncomingSentence sentence;
};

// One line as received, without its CR LF.
IncomingResult ParseIncoming(std::string_view line);

// Degrees of correction per NM of cross-track when only a bearing is known,
// and the most the correction may add.
inline constexpr double kCrossTrackGain = 100;
inline constexpr double kMaxCrossTrackCorrection = 45;

// The true heading that the order asks for: APB's heading to steer when it
// has one, otherwise the bearing to the destination turned back towards the
// track by min(45°, gain × cross-track). Magnetic values become true with the
// declination (east positive). Nothing when the order carries no direction.
std::optional<double> TrueHeadingToSteer(const SteeringOrder& order, double declinationEast);

// Cuts a byte stream into lines. A line ends at CR or LF (CR LF, LF and CR
// alone all work); empty lines are skipped. At most 80 characters are kept:
// a longer line is reported once as too long and skipped up to its end, so a
// sender that never ends a line costs no memory.
class LineAssembler {
public:
    static constexpr std::size_t kMaxLine = 80;
    // `line(std::string_view)` for each whole line, `overlong()` for each line
    // that was too long.
    template <class OnLine, class OnOverlong>
    void feed(std::string_view bytes, OnLine&& line, OnOverlong&& overlong) {
        for (char c : bytes) {
            if (c == '\r' || c == '\n') {
                if (!skipping_ && len_ > 0) line(std::string_view(buf_.data(), len_));
                len_ = 0;
                skipping_ = false;
            } else if (!skipping_) {
                if (len_ == kMaxLine) {
                    skipping_ = true;
                    len_ = 0;
                    overlong();
                } else {
                    buf_[len_++] = c;
                }
            }
        }
    }
    std::size_t buffered() const { return len_; }

private:
    std::array<char, kMaxLine> buf_{};
    std::size_t len_ = 0;
    bool skipping_ = false;
};

// Counts of what was received.
struct IncomingCounts {
    std::uint64_t valid = 0;
    std::array<std::uint64_t, kIncomingFaultCount> bad{};
    std::uint64_t badTotal() const;
    void add(const IncomingResult& r);
    void addFault(IncomingFault f) { ++bad[std::size_t(f)]; }
    // "12 valides, 3 rejetées (somme de contrôle 2, longueur 1)"
    std::string text() const;
};

} // namespace veltrim
