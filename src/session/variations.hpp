// How the conditions wander on their own while the boat sails: the true
// wind's speed and direction, and the heading the helm holds (the three
// boxes "Cap vrai", "Force du vent réel", "Direction du vent réel" of the
// parameters, keys iHDGvar, iTWSvar, iTWDvar of [NavDATA]).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltrim {

struct VariationChoice {
    bool heading = false, windSpeed = false, windDirection = false;
    bool operator==(const VariationChoice&) const = default;
};

// The three choices the command line and the scenarios offer.
enum class Variations {
    None, // nothing varies: the wind stays exactly as set
    Wind, // the wind's speed and direction vary, the heading does not
    All,  // the wind and the heading vary
};

VariationChoice ChoiceOf(Variations v);

// "none", "wind", "all" (--variations); nothing for another word.
std::optional<Variations> VariationsFromOption(std::string_view word);

// What a run says of them, in French: "vent variable (force et direction),
// cap sans variation".
std::string DescribeVariations(const VariationChoice& c);

} // namespace veltrim
