#include "nmea/sentence_table.hpp"

#include "engine/number_format.hpp"
#include "nmea/nmea_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veltrim {

Burst::Burst(const NavigationSnapshot& n, const Talkers& t, BurstTurns& bt, const LocalTime& local, double offset,
             std::function<void(const std::string&)> send)
    : nav(n), talkers(t), turns(bt), utcOffsetHours(offset), waypointId(n.waypointId), originId(n.originId),
      send_(std::move(send)) {
    int shift = 0;
    utcTime = utcTimeText(local, offset, &shift);
    // The date moves with the time when the offset crosses midnight.
    utcDate = AddMilliseconds(local, std::int64_t(shift) * 86400000);
    utcInstant = AddMilliseconds(local, std::llround(offset * 3600000));
    utcDay = sentenceDateText(utcDate.year, utcDate.month, utcDate.day);
}

const Constellation& Burst::sky() {
    if (!sky_) sky_ = Degraded(SkyAt(utcInstant), nav.noData.satellitesLost);
    return *sky_;
}

double Burst::crossTrackDistance() const { return std::fabs(nav.crossTrackError); }

namespace {

std::string F(double v, int p, int d) { return FieldNumber(v, p, d); }
std::string A(double v) { return AngleField(v, 5, 2); } // headings, courses, bearings
std::string C(char c) { return c ? std::string(1, c) : std::string(); }
std::string lat(double v) { return FormatLat(v); }
std::string lon(double v) { return FormatLong(v); }
std::string ns(double v) { return C(LatLetter(v)); }
std::string ew(double v) { return C(LongLetter(v)); }
// Whole numbers on a fixed count of digits (no printf: this runs every burst).
std::string digits(int v, int count) {
    std::string t(count, '0');
    for (int i = count - 1; i >= 0 && v > 0; --i, v /= 10) t[i] = char('0' + v % 10);
    return t;
}
std::string two(int v) { return digits(v, 2); }

// The decimals of a sentence's numbers: minutes of arc, and the others.
struct Decimals {
    int minutes, others;
};

// A sentence that names a waypoint keeps its IDs whole: when it would pass
// the NMEA length, its numbers give up decimals a step at a time, minutes of
// arc down to three first (two metres), then the others to one, minutes to
// two, the others to none, minutes to one.
std::string Fitted(Decimals d, const std::function<std::string(Decimals)>& build) {
    std::string s = build(d);
    while (s.size() > kMaxSentenceLength) {
        if (d.minutes > 3) --d.minutes;
        else if (d.others > 1) --d.others;
        else if (d.minutes > 2) --d.minutes;
        else if (d.others > 0) --d.others;
        else if (d.minutes > 1) --d.minutes;
        else break;
        s = build(d);
    }
    return s;
}

// What the instruments cannot say (faults.hpp): a sentence of a silent
// instrument is not sent; one that has a "no data" form sends it.
bool noFix(const Burst& b) { return b.nav.noData.fix; }
bool noSounder(const Burst& b) { return b.nav.noData.sounder; }
bool noBottom(const Burst& b) { return b.nav.noData.bottom; }
bool noCompass(const Burst& b) { return b.nav.noData.compass; }

// --- depth, heading and wind -------------------------------------------------

// $--DPT,x.x,x.x*hh  depth below transducer (m), transducer offset (m)
// No bottom found: the depth field empty, the offset still given.
void dpt(Burst& b) {
    if (noSounder(b)) return;
    if (noBottom(b)) return b.send(FrameSentence(b.talkers.depth, "DPT", {"", F(b.nav.transducerOffset, 4, 2)}));
    b.send(FrameSentence(b.talkers.depth, "DPT", {F(b.depthBelowTransducer(), 5, 2), F(b.nav.transducerOffset, 4, 2)}));
}

// $--DBS/DBT/DBK,x.x,f,x.x,M,x.x,F*hh  depth in feet, metres, fathoms
void depth(Burst& b, const char* formatter, double metres) {
    if (noSounder(b)) return;
    if (noBottom(b)) return b.send(FrameSentence(b.talkers.depth, formatter, {"", "f", "", "M", "", "F"}));
    b.send(FrameSentence(b.talkers.depth, formatter,
                         {F(metres * 3.28, 5, 1), "f", F(metres, 5, 2), "M", F(metres / 1.8288, 5, 2), "F"}));
}
void dbs(Burst& b) { depth(b, "DBS", b.nav.waterDepth); }                            // below the surface
void dbt(Burst& b) { depth(b, "DBT", b.depthBelowTransducer()); }                     // below the transducer
void dbk(Burst& b) { depth(b, "DBK", b.depthBelowTransducer() - b.nav.keelOffset); } // below the keel

// $HCHDG,x.x,,,x.x,a,*hh  magnetic heading, deviation (none), variation
void hdg(Burst& b) {
    if (noCompass(b)) return;
    b.send(FrameSentence("HC", "HDG", {A(b.headingMagnetic()), "", "", FormatGeneral(std::fabs(double(b.nav.magneticDeclination))),
                                       C(b.nav.declinationHemisphere), ""}));
}

// $HCHDM,x.x,M,*hh  magnetic heading
void hdm(Burst& b) {
    if (!noCompass(b)) b.send(FrameSentence("HC", "HDM", {A(b.headingMagnetic()), "M", ""}));
}

// $HCHDT,x.x,T,*hh  true heading
void hdt(Burst& b) {
    if (!noCompass(b)) b.send(FrameSentence("HC", "HDT", {A(b.headingTrue()), "T", ""}));
}

// $--MWV,x.x,R,x.x,N,A*hh  apparent wind angle from the bow, speed in knots
// A vane whose data are void: empty angle and speed, status V.
void mwv(Burst& b) {
    if (b.nav.noData.wind)
        return b.send(FrameSentence(b.talkers.weather, "MWV", {"", "R", "", "N", "V"}));
    b.send(FrameSentence(b.talkers.weather, "MWV",
                         {A(b.nav.apparentWindAngle360), "R", F(b.nav.apparentWind.speed, 4, 2), "N", "A"}));
}

// $--MWD,x.x,T,x.x,M,x.x,N,x.x,M*hh  true wind direction (true, magnetic), speed
// Worked out from the vane, the compass and the log: nothing without them.
void mwd(Burst& b) {
    if (b.nav.noData.wind || noCompass(b) || b.nav.noData.speedLog) return;
    const NavigationSnapshot& s = b.nav;
    b.send(FrameSentence(b.talkers.weather, "MWD",
                         {A(s.trueWindDirection), "T", A(double(s.trueWindDirection) - s.magneticDeclination), "M",
                          F(s.trueWindSpeed, 4, 2), "N", F(double(s.trueWindSpeed) * 1852 / 3600, 4, 2), "M"}));
}

// --- position ----------------------------------------------------------------

// $--GSV,n,i,total,prn,elev,azim,snr,...*hh  satellites in view, four a sentence
void gsv(Burst& b) {
    const Constellation& sky = b.sky();
    const int total = static_cast<int>(sky.inView.size());
    const int count = std::max(1, (total + 3) / 4);
    for (int i = 0; i < count; ++i) {
        std::vector<std::string> f = {std::to_string(count), std::to_string(i + 1), two(total)};
        for (int k = 4 * i; k < std::min(total, 4 * i + 4); ++k) {
            const SatelliteInView& sat = sky.inView[k];
            f.insert(f.end(), {two(sat.prn), two(sat.elevation), digits(sat.azimuth, 3), two(sat.snr)});
        }
        b.send(FrameSentence(b.talkers.position, "GSV", f));
    }
}

// $--GGA,hhmmss.ss,llll.ll,a,yyyyy.yy,a,1,nn,x.x,9.6,M,47.0,M,,*hh  fix, in
// every fourth position burst
// Without a fix: quality 0, no satellites, empty position and dilution.
void gga(Burst& b) {
    if (b.turns.ggaCycle++ % 4 != 0) return;
    if (noFix(b))
        return b.send(FrameSentence(b.talkers.position, "GGA",
                                    {b.utcTime, "", "", "", "", "0", "00", "", "", "M", "", "M", "", ""}));
    const Position& p = b.nav.currentPosition;
    const Constellation& sky = b.sky();
    b.send(FrameSentence(b.talkers.position, "GGA",
                         {b.utcTime, lat(p.lat), ns(p.lat), lon(p.lon), ew(p.lon), "1", two(sky.used),
                          F(sky.hdop, 3, 1), F(9.6, 6, 1), "M", F(47.0, 4, 1), "M", "", ""}));
}

// $--GLL,llll.ll,a,yyyyy.yy,a,hhmmss.ss,A,A*hh  position
// Without a fix: empty position, status V, mode N.
void gll(Burst& b) {
    if (noFix(b)) return b.send(FrameSentence(b.talkers.position, "GLL", {"", "", "", "", b.utcTime, "V", "N"}));
    const Position& p = b.nav.currentPosition;
    b.send(FrameSentence(b.talkers.position, "GLL", {lat(p.lat), ns(p.lat), lon(p.lon), ew(p.lon), b.utcTime, "A", "A"}));
}

// $--RMC,hhmmss.ss,A,llll.ll,a,yyyyy.yy,a,x.x,x.x,ddmmyy,x.x,a,A*hh
// Without a fix: status V, empty position, speed and course, mode N.
void rmc(Burst& b) {
    const NavigationSnapshot& s = b.nav;
    if (noFix(b))
        return b.send(FrameSentence(b.talkers.position, "RMC",
                                    {b.utcTime, "V", "", "", "", "", "", "", b.utcDay, "", "", "N"}));
    const Position& p = s.currentPosition;
    b.send(FrameSentence(b.talkers.position, "RMC",
                         {b.utcTime, "A", lat(p.lat), ns(p.lat), lon(p.lon), ew(p.lon), F(s.speedOverGround, 4, 2),
                          A(s.courseOverGround), b.utcDay, F(std::fabs(double(s.magneticDeclination)), 5, 2),
                          C(s.declinationHemisphere), "A"}));
}

// $--GSA,A,3,prn x 12,pdop,hdop,vdop*hh  the satellites used and the dilutions
// Without a fix: mode 1, no satellite, no dilution.
void gsa(Burst& b) {
    if (noFix(b)) {
        std::vector<std::string> f = {"A", "1"};
        f.resize(17);
        return b.send(FrameSentence(b.talkers.position, "GSA", f));
    }
    const Constellation& sky = b.sky();
    std::vector<std::string> f = {"A", "3"};
    for (const SatelliteInView& sat : sky.inView)
        if (sat.used) f.push_back(two(sat.prn));
    f.resize(14);
    f.insert(f.end(), {F(sky.pdop, 3, 1), F(sky.hdop, 3, 1), F(sky.vdop, 3, 1)});
    b.send(FrameSentence(b.talkers.position, "GSA", f));
}

// $--VTG,x.x,T,x.x,M,x.x,N,x.x,K,A*hh  course and speed over ground
// Without a fix: every value empty, mode N.
void vtg(Burst& b) {
    const NavigationSnapshot& s = b.nav;
    if (noFix(b))
        return b.send(FrameSentence(b.talkers.position, "VTG", {"", "T", "", "M", "", "N", "", "K", "N"}));
    b.send(FrameSentence(b.talkers.position, "VTG",
                         {A(s.courseOverGround), "T", A(double(s.courseOverGround) - s.magneticDeclination), "M",
                          F(s.speedOverGround, 4, 2), "N", F(double(s.speedOverGround) * 1.852, 4, 2), "K", "A"}));
}

// $--ZDA,hhmmss.ss,dd,mm,yyyy,zh,zm*hh  time, date and local zone
void zda(Burst& b) {
    // Day and month on two digits, as receivers expect them.
    char dd[8], mm[8];
    std::snprintf(dd, sizeof dd, "%02d", b.utcDate.day % 100);
    std::snprintf(mm, sizeof mm, "%02d", b.utcDate.month % 100);
    const double tu = b.utcOffsetHours;
    const double dms = DegToDms(tu);
    b.send(FrameSentence(b.talkers.position, "ZDA",
                         {b.utcTime, dd, mm, std::to_string(b.utcDate.year), F(std::trunc(tu), 2, 0),
                          F(100 * (dms - std::trunc(dms)), 2, 0)}));
}

// --- waypoint and speed ------------------------------------------------------

// $--BWR/BWC,hhmmss.ss,llll.llll,a,yyyyy.yyyy,a,x.x,T,x.x,M,x.x,N,c--c[,A]*hh
// minutes to four decimals, bearings and distance to one
std::string bearingDistance(const Burst& b, const char* formatter, double distance, double bearing, bool modeField) {
    const Position& w = b.nav.waypoint;
    return Fitted({4, 1}, [&](Decimals d) {
        std::vector<std::string> f = {b.utcTime, FormatLat(w.lat, d.minutes), ns(w.lat),
                                      FormatLong(w.lon, d.minutes), ew(w.lon), AngleField(bearing, 5, d.others),
                                      "T", AngleField(bearing - b.nav.magneticDeclination, 5, d.others), "M",
                                      F(distance, 10, d.others), "N", b.waypointId};
        if (modeField) f.push_back("A");
        return FrameSentence(b.talkers.position, formatter, f);
    });
}

// BWR along the rhumb line, BWC along the great circle; the sentences that
// measure from the boat go quiet while the receiver has no fix.
void bwr(Burst& b) {
    if (!noFix(b)) b.send(bearingDistance(b, "BWR", b.nav.rhumbDistance, b.nav.rhumbBearing, false));
}
void bwc(Burst& b) {
    if (!noFix(b)) b.send(bearingDistance(b, "BWC", b.nav.distanceToWaypoint, b.nav.bearingToWaypoint, true));
}

// $--VHW,x.x,T,x.x,M,x.x,N,x.x,K*hh  heading and speed through the water
// Without a compass the heading fields are empty, without the paddle wheel
// the speed fields.
void vhw(Burst& b) {
    const bool heading = !noCompass(b), speed = !b.nav.noData.speedLog;
    b.send(FrameSentence(b.talkers.speed, "VHW",
                         {heading ? A(b.headingTrue()) : "", "T", heading ? A(b.headingMagnetic()) : "", "M",
                          speed ? F(b.nav.boatSpeed, 4, 2) : "", "N",
                          speed ? F(double(b.nav.boatSpeed) * 1.852, 4, 2) : "", "K"}));
}

// $--RMB,A,x.x,a,c--c,c--c,llll.ll,a,yyyyy.yy,a,x.x,x.x,x.x,A,A*hh  from the
// leg's origin to the waypoint: range and bearing along the rhumb line, as
// BWR and APB (BWC gives the great circle)
void rmb(Burst& b) {
    if (noFix(b)) return;
    const NavigationSnapshot& s = b.nav;
    const Position& w = s.waypoint;
    b.send(Fitted({5, 2}, [&](Decimals d) {
        return FrameSentence(b.talkers.position, "RMB",
                             {"A", F(b.crossTrackDistance(), 5, d.others), b.steerTo(), b.originId, b.waypointId,
                              FormatLat(w.lat, d.minutes), ns(w.lat), FormatLong(w.lon, d.minutes), ew(w.lon),
                              F(s.rhumbDistance, 5, d.others), AngleField(s.rhumbBearing, 5, d.others),
                              F(s.waypointClosingVelocity, 4, d.others), s.arrived ? "A" : "V", "A"});
    }));
}

// $--APB,A,A,x.x,L,N,V,V,x.x,T,c--c,x.x,T,x.x,M*hh  autopilot: bearings from
// the leg's origin and from the boat along the rhumb line, as RMB
void apb(Burst& b) {
    if (noFix(b)) return;
    const NavigationSnapshot& s = b.nav;
    b.send(Fitted({0, 2}, [&](Decimals d) {
        const int two = d.others;
        // No bearing computed yet: an empty field rather than a made-up one.
        const std::string origin =
            s.firstBearingToWaypoint == 65535 ? std::string() : AngleField(s.firstBearingToWaypoint, 5, two);
        return FrameSentence(b.talkers.position, "APB",
                             {"A", "A", F(b.crossTrackDistance(), 4, two), b.steerTo(), "N", s.arrived ? "A" : "V",
                              s.perpendicularPassed ? "A" : "V", origin, "T", b.waypointId,
                              AngleField(s.rhumbBearing, 5, two), "T", AngleField(s.headingToSteerMagnetic, 5, two), "M"});
    }));
}

// $--XTE,A,A,x.x,a,N,A*hh  cross-track error of the leg
void xte(Burst& b) {
    if (noFix(b)) return;
    b.send(FrameSentence(b.talkers.position, "XTE", {"A", "A", F(b.crossTrackDistance(), 4, 2), b.steerTo(), "N", "A"}));
}

// $--MTW,x.x,C*hh  water temperature
void mtw(Burst& b) {
    if (!b.nav.noData.temperature) b.send(FrameSentence(b.talkers.depth, "MTW", {F(b.nav.waterTemperature, 4, 2), "C"}));
}

// $--ZTG,hhmmss.ss,hhmmss.ss,c--c*hh  UTC, time to go
void ztg(Burst& b) {
    if (noFix(b)) return;
    b.send(FrameSentence(b.talkers.position, "ZTG", {b.utcTime, TimeToGoField(b.nav.timeToWaypoint), b.waypointId}));
}

// $--WCV,x.x,N,c--c*hh  closing velocity
void wcv(Burst& b) {
    if (noFix(b)) return;
    b.send(FrameSentence(b.talkers.position, "WCV", {F(b.nav.waypointClosingVelocity, 4, 2), "N", b.waypointId}));
}

// $--WNC,x.x,N,x.x,K,c--c,c--c*hh  from the leg's origin to its waypoint
void wnc(Burst& b) {
    const double leg = b.nav.legLength;
    b.send(Fitted({0, 2}, [&](Decimals d) {
        return FrameSentence(b.talkers.position, "WNC",
                             {F(leg, 6, d.others), "N", F(leg * 1.852, 6, d.others), "K", b.waypointId, b.originId});
    }));
}

bool hasRoute(const Burst& b) {
    return b.nav.routePoints && b.nav.routeIds && !b.nav.routePoints->empty() && b.nav.routeIds->size() == b.nav.routePoints->size();
}

// $--RTE,x,x,c,c--c,c--c,...*hh  the route and its waypoints, in as many
// sentences as the names need, one of them each burst, in turn (a long route
// would otherwise fill a slow serial line)
void rte(Burst& b) {
    if (!hasRoute(b)) return;
    const std::string& P = b.talkers.position;
    // Route IDs are at most kWaypointIdLength characters: whole IDs fill each sentence.
    const std::string routeName = SafeNmeaName(b.nav.routeName).substr(0, 20);
    // "$", talker, "RTE", ",", the two counts with their commas (four digits
    // each at most: a route holds at most 1,000 waypoints), ",c,", the name, "*hh".
    const std::size_t base = 1 + P.size() + 3 + 1 + (4 + 1) * 2 + 2 + routeName.size() + 3;
    std::vector<std::vector<std::string>> parts(1);
    std::size_t length = 0;
    for (const std::string& id : *b.nav.routeIds) {
        if (!parts.back().empty() && base + length + 1 + id.size() > kMaxSentenceLength) {
            parts.emplace_back();
            length = 0;
        }
        parts.back().push_back(id);
        length += 1 + id.size();
    }
    const std::size_t i = b.turns.rte++ % parts.size();
    std::vector<std::string> fields = {std::to_string(parts.size()), std::to_string(i + 1), "c", routeName};
    fields.insert(fields.end(), parts[i].begin(), parts[i].end());
    b.send(FrameSentence(P, "RTE", fields));
}

// $--WPL,llll.ll,a,yyyyy.yy,a,c--c*hh  waypoint location: the waypoint, or
// with a route each of its waypoints in turn, one a burst
void wpl(Burst& b) {
    const std::size_t i = hasRoute(b) ? b.turns.wpl++ % b.nav.routePoints->size() : 0;
    const Position& w = hasRoute(b) ? (*b.nav.routePoints)[i] : b.nav.waypoint;
    const std::string& id = hasRoute(b) ? (*b.nav.routeIds)[i] : b.waypointId;
    b.send(FrameSentence(b.talkers.position, "WPL", {lat(w.lat), ns(w.lat), lon(w.lon), ew(w.lon), id}));
}

// $--VWR,x.x,a,x.x,N,x.x,M,x.x,K*hh  apparent wind angle and side, speed
// The side is the apparent wind's own (as in MWV), not the tack's.
void vwr(Burst& b) {
    if (b.nav.noData.wind) return;
    const double speed = b.nav.apparentWind.speed;
    const bool starboard = b.nav.apparentWindAngle360 <= 180;
    b.send(FrameSentence(b.talkers.weather, "VWR",
                         {F(b.nav.apparentWindAngle, 5, 2), starboard ? "R" : "L", F(speed, 4, 2), "N",
                          F(speed * 1852 / 3600, 4, 2), "M", F(speed * 1.852, 4, 2), "K"}));
}

constexpr SentenceGroup kDHW = SentenceGroup::DepthHeadingWind;
constexpr SentenceGroup kPos = SentenceGroup::Position;
constexpr SentenceGroup kWpt = SentenceGroup::WaypointSpeed;

} // namespace

// clang-format off
const std::array<SentenceRow, kSentenceCount> kSentenceTable = {{
    {"APB", kWpt,  3, apb, "iAPB", "Pilote automatique phrase B", false},
    {"BWC", kWpt, 14, bwc, "iBWC", "Relevé et distance au waypoint - orthodromie", false},
    {"BWR", kWpt,  6, bwr, "iBWR", "Relevé et distance au waypoint - loxodromie", false},
    {"DBK", kDHW,  4, dbk, "iDBK", "Profondeur sous la quille", true},
    {"DBS", kDHW,  2, dbs, "iDBS", "Profondeur sous la surface", true},
    {"DBT", kDHW,  3, dbt, "iDBT", "Profondeur sous le capteur", false},
    {"DPT", kDHW,  1, dpt, "iDPT", "Profondeur d'eau  (sous le capteur)", false},
    {"GGA", kPos,  2, gga, nullptr, "Données de correction GPS", false},
    {"GLL", kPos,  3, gll, "iGLL", "Position géographique   Latitude/Longitude", false},
    {"GSA", kPos,  5, gsa, "iGSA", "GPS DOP et satellites actifs (précision syst.)", false},
    {"GSV", kPos,  1, gsv, "iGSV", "Satellites en vue", false},
    {"HDG", kDHW,  5, hdg, "iHDG", "Cap magnétique - déviation et déclinaison", false},
    {"HDM", kDHW,  6, hdm, "iHDM", "Cap magnétique ", true},
    {"HDT", kDHW,  7, hdt, "iHDT", "Cap vrai", true},
    {"MTW", kWpt,  5, mtw, "iMTW", "Température moyenne de l'eau", false},
    {"MWD", kDHW,  9, mwd, "iMWD", "Vitesse et direction du vent réel", false},
    {"MWV", kDHW,  8, mwv, "iMWV", "Vitesse et angle du vent", false},
    {"RMB", kWpt,  2, rmb, "iRMB", "Information minimale de navigation demandée", false},
    {"RMC", kPos,  4, rmc, "iRMC", "Information minimale de navigation demandée", false},
    {"RTE", kWpt, 11, rte, "iRTE", "Route : liste des waypoints", false},
    {"VHW", kWpt,  1, vhw, "iVHW", "Vitesse sur l'eau et cap", false},
    {"VTG", kPos,  6, vtg, "iVTG", "Route et vitesse sur le fond", false},
    {"VWR", kWpt, 13, vwr, "iVWR", "Vent apparent en vitesse et angle", true},
    {"WCV", kWpt,  8, wcv, "iWCV", "VMG d'approche du waypoint", false},
    {"WNC", kWpt,  9, wnc, "iWNC", "Distance de waypoint à waypoint", false},
    {"WPL", kWpt, 12, wpl, "iWPL", "Localisation du waypoint", false},
    {"XTE", kWpt,  4, xte, "iXTE", "Écart de route (erreur traversière)", false},
    {"ZDA", kPos,  7, zda, "iZDA", "Date et heure TU , J,M,A et zone d'horaire local", false},
    {"ZTG", kWpt,  7, ztg, "iZTG", "TU et temps restant pour atteindre le waypoint", false},
}};
// clang-format on

int SentenceIndex(const std::string& code) {
    for (int i = 0; i < kSentenceCount; ++i)
        if (code == kSentenceTable[i].code) return i;
    return -1;
}

const std::vector<const SentenceRow*>& BurstRows(SentenceGroup group) {
    static const std::array<std::vector<const SentenceRow*>, 3> bursts = [] {
        std::array<std::vector<const SentenceRow*>, 3> b;
        for (const SentenceRow& row : kSentenceTable) b[int(row.group) - 1].push_back(&row);
        for (auto& rows : b)
            std::sort(rows.begin(), rows.end(), [](const SentenceRow* x, const SentenceRow* y) { return x->turn < y->turn; });
        return b;
    }();
    return bursts[int(group) - 1];
}

} // namespace veltrim
