// Instruments that fail as real ones do. The fault model takes what the
// simulation knows (the snapshot) and the simulated time, and gives the
// snapshot as the instruments see it: a receiver that has lost its fix, a
// sounder that finds no bottom, a compass stuck on one heading or drifting,
// a wind vane that says its data are void, readings with noise. The
// builders then send each instrument's "no data" form (snapshot.noData).
//
// Nothing here is active until asked: with no fault and no noise the
// snapshot passes through unchanged, byte for byte.
//
// The noise and the direction of a position jump come from one seeded
// generator, drawn once a tick (advance), so that a run with the same seed
// and the same script sends the same sentences, whichever outputs read them.
#pragma once

#include "nmea/navigation_snapshot.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace veltrim {

// Uniform and normal draws from a seed, the same on every machine (the
// standard library's distributions are not).
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed = 1) : state_(seed) {}
    void seed(std::uint64_t s) {
        state_ = s;
        spare_.reset();
    }
    double uniform(); // [0, 1)
    double normal();  // mean 0, deviation 1

private:
    std::uint64_t state_;
    std::optional<double> spare_;
};

enum class Instrument { Gnss, Depth, Wind, SpeedLog, Compass, WaterTemperature };
inline constexpr int kInstrumentCount = 6;

enum class FaultKind {
    None,
    Lost,     // no data: GNSS without fix, no bottom then silence, the others silent or void
    Degraded, // GNSS: satellites lost one after another, the dilution rising
    Jump,     // GNSS: the position off by `value` metres for `seconds`
    Frozen,   // the reading holds the value it had when the fault began
    Drift,    // the reading drifts by `value` a minute (degrees, knots, metres, °C)
};

struct Fault {
    FaultKind kind = FaultKind::None;
    double value = 0;   // Jump: metres; Drift: units a minute
    double seconds = 0; // Lost depth: seconds of empty fields before silence; Jump: how long it lasts
    bool operator==(const Fault&) const = default;
};

// The French word of an instrument (GPS, SONDEUR, VENT, LOCH, COMPAS,
// TEMPERATURE) and of a fault (PERTE, DEGRADE, SAUT, FIGE, DERIVE), as the
// scenario lines and the configuration write them.
const char* InstrumentWord(Instrument i);
const char* FaultWord(FaultKind k);
std::optional<Instrument> InstrumentFromWord(const std::string& upperWord);
std::optional<FaultKind> FaultFromWord(const std::string& upperWord);
// Whether an instrument can fail that way (a GPS jumps, a sounder does not).
bool FaultApplies(Instrument i, FaultKind k);
// A short French description, for the window's status: "GPS : perte du point".
std::string FaultText(Instrument i, const Fault& f);
// The instrument's name in a French sentence: "GPS", "Sondeur", "Compas"…
const char* InstrumentName(Instrument i);
// The fault as a PANNE line writes it after the instrument, and as a
// configuration's [PANNES] keeps it: "PERTE", "PERTE 10" (the sounder),
// "SAUT 150 5", "DERIVE 2"; "" for none.
std::string FaultLineText(Instrument i, const Fault& f);

// Standard deviations of the noise on each quantity; 0 is none.
struct NoiseLevels {
    double windAngle = 0;     // degrees, apparent wind angle
    double windSpeed = 0;     // knots, apparent wind speed
    double heading = 0;       // degrees
    double boatSpeed = 0;     // knots through the water
    double depth = 0;         // metres
    double positionMetres = 0; // metres, north and east each
    bool any() const {
        return windAngle > 0 || windSpeed > 0 || heading > 0 || boatSpeed > 0 || depth > 0 || positionMetres > 0;
    }
};

// The quantity a BRUIT line or a configuration key names (CAP, VENT-ANGLE,
// VENT-FORCE, LOCH, SONDEUR, POSITION) and its level in `n`; nullptr when
// the word names none.
double* NoiseLevelOf(NoiseLevels& n, const std::string& upperWord);
inline constexpr const char* kNoiseWords[] = {"VENT-ANGLE", "VENT-FORCE", "CAP", "LOCH", "SONDEUR", "POSITION"};

// Seconds of empty depth fields before a lost sounder goes silent.
inline constexpr double kDefaultNoBottomSeconds = 10;
// How long a position jump lasts, by default.
inline constexpr double kDefaultJumpSeconds = 5;
// A degraded receiver loses one used satellite this often, down to four.
inline constexpr double kSatelliteLossSeconds = 20;

class InstrumentFaults {
public:
    // A fault from `nowMs` (simulated milliseconds of the run) on. `truth` is
    // what the instrument read at that moment: a frozen reading holds it.
    void set(Instrument i, const Fault& f, std::int64_t nowMs, const NavigationSnapshot& truth);
    void clear(Instrument i);
    // The run starts: the faults already set begin now, a frozen reading
    // holding what the instrument reads at the start.
    void rebase(std::int64_t nowMs, const NavigationSnapshot& truth);
    void clearAll();
    const Fault& fault(Instrument i) const { return slots_[std::size_t(i)].fault; }
    bool any() const;

    void setNoise(const NoiseLevels& n) { noise_ = n; }
    const NoiseLevels& noise() const { return noise_; }
    // The generator starts again from `seed`: the same seed, the same noise.
    void seed(std::uint64_t s);
    std::uint64_t seedValue() const { return seed_; }

    // Once a tick: the noise of this instant is drawn; a jump that has
    // lasted its time ends.
    void advance(std::int64_t nowMs);
    // The snapshot as the instruments give it at `nowMs`.
    void apply(NavigationSnapshot& nav, std::int64_t nowMs) const;

    double uniform() { return random_.uniform(); }
    double normal() { return random_.normal(); }

private:
    struct Held {
        Position position;
        float speedOverGround = 0, courseOverGround = 0;
        float waterDepth = 0, waterTemperature = 0, boatSpeed = 0, headingTrue = 0;
        Velocity apparentWind;
        float apparentWindAngle360 = 0, trueWindSpeed = 0, trueWindDirection = 0;
    };
    struct Slot {
        Fault fault;
        std::int64_t sinceMs = 0;
        Held held;
        double jumpBearing = 0; // degrees true, drawn when the jump starts
    };
    std::array<Slot, kInstrumentCount> slots_{};
    NoiseLevels noise_;
    std::uint64_t seed_ = 1;
    SeededRandom random_;
    // This tick's noise, in the order of NoiseLevels.
    double windAngleNoise_ = 0, windSpeedNoise_ = 0, headingNoise_ = 0, boatSpeedNoise_ = 0, depthNoise_ = 0,
           northNoise_ = 0, eastNoise_ = 0;
};

// The position moved by `north` and `east` metres (short distances).
Position Displaced(const Position& p, double north, double east);

} // namespace veltrim
