/*
 * Builds four leeway tables once, on first use, and looks them up by wind speed and angle. Each
 * table has 181 rows, one per whole degree of wind angle from 0 to 180, and 7 columns for forces
 * 1..7. Category 1 is filled from angle ranges, while categories 0, 2 and 3 are interpolated
 * between angles listed from 25 to 160. Rows 2..24 are shared by all four categories and hold
 * negative values, a − 15. LeewayLookup rounds the angle, converts knots to a Beaufort force, and
 * LeewayTable clamps every index before reading.
 */
#include "engine/leeway.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace veltrim {

namespace {

using Row = std::array<int, 7>; // forces 1..7
using Table = std::array<Row, 181>;

struct Range {
    int from, to;
    Row v;
};

// Course-croisière, rows 25 to 160.
constexpr Range kCourseCroisiere[] = {
    {25, 25, {14, 15, 16, 19, 21, 22, 23}}, {26, 26, {13, 14, 15, 18, 20, 21, 22}},
    {27, 27, {12, 13, 14, 17, 19, 20, 21}}, {28, 28, {11, 12, 13, 16, 18, 19, 20}},
    {29, 29, {10, 11, 12, 15, 17, 18, 19}}, {30, 30, {9, 10, 11, 14, 16, 17, 18}},
    {31, 31, {8, 9, 10, 13, 15, 16, 17}},   {32, 33, {7, 8, 9, 12, 14, 15, 16}},
    {34, 35, {6, 7, 8, 11, 13, 14, 15}},    {36, 36, {3, 4, 7, 10, 12, 13, 14}},
    {37, 37, {2, 3, 6, 9, 11, 12, 13}},     {38, 38, {1, 2, 6, 9, 11, 12, 13}},
    {39, 39, {1, 1, 6, 9, 11, 12, 13}},     {40, 40, {1, 1, 5, 8, 11, 12, 13}},
    {41, 41, {1, 1, 4, 7, 11, 12, 13}},     {42, 43, {1, 1, 3, 6, 10, 11, 13}},
    {44, 44, {1, 1, 2, 5, 10, 11, 12}},     {45, 47, {1, 1, 2, 5, 8, 10, 11}},
    {48, 49, {1, 1, 2, 5, 7, 9, 10}},       {50, 51, {1, 1, 2, 4, 7, 9, 10}},
    {52, 57, {1, 1, 2, 4, 7, 8, 9}},        {58, 58, {1, 1, 2, 4, 6, 8, 9}},
    {59, 61, {1, 1, 2, 4, 6, 7, 8}},        {62, 64, {1, 1, 2, 3, 6, 7, 8}},
    {65, 75, {1, 1, 2, 3, 5, 6, 7}},        {76, 80, {1, 1, 2, 3, 5, 5, 6}},
    {81, 81, {1, 1, 2, 3, 4, 5, 6}},        {82, 87, {1, 1, 2, 2, 4, 5, 6}},
    {88, 91, {1, 1, 2, 2, 4, 5, 5}},        {92, 92, {1, 1, 2, 2, 4, 4, 4}},
    {93, 94, {0, 1, 2, 2, 4, 4, 4}},        {95, 96, {0, 1, 2, 2, 3, 4, 4}},
    {97, 99, {0, 1, 2, 2, 3, 3, 4}},        {100, 104, {0, 1, 2, 2, 3, 3, 3}},
    {105, 106, {0, 1, 1, 2, 3, 3, 3}},      {107, 108, {0, 1, 1, 1, 2, 3, 3}},
    {109, 112, {0, 1, 1, 1, 2, 2, 3}},      {113, 116, {0, 1, 1, 1, 2, 2, 2}},
    {117, 125, {0, 0, 1, 1, 2, 2, 2}},      {126, 127, {0, 0, 1, 1, 1, 2, 2}},
    {128, 133, {0, 0, 0, 1, 1, 1, 2}},      {134, 134, {0, 0, 0, 1, 1, 1, 1}},
    {135, 160, {0, 0, 0, 0, 1, 1, 1}},
};

// Category 0 reads `regate`, category 2 reads `croiseur`, and any other category reads
// `croiseurPte`; because category 1 returns before the interpolation loop, only category 3 uses
// `croiseurPte`.
struct Listed {
    int angle;
    Row regate, croiseur, croiseurPte;
};

// Régate, croiseur and croiseur à PTE at the listed angles; rows between two
// listed angles are interpolated.
constexpr Listed kListed[] = {
    {25, {12, 12, 13, 15, 17, 18, 20}, {8, 8, 8, 8, 8, 9, 10}, {14, 15, 16, 19, 21, 22, 23}},
    {30, {9, 9, 10, 12, 14, 15, 17}, {3, 3, 3, 3, 8, 9, 10}, {7, 8, 8, 11, 15, 16, 17}},
    {35, {6, 6, 7, 9, 11, 12, 14}, {3, 3, 3, 4, 9, 10, 11}, {4, 5, 5, 8, 12, 13, 15}},
    {40, {2, 2, 3, 6, 8, 9, 12}, {3, 3, 3, 4, 9, 10, 11}, {3, 4, 4, 7, 11, 12, 15}},
    {45, {1, 1, 2, 5, 7, 8, 10}, {1, 1, 3, 5, 9, 11, 12}, {1, 2, 2, 5, 9, 10, 15}},
    {50, {1, 1, 2, 5, 7, 8, 9}, {1, 1, 3, 5, 8, 9, 11}, {1, 2, 2, 4, 8, 10, 13}},
    {60, {1, 1, 2, 4, 5, 6, 8}, {1, 1, 3, 5, 7, 8, 9}, {1, 2, 2, 5, 7, 9, 11}},
    {70, {1, 1, 2, 3, 4, 5, 6}, {1, 1, 3, 4, 5, 6, 8}, {1, 2, 2, 5, 7, 8, 10}},
    {80, {1, 1, 2, 3, 3, 4, 6}, {1, 1, 3, 4, 4, 5, 6}, {1, 2, 2, 3, 5, 6, 7}},
    {90, {1, 1, 2, 3, 3, 4, 5}, {1, 1, 3, 4, 4, 5, 5}, {1, 1, 2, 2, 4, 5, 6}},
    {100, {0, 0, 2, 2, 2, 2, 3}, {0, 1, 2, 3, 3, 4, 4}, {0, 1, 2, 2, 3, 4, 5}},
    {110, {0, 0, 1, 2, 2, 2, 3}, {0, 1, 2, 2, 3, 4, 4}, {0, 1, 2, 2, 3, 4, 5}},
    {120, {0, 0, 1, 2, 2, 2, 2}, {0, 0, 1, 1, 2, 3, 3}, {0, 0, 1, 1, 2, 3, 4}},
    {130, {0, 0, 1, 1, 1, 2, 2}, {0, 0, 1, 1, 2, 3, 3}, {0, 0, 1, 1, 2, 3, 4}},
    {140, {0, 0, 1, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 2, 2}, {0, 0, 0, 0, 1, 1, 3}},
    {150, {0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 2, 2}, {0, 0, 0, 0, 1, 1, 3}},
    {160, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 1, 1, 2, 2}, {0, 0, 0, 0, 1, 1, 3}},
};

const Row& listedRow(const Listed& l, int category) {
    return category == 0 ? l.regate : category == 2 ? l.croiseur : l.croiseurPte;
}

Table buildTable(int category) {
    Table t{};
    // Rows common to every category: 0, 1, 15 and 161..180 are 0 (zero-initialised).
    for (int a = 2; a <= 14; ++a)
        for (int f = 1; f < 7; ++f) t[a][f] = a - 15;
    for (int a = 16; a <= 24; ++a)
        for (int f = 0; f < 7; ++f) t[a][f] = a - 15;
    if (category == 1) {
        for (const auto& r : kCourseCroisiere)
            for (int a = r.from; a <= r.to; ++a) t[a] = r.v;
        return t;
    }
    constexpr int n = sizeof kListed / sizeof kListed[0];
    for (int k = 0; k + 1 < n; ++k) {
        const Row& lo = listedRow(kListed[k], category);
        const Row& hi = listedRow(kListed[k + 1], category);
        int a0 = kListed[k].angle, a1 = kListed[k + 1].angle;
        // Each listed angle is both the end of one segment and the start of the next, and both
        // writes give it its own listed value. For example, category 0 at angle 27, force 1: 12 +
        // (9 − 12)·2/5 = 10.8, which rints to 11.
        for (int a = a0; a <= a1; ++a)
            for (int f = 0; f < 7; ++f)
                t[a][f] = static_cast<int>(
                    std::rint(lo[f] + (hi[f] - lo[f]) * double(a - a0) / (a1 - a0)));
    }
    return t;
}

const std::array<Table, 4>& tables() {
    // Being a function-local static, the four tables are built on the first call and reused after
    // that.
    static const std::array<Table, 4> t = {buildTable(0), buildTable(1), buildTable(2),
                                           buildTable(3)};
    return t;
}

} // namespace

// The force is 1 plus the number of limits the speed reaches. For example, 12 kn reaches 4, 7 and
// 11, giving force 4. A speed that is not a number reaches none and gives 1. Results above 7 are
// clamped by LeewayTable.
int Beaufort(double s) {
    constexpr double limits[] = {4, 7, 11, 17, 22, 29, 34, 41, 48, 56, 64};
    int force = 1;
    for (double l : limits)
        if (s >= l) ++force;
    return force;
}

int LeewayTable(int category, int angle, int force) {
    // An unknown category falls back to category 1.
    if (category < 0 || category > 3) category = 1;
    angle = std::clamp(angle, 0, 180);
    force = std::clamp(force, 1, 7);
    return tables()[category][angle][force - 1];
}

double LeewayLookup(int category, double knots, double angle) {
    if (!std::isfinite(angle)) return 0;
    // The angle is clamped and then rounded to the nearest whole degree row, so 24.6 reads row 25.
    double row = std::rint(std::clamp(angle, 0.0, 180.0));
    return LeewayTable(category, static_cast<int>(row), Beaufort(knots));
}

} // namespace veltrim
