// Beaufort scale and leeway tables.
#include "engine/leeway.hpp"

#include <gtest/gtest.h>

using namespace veltrim;

TEST(Beaufort, ScaleAndBeyond) {
    struct Case {
        double kn;
        int force;
    } cases[] = {{0, 1},  {3.99, 1}, {4, 2},  {10.99, 3}, {11, 4}, {16.99, 4}, {17, 5},
                 {22, 6}, {29, 7},   {33.99, 7}, {34, 8}, {41, 9}, {48, 10},   {56, 11},
                 {63.9, 11}, {64, 12}, {200, 12}, {-5, 1}};
    for (const auto& c : cases) EXPECT_EQ(Beaufort(c.kn), c.force) << c.kn;
}

TEST(Leeway, Tables) {
    struct Case {
        int category;
        double kn, angle;
        double want;
    } cases[] = {
        {1, 12, 90, 2},     // course-croisière force 4 on the beam
        {1, 8, 10, -5},     // close to the wind the table is negative
        {0, 8, 10, -5},     {2, 8, 10, -5}, {3, 8, 10, -5},
        {1, 2, 10, 0},      // force 1 has no negative leeway
        {1, 30, 91.5, 4},   // 91.5 rounds to the even 92
        {1, 20, 80.5, 5},   // 80.5 rounds to the even 80
        {1, 40, 90, 5},     // beyond force 7: the force-7 column
        {4, 12, 90, 2},     // "à déterminer" sails with course-croisière
        {0, 2, 27, 11},     // régate between 25 (12) and 30 (9): 10.8 rounds to 11
        {2, 30, 55, 10},    // croiseur between 50 (11) and 60 (9)
        {3, 30, 45, 15},    // listed value
        {1, 30, 170, 0},    {0, 30, 20, 5}, {3, 2, 15, 0}, {1, 30, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeewayLookup(c.category, c.kn, c.angle), c.want)
            << "cat " << c.category << " " << c.kn << " kn " << c.angle << " deg";
    // Every category, every force: whole degrees within sane bounds.
    for (int cat = 0; cat <= 3; ++cat)
        for (int a = 0; a <= 180; ++a)
            for (int f = 1; f <= 7; ++f) {
                int v = LeewayTable(cat, a, f);
                EXPECT_GE(v, -13);
                EXPECT_LE(v, 23);
            }
}
