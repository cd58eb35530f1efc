/*
 * Turns the simulation's true snapshot into what faulty, noisy instruments would report, and
 * converts instruments and faults to and from their French words and status texts.
 * InstrumentFaults keeps one slot per instrument holding its fault, its start time and the
 * readings held when it began. set or rebase fill a slot. advance is called once a tick to end
 * expired jumps and draw that tick's noise. apply then lays noise and faults over a snapshot and
 * changes no state. One SeededRandom feeds both the noise and the jump bearings, so the order of
 * set, advance and seed calls fixes every value drawn.
 */
#include "nmea/faults.hpp"

#include "engine/number_format.hpp"

#include <cmath>

namespace veltrim {

namespace {

struct Names {
    Instrument instrument;
    const char* word;
    const char* name; // in a sentence: "GPS : perte du point"
};
// Rows must stay in the order of the Instrument enum: InstrumentWord, InstrumentName and FaultText
// index this array with int(i) rather than searching it.
constexpr Names kInstruments[] = {
    {Instrument::Gnss, "GPS", "GPS"},
    {Instrument::Depth, "SONDEUR", "Sondeur"},
    {Instrument::Wind, "VENT", "Girouette-anémomètre"},
    {Instrument::SpeedLog, "LOCH", "Loch"},
    {Instrument::Compass, "COMPAS", "Compas"},
    {Instrument::WaterTemperature, "TEMPERATURE", "Température de l'eau"},
};

struct KindNames {
    FaultKind kind;
    const char* word;
};
// None has no row, so FaultWord falls back to FIN for it and FaultFromWord never yields None.
constexpr KindNames kKinds[] = {
    {FaultKind::Lost, "PERTE"}, {FaultKind::Degraded, "DEGRADE"}, {FaultKind::Jump, "SAUT"},
    {FaultKind::Frozen, "FIGE"}, {FaultKind::Drift, "DERIVE"},
};

// Wraps any angle into [0, 360). fmod keeps the sign, so -30 stays -30 and then becomes 330; 725
// becomes 5.
float wrap360(double a) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    return float(a);
}

// Apparent wind angle from the bow on either side, 0..180, from 0..360.
float sideAngle(float angle360) { return angle360 <= 180 ? angle360 : 360 - angle360; }

// Wind, Compass and Gnss all fall to the default degree sign.
const char* driftUnit(Instrument i) {
    switch (i) {
    case Instrument::Depth: return "m";
    case Instrument::SpeedLog: return "nœuds";
    case Instrument::WaterTemperature: return "°C";
    default: return "°";
    }
}

// Formats with one decimal and a French comma, dropping a trailing ,0. For 2.46, rounding gives
// 2.5, to_string gives 2.500000, the cut keeps 2.5 and the result is 2,5; 10 becomes 10.0 and then
// 10.
std::string number(double v) {
    std::string t = std::to_string(std::round(v * 10) / 10);
    t = t.substr(0, t.find('.') + 2);
    if (t.size() > 2 && t.substr(t.size() - 2) == ".0") t.resize(t.size() - 2);
    for (char& c : t)
        if (c == '.') c = ',';
    return t;
}

} // namespace

// The returned pointer lets a caller both read and set that level. Matching is exact, so a
// lower-case word gives nullptr.
double* NoiseLevelOf(NoiseLevels& n, const std::string& w) {
    if (w == "VENT-ANGLE") return &n.windAngle;
    if (w == "VENT-FORCE") return &n.windSpeed;
    if (w == "CAP") return &n.heading;
    if (w == "LOCH") return &n.boatSpeed;
    if (w == "SONDEUR") return &n.depth;
    if (w == "POSITION") return &n.positionMetres;
    return nullptr;
}

const char* InstrumentWord(Instrument i) { return kInstruments[int(i)].word; }

// Linear search over kKinds; any kind without a row, None among them, gives FIN.
const char* FaultWord(FaultKind k) {
    for (const KindNames& n : kKinds)
        if (n.kind == k) return n.word;
    return "FIN";
}

// Exact upper-case words from kInstruments first, then two accented spellings of TEMPERATURE;
// anything else, lower case included, gives nullopt.
std::optional<Instrument> InstrumentFromWord(const std::string& w) {
    for (const Names& n : kInstruments)
        if (w == n.word) return n.instrument;
    if (w == "TEMPÉRATURE" || w == "TEMPéRATURE") return Instrument::WaterTemperature;
    return std::nullopt;
}

// Unaccented words first, then the accented spellings of DEGRADE, FIGE and DERIVE with É or é;
// PERTE and SAUT have no accented forms here.
std::optional<FaultKind> FaultFromWord(const std::string& w) {
    for (const KindNames& n : kKinds)
        if (w == n.word) return n.kind;
    if (w == "DÉGRADÉ" || w == "DéGRADé" || w == "DEGRADÉ" || w == "DEGRADé") return FaultKind::Degraded;
    if (w == "FIGÉ" || w == "FIGé") return FaultKind::Frozen;
    if (w == "DÉRIVE" || w == "DéRIVE") return FaultKind::Drift;
    return std::nullopt;
}

// None, Lost and Frozen fit every instrument; Degraded and Jump fit only GNSS; Drift fits every
// instrument but GNSS. The final return covers values outside the enum.
bool FaultApplies(Instrument i, FaultKind k) {
    switch (k) {
    case FaultKind::None:
    case FaultKind::Lost:
    case FaultKind::Frozen: return true;
    case FaultKind::Degraded:
    case FaultKind::Jump: return i == Instrument::Gnss;
    case FaultKind::Drift: return i != Instrument::Gnss;
    }
    return false;
}

// The name, a colon, then the fault text; None gives an empty string. Lost has its own wording for
// GNSS, sounder and wind, and the rest share plus de données. A sounder lost for 10 s reads
// Sondeur : pas de fond, puis silence après 10 s.
std::string FaultText(Instrument i, const Fault& f) {
    std::string what;
    switch (f.kind) {
    case FaultKind::None: return {};
    case FaultKind::Lost:
        what = i == Instrument::Gnss    ? "perte du point"
               : i == Instrument::Depth ? "pas de fond, puis silence après " + number(f.seconds) + " s"
               : i == Instrument::Wind  ? "données invalides"
                                        : "plus de données";
        break;
    case FaultKind::Degraded: what = "réception dégradée"; break;
    case FaultKind::Jump: what = "saut de " + number(f.value) + " m pendant " + number(f.seconds) + " s"; break;
    case FaultKind::Frozen: what = "valeur figée"; break;
    case FaultKind::Drift: {
        // Degrees of arc stick to their number (2,5°), the other units stand apart (0,5 m).
        const std::string unit = driftUnit(i);
        // A compass drifting 2.5 a minute reads Compas : dérive de 2,5° par minute; a sounder at
        // 0.5 reads Sondeur : dérive de 0,5 m par minute.
        what = "dérive de " + number(f.value) + (unit == "°" ? "" : " ") + unit + " par minute";
        break;
    }
    }
    return std::string(kInstruments[int(i)].name) + " : " + what;
}

const char* InstrumentName(Instrument i) { return kInstruments[int(i)].name; }

// Sounder loss adds its seconds, a jump adds metres then seconds, and a drift adds its rate. Every
// other fault is the word alone.
std::string FaultLineText(Instrument i, const Fault& f) {
    if (f.kind == FaultKind::None) return {};
    std::string t = FaultWord(f.kind);
    if (f.kind == FaultKind::Lost && i == Instrument::Depth) t += " " + FormatGeneral(f.seconds);
    if (f.kind == FaultKind::Jump) t += " " + FormatGeneral(f.value) + " " + FormatGeneral(f.seconds);
    if (f.kind == FaultKind::Drift) t += " " + FormatGeneral(f.value);
    return t;
}

// Overwrites the whole slot, so a second set restarts the fault's clock and replaces what a frozen
// reading holds. The held heading is the course through the water less the leeway, wrapped: 5 less
// 8 gives 357. A Jump draws its bearing from the shared generator, which shifts every later noise
// draw by one.
void InstrumentFaults::set(Instrument i, const Fault& f, std::int64_t nowMs, const NavigationSnapshot& t) {
    Slot& s = slots_[std::size_t(i)];
    s.fault = f;
    s.sinceMs = nowMs;
    s.held = Held{t.currentPosition,
                  t.speedOverGround,
                  t.courseOverGround,
                  t.waterDepth,
                  t.waterTemperature,
                  t.boatSpeed,
                  wrap360(double(t.courseThroughWater) - t.leewayAngle),
                  t.apparentWind,
                  t.apparentWindAngle360,
                  t.trueWindSpeed,
                  t.trueWindDirection};
    if (f.kind == FaultKind::Jump) s.jumpBearing = 360 * uniform();
}

// Restarts each active fault at nowMs with truth's readings. set still draws a fresh bearing for a
// Jump, using up one value, and the saved bearing is then written back over it.
void InstrumentFaults::rebase(std::int64_t nowMs, const NavigationSnapshot& truth) {
    for (int i = 0; i < kInstrumentCount; ++i) {
        Slot& s = slots_[std::size_t(i)];
        if (s.fault.kind == FaultKind::None) continue;
        const double bearing = s.jumpBearing;
        set(Instrument(i), s.fault, nowMs, truth);
        s.jumpBearing = bearing;
    }
}

// A default Slot is fault None since 0, so apply and any treat the instrument as healthy again.
void InstrumentFaults::clear(Instrument i) { slots_[std::size_t(i)] = Slot{}; }

void InstrumentFaults::clearAll() {
    for (Slot& s : slots_) s = Slot{};
}

bool InstrumentFaults::any() const {
    for (const Slot& s : slots_)
        if (s.fault.kind != FaultKind::None) return true;
    return false;
}

// seed_ is kept only for seedValue. Reseeding random_ also drops any spare normal draw, so the
// sequence restarts whole.
void InstrumentFaults::seed(std::uint64_t s) {
    seed_ = s;
    random_.seed(s);
}

// splitmix64: small, fast, and the same sequence on every machine.
double SeededRandom::uniform() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

// Box and Muller's pair of normal draws, the second kept for the next call.
double SeededRandom::normal() {
    if (spare_) {
        const double v = *spare_;
        spare_.reset();
        return v;
    }
    const double u1 = 1 - uniform(); // in (0, 1]: its logarithm is finite
    const double u2 = uniform();
    const double r = std::sqrt(-2 * std::log(u1));
    constexpr double kTwoPi = 6.283185307179586;
    spare_ = r * std::sin(kTwoPi * u2);
    return r * std::cos(kTwoPi * u2);
}

void InstrumentFaults::advance(std::int64_t nowMs) {
    Slot& gnss = slots_[std::size_t(Instrument::Gnss)];
    // A jump ends once its duration has passed since set: a 5 s jump set at 1000 ms is cleared at
    // the first tick at or after 6000 ms.
    if (gnss.fault.kind == FaultKind::Jump && nowMs - gnss.sinceMs >= std::llround(gnss.fault.seconds * 1000))
        gnss = Slot{};
    // With every level at zero no draw is made, so noise turned on later starts wherever jump
    // bearings left the generator. Stale values left below are never read, because apply also
    // tests noise_.any().
    if (!noise_.any()) return;
    // Always the same draws in the same order, whatever the levels: a level
    // changed mid-run leaves the others' sequence as it was.
    windAngleNoise_ = noise_.windAngle * normal();
    windSpeedNoise_ = noise_.windSpeed * normal();
    headingNoise_ = noise_.heading * normal();
    boatSpeedNoise_ = noise_.boatSpeed * normal();
    depthNoise_ = noise_.depth * normal();
    northNoise_ = noise_.positionMetres * normal();
    // Position noise takes two independent draws, north and east, each scaled by the same level.
    eastNoise_ = noise_.positionMetres * normal();
}

// Flat-earth shift. A degree of latitude is 60 nautical miles of 1852 m, and an east shift is
// widened by 1/cos(lat), so 100 m east at 60° adds about 0.0018° of longitude. Where the cosine is
// 1e-6 or less the longitude is left alone. Longitude wraps once across ±180 and latitude is
// clamped to ±90.
Position Displaced(const Position& p, double north, double east) {
    constexpr double kMetresPerDegree = 1852.0 * 60;
    Position q = p;
    q.lat = p.lat + north / kMetresPerDegree;
    const double c = std::cos(p.lat * 3.141592653589793 / 180);
    if (c > 1e-6) q.lon = p.lon + east / (kMetresPerDegree * c);
    if (q.lon > 180) q.lon -= 360;
    if (q.lon < -180) q.lon += 360;
    if (q.lat > 90) q.lat = 90;
    if (q.lat < -90) q.lat = -90;
    return q;
}

// Noise goes first, and only on live readings; each fault then overwrites or shifts the result. So
// a frozen or lost reading never carries noise, while a drift adds to it.
void InstrumentFaults::apply(NavigationSnapshot& nav, std::int64_t nowMs) const {
    auto slot = [&](Instrument i) -> const Slot& { return slots_[std::size_t(i)]; };
    auto kind = [&](Instrument i) { return slot(i).fault.kind; };
    // A live reading takes the noise; a stuck or silent one does not.
    auto live = [&](Instrument i) { return kind(i) == FaultKind::None || kind(i) == FaultKind::Drift ||
                                           kind(i) == FaultKind::Degraded || kind(i) == FaultKind::Jump; };
    // The rate times elapsed minutes: 2 a minute after 90 s gives 3. It is zero for any fault
    // other than Drift.
    auto drift = [&](Instrument i) {
        const Slot& s = slot(i);
        return s.fault.kind == FaultKind::Drift ? s.fault.value * double(nowMs - s.sinceMs) / 60000 : 0.0;
    };

    if (noise_.any()) {
        if (live(Instrument::Wind)) {
            nav.apparentWindAngle360 = wrap360(nav.apparentWindAngle360 + windAngleNoise_);
            nav.apparentWindAngle = sideAngle(nav.apparentWindAngle360);
            nav.apparentWind.speed = float(std::max(0.0, nav.apparentWind.speed + windSpeedNoise_));
        }
        if (live(Instrument::Compass)) nav.courseThroughWater = wrap360(nav.courseThroughWater + headingNoise_);
        if (live(Instrument::SpeedLog)) nav.boatSpeed = float(std::max(0.0, nav.boatSpeed + boatSpeedNoise_));
        if (live(Instrument::Depth)) nav.waterDepth = float(std::max(0.0, nav.waterDepth + depthNoise_));
        if (live(Instrument::Gnss)) nav.currentPosition = Displaced(nav.currentPosition, northNoise_, eastNoise_);
    }

    // GNSS.
    const Slot& g = slot(Instrument::Gnss);
    switch (g.fault.kind) {
    case FaultKind::Lost: nav.noData.fix = true; break;
    case FaultKind::Degraded:
        // One satellite is lost at once and one more every kSatelliteLossSeconds: with 20 s, 0 s
        // gives 1 and 45 s gives 3.
        nav.noData.satellitesLost = 1 + int(double(nowMs - g.sinceMs) / (kSatelliteLossSeconds * 1000));
        break;
    case FaultKind::Jump:
        // The offset stops after the jump's duration, even on ticks before advance clears the
        // slot. A bearing of 0 puts the whole value north, 90 puts it all east.
        if (nowMs - g.sinceMs < std::llround(g.fault.seconds * 1000)) {
            const double b = g.jumpBearing * 3.141592653589793 / 180;
            nav.currentPosition =
                Displaced(nav.currentPosition, g.fault.value * std::cos(b), g.fault.value * std::sin(b));
        }
        break;
    case FaultKind::Frozen:
        // Only lat and lon are copied from the held position, along with speed and course over
        // ground.
        nav.currentPosition.lat = g.held.position.lat;
        nav.currentPosition.lon = g.held.position.lon;
        nav.speedOverGround = g.held.speedOverGround;
        nav.courseOverGround = g.held.courseOverGround;
        break;
    default: break;
    }

    // Depth.
    const Slot& d = slot(Instrument::Depth);
    if (d.fault.kind == FaultKind::Lost) {
        // No bottom during the fault's seconds, then silence: with 10 s, no bottom until 10000 ms
        // after the fault began.
        if (nowMs - d.sinceMs < std::llround(d.fault.seconds * 1000)) nav.noData.bottom = true;
        else nav.noData.sounder = true;
    } else if (d.fault.kind == FaultKind::Frozen) {
        nav.waterDepth = d.held.waterDepth;
    } else if (d.fault.kind == FaultKind::Drift) {
        // Clamped at zero, so a negative drift stops at 0 m.
        nav.waterDepth = float(std::max(0.0, nav.waterDepth + drift(Instrument::Depth)));
    }

    // Wind.
    const Slot& w = slot(Instrument::Wind);
    if (w.fault.kind == FaultKind::Lost) {
        nav.noData.wind = true;
    } else if (w.fault.kind == FaultKind::Frozen) {
        nav.apparentWind = w.held.apparentWind;
        nav.apparentWindAngle360 = w.held.apparentWindAngle360;
        nav.apparentWindAngle = sideAngle(w.held.apparentWindAngle360);
        nav.trueWindSpeed = w.held.trueWindSpeed;
        nav.trueWindDirection = w.held.trueWindDirection;
    } else if (const double off = drift(Instrument::Wind); off != 0) {
        nav.apparentWindAngle360 = wrap360(nav.apparentWindAngle360 + off);
        nav.apparentWindAngle = sideAngle(nav.apparentWindAngle360);
        nav.trueWindDirection = wrap360(nav.trueWindDirection + off);
    }

    // Speed log.
    const Slot& l = slot(Instrument::SpeedLog);
    if (l.fault.kind == FaultKind::Lost) nav.noData.speedLog = true;
    else if (l.fault.kind == FaultKind::Frozen) nav.boatSpeed = l.held.boatSpeed;
    else if (const double off = drift(Instrument::SpeedLog); off != 0)
        nav.boatSpeed = float(std::max(0.0, nav.boatSpeed + off));

    // Compass: the heading is the course through the water less the leeway.
    const Slot& c = slot(Instrument::Compass);
    if (c.fault.kind == FaultKind::Lost) nav.noData.compass = true;
    else if (c.fault.kind == FaultKind::Frozen) nav.courseThroughWater = wrap360(double(c.held.headingTrue) + nav.leewayAngle);
    else if (const double off = drift(Instrument::Compass); off != 0)
        nav.courseThroughWater = wrap360(nav.courseThroughWater + off);

    // Water temperature.
    const Slot& t = slot(Instrument::WaterTemperature);
    if (t.fault.kind == FaultKind::Lost) nav.noData.temperature = true;
    else if (t.fault.kind == FaultKind::Frozen) nav.waterTemperature = t.held.waterTemperature;
    else if (t.fault.kind == FaultKind::Drift)
        nav.waterTemperature = float(nav.waterTemperature + drift(Instrument::WaterTemperature));
}

} // namespace veltrim
