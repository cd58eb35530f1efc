#include "session/ais_traffic.hpp"

#include "engine/number_format.hpp"
#include "nmea/emission.hpp"
#include "nmea/nmea_text.hpp"
#include "session/simulator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veltrim {

AisTraffic::AisTraffic(Simulator& sim, NmeaModule& nmea, const Clock& clock)
    : sim_(sim), nmea_(nmea), clock_(clock) {}

int AisTraffic::utcSecond() const {
    const LocalTime t = clock_.now();
    const long long offset = std::llround(sim_.param.tuOffsetHours * 3600);
    long long s = (t.hour * 3600LL + t.minute * 60 + t.second + offset) % 60;
    return int(s < 0 ? s + 60 : s);
}

void AisTraffic::SimulatedSecond(std::int64_t ms) {
    traffic.advance(1);
    if (traffic.targets.empty() && !settings.ownShipAivdo) return;
    const int second = utcSecond();
    const AisReporter::Emit emit = [this](const std::string& s) { nmea_.EmitSentence(s); };
    reporter_.report(traffic.targets, ms, second, emit);
    if (settings.ownShipAivdo) reporter_.reportOwn(OwnShip(), ms, second, emit);
}

void AisTraffic::put(const AisTarget& t) {
    traffic.put(t);
    reporter_.changed(t.mmsi);
}

bool AisTraffic::remove(std::uint32_t mmsi) { return traffic.remove(mmsi); }

void AisTraffic::Apply(const TrafficSetup& setup) {
    settings = setup.settings;
    traffic.targets.clear();
    for (const AisTarget& t : setup.targets) put(t);
    ++traffic.revision;
}

TrafficSetup AisTraffic::Setup() const { return {settings, traffic.targets}; }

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
    own.position = st.currentPosition;
    const bool current = st.currentSpeed != 0;
    own.course = current ? st.courseOverGround : st.courseThroughWater;
    own.speed = current ? st.speedOverGround : st.boatSpeed;
    own.bowHeading = std::clamp(st.headingTrue, 0.0f, 359.99f);
    return own;
}

namespace {

std::string tcpaText(double minutes) {
    if (minutes < 0) return "--";
    const long long s = std::llround(minutes * 60);
    if (s >= 100 * 3600) return ">99h";
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 60, s % 60);
    return buf;
}

} // namespace

std::vector<TrafficRow> AisTraffic::Rows() const {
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
        if (r.bearing.size() < 3) r.bearing.insert(0, 3 - r.bearing.size(), '0');
        r.cpa = FormatFixed(r.approach.cpa, 6, 2);
        r.tcpa = tcpaText(r.approach.tcpa);
        r.danger = Dangerous(r.approach, settings.cpaLimitNm, settings.tcpaLimitMinutes);
        rows.push_back(std::move(r));
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TrafficRow& a, const TrafficRow& b) { return a.approach.range < b.approach.range; });
    return rows;
}

std::vector<RoseMark> AisTraffic::Marks() const {
    std::vector<RoseMark> marks;
    for (const TrafficRow& r : Rows()) {
        if (r.approach.range > settings.roseRangeNm) break; // sorted by range
        const AisTarget* t = traffic.find(r.mmsi);
        marks.push_back({r.approach.bearing, r.approach.range / settings.roseRangeNm, t ? double(t->course) : 0,
                         r.danger});
    }
    return marks;
}

} // namespace veltrim
