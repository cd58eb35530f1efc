// A target as a scenario line adds or changes it: the MMSI, then fields by
// keyword, each with its values, in any order.
//
//   0:00  CIBLE 227006760 NOM "CARGO ATLANTIC" CLASSE A TYPE 70 POSITION 47 06.50 N 002 20.00 W ROUTE 270 VITESSE 14
//   5:00  CIBLE-MODIF 227006760 ROUTE 300 GIRATION 0
//   9:00  CIBLE-RETIRE 227006760
//
// Fields: NOM "texte", INDICATIF texte, DESTINATION "texte", CLASSE A|B,
// TYPE 0..99, STATUT 0..15, POSITION dd mm.mm N|S ddd mm.mm E|W, ROUTE degrés
// (route fond), VITESSE nœuds, GIRATION degrés par minute (+ tribord),
// DIMENSIONS avant arrière bâbord tribord (m), TIRANT m, and PASSAGE
// dd mm.mm N|S ddd mm.mm E|W, once per waypoint to follow, in order.
#pragma once

#include "engine/traffic.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace veltrim {

struct TargetEdit {
    std::uint32_t mmsi = 0;
    std::optional<std::string> name, callSign, destination;
    std::optional<AisClass> aisClass;
    std::optional<int> shipType, status;
    std::optional<GeoPoint> position; // signed longitude
    std::optional<float> course, speed, rateOfTurn, draught;
    std::optional<std::array<int, 4>> dimensions;
    std::optional<std::vector<GeoPoint>> route;

    // The fields given, onto the target (a new route starts from its first waypoint).
    void applyTo(AisTarget& target) const;
};

// What a scenario expects after CIBLE and CIBLE-MODIF, for its error messages.
extern const char* const kTargetFieldsExpected;

// The words after the keyword: an MMSI, then (unless `mmsiOnly`) fields.
bool ParseTargetEdit(const std::vector<std::string>& words, bool mmsiOnly, TargetEdit& edit);

} // namespace veltrim
