// The instruments' faults as the user sees and sets them: what the "Pannes"
// dialog holds, the status line under the rose, and the lines a run without
// a window writes when a fault begins or ends. The words are FaultText's
// and the line's own, shared by the window and the console.
#pragma once

#include "nmea/faults.hpp"
#include "nmea/line_faults.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace veltrim {

class Session;

// Everything "Pannes" sets by hand: a fault per instrument, the noise and
// its seed, the share of spoiled sentences.
struct FaultSettings {
    std::array<Fault, kInstrumentCount> faults{};
    NoiseLevels noise;
    std::uint64_t seed = 1;
    LineFaultRates line;
};

// The [PANNES] keys of the noise levels and of the line's rates, in the order
// of NoiseLevels and LineFaultRates.
inline constexpr const char* kNoiseKeys[] = {"BruitVentAngle", "BruitVentForce", "BruitCap",
                                             "BruitLoch",      "BruitSondeur",   "BruitPosition"};
inline constexpr double NoiseLevels::* kNoiseFields[] = {&NoiseLevels::windAngle, &NoiseLevels::windSpeed,
                                                        &NoiseLevels::heading,   &NoiseLevels::boatSpeed,
                                                        &NoiseLevels::depth,     &NoiseLevels::positionMetres};
inline constexpr const char* kLineKeys[] = {"LigneSommes", "LigneCoupees", "LigneParasites"};
inline constexpr double LineFaultRates::* kLineFields[] = {&LineFaultRates::badChecksum, &LineFaultRates::cut,
                                                          &LineFaultRates::garbage};

// The active faults as the window's status line says them ("" when none):
// in short ("PANNES : GPS, Compas, ligne"), and in full for its tooltip.
std::string FaultsStatus(const Session& app, bool full = false);

// What changed in the faults since the last look, one French line each:
// "panne GPS : perte du point", "fin de panne GPS", "panne de ligne :
// sommes fausses 10 %", "bruit sur les mesures". The first look of a run
// says the faults it starts with. Cheap enough to look once a second.
class FaultChanges {
public:
    std::vector<std::string> look(const Session& app);

private:
    std::array<Fault, kInstrumentCount> faults_{};
    bool noise_ = false;
    std::string line_;
};

} // namespace veltrim
