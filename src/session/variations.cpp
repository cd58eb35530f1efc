/*
 * Maps the three variation levels to their three flags, reads a level from a command-line word,
 * and words a choice in French.
 */
#include "session/variations.hpp"

namespace veltrim {

VariationChoice ChoiceOf(Variations v) {
    switch (v) {
    // Flags in the order heading, wind speed, wind direction.
    case Variations::None: return {false, false, false};
    case Variations::Wind: return {false, true, true};
    case Variations::All: return {true, true, true};
    }
    return {};
}

std::optional<Variations> VariationsFromOption(std::string_view word) {
    if (word == "none") return Variations::None;
    if (word == "wind") return Variations::Wind;
    if (word == "all") return Variations::All;
    // Matching is exact and case-sensitive: "Wind" gives nothing.
    return std::nullopt;
}

std::string DescribeVariations(const VariationChoice& c) {
    // {true, false, true} reads "vent variable (direction seule, force constante), cap variable".
    std::string wind = c.windSpeed && c.windDirection ? "vent variable (force et direction)"
                       : c.windSpeed                  ? "vent variable (force seule, direction constante)"
                       : c.windDirection              ? "vent variable (direction seule, force constante)"
                                                      : "vent constant";
    return wind + (c.heading ? ", cap variable" : ", cap sans variation");
}

} // namespace veltrim
