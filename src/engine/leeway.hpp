// Beaufort force and leeway tables by boat category.
#pragma once

namespace veltrim {

// Boat categories (leeway tables): 0 régate, 1 course-croisière, 2 croiseur,
// 3 croiseur à PTE, 4 à déterminer (sails with the course-croisière table).
inline constexpr int kCategoryUndetermined = 4;

// Force from the true wind speed in knots: 1 below 4 kn ... 7 below 34 kn,
// then the usual scale on to 12 from 64 kn.
int Beaufort(double knots);

// Leeway in whole degrees, without sign, for a wind speed (knots) and a wind
// angle 0..180 (rounded to the nearest degree, halves to even).
double LeewayLookup(int category, double knots, double angle);

// Table value for a category, a whole angle 0..180 and a force 1..7.
int LeewayTable(int category, int angle, int force);

} // namespace veltrim
