/*
 * Checks one received line and, for APB and RMB, turns its fields into a steering order.
 * ParseIncoming tests framing, characters, length, checksum and address in that order, so the
 * first failing test names the fault. It then splits the fields and hands APB or RMB to a reader
 * that checks letters and ranges before the validity flags. TrueHeadingToSteer turns an order into
 * a true heading, and IncomingCounts tallies results as French text.
 */
#include "nmea/incoming.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace veltrim {

namespace {

// Talkers that chart plotters, autopilots and instruments use.
constexpr std::string_view kTalkers[] = {"AG", "AP", "BD", "CD", "EC", "EI", "GA", "GB", "GI", "GL",
                                         "GN", "GP", "GQ", "HC", "HE", "HN", "II", "IN", "LC", "RA",
                                         "SD", "SN", "TI", "VD", "VM", "VW", "WI", "YX", "ZA", "ZC"};

// Sentences a plotter sends with its autopilot output. APB and RMB steer;
// the others are well-formed and accepted, and change nothing.
constexpr std::string_view kTypes[] = {"AAM", "APB", "BOD", "BWC", "BWR", "BWW", "GGA", "GLL",
                                       "HDG", "HDM", "HDT", "HSC", "RMB", "RMC", "RTE", "VTG",
                                       "WCV", "WNC", "WPL", "XTE", "XTR", "ZDA", "ZTG"};

bool known(std::string_view code, const std::string_view* table, std::size_t n) {
    return std::find(table, table + n, code) != table + n;
}

// One hex digit in either case, or -1, which the checksum test rejects.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A plain decimal number: optional minus, digits, optional point and digits.
// No exponent, no "inf" or "nan", no sign "+".
std::optional<double> number(std::string_view f) {
    // The loop checks shape only, so a lone -, a lone ., 1.2.3, +3 and 1e3 are rejected before
    // from_chars. from_chars must then consume the whole field: 12.50 gives 12.5.
    std::size_t i = f.size() && f[0] == '-' ? 1 : 0;
    bool digits = false, point = false;
    for (std::size_t k = i; k < f.size(); ++k) {
        if (f[k] >= '0' && f[k] <= '9')
            digits = true;
        else if (f[k] == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digits) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || p != f.data() + f.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Reads the fields of one sentence type; false at the first field out of place.
class Fields {
public:
    explicit Fields(std::vector<std::string_view> f) : f_(std::move(f)) {}
    std::size_t size() const { return f_.size(); }
    // Indices past the end read as empty, so optional trailing fields such as the mode need no
    // size check.
    std::string_view operator[](std::size_t i) const { return i < f_.size() ? f_[i] : std::string_view(); }
    bool empty(std::size_t i) const { return (*this)[i].empty(); }
    bool oneOf(std::size_t i, std::string_view letters, bool mayBeEmpty) const {
        std::string_view v = (*this)[i];
        if (v.empty()) return mayBeEmpty;
        return v.size() == 1 && letters.find(v[0]) != std::string_view::npos;
    }
    // A number within lo..hi, or nothing for an empty field; `ok` turns false
    // when the field holds something else.
    std::optional<double> range(std::size_t i, double lo, double hi, bool& ok) const {
        std::string_view v = (*this)[i];
        // Empty leaves ok untouched: an absent value is allowed, a malformed or out-of-range one
        // is not.
        if (v.empty()) return std::nullopt;
        auto x = number(v);
        if (!x || *x < lo || *x > hi) {
            ok = false;
            return std::nullopt;
        }
        return x;
    }
    // ddmm.mm or dddmm.mm with minutes below 60.
    bool coordinate(std::size_t i, double maxDegrees, bool& ok) const {
        // The raw value is capped at maxDegrees times 100 before minutes and angle are checked.
        // 4916.45 is 49° 16.45'; 4975 fails on minutes; 9000.5 fails the range for latitude.
        auto v = range(i, 0, maxDegrees * 100, ok);
        if (!v) return false;
        const double minutes = std::fmod(*v, 100);
        if (minutes >= 60 || std::floor(*v / 100) + minutes / 60 > maxDegrees) ok = false;
        return ok;
    }

private:
    std::vector<std::string_view> f_;
};

// The mode indicator of NMEA 2.3: N says the data is not valid.
constexpr std::string_view kModes = "ADEFMNPRS";

IncomingResult fault(IncomingFault f) { return {f, {}}; }

// Cross-track magnitude in NM from its value and its unit (N, or K for km).
std::optional<double> crossTrackNm(const Fields& f, std::size_t value, std::size_t unit, bool& ok) {
    // The range applies to the raw value, and K then converts: 1.852 K becomes 1 NM.
    auto x = f.range(value, 0, 999.99, ok);
    if (x && f[unit] == "K") *x /= 1.852;
    return x;
}

IncomingResult readApb(const Fields& f, IncomingResult r) {
    // Field 0 is the address, so 15 fields means no mode and 16 adds it. A unit letter at 9, 12 or
    // 14 may be empty only when the value before it is.
    if (f.size() != 15 && f.size() != 16) return fault(IncomingFault::Field);
    bool ok = f.oneOf(1, "AV", false) && f.oneOf(2, "AV", false) && f.oneOf(4, "LR", true) &&
              f.oneOf(5, "NK", true) && f.oneOf(6, "AV", true) && f.oneOf(7, "AV", true) &&
              f.oneOf(9, "MT", f.empty(8)) && f.oneOf(12, "MT", f.empty(11)) && f.oneOf(14, "MT", f.empty(13)) &&
              (f.size() == 15 || f.oneOf(15, kModes, true));
    if (!ok) return fault(IncomingFault::Field);
    SteeringOrder o;
    o.fromApb = true;
    auto xte = crossTrackNm(f, 3, 5, ok);
    (void)f.range(8, 0, 360, ok);
    o.bearingToDestination = f.range(11, 0, 360, ok);
    o.headingToSteer = f.range(13, 0, 360, ok);
    // A cross-track value without an L or R is malformed.
    if (!ok || (xte && f.empty(4))) return fault(IncomingFault::Field);
    // Validity is tested after syntax, so a malformed and invalid sentence counts as a field
    // fault. f[15] reads empty when the mode is absent.
    if (f[1] == "V" || f[2] == "V" || f[15] == "N") return fault(IncomingFault::NotValid);
    o.crossTrack = xte.value_or(0);
    o.steerLeft = f[4] == "L";
    o.bearingMagnetic = f[12] == "M";
    o.headingMagnetic = f[14] == "M";
    o.destination = std::string(f[10]);
    // With neither heading nor bearing the sentence is valid but carries no order.
    if (o.headingToSteer || o.bearingToDestination) r.sentence.steering = std::move(o);
    return r;
}

IncomingResult readRmb(const Fields& f, IncomingResult r) {
    // 14 fields, or 15 with the mode. A hemisphere letter is required only when its coordinate is
    // present.
    if (f.size() != 14 && f.size() != 15) return fault(IncomingFault::Field);
    bool ok = f.oneOf(1, "AV", false) && f.oneOf(3, "LR", true) && f.oneOf(7, "NS", f.empty(6)) &&
              f.oneOf(9, "EW", f.empty(8)) && f.oneOf(13, "AV", true) &&
              (f.size() == 14 || f.oneOf(14, kModes, true));
    if (!ok) return fault(IncomingFault::Field);
    SteeringOrder o;
    auto xte = f.range(2, 0, 999.99, ok);
    // Fields 6 to 10 and 12 are only checked; none of their values is kept.
    if (!f.empty(6)) f.coordinate(6, 90, ok);
    if (!f.empty(8)) f.coordinate(8, 180, ok);
    (void)f.range(10, 0, 99999.9, ok);
    o.bearingToDestination = f.range(11, 0, 360, ok);
    (void)f.range(12, -999.9, 999.9, ok);
    if (!ok || (xte && f.empty(3))) return fault(IncomingFault::Field);
    if (f[1] == "V" || f[14] == "N") return fault(IncomingFault::NotValid);
    o.crossTrack = xte.value_or(0);
    o.steerLeft = f[3] == "L";
    o.destination = std::string(f[5]);
    if (o.bearingToDestination) r.sentence.steering = std::move(o);
    return r;
}

} // namespace

const char* IncomingFaultText(IncomingFault f) {
    switch (f) {
    case IncomingFault::Framing: return "début";
    case IncomingFault::Length: return "longueur";
    case IncomingFault::Checksum: return "somme de contrôle";
    case IncomingFault::Talker: return "émetteur";
    case IncomingFault::Type: return "type";
    case IncomingFault::Field: return "champ";
    case IncomingFault::NotValid: return "données non valides";
    }
    return "";
}

IncomingResult ParseIncoming(std::string_view line) {
    if (line.empty() || line[0] != '$') return fault(IncomingFault::Framing);
    for (char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return fault(IncomingFault::Framing);
    if (line.size() > LineAssembler::kMaxLine) return fault(IncomingFault::Length);
    const std::size_t star = line.find('*');
    // The first * must be followed by exactly two characters that end the line.
    if (star == std::string_view::npos || star + 3 != line.size()) return fault(IncomingFault::Checksum);
    const int hi = hexValue(line[star + 1]), lo = hexValue(line[star + 2]);
    std::uint8_t sum = 0;
    // XOR of every character between $ and *, compared with the two digits read high then low.
    for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<std::uint8_t>(line[i]);
    if (hi < 0 || lo < 0 || sum != hi * 16 + lo) return fault(IncomingFault::Checksum);

    std::vector<std::string_view> parts;
    std::string_view body = line.substr(1, star - 1);
    // Empty fields are kept: a,,b gives three parts, and a trailing comma gives an empty last one.
    // There is always at least one part, so parts[0] exists.
    for (std::size_t pos = 0;;) {
        const std::size_t comma = body.find(',', pos);
        parts.push_back(body.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    const std::string_view address = parts[0];
    auto upper = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    };
    // Not five upper-case letters: a Talker fault when the first two are upper-case but no known
    // talker, as with $PSRF100, and a Type fault otherwise, as with $GPABCDE.
    if (address.size() != 5 || !upper(address)) {
        // "$PXXX" proprietary and other addresses: not ours to understand.
        return fault(address.size() >= 2 && upper(address.substr(0, 2)) && !known(address.substr(0, 2), kTalkers,
                                                                                    std::size(kTalkers))
                         ? IncomingFault::Talker
                         : IncomingFault::Type);
    }
    // $XXRMC fails here as a Talker fault, and $GPXYZ on the next line as a Type fault.
    if (!known(address.substr(0, 2), kTalkers, std::size(kTalkers))) return fault(IncomingFault::Talker);
    if (!known(address.substr(2), kTypes, std::size(kTypes))) return fault(IncomingFault::Type);
    IncomingResult r;
    r.sentence.talker = std::string(address.substr(0, 2));
    r.sentence.type = std::string(address.substr(2));
    // Reserved characters never belong inside a field.
    for (std::string_view p : parts)
        if (p.find_first_of("!$\\^~") != std::string_view::npos) return fault(IncomingFault::Field);
    Fields f(std::move(parts));
    if (r.sentence.type == "APB") return readApb(f, std::move(r));
    if (r.sentence.type == "RMB") return readRmb(f, std::move(r));
    // Other known types are valid and carry no steering order.
    return r;
}

// A heading to steer wins over a bearing. Magnetic values add the east declination: 350 magnetic
// with 15 east gives 365, wrapped to 5. From a bearing, the capped cross-track correction is
// subtracted when steering left and added otherwise.
std::optional<double> TrueHeadingToSteer(const SteeringOrder& o, double declinationEast) {
    double h;
    if (o.headingToSteer) {
        h = *o.headingToSteer + (o.headingMagnetic ? declinationEast : 0);
    } else if (o.bearingToDestination) {
        const double correction = std::min(kMaxCrossTrackCorrection, kCrossTrackGain * o.crossTrack);
        h = *o.bearingToDestination + (o.bearingMagnetic ? declinationEast : 0) +
            (o.steerLeft ? -correction : correction);
    } else {
        return std::nullopt;
    }
    h = std::fmod(h, 360.0);
    if (h < 0) h += 360;
    return h;
}

std::uint64_t IncomingCounts::badTotal() const {
    std::uint64_t n = 0;
    for (auto b : bad) n += b;
    return n;
}

void IncomingCounts::add(const IncomingResult& r) {
    if (r.fault)
        addFault(*r.fault);
    else
        ++valid;
}

// Words are singular unless the count exceeds one, so 0 reads valide. Three valid lines and one
// checksum fault read 3 valides, 1 rejetée (somme de contrôle 1). Zero counts are left out, and
// with none rejected there are no parentheses.
std::string IncomingCounts::text() const {
    std::string s = std::to_string(valid) + (valid > 1 ? " valides, " : " valide, ") + std::to_string(badTotal()) +
                    (badTotal() > 1 ? " rejetées" : " rejetée");
    std::string detail;
    for (std::size_t i = 0; i < kIncomingFaultCount; ++i) {
        if (!bad[i]) continue;
        if (!detail.empty()) detail += ", ";
        detail += std::string(IncomingFaultText(IncomingFault(i))) + " " + std::to_string(bad[i]);
    }
    return detail.empty() ? s : s + " (" + detail + ")";
}

} // namespace veltrim
