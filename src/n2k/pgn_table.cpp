#include "n2k/pgn_table.hpp"

#include "engine/angles.hpp"
#include "n2k/can_frame.hpp"
#include "nmea/ais_encoder.hpp"
#include "nmea/nmea_text.hpp"

#include <algorithm>
#include <cmath>

namespace veltrim::n2k {

namespace {

constexpr double kKnot = 1852.0 / 3600; // m/s
constexpr double kNauticalMile = 1852;  // m
constexpr double kNotAvailable = NAN;

// Directions in 0 <= x < 2 pi radians.
double direction(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360;
    return d * kDegToRad;
}
double radians(double degrees) { return degrees * kDegToRad; }

std::int64_t daysSince1970(const LocalTime& t) { return DaysFromCivil(t.year, t.month, t.day); }
double secondsOfDay(const LocalTime& t) { return t.hour * 3600.0 + t.minute * 60 + t.second + t.millisecond / 1000.0; }

// Sequence identifier, its 8 bits.
void sid(const Inputs& in, FieldWriter& w) { w.unsignedNumber("sid", in.sid, 8, 1); }

// Latitude and longitude, 32-bit signed, 1e-7 degree.
void positionRapidUpdate(const Inputs& in, FieldWriter& w) {
    w.signedNumber("latitude", in.nav.currentPosition.lat, 32, 1e-7);
    w.signedNumber("longitude", in.nav.currentPosition.lon, 32, 1e-7);
}

// SID, reference (0 true), COG 1e-4 rad, SOG 0.01 m/s.
void cogSogRapidUpdate(const Inputs& in, FieldWriter& w) {
    sid(in, w);
    w.lookup("cogReference", 0, 2);
    w.reserved("reserved", 6);
    w.unsignedNumber("cog", direction(in.nav.courseOverGround), 16, 1e-4);
    w.unsignedNumber("sog", in.nav.speedOverGround * kKnot, 16, 0.01);
    w.reserved("reserved6", 16);
}

// SID, heading, deviation, variation (east positive), reference (0 true).
void vesselHeading(const Inputs& in, FieldWriter& w) {
    sid(in, w);
    w.unsignedNumber("heading", direction(in.headingTrue()), 16, 1e-4);
    w.signedNumber("deviation", kNotAvailable, 16, 1e-4);
    w.signedNumber("variation", radians(in.nav.magneticDeclination), 16, 1e-4);
    w.lookup("reference", 0, 2);
    w.reserved("reserved", 6);
}

// SID, speed through the water, over the ground (a paddle wheel knows none),
// sensor type 0 (paddle wheel).
void speed(const Inputs& in, FieldWriter& w) {
    sid(in, w);
    w.unsignedNumber("speedWaterReferenced", in.nav.boatSpeed * kKnot, 16, 0.01);
    w.unsignedNumber("speedGroundReferenced", kNotAvailable, 16, 0.01);
    w.lookup("speedWaterReferencedType", 0, 8);
    w.unsignedNumber("speedDirection", kNotAvailable, 4, 1);
    w.reserved("reserved", 12);
}

// SID, depth below the transducer, transducer offset (positive: from the
// transducer up to the waterline, as DPT; negative: down to the keel), range.
void waterDepth(const Inputs& in, FieldWriter& w) {
    sid(in, w);
    // No bottom found: the depth not available.
    const double depth = in.nav.noData.bottom ? kNotAvailable : double(in.nav.waterDepth) - in.nav.transducerOffset;
    w.unsignedNumber("depth", depth, 32, 0.01);
    w.signedNumber("offset", in.nav.transducerOffset, 16, 0.001);
    w.unsignedNumber("range", kNotAvailable, 8, 10);
}

// SID, speed, angle, reference: 2 apparent (from the bow, clockwise),
// 0 true (where it comes from, from north).
void wind(const Inputs& in, FieldWriter& w, double speedKnots, double angle, int reference) {
    sid(in, w);
    w.unsignedNumber("windSpeed", speedKnots * kKnot, 16, 0.01);
    w.unsignedNumber("windAngle", direction(angle), 16, 1e-4);
    w.lookup("reference", reference, 3);
    w.reserved("reserved", 21);
}
void apparentWind(const Inputs& in, FieldWriter& w) {
    wind(in, w, in.nav.apparentWind.speed, in.nav.apparentWindAngle360, 2);
}
void trueWind(const Inputs& in, FieldWriter& w) { wind(in, w, in.nav.trueWindSpeed, in.nav.trueWindDirection, 0); }

// The fix: date, time, position to 1e-16 degree, GPS with a GNSS fix, the
// satellites used and the dilutions GSA gives, no reference station. Without
// a fix: method 0 (no GNSS), no position, no satellite, no dilution.
void gnssPositionData(const Inputs& in, FieldWriter& w) {
    const bool fix = !in.nav.noData.fix;
    sid(in, w);
    w.unsignedNumber("date", double(daysSince1970(in.utc)), 16, 1);
    w.unsignedNumber("time", secondsOfDay(in.utc), 32, 1e-4);
    w.signedNumber("latitude", fix ? in.nav.currentPosition.lat : kNotAvailable, 64, 1e-16);
    w.signedNumber("longitude", fix ? in.nav.currentPosition.lon : kNotAvailable, 64, 1e-16);
    w.signedNumber("altitude", fix ? 0 : kNotAvailable, 64, 1e-6);
    w.lookup("gnssType", 0, 4);       // GPS
    w.lookup("method", fix ? 1 : 0, 4); // GNSS fix, or none
    w.lookup("integrity", 0, 2);
    w.reserved("reserved", 6);
    w.unsignedNumber("numberOfSvs", fix ? in.sky.used : 0, 8, 1);
    w.signedNumber("hdop", fix ? in.sky.hdop : kNotAvailable, 16, 0.01);
    w.signedNumber("pdop", fix ? in.sky.pdop : kNotAvailable, 16, 0.01);
    w.signedNumber("geoidalSeparation", 0, 32, 0.01);
    w.unsignedNumber("referenceStations", 0, 8, 1);
}

// SID, source (0 GPS), date, time.
void systemTime(const Inputs& in, FieldWriter& w) {
    sid(in, w);
    w.lookup("source", 0, 4);
    w.reserved("reserved", 4);
    w.unsignedNumber("date", double(daysSince1970(in.utc)), 16, 1);
    w.unsignedNumber("time", secondsOfDay(in.utc), 32, 1e-4);
}

// SID, source (0 manual: the declination is entered), the day it holds from,
// variation east positive.
void magneticVariation(const Inputs& in, FieldWriter& w) {
    sid(in, w);
    w.lookup("source", 0, 4);
    w.reserved("reserved", 4);
    w.unsignedNumber("ageOfService", double(daysSince1970(in.utc)), 16, 1);
    w.signedNumber("variation", radians(in.nav.magneticDeclination), 16, 1e-4);
    w.reserved("reserved6", 16);
}

// SID, mode (0 autonomous), terminated, XTE in metres, positive right of the
// track (steer left), as the sentences' cross-track error.
void crossTrackError(const Inputs& in, FieldWriter& w) {
    sid(in, w);
    w.lookup("xteMode", 0, 4);
    w.reserved("reserved", 2);
    w.lookup("navigationTerminated", in.nav.arrived ? 1 : 0, 2);
    w.signedNumber("xte", in.nav.crossTrackError * kNauticalMile, 32, 0.01);
    w.reserved("reserved6", 16);
}

// Distance and bearing to the waypoint on the great circle (as BWC), the
// leg's bearing, the waypoint's position and the closing speed. No ETA.
void navigationData(const Inputs& in, FieldWriter& w) {
    const NavigationSnapshot& n = in.nav;
    sid(in, w);
    w.unsignedNumber("distanceToWaypoint", n.distanceToWaypoint * kNauticalMile, 32, 0.01);
    w.lookup("courseBearingReference", 0, 2);
    w.lookup("perpendicularCrossed", n.perpendicularPassed ? 1 : 0, 2);
    w.lookup("arrivalCircleEntered", n.arrived ? 1 : 0, 2);
    w.lookup("calculationType", 0, 2); // great circle
    w.unsignedNumber("etaTime", kNotAvailable, 32, 1e-4);
    w.unsignedNumber("etaDate", kNotAvailable, 16, 1);
    w.unsignedNumber("bearingOriginToDestinationWaypoint",
                     n.firstBearingToWaypoint == 65535 ? kNotAvailable : direction(n.firstBearingToWaypoint), 16,
                     1e-4);
    w.unsignedNumber("bearingPositionToDestinationWaypoint", direction(n.bearingToWaypoint), 16, 1e-4);
    w.unsignedNumber("originWaypointNumber", kNotAvailable, 32, 1);
    w.unsignedNumber("destinationWaypointNumber", kNotAvailable, 32, 1);
    w.signedNumber("destinationLatitude", n.waypoint.lat, 32, 1e-7);
    w.signedNumber("destinationLongitude", n.waypoint.lon, 32, 1e-7);
    w.signedNumber("waypointClosingVelocity", n.waypointClosingVelocity * kKnot, 16, 0.01);
}

// SID, instance, source (0 sea temperature), actual temperature in kelvin.
void temperature(const Inputs& in, FieldWriter& w) {
    sid(in, w);
    w.unsignedNumber("instance", 0, 8, 1);
    w.lookup("source", 0, 8);
    w.unsignedNumber("actualTemperature", in.nav.waterTemperature + 273.15, 16, 0.01);
    w.unsignedNumber("setTemperature", kNotAvailable, 16, 0.01);
    w.reserved("reserved", 8);
}

// SID, rate in rad/s at 3.125e-8, positive to starboard.
void rateOfTurn(const Inputs& in, FieldWriter& w) {
    sid(in, w);
    w.signedNumber("rate", radians(in.rateOfTurn) / 60, 32, 3.125e-8);
    w.reserved("reserved", 24);
}

// Heading/track control, as the autopilot computer tells the plotter: the
// alarms (off heading past its limit), who steers (main steering by hand,
// heading control in AUTO, track control when it follows the waypoint), the
// turn limited by the rudder, true headings; the heading it steers to, the
// leg's bearing when it follows one, its limits and the vessel's heading.
// It gives no rudder order, radius or rate of turn.
void headingTrackControl(const Inputs& in, FieldWriter& w) {
    const AutopilotState& a = in.autopilot;
    const bool steers = a.mode != SteeringMode::Hand && std::isfinite(a.commandedHeading);
    const double heading = in.headingTrue();
    const int offHeading = steers ? (std::fabs(std::remainder(heading - a.commandedHeading, 360.0)) >
                                     kOffHeadingLimitDegrees ? 1 : 0) : -1;
    const bool track = a.mode == SteeringMode::Track && in.nav.firstBearingToWaypoint != 65535;
    w.lookup("rudderLimitExceeded", -1, 2);
    w.lookup("offHeadingLimitExceeded", offHeading, 2);
    w.lookup("offTrackLimitExceeded", -1, 2);
    w.lookup("override", 0, 2);
    w.lookup("steeringMode", a.mode == SteeringMode::Hand ? 0 : a.mode == SteeringMode::Heading ? 4 : 5, 3);
    w.lookup("turnMode", 0, 3); // rudder limit controlled
    w.lookup("headingReference", 0, 2);
    w.reserved("reserved", 5);
    w.lookup("commandedRudderDirection", -1, 3);
    w.signedNumber("commandedRudderAngle", kNotAvailable, 16, 1e-4);
    w.unsignedNumber("headingToSteerCourse", steers ? direction(a.commandedHeading) : kNotAvailable, 16, 1e-4);
    w.unsignedNumber("track", track ? direction(in.nav.firstBearingToWaypoint) : kNotAvailable, 16, 1e-4);
    w.unsignedNumber("rudderLimit", radians(kRudderLimitDegrees), 16, 1e-4);
    w.unsignedNumber("offHeadingLimit", radians(kOffHeadingLimitDegrees), 16, 1e-4);
    w.signedNumber("radiusOfTurnOrder", kNotAvailable, 16, 1);
    w.signedNumber("rateOfTurnOrder", kNotAvailable, 16, 3.125e-5);
    w.signedNumber("offTrackLimit", kNotAvailable, 16, 1);
    w.unsignedNumber("vesselHeading", direction(heading), 16, 1e-4);
}

// Date, time, total log and trip, whole metres.
void distanceLog(const Inputs& in, FieldWriter& w) {
    w.unsignedNumber("date", double(daysSince1970(in.utc)), 16, 1);
    w.unsignedNumber("time", secondsOfDay(in.utc), 32, 1e-4);
    w.unsignedNumber("log", in.logMetres, 32, 1);
    w.unsignedNumber("tripLog", in.tripMetres, 32, 1);
}

// SID, desired mode (3 auto), actual mode (2 3D), HDOP, VDOP, no TDOP.
void gnssDops(const Inputs& in, FieldWriter& w) {
    sid(in, w);
    w.lookup("desiredMode", 3, 3);
    w.lookup("actualMode", 2, 3);
    w.reserved("reserved", 2);
    w.signedNumber("hdop", in.sky.hdop, 16, 0.01);
    w.signedNumber("vdop", in.sky.vdop, 16, 0.01);
    w.signedNumber("tdop", kNotAvailable, 16, 0.01);
}

// SID, residual mode, then for each satellite GSV lists: PRN, elevation,
// azimuth, SNR, no range residual, status (2 used, 1 tracked).
void gnssSatsInView(const Inputs& in, FieldWriter& w) {
    sid(in, w);
    w.lookup("rangeResidualMode", -1, 2);
    w.reserved("reserved", 6);
    w.unsignedNumber("satsInView", double(in.sky.inView.size()), 8, 1);
    for (const SatelliteInView& s : in.sky.inView) {
        w.unsignedNumber("prn", s.prn, 8, 1);
        w.signedNumber("elevation", radians(s.elevation), 16, 1e-4);
        w.unsignedNumber("azimuth", direction(s.azimuth), 16, 1e-4);
        w.signedNumber("snr", s.snr, 16, 0.01);
        w.signedNumber("rangeResiduals", kNotAvailable, 32, 1e-5);
        w.lookup("status", s.used ? 2 : 1, 4);
        w.reserved("reserved11", 4);
    }
}

// The ISO NAME, 64 bits.
void isoAddressClaim(const Inputs& in, FieldWriter& w) {
    const Device& d = in.device;
    w.unsignedNumber("uniqueNumber", d.uniqueNumber, 21, 1);
    w.lookup("manufacturerCode", d.manufacturerCode, 11);
    w.unsignedNumber("deviceInstanceLower", 0, 3, 1);
    w.unsignedNumber("deviceInstanceUpper", 0, 5, 1);
    w.lookup("deviceFunction", d.deviceFunction, 8);
    w.spare("spare", 1);
    w.lookup("deviceClass", d.deviceClass, 7);
    w.unsignedNumber("systemInstance", 0, 4, 1);
    w.lookup("industryGroup", d.industryGroup, 3);
    w.lookup("arbitraryAddressCapable", 1, 1);
}

// Control 1 (NAK), group function 255 (none), the PGN asked for.
void isoAcknowledgement(const Inputs& in, FieldWriter& w) {
    w.lookup("control", 1, 8);
    w.lookup("groupFunction", -1, 8); // 0xFF: the request had none
    w.reserved("reserved", 24);
    w.unsignedNumber("pgn", in.requestedPgn, 24, 1);
}

// NMEA 2000 version 2.100, product code, four texts of 32 bytes,
// certification level, load equivalency (one LEN: 50 mA).
void productInformation(const Inputs& in, FieldWriter& w) {
    const Device& d = in.device;
    w.unsignedNumber("nmea2000Version", 2.1, 16, 0.001);
    w.unsignedNumber("productCode", 1, 16, 1);
    w.fixedText("modelId", d.model, 32);
    w.fixedText("softwareVersionCode", d.softwareVersion, 32);
    w.fixedText("modelVersion", d.modelVersion, 32);
    w.fixedText("modelSerialCode", d.serialCode, 32);
    w.lookup("certificationLevel", -1, 8); // not certified
    w.unsignedNumber("loadEquivalency", 1, 8, 1);
}

// Navigation - route/WP information: the route sailed, forward, its points
// from `startRps` on, as many as one fast packet carries; each second the next
// part, so that a plotter learns a long route in turn, as RTE gives it.
struct RoutePart {
    std::string name;
    std::size_t start = 0, count = 0, total = 0;
};
RoutePart routePart(const Inputs& in) {
    const NavigationSnapshot& n = in.nav;
    RoutePart part;
    part.name = SafeNmeaName(n.routeName).substr(0, 20);
    part.total = n.routePoints->size();
    // Fixed fields, the name with its two bytes; each point: ID, its name, position.
    const std::size_t fixed = 2 + 2 + 2 + 2 + 1 + (2 + part.name.size()) + 1;
    std::vector<std::size_t> starts{0};
    std::size_t bytes = fixed;
    for (std::size_t i = 0; i < part.total; ++i) {
        const std::size_t item = 2 + (2 + (*n.routeIds)[i].size()) + 8;
        if (bytes + item > kFastPacketMaxBytes && i > starts.back()) {
            starts.push_back(i);
            bytes = fixed;
        }
        bytes += item;
    }
    const std::size_t k = std::size_t(in.second % std::int64_t(starts.size()));
    part.start = starts[k];
    part.count = (k + 1 < starts.size() ? starts[k + 1] : part.total) - part.start;
    return part;
}
void routeWpInformation(const Inputs& in, FieldWriter& w) {
    const NavigationSnapshot& n = in.nav;
    const RoutePart part = routePart(in);
    w.unsignedNumber("startRps", double(part.start), 16, 1);
    w.unsignedNumber("nitems", double(part.count), 16, 1);
    w.unsignedNumber("databaseId", 0, 16, 1);
    w.unsignedNumber("routeId", 0, 16, 1);
    w.lookup("navigationDirectionInRoute", 0, 3); // forward
    w.lookup("supplementaryRouteWpDataAvailable", 0, 2);
    w.reserved("reserved", 3);
    w.variableText("routeName", part.name);
    w.reserved("reserved9", 8);
    for (std::size_t i = part.start; i < part.start + part.count; ++i) {
        const Position& p = (*n.routePoints)[i];
        w.unsignedNumber("wpId", double(i), 16, 1);
        w.variableText("wpName", (*n.routeIds)[i]);
        w.signedNumber("wpLatitude", p.lat, 32, 1e-7);
        w.signedNumber("wpLongitude", Fold180(p.lon), 32, 1e-7);
    }
}

// AIS: the fields of the radio message in NMEA 2000's units. The receiver
// heard it on the channel the reporter chose (0 channel A, 1 channel B).
int transceiver(const AisReport& r) { return r.channel == 'B' ? 1 : 0; }
// The dimensions from the position reference; 0 in AIS means unknown.
double orNotAvailable(double v) { return v > 0 ? v : kNotAvailable; }
std::string aisText(std::string_view text, std::size_t chars) {
    std::string t = AisText(text).substr(0, chars);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

void aisHeader(const AisReport& r, FieldWriter& w) {
    w.lookup("messageId", r.messageType, 6);
    w.lookup("repeatIndicator", 0, 2);
    w.unsignedNumber("userId", r.target.mmsi, 32, 1);
}
// Position, accuracy (1: better than 10 m), RAIM off, time stamp's second,
// COG, SOG, the radio status, the receiver, the heading.
void aisPosition(const Inputs& in, FieldWriter& w) {
    const AisReport& r = *in.ais;
    const AisTarget& t = r.target;
    w.signedNumber("longitude", Fold180(t.position.lon), 32, 1e-7);
    w.signedNumber("latitude", t.position.lat, 32, 1e-7);
    w.lookup("positionAccuracy", 1, 1);
    w.lookup("raim", 0, 1);
    w.lookup("timeStamp", std::clamp(r.utcSecond, 0, 63), 6);
    w.unsignedNumber("cog", direction(t.course), 16, 1e-4);
    w.unsignedNumber("sog", t.speed * kKnot, 16, 0.01);
    w.unsignedNumber("communicationState", 0, 19, 1);
    w.lookup("aisTransceiverInformation", transceiver(r), 5);
    w.unsignedNumber("heading", direction(t.heading()), 16, 1e-4);
}

// Class A position report (messages 1, 2, 3): rate of turn in rad/s,
// navigation status, no special manoeuvre.
void aisClassAPositionReport(const Inputs& in, FieldWriter& w) {
    const AisTarget& t = in.ais->target;
    aisHeader(*in.ais, w);
    aisPosition(in, w);
    w.signedNumber("rateOfTurn", radians(t.rateOfTurn) / 60, 16, 3.125e-5);
    w.lookup("navStatus", std::clamp(t.navigationStatus, 0, 15), 4);
    w.lookup("specialManeuverIndicator", 0, 2);
    w.reserved("reserved", 2);
    w.spare("spare18", 3);
    w.reserved("reserved19", 5);
    w.unsignedNumber("sequenceId", in.sid, 8, 1);
}

// Class B position report (message 18) of a carrier-sense unit on the whole
// marine band, no display, no DSC, autonomous.
void aisClassBPositionReport(const Inputs& in, FieldWriter& w) {
    aisHeader(*in.ais, w);
    aisPosition(in, w);
    w.spare("regionalApplication", 8);
    w.spare("regionalApplicationB", 2);
    w.lookup("unitType", 1, 1); // CS
    w.lookup("integratedDisplay", 0, 1);
    w.lookup("dsc", 0, 1);
    w.lookup("band", 1, 1);
    w.lookup("canHandleMsg22", 0, 1);
    w.lookup("aisMode", 0, 1);
    w.lookup("aisCommunicationState", 1, 1); // ITDMA, as carrier-sense units
    w.reserved("reserved", 15);
}

void aisDimensions(const AisTarget& t, FieldWriter& w) {
    w.unsignedNumber("length", orNotAvailable(t.toBow + t.toStern), 16, 0.1);
    w.unsignedNumber("beam", orNotAvailable(t.toPort + t.toStarboard), 16, 0.1);
    w.unsignedNumber("positionReferenceFromStarboard", orNotAvailable(t.toStarboard), 16, 0.1);
    w.unsignedNumber("positionReferenceFromBow", orNotAvailable(t.toBow), 16, 0.1);
}

// Class A static and voyage data (message 5): no IMO number, no ETA, a GPS.
void aisClassAStaticData(const Inputs& in, FieldWriter& w) {
    const AisTarget& t = in.ais->target;
    aisHeader(*in.ais, w);
    w.unsignedNumber("imoNumber", kNotAvailable, 32, 1);
    w.fixedText("callsign", aisText(t.callSign, 7), 7);
    w.fixedText("name", aisText(t.name, 20), 20);
    w.lookup("typeOfShip", std::clamp(t.shipType, 0, 255), 8);
    aisDimensions(t, w);
    w.unsignedNumber("etaDate", kNotAvailable, 16, 1);
    w.unsignedNumber("etaTime", kNotAvailable, 32, 1e-4);
    w.unsignedNumber("draft", orNotAvailable(t.draught), 16, 0.01);
    w.fixedText("destination", aisText(t.destination, 20), 20);
    w.lookup("aisVersionIndicator", 0, 2);
    w.lookup("gnssType", 1, 4); // GPS
    w.lookup("dte", 0, 1);      // available
    w.reserved("reserved", 1);
    w.lookup("aisTransceiverInformation", transceiver(*in.ais), 5);
    w.reserved("reserved21", 3);
}

// Class B static data (message 24), part A: the name.
void aisClassBStaticDataPartA(const Inputs& in, FieldWriter& w) {
    aisHeader(*in.ais, w);
    w.fixedText("name", aisText(in.ais->target.name, 20), 20);
    w.lookup("aisTransceiverInformation", transceiver(*in.ais), 5);
    w.reserved("reserved", 3);
    w.unsignedNumber("sequenceId", in.sid, 8, 1);
}

// Class B static data (message 24), part B: type, vendor, call sign,
// dimensions; no mother ship.
void aisClassBStaticDataPartB(const Inputs& in, FieldWriter& w) {
    const AisTarget& t = in.ais->target;
    aisHeader(*in.ais, w);
    w.lookup("typeOfShip", std::clamp(t.shipType, 0, 255), 8);
    w.fixedText("vendorId", "VLT", 7);
    w.fixedText("callsign", aisText(t.callSign, 7), 7);
    aisDimensions(t, w);
    w.unsignedNumber("mothershipUserId", 0, 32, 1);
    w.reserved("reserved", 2);
    w.spare("spare13", 2);
    w.lookup("gnssType", 1, 4);
    w.lookup("aisTransceiverInformation", transceiver(*in.ais), 5);
    w.reserved("reserved16", 3);
    w.unsignedNumber("sequenceId", in.sid, 8, 1);
}

bool positionA(const AisReport& r) { return r.messageType >= 1 && r.messageType <= 3; }
bool positionB(const AisReport& r) { return r.messageType == 18; }
bool staticA(const AisReport& r) { return r.messageType == 5; }
bool staticBPartA(const AisReport& r) { return r.messageType == 24 && r.part == 0; }
bool staticBPartB(const AisReport& r) { return r.messageType == 24 && r.part == 1; }

constexpr Occasion kRoute = Occasion::WhileRouteSet;
constexpr Occasion kAis = Occasion::AisReport;

} // namespace

bool RouteSet(const NavigationSnapshot& n) {
    return n.routePoints && n.routeIds && !n.routePoints->empty() && n.routeIds->size() == n.routePoints->size();
}

// The NAME and the product go out once a minute: a gateway that joins later
// learns who we are without asking (a text stream carries no requests back).
const std::array<PgnRow, kPgnCount> kPgnTable = {{
    {60928, "isoAddressClaim", 6, 60000, isoAddressClaim, false},
    {126996, "productInformation", 6, 60000, productInformation, true},
    {129025, "positionRapidUpdate", 2, 100, positionRapidUpdate, false},
    {129026, "cogSogRapidUpdate", 2, 250, cogSogRapidUpdate, false},
    {127250, "vesselHeading", 2, 100, vesselHeading, false},
    {128259, "speed", 2, 1000, speed, false},
    {128267, "waterDepth", 3, 1000, waterDepth, false},
    {130306, "windData", 2, 100, apparentWind, false},
    {130306, "windData", 2, 100, trueWind, false},
    {129029, "gnssPositionData", 3, 1000, gnssPositionData, true},
    {126992, "systemTime", 3, 1000, systemTime, false},
    {127258, "magneticVariation", 7, 1000, magneticVariation, false},
    {129283, "crossTrackError", 3, 1000, crossTrackError, false},
    {129284, "navigationData", 3, 1000, navigationData, true},
    {130312, "temperature", 5, 2000, temperature, false},
    {127251, "rateOfTurn", 2, 100, rateOfTurn, false},
    {127237, "headingTrackControl", 2, 250, headingTrackControl, true},
    {128275, "distanceLog", 6, 1000, distanceLog, true},
    {129539, "gnssDops", 6, 1000, gnssDops, false},
    {129540, "gnssSatsInView", 6, 1000, gnssSatsInView, true},
    {129285, "navigationRouteWpInformation", 6, 1000, routeWpInformation, true, kRoute},
    {129038, "aisClassAPositionReport", 4, 0, aisClassAPositionReport, true, kAis, positionA},
    {129039, "aisClassBPositionReport", 4, 0, aisClassBPositionReport, true, kAis, positionB},
    {129794, "aisClassAStaticAndVoyageRelatedData", 6, 0, aisClassAStaticData, true, kAis, staticA},
    {129809, "aisClassBStaticDataMsg24PartA", 6, 0, aisClassBStaticDataPartA, true, kAis, staticBPartA},
    {129810, "aisClassBStaticDataMsg24PartB", 6, 0, aisClassBStaticDataPartB, true, kAis, staticBPartB},
}};

const std::vector<PgnChoice>& PgnChoices() {
    static const std::vector<PgnChoice> choices = {
        {60928, "Revendication d'adresse (NAME ISO)"},
        {126996, "Informations sur le produit"},
        {129025, "Position, mise à jour rapide"},
        {129026, "Route et vitesse fond (COG, SOG)"},
        {127250, "Cap du navire"},
        {128259, "Vitesse surface (loch)"},
        {128267, "Profondeur"},
        {130306, "Vent apparent et vent vrai"},
        {129029, "Position GNSS complète"},
        {126992, "Heure système"},
        {127258, "Déclinaison magnétique"},
        {129283, "Écart de route (XTE)"},
        {129284, "Données de navigation vers le waypoint"},
        {130312, "Température de l'eau"},
        {127251, "Vitesse de giration"},
        {127237, "Pilote : contrôle du cap et de la route"},
        {128275, "Loch totalisateur et journalier"},
        {129539, "Dilutions GNSS (DOP)"},
        {129540, "Satellites GNSS en vue"},
        {129285, "Route et waypoints"},
        {129038, "AIS classe A : position"},
        {129039, "AIS classe B : position"},
        {129794, "AIS classe A : statique et voyage"},
        {129809, "AIS classe B : statique, partie A"},
        {129810, "AIS classe B : statique, partie B"},
    };
    return choices;
}

const PgnRow kIsoAcknowledgementRow{59392, "isoAcknowledgement", 6, 0, isoAcknowledgement, false};

} // namespace veltrim::n2k
