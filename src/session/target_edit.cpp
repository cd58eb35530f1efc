/*
 * Turns the words of a scenario's target line into a TargetEdit and applies one to an AisTarget.
 * ParseTargetEdit reads the MMSI, then walks keyword by keyword, filling only the optionals that
 * the line names. applyTo then copies exactly those onto the target and leaves its other fields as
 * they were, so a line can change one field of a running target without touching the rest.
 */
#include "session/target_edit.hpp"

#include "engine/angles.hpp"
#include "engine/number_reader.hpp"
#include "session/scenario.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace veltrim {

// Spelled with the scenario's French keywords; keep it in step with the branches of
// ParseTargetEdit when a field is added or a range changes.
const char* const kTargetFieldsExpected =
    "un MMSI (neuf chiffres au plus) puis des champs : NOM \"texte\", INDICATIF, DESTINATION, CLASSE A|B, "
    "TYPE 0..99, STATUT 0..15, POSITION dd mm.mm N|S ddd mm.mm E|W, ROUTE degrés, VITESSE nœuds, "
    "GIRATION degrés/min, DIMENSIONS avant arrière bâbord tribord, TIRANT m, PASSAGE dd mm.mm N|S ddd mm.mm E|W";

void TargetEdit::applyTo(AisTarget& t) const {
    // The MMSI is always written, even when no other field is set.
    t.mmsi = mmsi;
    if (name) t.name = *name;
    if (callSign) t.callSign = *callSign;
    if (destination) t.destination = *destination;
    if (aisClass) t.aisClass = *aisClass;
    if (shipType) t.shipType = *shipType;
    if (status) t.navigationStatus = *status;
    if (position) {
        t.position.lat = position->lat;
        // The edit holds a signed longitude; the target gets it through EastLong360, as do the
        // waypoints below.
        t.position.lon = EastLong360(position->lon);
    }
    if (course) t.course = *course;
    if (speed) t.speed = *speed;
    if (rateOfTurn) t.rateOfTurn = *rateOfTurn;
    if (draught) t.draught = *draught;
    if (dimensions) {
        t.toBow = (*dimensions)[0];
        t.toStern = (*dimensions)[1];
        t.toPort = (*dimensions)[2];
        t.toStarboard = (*dimensions)[3];
    }
    if (route) {
        // A PASSAGE list replaces the whole route rather than extending it, and the target heads
        // again for its first waypoint.
        t.route.clear();
        for (const GeoPoint& p : *route) t.route.push_back({p.lat, EastLong360(p.lon)});
        t.nextWaypoint = 0;
    }
}

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Accepts a decimal comma, so "14,5" reads as 14.5. Both bounds are inclusive; text the strict
// reader rejects, or a value out of range, gives nothing.
std::optional<double> number(std::string text, double lo, double hi) {
    std::replace(text.begin(), text.end(), ',', '.');
    auto v = StrictToFloat(text);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return *v;
}

} // namespace

bool ParseTargetEdit(const std::vector<std::string>& w, bool mmsiOnly, TargetEdit& e) {
    // Nine digits at most, so stoul cannot overflow and the value fits the 32-bit field: 999999999
    // is well below 4294967295. An empty word, a sign or any letter fails.
    if (w.empty() || w[0].empty() || w[0].size() > 9 ||
        !std::all_of(w[0].begin(), w[0].end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    e.mmsi = std::uint32_t(std::stoul(w[0]));
    // An MMSI of zero, written "0" or "000", is refused.
    if (e.mmsi == 0) return false;
    // For a line that only names a target, any word after the MMSI is an error.
    if (mmsiOnly) return w.size() == 1;
    std::size_t i = 1;
    // The next `n` words, or nothing when the line ends first.
    auto take = [&](std::size_t n) -> const std::string* {
        // Too few words leaves i unchanged, but every caller then fails the whole line.
        if (i + n > w.size()) return nullptr;
        const std::string* first = &w[i];
        i += n;
        return first;
    };
    auto position = [&](const std::string* p) -> std::optional<GeoPoint> {
        if (!p) return std::nullopt;
        // The six words are contiguous in w, so p indexes the latitude's degrees, minutes and
        // hemisphere, then the longitude's.
        auto lat = ScenarioCoordinate(p[0], p[1], p[2], true);
        auto lon = ScenarioCoordinate(p[3], p[4], p[5], false);
        if (!lat || !lon) return std::nullopt;
        return GeoPoint{*lat, *lon};
    };
    auto value = [&](double lo, double hi) -> std::optional<double> {
        const std::string* p = take(1);
        return p ? number(*p, lo, hi) : std::nullopt;
    };
    while (i < w.size()) {
        // Keywords are case-insensitive and their values are kept as written; a field given twice
        // keeps its last value, except PASSAGE.
        const std::string field = upper(w[i++]);
        if (field == "NOM" || field == "INDICATIF" || field == "DESTINATION") {
            const std::string* p = take(1);
            if (!p) return false;
            (field == "NOM" ? e.name : field == "INDICATIF" ? e.callSign : e.destination) = *p;
        } else if (field == "CLASSE") {
            const std::string* p = take(1);
            if (!p || (upper(*p) != "A" && upper(*p) != "B")) return false;
            e.aisClass = upper(*p) == "A" ? AisClass::A : AisClass::B;
        } else if (field == "TYPE" || field == "STATUT") {
            // TYPE and STATUT must be whole numbers: "70" passes, "70,5" fails.
            auto v = value(0, field == "TYPE" ? 99 : 15);
            if (!v || *v != std::floor(*v)) return false;
            (field == "TYPE" ? e.shipType : e.status) = int(*v);
        } else if (field == "POSITION" || field == "PASSAGE") {
            // Several PASSAGE fields append waypoints in the order given.
            auto p = position(take(6));
            if (!p) return false;
            if (field == "POSITION") {
                e.position = p;
            } else {
                if (!e.route) e.route.emplace();
                e.route->push_back(*p);
            }
        } else if (field == "ROUTE" || field == "VITESSE" || field == "GIRATION" || field == "TIRANT") {
            // ROUTE 0..360, VITESSE 0..100, GIRATION -720..720 and TIRANT 0..25.5, all inclusive;
            // the double is narrowed to float.
            auto v = field == "ROUTE"     ? value(0, 360)
                     : field == "VITESSE" ? value(0, 100)
                     : field == "GIRATION" ? value(-720, 720)
                                           : value(0, 25.5);
            if (!v) return false;
            (field == "ROUTE" ? e.course : field == "VITESSE" ? e.speed : field == "GIRATION" ? e.rateOfTurn : e.draught) =
                float(*v);
        } else if (field == "DIMENSIONS") {
            std::array<int, 4> d{};
            for (int k = 0; k < 4; ++k) {
                // Bow and stern take 0..511, port and starboard 0..63, whole numbers only:
                // "DIMENSIONS 120 30 10 12" gives {120, 30, 10, 12}.
                auto v = value(0, k < 2 ? 511 : 63);
                if (!v || *v != std::floor(*v)) return false;
                d[k] = int(*v);
            }
            e.dimensions = d;
        } else {
            // An unknown keyword fails the line; e keeps the fields read so far, so a false result
            // leaves it partly filled.
            return false;
        }
    }
    return true;
}

} // namespace veltrim
