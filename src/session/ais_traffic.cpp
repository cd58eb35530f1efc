/*
 * Holds the simulated AIS targets and turns them into reports and displays. SimulatedSecond moves
 * the targets on and hands them, and the own ship when enabled, to the reporter, whose sentences
 * go out through the NMEA module. put, remove and Apply edit the list, and put tells the reporter
 * which MMSI changed. Rows and Marks measure each target from OwnShip for the table and the rose,
 * and the free functions turn a target into entry-field text and back.
 */
#include "session/ais_traffic.hpp"

#include "engine/number_format.hpp"
#include "nmea/emission.hpp"
#include "nmea/nmea_text.hpp"
#include "session/scenario.hpp"
#include "session/run.hpp"
#include "engine/number_reader.hpp"
#include "engine/angles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace veltrim {

AisTraffic::AisTraffic(Run& sim, NmeaModule& nmea, const Clock& clock)
    : sim_(sim), nmea_(nmea), clock_(clock) {}

// Gives the seconds of the UTC minute: local time of day plus the offset rounded to whole seconds,
// modulo 60 and lifted back into 0..59 because % keeps a negative sign. At 00:00:05 with an offset
// of -1 h, 5 - 3600 = -3595 gives -55, then 5.
int AisTraffic::utcSecond() const {
    const LocalTime t = clock_.now();
    const long long offset = std::llround(sim_.param.tuOffsetHours * 3600);
    long long s = (t.hour * 3600LL + t.minute * 60 + t.second + offset) % 60;
    return int(s < 0 ? s + 60 : s);
}

void AisTraffic::SimulatedSecond(std::int64_t ms) {
    traffic.advance(1);
    // Nothing is reported when there are no targets and the own ship's report is off; the targets
    // have still moved on.
    if (traffic.targets.empty() && !settings.ownShipAivdo) return;
    const int second = utcSecond();
    const AisReporter::Emit emit = [this](const std::string& s) { nmea_.EmitSentence(s); };
    reporter_.report(traffic.targets, ms, second, emit);
    if (settings.ownShipAivdo) reporter_.reportOwn(OwnShip(), ms, second, emit);
}

bool AisTraffic::put(const AisTarget& t) {
    // Every target costs a report every few seconds: a new one beyond the
    // bound is refused, a known one is always changed.
    if (!traffic.find(t.mmsi) && traffic.targets.size() >= kMaxTrafficTargets) return false;
    traffic.put(t);
    reporter_.changed(t.mmsi);
    return true;
}

bool AisTraffic::remove(std::uint32_t mmsi) { return traffic.remove(mmsi); }

// The settings come first, then the list is rebuilt through put. New targets past
// kMaxTrafficTargets are dropped, and a later entry with an MMSI already put changes the earlier
// one. The revision goes up once, after the whole list.
void AisTraffic::Apply(const TrafficSetup& setup) {
    settings = setup.settings;
    traffic.targets.clear();
    for (const AisTarget& t : setup.targets) put(t);
    ++traffic.revision;
}

TrafficSetup AisTraffic::Setup() const { return {settings, traffic.targets}; }

// Built afresh on each call from the run's state; the fixed dimensions give a hull 10 m long and 4
// m wide.
AisTarget AisTraffic::OwnShip() const {
    const SimulationState& st = sim_.st;
    AisTarget own;
    own.mmsi = settings.ownMmsi;
    own.name = "VELTRIM";
    own.callSign = "VELTRIM";
    own.shipType = 36; // sailing
    own.aisClass = AisClass::B;
    own.toBow = 8;
    own.toStern = 2;
    own.toPort = 2;
    own.toStarboard = 2;
    // Before the first SIMULER the boat is where the entries set her.
    own.position = sim_.phase == RunPhase::NotStarted ? sim_.win.enteredPosition() : st.currentPosition;
    // With a current, course and speed are taken over the ground; without one, through the water.
    const bool current = st.currentSpeed != 0;
    own.course = current ? st.courseOverGround : st.courseThroughWater;
    own.speed = current ? st.speedOverGround : st.boatSpeed;
    own.bowHeading = std::clamp(st.headingTrue, 0.0f, 359.99f);
    return own;
}

namespace {

// Minutes to the closest approach, to the tenth; "--" once it is past.
std::string tcpaText(double minutes) {
    // A negative time means the approach is already past, and very large times are capped rather
    // than printed; 12.34 gives "12.3 min".
    if (minutes < 0) return "--";
    if (minutes >= 6000) return "> 6000 min";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f min", minutes);
    return buf;
}

} // namespace

std::vector<TrafficRow> AisTraffic::Rows() const {
    // OwnShip is computed once for all rows, and a target without a name shows its MMSI.
    const AisTarget own = OwnShip();
    std::vector<TrafficRow> rows;
    rows.reserve(traffic.targets.size());
    for (const AisTarget& t : traffic.targets) {
        TrafficRow r;
        r.mmsi = t.mmsi;
        r.name = t.name.empty() ? std::to_string(t.mmsi) : t.name;
        r.approach = ClosestApproach(own.position, own.course, own.speed, t.position, t.course, t.speed);
        r.range = FormatFixed(r.approach.range, 6, 2);
        r.bearing = AngleField(r.approach.bearing, 3, 0);
        // Bearings are padded to three digits, so "7" becomes "007".
        if (r.bearing.size() < 3) r.bearing.insert(0, 3 - r.bearing.size(), '0');
        r.cpa = FormatFixed(r.approach.cpa, 6, 2);
        r.tcpa = tcpaText(r.approach.tcpa);
        r.danger = Dangerous(r.approach, settings.cpaLimitNm, settings.tcpaLimitMinutes);
        rows.push_back(std::move(r));
    }
    // A stable sort, so targets at the same range keep their list order; Marks relies on this
    // ascending order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TrafficRow& a, const TrafficRow& b) { return a.approach.range < b.approach.range; });
    return rows;
}

std::vector<RoseMark> AisTraffic::Marks() const {
    std::vector<RoseMark> marks;
    for (const TrafficRow& r : Rows()) {
        if (r.approach.range > settings.roseRangeNm) break; // sorted by range
        const AisTarget* t = traffic.find(r.mmsi);
        // The radius is a fraction of the rose range: a target 3 nm off on a 6 nm rose sits
        // halfway out. A target not found by its MMSI gets course 0.
        marks.push_back({r.approach.bearing, r.approach.range / settings.roseRangeNm, t ? double(t->course) : 0,
                         r.danger});
    }
    return marks;
}

} // namespace veltrim

namespace veltrim {

namespace {

// "47 06.50 N" from signed degrees; "002 20.00 W" for a longitude.
std::string coordinateText(double v, bool latitude) {
    const double a = std::fabs(v);
    double d = std::floor(a);
    // Minutes are rounded to four decimals, and a rounding up to 60 carries into the degrees:
    // 47.99999999 gives 59.9999994 minutes, rounded to 60, so "48 00.0000 N".
    double m = std::nearbyint((a - d) * 60 * 1e4) / 1e4;
    if (m >= 60) {
        m -= 60;
        d += 1;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, latitude ? "%02d %07.4f %c" : "%03d %07.4f %c", int(d), m,
                  latitude ? (v < 0 ? 'S' : 'N') : (v < 0 ? 'W' : 'E'));
    return buf;
}

std::optional<double> coordinate(const std::string& text, bool latitude) {
    std::istringstream in(text);
    std::string d, m, h;
    std::string extra;
    // Exactly three whitespace-separated tokens: degrees, minutes and hemisphere. A fourth token
    // fails, and a decimal comma in the minutes is accepted.
    if (!(in >> d >> m >> h) || (in >> extra)) return std::nullopt;
    for (char& c : m)
        if (c == ',') c = '.';
    return ScenarioCoordinate(d, m, h, latitude);
}

// A decimal comma is accepted, both lo and hi are allowed, and text that StrictToFloat refuses
// gives no value.
std::optional<double> number(std::string text, double lo, double hi) {
    for (char& c : text)
        if (c == ',') c = '.';
    auto v = StrictToFloat(text);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return *v;
}

} // namespace

TrafficEntries EntriesOf(const AisTarget& t) {
    TrafficEntries e;
    e.mmsi = std::to_string(t.mmsi);
    e.name = t.name;
    e.callSign = t.callSign;
    e.aisClass = t.aisClass == AisClass::B ? "B" : "A";
    e.shipType = std::to_string(t.shipType);
    e.latitude = coordinateText(t.position.lat, true);
    // The longitude is shown folded into ±180, and TargetFromEntries stores it back through
    // EastLong360.
    e.longitude = coordinateText(Fold180(t.position.lon), false);
    e.course = FormatFixed(t.course, 4, 1);
    e.speed = FormatFixed(t.speed, 4, 1);
    e.rateOfTurn = FormatFixed(t.rateOfTurn, 4, 1);
    return e;
}

// Fields absent from the entries keep base's values. Checks run in field order, and the first
// failure sets error and returns no target, so the user sees one message at a time.
std::optional<AisTarget> TargetFromEntries(const TrafficEntries& e, const AisTarget& base, std::string& error) {
    AisTarget t = base;
    auto fail = [&](const std::string& what) {
        error = what;
        return std::nullopt;
    };
    auto mmsi = number(e.mmsi, 1, 999999999);
    // Must be a whole number from 1 to 999999999: "12.5" or "0" fails.
    if (!mmsi || *mmsi != std::floor(*mmsi)) return fail("MMSI : un nombre de neuf chiffres au plus est attendu");
    t.mmsi = std::uint32_t(*mmsi);
    t.name = e.name;
    t.callSign = e.callSign;
    if (e.aisClass != "A" && e.aisClass != "B") return fail("Classe : A ou B");
    t.aisClass = e.aisClass == "B" ? AisClass::B : AisClass::A;
    // An empty type or rate of turn is 0: type not given, going straight.
    auto orZero = [](const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos ? "0" : text; };
    auto type = number(orZero(e.shipType), 0, 99);
    if (!type || *type != std::floor(*type)) return fail("Type : un nombre entier de 0 à 99");
    t.shipType = int(*type);
    auto lat = coordinate(e.latitude, true);
    if (!lat) return fail("Latitude : « dd mm.mm N » ou « dd mm.mm S » est attendu");
    auto lon = coordinate(e.longitude, false);
    if (!lon) return fail("Longitude : « ddd mm.mm E » ou « ddd mm.mm W » est attendu");
    t.position.lat = *lat;
    t.position.lon = EastLong360(*lon);
    auto course = number(e.course, 0, 360);
    if (!course) return fail("Route : de 0 à 360 degrés");
    auto speed = number(e.speed, 0, 100);
    if (!speed) return fail("Vitesse : de 0 à 100 nœuds");
    auto rot = number(orZero(e.rateOfTurn), -720, 720);
    if (!rot) return fail("Giration : de -720 à 720 degrés par minute");
    t.course = float(*course);
    t.speed = float(*speed);
    t.rateOfTurn = float(*rot);
    return t;
}

} // namespace veltrim
