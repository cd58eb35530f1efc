/*
 * Reads and writes the [TRAFIC] section of an INI document: the own-ship and CPA settings, then
 * one numbered group of keys per AIS target. ReadTrafficSection walks iCible1, iCible2 and so on
 * until a number is missing. It builds each AisTarget through a Reader that clamps every number to
 * its range and reports, in French and with the line number, each value it rejects or changes.
 * WriteTrafficSection sets the same keys back and removes the keys of higher-numbered targets left
 * from an earlier save. Positions pass through PackDegrees and UnpackDegrees; longitudes are
 * 0..360 east in memory and signed in the file.
 */
#include "config/traffic_section.hpp"

#include "engine/angles.hpp"
#include "engine/number_format.hpp"
#include "engine/number_reader.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace veltrim {

// The sign is taken off first and put back at the end, so the minutes of a negative value add to
// its degrees. Example: -206.6 gives d = 2, v = 2 + 6.6/60 = 2.11, so -2.11.
double UnpackDegrees(double packed) {
    const double a = std::fabs(packed);
    const double d = std::trunc(a / 100);
    const double v = d + (a - d * 100) / 60;
    return packed < 0 ? -v : v;
}

// Example: 2.11 gives d = 2 and minutes 6.6, packed as 206.6; -2.11 gives -206.6.
double PackDegrees(double degrees) {
    const double a = std::fabs(degrees);
    const double d = std::trunc(a);
    // Minutes to 1e-7 (a fifth of a millimetre), so that the file stays readable.
    double minutes = std::nearbyint((a - d) * 60 * 1e7) / 1e7;
    double v = d * 100 + minutes;
    // Rounding can carry the minutes up to 60, as for 2.999999999: the value is then packed as the
    // next whole degree, 300 rather than 260.
    if (minutes >= 60) v = (d + 1) * 100;
    return degrees < 0 ? -v : v;
}

namespace {

// Example: key("iCible", 3) gives "iCible3".
std::string key(const char* name, std::size_t k) { return std::string(name) + std::to_string(k); }

// Every lookup goes to kTrafficSection; `problems` may be null, and then nothing is reported.
struct Reader {
    const IniDocument& ini;
    std::vector<std::string>* problems;

    std::optional<std::string> text(const std::string& k) const { return ini.get(kTrafficSection, k); }
    void problem(const std::string& k, const std::string& value, const std::string& why) const {
        if (problems)
            problems->push_back("ligne " + std::to_string(ini.lineOf(kTrafficSection, k).value_or(0)) + " : " + k +
                                "=" + value.substr(0, 40) + " " + why);
    }
    // A number within its range: out of it, clamped and said, as every number of the file.
    double number(const std::string& k, double fallback, double lo, double hi) const {
        auto t = text(k);
        // A missing or empty key keeps the fallback without a report.
        if (!t || t->empty()) return fallback;
        bool valid = true;
        double v = ReadValidFloat(*t, &valid);
        if (!valid) {
            problem(k, *t, "n'est pas un nombre ; " + FormatGeneral(fallback) + " retenu");
            return fallback;
        }
        // Example: iCPA=30 with range 0..20 keeps 20 and reports it.
        if (v < lo || v > hi) {
            v = std::clamp(v, lo, hi);
            problem(k, *t, "hors de " + FormatGeneral(lo) + " à " + FormatGeneral(hi) + " ; " + FormatGeneral(v) +
                               " retenu");
        }
        return v;
    }
};

// Splits on whitespace and reads each word on its own, so a value is produced for every word.
std::vector<double> numbers(const std::string& text) {
    std::vector<double> v;
    std::istringstream in(text);
    for (std::string w; in >> w;) v.push_back(ReadValidFloat(w));
    return v;
}

// At most nine digits keeps the value below 4294967295, so std::stoul cannot overflow and the cast
// keeps it whole; signs, spaces, an empty text and zero are all refused.
bool readMmsi(const std::string& text, std::uint32_t& mmsi) {
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return false;
    mmsi = std::uint32_t(std::stoul(text));
    return mmsi != 0;
}

// The fifteen keys of one target, used both to take surplus targets' keys as read and to remove
// keys on writing.
const char* const kTargetKeys[] = {"iCible", "iNom",   "iIndicatif", "iDestination", "iClasse",
                                   "iType",  "iStatut", "iLat",      "iLong",        "iRoute",
                                   "iVitesse", "iGiration", "iTirant", "iDimensions", "iPassages"};

// Targets from `first` on are beyond the bound: counted and said once, their
// keys taken as read (they are not unknown, only too many).
void leaveOut(const Reader& r, std::size_t first) {
    std::size_t k = first;
    // Counts the consecutive targets from `first` until an iCible key is missing; the result of
    // lineOf is discarded.
    for (; r.text(key("iCible", k)); ++k)
        for (const char* name : kTargetKeys) r.ini.lineOf(kTrafficSection, key(name, k));
    // The caller found iCible at `first`, so the text is present. Example: 1003 targets stop k at
    // 1004, and 1004 - 1001 = 3 are reported.
    r.problem(key("iCible", first), *r.text(key("iCible", first)),
              "au-delà de " + std::to_string(kMaxTrafficTargets) + " cibles : " + std::to_string(k - first) +
                  " cible(s) ignorée(s) à partir d'ici");
}

} // namespace

std::optional<TrafficSetup> ReadTrafficSection(const IniDocument& ini, std::vector<std::string>* problems) {
    // Unset means no section at all, as opposed to a section whose keys all fall back to their
    // defaults.
    if (!ini.hasSection(kTrafficSection)) return std::nullopt;
    const Reader r{ini, problems};
    TrafficSetup setup;
    TrafficSettings& s = setup.settings;
    // Any non-zero number turns the !AIVDO output on.
    s.ownShipAivdo = r.number("iAIVDO", 0, -1e9, 1e9) != 0;
    std::uint32_t own = 0;
    // A bad own MMSI keeps the default without a report, unlike a bad target MMSI.
    if (auto t = r.text("iMMSIpropre"); t && readMmsi(*t, own)) s.ownMmsi = own;
    s.cpaLimitNm = r.number("iCPA", s.cpaLimitNm, 0, 20);
    s.tcpaLimitMinutes = r.number("iTCPA", s.tcpaLimitMinutes, 0, 600);
    s.roseRangeNm = r.number("iPortee", s.roseRangeNm, 0.5, 100);
    // Numbering must run on from 1: the first missing iCibleN ends the list, and targets numbered
    // after a gap are not read.
    for (std::size_t k = 1;; ++k) {
        auto mmsiText = r.text(key("iCible", k));
        if (!mmsiText) break;
        if (k > kMaxTrafficTargets) {
            leaveOut(r, k);
            break;
        }
        AisTarget t;
        // A bad MMSI skips only this target; the loop goes on to the next number.
        if (!readMmsi(*mmsiText, t.mmsi)) {
            r.problem(key("iCible", k), *mmsiText, "n'est pas un MMSI de neuf chiffres au plus ; cible ignorée");
            continue;
        }
        t.name = r.text(key("iNom", k)).value_or("");
        t.callSign = r.text(key("iIndicatif", k)).value_or("");
        t.destination = r.text(key("iDestination", k)).value_or("");
        const std::string c = r.text(key("iClasse", k)).value_or("A");
        // Only "B" or "b" gives class B; anything else, a missing key included, gives A.
        t.aisClass = c == "B" || c == "b" ? AisClass::B : AisClass::A;
        t.shipType = int(r.number(key("iType", k), 0, 0, 99));
        t.navigationStatus = int(r.number(key("iStatut", k), kStatusUnderWayEngine, 0, 15));
        // ±9000 packed is ±90 degrees and ±18000 is ±180. EastLong360 then moves the longitude to
        // 0..360 east, with 0 read as 360.
        t.position.lat = UnpackDegrees(r.number(key("iLat", k), 0, -9000, 9000));
        t.position.lon = EastLong360(UnpackDegrees(r.number(key("iLong", k), 0, -18000, 18000)));
        t.course = float(r.number(key("iRoute", k), 0, 0, 360));
        t.speed = float(r.number(key("iVitesse", k), 0, 0, 100));
        t.rateOfTurn = float(r.number(key("iGiration", k), 0, -720, 720));
        t.draught = float(r.number(key("iTirant", k), 0, 0, 25.5));
        if (auto d = r.text(key("iDimensions", k))) {
            const std::vector<double> v = numbers(*d);
            // A missing value gives 0. Example: "80 20 8" leaves toStarboard at 0, and 600 for the
            // bow is held to 511.
            auto at = [&](std::size_t i, int hi) { return i < v.size() ? int(std::clamp(v[i], 0.0, double(hi))) : 0; };
            t.toBow = at(0, 511);
            t.toStern = at(1, 511);
            t.toPort = at(2, 63);
            t.toStarboard = at(3, 63);
        }
        if (auto p = r.text(key("iPassages", k))) {
            const std::vector<double> v = numbers(*p);
            // Values are taken in latitude/longitude pairs, and an odd last value is dropped.
            // Example: "4710 -210 4715" gives one waypoint.
            for (std::size_t i = 0; i + 1 < v.size(); i += 2)
                t.route.push_back({UnpackDegrees(std::clamp(v[i], -9000.0, 9000.0)),
                                   EastLong360(UnpackDegrees(std::clamp(v[i + 1], -18000.0, 18000.0)))});
        }
        setup.targets.push_back(std::move(t));
    }
    return setup;
}

namespace {

std::string n(double v) { return FormatGeneral(v); }

} // namespace

// Targets are numbered again from 1 in their present order, so removing one target renumbers all
// the targets after it.
void WriteTrafficSection(const TrafficSetup& setup, IniDocument& ini) {
    const TrafficSettings& s = setup.settings;
    ini.set(kTrafficSection, "iAIVDO", s.ownShipAivdo ? "1" : "0");
    ini.set(kTrafficSection, "iMMSIpropre", std::to_string(s.ownMmsi));
    ini.set(kTrafficSection, "iCPA", n(s.cpaLimitNm));
    ini.set(kTrafficSection, "iTCPA", n(s.tcpaLimitMinutes));
    ini.set(kTrafficSection, "iPortee", n(s.roseRangeNm));
    std::size_t k = 1;
    for (const AisTarget& t : setup.targets) {
        auto put = [&](const char* name, const std::string& value) { ini.set(kTrafficSection, key(name, k), value); };
        put("iCible", std::to_string(t.mmsi));
        put("iNom", t.name);
        put("iIndicatif", t.callSign);
        put("iDestination", t.destination);
        put("iClasse", t.aisClass == AisClass::B ? "B" : "A");
        put("iType", std::to_string(t.shipType));
        put("iStatut", std::to_string(t.navigationStatus));
        put("iLat", n(PackDegrees(t.position.lat)));
        // Fold180 turns the 0..360 east longitude back into the signed form that the file uses.
        put("iLong", n(PackDegrees(Fold180(t.position.lon))));
        put("iRoute", n(t.course));
        put("iVitesse", n(t.speed));
        put("iGiration", n(t.rateOfTurn));
        put("iTirant", n(t.draught));
        put("iDimensions", std::to_string(t.toBow) + " " + std::to_string(t.toStern) + " " +
                               std::to_string(t.toPort) + " " + std::to_string(t.toStarboard));
        std::string route;
        // Only waypoints from nextWaypoint on are written, so waypoints already passed are not
        // saved.
        for (std::size_t i = t.nextWaypoint; i < t.route.size(); ++i) {
            if (!route.empty()) route += ' ';
            route += n(PackDegrees(t.route[i].lat)) + " " + n(PackDegrees(Fold180(t.route[i].lon)));
        }
        put("iPassages", route);
        ++k;
    }
    // Targets of an earlier save beyond the present ones.
    for (; ini.get(kTrafficSection, key("iCible", k)); ++k)
        for (const char* name : kTargetKeys) ini.remove(kTrafficSection, key(name, k));
}

} // namespace veltrim
