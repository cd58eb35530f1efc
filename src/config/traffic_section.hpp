// The AIS traffic of a configuration: section [TRAFIC], which older versions
// of the program do not know and leave alone. One set of keys per target,
// numbered from 1; positions packed as the other positions of the file,
// ±(degrees × 100 + minutes), south and west negative.
//
//   [TRAFIC]
//   iAIVDO=1                  the own ship as !AIVDO
//   iMMSIpropre=227000001     the own ship's MMSI
//   iCPA=0.5                  CPA limit, NM
//   iTCPA=20                  within so many minutes
//   iPortee=6                 range of the rose, NM
//   iCible1=227006760         MMSI of target 1, then its other keys:
//   iNom1=ALBATROS            iIndicatif1, iDestination1: texts
//   iClasse1=A                A or B
//   iType1=70                 AIS ship type;  iStatut1: navigation status (class A)
//   iLat1=4706.5              iLong1=-206.6
//   iRoute1=45                course over ground; iVitesse1: knots; iGiration1: degrees a minute
//   iDimensions1=80 20 8 7    to bow, stern, port, starboard (m);  iTirant1: draught (m)
//   iPassages1=4710 -210 4715 -212    waypoints to follow, latitude then longitude
#pragma once

#include "config/ini_document.hpp"
#include "engine/traffic.hpp"

#include <optional>
#include <string>
#include <vector>

namespace veltrim {

inline constexpr const char* kTrafficSection = "TRAFIC";
// At most this many targets are read from a file: beyond, they are left out
// and counted in `problems` (every target costs a report every few seconds).
inline constexpr std::size_t kMaxTrafficTargets = 1000;

struct TrafficSettings {
    bool ownShipAivdo = false;
    std::uint32_t ownMmsi = 227000001;
    double cpaLimitNm = 0.5;
    double tcpaLimitMinutes = 20;
    double roseRangeNm = 6;
};

struct TrafficSetup {
    TrafficSettings settings;
    std::vector<AisTarget> targets;
};

// Unset when the file has no [TRAFIC] section. A target whose MMSI is not a
// number of at most nine digits is left out and named in `problems`, in French.
std::optional<TrafficSetup> ReadTrafficSection(const IniDocument& ini, std::vector<std::string>* problems = nullptr);
// Writes the section anew; the keys of targets that are gone are taken out.
void WriteTrafficSection(const TrafficSetup& setup, IniDocument& ini);

// A signed packed position ±(degrees × 100 + minutes) and back.
double UnpackDegrees(double packed);
double PackDegrees(double degrees);

} // namespace veltrim
