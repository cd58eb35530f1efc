#include "engine/polar.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace veltrim;

namespace {
const std::string kData = VELTRIM_TEST_DATA;

Polar examplePolar() {
    Polar p;
    EXPECT_EQ(p.LoadFile(kData + "/example.pol"), "");
    return p;
}
} // namespace

TEST(Polar, ExampleLookups) {
    Polar p = examplePolar();
    struct Case {
        double angle, wind, want;
        int percent;
    } cases[] = {
        {90, 10, 7.0, 100},    {90, 8, 6.45, 100},     {67.5, 10, 6.55, 100},
        {90, 20, 7.6, 100},    {90, 10, 5.6, 80},      {90, 4.5, 2.548, 100},
        {90, 3, 0, 100},       {30, 10, 2.711, 100},   {30, 10, 2.711, 60},
        {11, 10, 0, 100},      {150, 16, 7.8, 100},    {45, 6, 4.8 * 0.9, 90},
        {150, 6, 4.5, 100},    {120, 13, 7.15, 100},
    };
    for (const auto& c : cases) {
        p.polarPercent = c.percent;
        EXPECT_NEAR(p.BoatSpeed(c.angle, c.wind), c.want, 2e-3)
            << c.angle << " deg " << c.wind << " kn " << c.percent << "%";
    }
}

// Many angles at once give exactly what they give one at a time (the row
// search goes on from the last angle): below the first angle, between rows,
// above the last row, under the lightest wind, beyond the strongest, and with
// a reduced polar; angles in order or not.
TEST(Polar, BatchLookupIsTheSameBitForBit) {
    for (const std::string& file : {kData + "/example.pol", std::string()}) {
        Polar p;
        if (!file.empty()) {
            ASSERT_EQ(p.LoadFile(file), "");
        }
        for (int percent : {100, 73}) {
            p.polarPercent = percent;
            std::vector<double> angles;
            for (double a = 0; a <= 185; a += 0.37) angles.push_back(a);
            angles.push_back(12.5f);
            angles.push_back(NAN);
            angles.push_back(90);
            for (double wind : {0.0, 1.7, 3.0, 4.5, 8.25, 10.0, 19.9, 45.0, 80.0}) {
                std::vector<float> batch(angles.size());
                p.BoatSpeeds(angles.data(), int(angles.size()), wind, batch.data());
                for (std::size_t k = 0; k < angles.size(); ++k)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(batch[k]), std::bit_cast<std::uint32_t>(p.BoatSpeed(angles[k], wind)))
                        << file << " " << angles[k] << " deg " << wind << " kn " << percent << "%";
            }
        }
    }
}

TEST(Polar, HeaderAndRowForms) {
    PolarTable t;
    // A numeric first header cell takes a column; trailing tabs are allowed;
    // a short row repeats its last cell; "," is read as a separator in rows.
    ASSERT_EQ(ParsePolarText("4\t6\t10\t\r\n45\t3,1\t4.8\t\r\n90\t5.9\r\n", t), "");
    ASSERT_EQ(t.polarWindCount(), 3);
    EXPECT_EQ(t.polarWindSpeeds[0], 4);
    ASSERT_EQ(t.polarAngleCount(), 2);
    EXPECT_DOUBLE_EQ(t.polarSpeeds[0][0], 3.1);
    EXPECT_DOUBLE_EQ(t.polarSpeeds[0][1], 4.8);
    EXPECT_DOUBLE_EQ(t.polarSpeeds[1][2], 5.9);
    // A non-numeric header cell is skipped.
    ASSERT_EQ(ParsePolarText("TWA\\TWS\t6\tx\t10\n40\t1\t2\n90\t3\t4\n", t), "");
    EXPECT_EQ(t.polarWindCount(), 2);
}

TEST(Polar, NameFromFile) {
    EXPECT_EQ(NomPolaire("/home/u/Polars/j122.pol"), "J122");
    EXPECT_EQ(NomPolaire("C:\\Polars\\First31_7.pol"), "FIRST31_7");
}

TEST(Polar, BadFilesAreRefusedAndThePreviousTableStays) {
    std::string wide = "TWA";
    for (int i = 1; i <= 42; ++i) wide += "\t" + std::to_string(i);
    wide += "\n40";
    for (int i = 1; i <= 42; ++i) wide += "\t1";
    wide += "\n90\t2\n";
    std::string tall = "TWA\t6\t10\n";
    for (int i = 0; i < 52; ++i) tall += std::to_string(10 + i * 3) + "\t1\t2\n";
    std::string binary("\x7f" "ELF\0\x01\x02\t\x03", 10);
    struct Case {
        std::string text, mentions;
    } cases[] = {
        {"", "vide"},
        {binary, "texte"},
        {wide, "41"},
        {tall, "51"},
        {"TWA\t6\t10\n45\t1\t2\n45\t3\t4\n", "croissants (ligne 3)"},
        {"TWA\t10\t6\n45\t1\t2\n90\t3\t4\n", "croissantes"},
        {"TWA\t6\t10\n45\t1\t2\n", "2 lignes"},
        {"TWA\t6\n45\t1\n90\t2\n", "2 vitesses"},
        {std::string(1 << 16, '\t') + "\n" + std::string(1 << 16, 'a'), "vitesses"},
        // Cells that would sail the boat backwards, or pin it at a pole.
        {"TWA\t6\t10\n45\t1\t-2\n90\t3\t4\n", "-2 nœuds hors de 0 à 100 (ligne 2, colonne 3)"},
        {"TWA\t6\t10\n45\t1\t2\n90\t3e38\t4\n", "3e38 nœuds hors de 0 à 100 (ligne 3, colonne 2)"},
        {"TWA\t6\t1e30\n45\t1\t2\n90\t3\t4\n", "de 0 à 100 nœuds (ligne 1)"},
        {"TWA\t6\t10\n45\t1\t2\n190\t3\t4\n", "de 0 à 180° (ligne 3)"},
    };
    Polar p = examplePolar();
    for (const auto& c : cases) {
        std::string err = p.LoadText(c.text);
        EXPECT_NE(err.find("olaire"), std::string::npos) << err;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        EXPECT_NEAR(p.BoatSpeed(90, 10), 7.0, 1e-6);
    }
    EXPECT_NE(p.LoadFile(kData + "/no-such.pol").find("introuvable"), std::string::npos);
    EXPECT_NEAR(p.BoatSpeed(90, 10), 7.0, 1e-6);
}

TEST(Polar, AngleAboveTheLastRowUsesTheLastRowAndSaysSoOnce) {
    Polar p;
    ASSERT_EQ(p.LoadText("TWA\t6\t10\n40\t4\t5\n120\t6\t7\n"), "");
    std::vector<std::string> messages;
    p.onMessage = [&](const std::string& m) { messages.push_back(m); };
    EXPECT_NEAR(p.BoatSpeed(150, 10), 7, 1e-6);
    EXPECT_NEAR(p.BoatSpeed(170, 10), 7, 1e-6);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Angle avec le vent = 150.0");
}

TEST(Polar, ShippedPolarsAreSound) {
    for (const char* name : {"First31_7.pol", "J122.pol", "Croiseur9m.pol"}) {
        Polar p;
        ASSERT_EQ(p.LoadFile(std::string(VELTRIM_TEST_DATA) + "/../../resources/DefPolars/" + name), "")
            << name;
        const auto& t = p.table();
        EXPECT_LE(t.polarAngles.front(), 35) << name;
        EXPECT_EQ(t.polarAngles.back(), 180) << name;
        EXPECT_LE(t.polarWindSpeeds.front(), 4) << name;
        EXPECT_GE(t.polarWindSpeeds.back(), 30) << name;
        // Plausible: faster on a reach than close-hauled, faster in more wind,
        // and never above 12 knots for boats of this size.
        EXPECT_GT(p.BoatSpeed(100, 12), p.BoatSpeed(40, 12)) << name;
        EXPECT_GT(p.BoatSpeed(90, 16), p.BoatSpeed(90, 6)) << name;
        for (double a = 30; a <= 180; a += 5)
            for (double w = 4; w <= 30; w += 2) EXPECT_LT(p.BoatSpeed(a, w), 12) << name;
    }
    Polar builtIn; // the compiled-in copy is the default polar
    Polar fromFile;
    ASSERT_EQ(fromFile.LoadFile(std::string(VELTRIM_TEST_DATA) + "/../../resources/DefPolars/First31_7.pol"), "");
    EXPECT_EQ(builtIn.MemoPolaire(), fromFile.MemoPolaire());
}

// Old Macintosh line ends (CR alone) read like the others; a word in a speed
// cell is refused with its line and column, not read as 0.
TEST(Polar, CarriageReturnLinesAndTextInACell) {
    const std::string lf = "TWA\t6\t12\n40\t4.1\t5.6\n90\t6.2\t7.4\n150\t5.0\t7.1\n";
    std::string cr = lf;
    for (char& c : cr)
        if (c == '\n') c = '\r';
    Polar a, b;
    ASSERT_EQ(a.LoadText(lf), "");
    ASSERT_EQ(b.LoadText(cr), "");
    EXPECT_EQ(a.table().polarSpeeds, b.table().polarSpeeds);
    EXPECT_EQ(b.table().polarAngles.size(), 3u);
    Polar c;
    EXPECT_EQ(c.LoadText("TWA\t6\t12\n40\t4.1\t5.6\n90\t6.2\tvite\n150\t5.0\t7.1\n"),
              "Polaire refusée : « vite » n'est pas une vitesse (ligne 3, colonne 3).");
    EXPECT_EQ(c.table().polarAngles.size(), Polar().table().polarAngles.size()); // the previous table stays
}
