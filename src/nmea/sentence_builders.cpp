#include "nmea/sentence_builders.hpp"

#include "engine/number_format.hpp"
#include "nmea/constellation.hpp"
#include "nmea/nmea_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace veltrim {

namespace {

std::string F(double v, int p, int d) { return FieldNumber(v, p, d); }
std::string A(double v) { return AngleField(v, 5, 2); } // headings, courses, bearings
std::string C(char c) { return c ? std::string(1, c) : std::string(); }

// Builds a sentence that carries a waypoint name, shortening the name so that
// the sentence stays within the NMEA length.
std::string withName(const std::string& name, const std::function<std::string(const std::string&)>& build) {
    std::string n = name;
    std::string s = build(n);
    while (s.size() > kMaxSentenceLength && !n.empty()) {
        n.resize(n.size() > s.size() - kMaxSentenceLength ? n.size() - (s.size() - kMaxSentenceLength) : 0);
        s = build(n);
    }
    return s;
}

// A sentence whose fields are known but for the waypoint's name (field 11).
struct Framed {
    std::string talker;
    const char* formatter;
    std::vector<std::string> fields;
    // "$", talker, formatter, a comma before each field, "*" and the checksum.
    std::size_t lengthWith(std::size_t nameLength) const {
        std::size_t n = 1 + talker.size() + std::string_view(formatter).size() + fields.size() + 3 + nameLength;
        for (const std::string& f : fields) n += f.size();
        return n - fields[11].size();
    }
    std::string with(const std::string& name) {
        fields[11] = name;
        return FrameSentence(talker, formatter, fields);
    }
};

} // namespace

void NmeaGenerator::times(const LocalTime& now, double tuOffsetHours, bool withDate) {
    int shift = 0;
    utcTimeText = veltrim::utcTimeText(now, tuOffsetHours, &shift);
    // The date moves with the time when the offset crosses midnight.
    utcDate_ = AddMilliseconds(now, std::int64_t(shift) * 86400000);
    utcNow_ = AddMilliseconds(now, std::llround(tuOffsetHours * 3600000));
    if (withDate) sentenceDateText = veltrim::sentenceDateText(utcDate_.year, utcDate_.month, utcDate_.day);
}

void NmeaGenerator::BuildDepthHeadingWind(const NavigationSnapshot& s, const LocalTime& now, double tu) {
    times(now, tu, true);
    const double HT = double(s.courseThroughWater) - s.leewayAngle;
    const double HM = HT - s.magneticDeclination;
    const double DT = double(s.waterDepth) - s.transducerOffset;

    // $--DPT,x.x,x.x*hh  depth below transducer (m), transducer offset (m)
    if (rec.DPT.switch_ == t_switch::ON) {
        rec.DPT.depth = DT;
        rec.DPT.offset = s.transducerOffset;
        send(FrameSentence(depthTalker, "DPT", {F(DT, 5, 2), F(s.transducerOffset, 4, 2)}));
    }
    // $--DBS/DBT/DBK,x.x,f,x.x,M,x.x,F*hh  depth in feet, metres, fathoms
    auto depthSentence = [&](auto& r, const char* fmt, double metres) {
        r.Depth_meters = metres;
        r.Depth_feet = metres * 3.28;
        r.Depth_Fathoms = metres / 1.8288;
        r.f = "f";
        r.M = "M";
        r.Fath = 'F';
        send(FrameSentence(depthTalker, fmt,
                           {F(r.Depth_feet, 5, 1), r.f, F(r.Depth_meters, 5, 2), r.M,
                            F(r.Depth_Fathoms, 5, 2), "F"}));
    };
    if (rec.DBS.switch_ == t_switch::ON) depthSentence(rec.DBS, "DBS", s.waterDepth);
    if (rec.DBT.switch_ == t_switch::ON) depthSentence(rec.DBT, "DBT", DT);
    if (rec.DBK.switch_ == t_switch::ON) depthSentence(rec.DBK, "DBK", DT - s.keelOffset);

    // $HCHDG,x.x,,,x.x,a,*hh  magnetic heading, deviation (none), variation
    if (rec.HDG.switch_ == t_switch::ON) {
        rec.HDG.heading = HM;
        rec.HDG.deviation = 0;
        rec.HDG.deviationSide = ' ';
        rec.HDG.variation = std::fabs(double(s.magneticDeclination));
        rec.HDG.variationSide = s.declinationHemisphere;
        send(FrameSentence("HC", "HDG", {A(HM), "", "", FormatGeneral(rec.HDG.variation),
                                         C(rec.HDG.variationSide), ""}));
    }
    // $HCHDM,x.x,M,*hh  magnetic heading
    if (rec.HDM.switch_ == t_switch::ON) {
        rec.HDM.heading = HM;
        rec.HDM.unit = 'M';
        send(FrameSentence("HC", "HDM", {A(HM), "M", ""}));
    }
    // $HCHDT,x.x,T,*hh  true heading
    if (rec.HDT.switch_ == t_switch::ON) {
        rec.HDT.heading = HT;
        rec.HDT.unit = 'T';
        send(FrameSentence("HC", "HDT", {A(HT), "T", ""}));
    }
    // $--MWV,x.x,R,x.x,N,A*hh  apparent wind angle from the bow, speed in knots
    if (rec.MWV.switch_ == t_switch::ON) {
        auto& r = rec.MWV;
        r.WANGL = s.apparentWindAngle360;
        r.WARF = "R";
        r.WSP = s.apparentWind.speed;
        r.WSU = "N";
        r.WST = "A";
        send(FrameSentence(weatherTalker, "MWV", {A(r.WANGL), r.WARF, F(r.WSP, 4, 2), r.WSU, r.WST}));
    }
    // $--MWD,x.x,T,x.x,M,x.x,N,x.x,M*hh  true wind direction (true, magnetic), speed
    if (rec.MWD.switch_ == t_switch::ON) {
        auto& r = rec.MWD;
        r.trueDirection = s.trueWindDirection;
        r.magneticDirection = double(s.trueWindDirection) - s.magneticDeclination;
        r.knots = s.trueWindSpeed;
        r.metresPerSecond = double(s.trueWindSpeed) * 1852 / 3600;
        r.trueUnit = 'T';
        r.magneticUnit = 'M';
        r.knotsUnit = 'N';
        r.mpsUnit = 'M';
        send(FrameSentence(weatherTalker, "MWD", {A(r.trueDirection), "T", A(r.magneticDirection), "M",
                                                  F(r.knots, 4, 2), "N", F(r.metresPerSecond, 4, 2), "M"}));
    }
}

void NmeaGenerator::BuildPosition(const NavigationSnapshot& s, const LocalTime& now, double tu) {
    times(now, tu, true);
    const double lat = s.currentPosition.lat, lon = s.currentPosition.lon;
    const std::string Lat = FormatLat(lat), N = C(LatLetter(lat));
    const std::string Lon = FormatLong(lon), E = C(LongLetter(lon));
    const std::string& P = positionTalker;

    // One sky for GSV, GSA and GGA, at this UTC instant.
    const Constellation sky = SkyAt(utcNow_);
    // Whole numbers on a fixed count of digits (no printf: this runs every pass).
    auto digits = [](int v, int count) {
        std::string t(count, '0');
        for (int i = count - 1; i >= 0 && v > 0; --i, v /= 10) t[i] = char('0' + v % 10);
        return t;
    };
    auto two = [&](int v) { return digits(v, 2); };
    // $--GSV,n,i,total,prn,elev,azim,snr,...*hh  satellites in view, four a sentence
    if (rec.GSV.switch_ == t_switch::ON) {
        const int total = static_cast<int>(sky.inView.size());
        const int count = std::max(1, (total + 3) / 4);
        for (int i = 0; i < count; ++i) {
            std::vector<std::string> f = {std::to_string(count), std::to_string(i + 1), two(total)};
            for (int k = 4 * i; k < std::min(total, 4 * i + 4); ++k) {
                const SatelliteInView& sat = sky.inView[k];
                f.insert(f.end(), {two(sat.prn), two(sat.elevation), digits(sat.azimuth, 3), two(sat.snr)});
            }
            send(FrameSentence(P, "GSV", f));
        }
    }
    // $--GGA,hhmmss.ss,llll.ll,a,yyyyy.yy,a,1,nn,x.x,9.6,M,47.0,M,,*hh  fix
    if (rec.GGA.switch_ == t_switch::ON) {
        if (ggaCycleCount % 4 == 0) {
            auto& r = rec.GGA;
            r.UTC = utcTimeText;
            r.BLat = lat;
            r.NorS = LatLetter(lat);
            r.BLong = lon;
            r.EorW = LongLetter(lon);
            r.GPSQI = '1';
            r.NSIV = sky.used;
            r.HDOP = sky.hdop;
            r.AAAMSL = 9.6;
            r.UOAA = 'M';
            r.GEODS = 47.0;
            r.GEODSU = 'M';
            r.ADGPSD = r.DGPSSI = ' ';
            send(FrameSentence(P, "GGA", {r.UTC, Lat, N, Lon, E, "1", two(r.NSIV), F(r.HDOP, 3, 1),
                                          F(r.AAAMSL, 6, 1), "M", F(r.GEODS, 4, 1), "M", "", ""}));
        }
        ggaCycleCount++;
    }
    // $--GLL,llll.ll,a,yyyyy.yy,a,hhmmss.ss,A,A*hh  position
    if (rec.GLL.switch_ == t_switch::ON) {
        auto& r = rec.GLL;
        r.BLat = lat;
        r.NorS = LatLetter(lat);
        r.BLong = lon;
        r.EorW = LongLetter(lon);
        r.UTC = utcTimeText;
        r.Stat = r.FAAm = 'A';
        send(FrameSentence(P, "GLL", {Lat, N, Lon, E, r.UTC, "A", "A"}));
    }
    // $--RMC,hhmmss.ss,A,llll.ll,a,yyyyy.yy,a,x.x,x.x,ddmmyy,x.x,a,A*hh
    if (rec.RMC.switch_ == t_switch::ON) {
        auto& r = rec.RMC;
        r.UTC = utcTimeText;
        r.Stat = "A";
        r.Lat = lat;
        r.NorS = N;
        r.Long = lon;
        r.EorW = E;
        r.SOG = s.speedOverGround;
        r.COG = s.courseOverGround;
        r.Date = sentenceDateText;
        r.MV = std::fabs(double(s.magneticDeclination));
        r.DevEorW = C(s.declinationHemisphere);
        r.FAA = "A";
        send(FrameSentence(P, "RMC", {r.UTC, r.Stat, Lat, N, Lon, E, F(r.SOG, 4, 2), A(r.COG), r.Date,
                                      F(r.MV, 5, 2), r.DevEorW, r.FAA}));
    }
    // $--GSA,A,3,prn x 12,pdop,hdop,vdop*hh  the satellites used and the dilutions
    if (rec.GSA.switch_ == t_switch::ON) {
        std::vector<std::string> f = {"A", "3"};
        for (const SatelliteInView& sat : sky.inView)
            if (sat.used) f.push_back(two(sat.prn));
        f.resize(14);
        f.insert(f.end(), {F(sky.pdop, 3, 1), F(sky.hdop, 3, 1), F(sky.vdop, 3, 1)});
        send(FrameSentence(P, "GSA", f));
    }
    // $--VTG,x.x,T,x.x,M,x.x,N,x.x,K,A*hh  course and speed over ground
    if (rec.VTG.switch_ == t_switch::ON) {
        auto& r = rec.VTG;
        r.trueCourse = s.courseOverGround;
        r.magneticCourse = double(s.courseOverGround) - s.magneticDeclination;
        r.knots = s.speedOverGround;
        r.kmh = double(s.speedOverGround) * 1.852;
        r.trueUnit = 'T';
        r.magneticUnit = 'M';
        r.knotsUnit = 'N';
        r.kmhUnit = 'K';
        r.mode = 'A';
        send(FrameSentence(P, "VTG", {A(r.trueCourse), "T", A(r.magneticCourse), "M", F(r.knots, 4, 2),
                                      "N", F(r.kmh, 4, 2), "K", "A"}));
    }
    // $--ZDA,hhmmss.ss,dd,mm,yyyy,zh,zm*hh  time, date and local zone
    if (rec.ZDA.switch_ == t_switch::ON) {
        auto& r = rec.ZDA;
        r.UTC = utcTimeText;
        // Day and month on two digits, as receivers expect them.
        char dd[8], mm[8];
        std::snprintf(dd, sizeof dd, "%02d", utcDate_.day % 100);
        std::snprintf(mm, sizeof mm, "%02d", utcDate_.month % 100);
        r.Day = dd;
        r.Month = mm;
        r.Year = std::to_string(utcDate_.year);
        r.dTU = std::trunc(tu);
        double dms = DegToDms(tu);
        r.dTUmn = 100 * (dms - std::trunc(dms));
        send(FrameSentence(P, "ZDA", {r.UTC, r.Day, r.Month, r.Year, F(r.dTU, 2, 0), F(r.dTUmn, 2, 0)}));
    }
}

void NmeaGenerator::BuildWaypointSpeed(const NavigationSnapshot& s, const LocalTime& now, double tu) {
    times(now, tu, false);
    const double HT = double(s.courseThroughWater) - s.leewayAngle;
    const double HM = HT - s.magneticDeclination;
    const double wlat = s.waypoint.lat, wlon = s.waypoint.lon;
    const std::string Lat = FormatLat(wlat), N = C(LatLetter(wlat));
    const std::string Lon = FormatLong(wlon), E = C(LongLetter(wlon));
    const std::string fullName = SafeNmeaName(s.waypoint.name);
    const std::string& P = positionTalker;
    const double btw = s.bearingToWaypoint;

    // $--BWR/BWC,hhmmss.ss,llll.llll,a,yyyyy.yyyy,a,x.x,T,x.x,M,x.x,N,c--c[,A]*hh
    // The longest sentences that carry the waypoint: minutes to four decimals,
    // bearings and distance to one, so that the name keeps its room.
    auto bearingDistance = [&](t_BWC& r, const char* fmt, double distance, double btw, bool modeField) {
        const double btwMag = btw - s.magneticDeclination;
        r.UTC = utcTimeText;
        r.WpLat = wlat;
        r.WpNorS = LatLetter(wlat);
        r.WpLong = wlon;
        r.WpEorW = LongLetter(wlon);
        r.WpBrgT = btw;
        r.WpBrgTypT = 'T';
        r.WpBrgM = btwMag;
        r.WpBrgTypM = 'M';
        r.WpDTW = distance;
        r.WpDunit = 'N';
        r.WpID = s.waypoint.name;
        r.WpFAA = 'A';
        Framed framed{P, fmt, {r.UTC, FormatLat(wlat, 4), N, FormatLong(wlon, 4), E, AngleField(btw, 5, 1), "T",
                               AngleField(btwMag, 5, 1), "M", F(distance, 10, 1), "N", ""}};
        if (modeField) framed.fields.push_back("A");
        return framed;
    };
    // One waypoint ID in every sentence: the name shortened once, to what
    // fits the longest sentence that carries it.
    Framed bwr = bearingDistance(rec.BWR, "BWR", s.rhumbDistance, s.rhumbBearing, false);
    Framed bwc = bearingDistance(rec.BWC, "BWC", s.distanceToWaypoint, s.bearingToWaypoint, true);
    std::size_t over = 0;
    for (const Framed* framed : {&bwr, &bwc}) {
        const std::size_t size = framed->lengthWith(fullName.size());
        if (size > kMaxSentenceLength) over = std::max(over, size - kMaxSentenceLength);
    }
    const std::string name = fullName.substr(0, fullName.size() - std::min(over, fullName.size()));
    // The leg: how far off the track, which way to steer back.
    const double xte = std::fabs(s.crossTrackError);
    const std::string steer = s.crossTrackError > 0 ? "L" : "R";
    const std::string from = SafeNmeaName(s.originWaypoint.name);

    // $--VHW,x.x,T,x.x,M,x.x,N,x.x,K*hh  heading and speed through the water
    if (rec.VHW.switch_ == t_switch::ON) {
        auto& r = rec.VHW;
        r.HDGT = HT;
        r.HDGM = HM;
        r.BSn = s.boatSpeed;
        r.BSk = double(s.boatSpeed) * 1.852;
        r.typt = "T";
        r.typm = "M";
        r.SUn = "N";
        r.SUk = "K";
        send(FrameSentence(speedTalker, "VHW", {A(HT), "T", A(HM), "M", F(r.BSn, 4, 2), "N", F(r.BSk, 4, 2), "K"}));
    }
    // $--RMB,A,x.x,a,c--c,c--c,llll.ll,a,yyyyy.yy,a,x.x,x.x,x.x,A,A*hh  to the waypoint:
    // range and bearing along the rhumb line, as BWR (BWC gives the great circle)
    if (rec.RMB.switch_ == t_switch::ON) {
        auto& r = rec.RMB;
        r.Stat = 'A';
        r.XTE = xte;
        r.DirTo = steer[0];
        r.FrWpID = s.originWaypoint.name;
        r.ArrStat = s.arrived ? "A" : "V";
        r.ToWpID = s.waypoint.name;
        r.DestLat = wlat;
        r.NorS = LatLetter(wlat);
        r.DestLG = wlon;
        r.EorW = LongLetter(wlon);
        r.RgToDest = s.rhumbDistance;
        r.BearToDest = s.rhumbBearing;
        r.DestWCV = s.waypointClosingVelocity;
        r.FAAmd = 'A';
        // The origin's ID gives way first: the waypoint's stays the one of
        // every other sentence.
        std::string origin = from;
        auto rmb = [&](const std::string& n) {
            return FrameSentence(P, "RMB", {"A", F(xte, 5, 2), steer, origin, n, Lat, N, Lon, E, F(r.RgToDest, 5, 2),
                                            A(r.BearToDest), F(r.DestWCV, 4, 2), r.ArrStat, "A"});
        };
        const std::size_t length = rmb(name).size();
        if (length > kMaxSentenceLength) origin.resize(origin.size() - std::min(origin.size(), length - kMaxSentenceLength));
        send(withName(name, rmb));
    }
    // $--APB,A,A,x.x,L,N,V,V,x.x,T,c--c,x.x,T,x.x,M*hh  autopilot
    if (rec.APB.switch_ == t_switch::ON) {
        auto& r = rec.APB;
        r.Stv = r.Stv2 = 'A';
        r.XTE = xte;
        r.DirToSteer = steer[0];
        r.XTU = 'N';
        r.Starr = s.arrived ? 'A' : 'V';
        r.StA = s.perpendicularPassed ? 'A' : 'V';
        r.BearOrToDest = s.firstBearingToWaypoint;
        r.BearTyp = r.Bear2Typ = 'T';
        r.WpDestID = s.waypoint.name;
        r.BearPosToDest = btw;
        r.HdgToDest = s.headingToSteerMagnetic;
        r.HdgTyp = 'M';
        // No bearing computed yet: an empty field rather than a made-up one.
        std::string origin = r.BearOrToDest == 65535 ? std::string() : A(r.BearOrToDest);
        send(withName(name, [&](const std::string& n) {
            return FrameSentence(P, "APB", {"A", "A", F(xte, 4, 2), steer, "N", C(r.Starr), C(r.StA), origin, "T", n,
                                            A(btw), "T", A(r.HdgToDest), "M"});
        }));
    }
    // $--XTE,A,A,x.x,a,N,A*hh  cross-track error of the leg
    if (rec.XTE.switch_ == t_switch::ON) {
        rec.XTE.XTE = xte;
        rec.XTE.DirToSteer = steer[0];
        send(FrameSentence(P, "XTE", {"A", "A", F(xte, 4, 2), steer, "N", "A"}));
    }
    // $--MTW,x.x,C*hh  water temperature
    if (rec.MTW.switch_ == t_switch::ON) {
        rec.MTW.temperature = s.waterTemperature;
        rec.MTW.unit = 'C';
        send(FrameSentence(depthTalker, "MTW", {F(s.waterTemperature, 4, 2), "C"}));
    }
    // BWR along the rhumb line, BWC along the great circle.
    if (rec.BWR.switch_ == t_switch::ON) send(withName(name, [&](const std::string& n) { return bwr.with(n); }));
    // $--ZTG,hhmmss.ss,hhmmss.ss,c--c*hh  UTC, time to go
    if (rec.ZTG.switch_ == t_switch::ON) {
        rec.ZTG.UTC = utcTimeText;
        rec.ZTG.Trem = s.timeToWaypoint;
        rec.ZTG.WpDestID = s.waypoint.name;
        send(withName(name, [&](const std::string& n) {
            return FrameSentence(P, "ZTG", {utcTimeText, TimeToGoField(s.timeToWaypoint), n});
        }));
    }
    // $--WCV,x.x,N,c--c*hh  closing velocity
    if (rec.WCV.switch_ == t_switch::ON) {
        rec.WCV.WpWCV = s.waypointClosingVelocity;
        rec.WCV.Vunit = 'N';
        rec.WCV.WpID = s.waypoint.name;
        send(withName(name, [&](const std::string& n) {
            return FrameSentence(P, "WCV", {F(s.waypointClosingVelocity, 4, 2), "N", n});
        }));
    }
    // $--WNC,x.x,N,x.x,K,c--c,c--c*hh  from the leg's origin to its waypoint
    if (rec.WNC.switch_ == t_switch::ON) {
        auto& r = rec.WNC;
        r.Dist = s.legLength;
        r.DistK = s.legLength * 1.852;
        r.Dunit = 'N';
        r.DunitK = 'K';
        r.WpToID = s.waypoint.name;
        r.WpFromID = s.originWaypoint.name;
        // As in RMB, the origin's ID gives way before the waypoint's.
        std::string origin = from;
        auto wnc = [&](const std::string& n) {
            return FrameSentence(P, "WNC", {F(r.Dist, 6, 2), "N", F(r.DistK, 6, 2), "K", n, origin});
        };
        const std::size_t length = wnc(name).size();
        if (length > kMaxSentenceLength) origin.resize(origin.size() - std::min(origin.size(), length - kMaxSentenceLength));
        send(withName(name, wnc));
    }
    const bool route = s.routePoints && !s.routePoints->empty();
    // A route waypoint has one ID in RTE and WPL: its name, to 40 characters,
    // which both sentences always have room for.
    auto routeId = [](const Position& w) { return SafeNmeaName(w.name).substr(0, 40); };
    // $--RTE,x,x,c,c--c,c--c,...*hh  the route and its waypoints, in as many
    // sentences as the names need, one of them each cycle, in turn (a long
    // route would otherwise fill a slow serial line)
    if (route && rec.RTE.switch_ == t_switch::ON) {
        const std::string routeName = SafeNmeaName(s.routeName).substr(0, 20);
        // "$", talker, "RTE", ",", the two counts with their commas (four
        // digits each at most: a route holds at most 1,000 waypoints), ",c,",
        // the name, "*hh".
        const std::size_t base = 1 + P.size() + 3 + 1 + (4 + 1) * 2 + 2 + routeName.size() + 3;
        std::vector<std::vector<std::string>> parts(1);
        std::size_t length = 0;
        for (const Position& w : *s.routePoints) {
            const std::string id = routeId(w);
            if (!parts.back().empty() && base + length + 1 + id.size() > kMaxSentenceLength) {
                parts.emplace_back();
                length = 0;
            }
            parts.back().push_back(id);
            length += 1 + id.size();
        }
        rec.RTE.sentences = int(parts.size());
        const std::size_t i = rteTurn_++ % parts.size();
        std::vector<std::string> fields = {std::to_string(parts.size()), std::to_string(i + 1), "c", routeName};
        fields.insert(fields.end(), parts[i].begin(), parts[i].end());
        send(FrameSentence(P, "RTE", fields));
    }
    // $--WPL,llll.ll,a,yyyyy.yy,a,c--c*hh  waypoint location: the waypoint, or
    // with a route each of its waypoints in turn, one a cycle
    if (rec.WPL.switch_ == t_switch::ON) {
        auto& r = rec.WPL;
        const Position& w = route ? (*s.routePoints)[wplTurn_++ % s.routePoints->size()] : s.waypoint;
        r.WpLat = w.lat;
        r.NorS = LatLetter(w.lat);
        r.WpLG = w.lon;
        r.EorW = LongLetter(w.lon);
        r.WpID = w.name;
        const std::string wpName = route ? routeId(w) : name;
        const std::string wLat = FormatLat(w.lat), wN = C(LatLetter(w.lat));
        const std::string wLon = FormatLong(w.lon), wE = C(LongLetter(w.lon));
        send(withName(wpName, [&](const std::string& n) { return FrameSentence(P, "WPL", {wLat, wN, wLon, wE, n}); }));
    }
    // $--VWR,x.x,a,x.x,N,x.x,M,x.x,K*hh  apparent wind angle and side, speed
    if (rec.VWR.switch_ == t_switch::ON) {
        auto& r = rec.VWR;
        r.angle = s.apparentWindAngle;
        r.side = s.starboardTack ? 'R' : 'L';
        r.knots = s.apparentWind.speed;
        r.metresPerSecond = double(s.apparentWind.speed) * 1852 / 3600;
        r.kmh = double(s.apparentWind.speed) * 1.852;
        r.knotsUnit = 'N';
        r.mpsUnit = 'M';
        r.kmhUnit = 'K';
        send(FrameSentence(weatherTalker, "VWR", {F(r.angle, 5, 2), C(r.side), F(r.knots, 4, 2), "N",
                                                  F(r.metresPerSecond, 4, 2), "M", F(r.kmh, 4, 2), "K"}));
    }
    if (rec.BWC.switch_ == t_switch::ON) send(withName(name, [&](const std::string& n) { return bwc.with(n); }));
}

} // namespace veltrim
