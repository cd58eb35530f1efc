/*
 * Checks number formatting and reading: fixed output rounded to significant digits, shortest
 * general output with an uppercase E, independence from a comma locale, and float reading with
 * either separator and a validity flag.
 */
#include "engine/number_format.hpp"
#include "engine/number_reader.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace veltrim;

// FormatFixed rounds to p significant digits, then prints d decimals: 1234.567 at 5 digits is
// 1234.6, shown as 1234.60; 245.34 at 3 digits gives 245.0; 12345 needs more than 3 digits and
// becomes 1.23E4; -0.001 loses its minus sign.
TEST(FormatFixed, SignificantDigitsThenDecimals) {
    struct Case {
        double v;
        int p, d;
        const char* want;
    } cases[] = {
        {123.456, 5, 2, "123.46"},  {1234.567, 5, 2, "1234.60"}, {12.5, 10, 6, "12.500000"},
        {0, 4, 2, "0.00"},          {-2, 2, 0, "-2"},            {359.999, 5, 2, "360.00"},
        {6.78, 4, 2, "6.78"},       {245.34, 3, 1, "245.0"},     {-0.001, 4, 2, "0.00"},
        {51.0414 * 100, 10, 5, "5104.14000"},                    {4.14, 7, 4, "4.1400"},
        {318, 4, 1, "318.0"},       {12345, 3, 1, "1.23E4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.v, c.p, c.d), c.want) << c.v << " " << c.p << "/" << c.d;
}

TEST(FormatFixed, NonFiniteIsEmpty) {
    EXPECT_EQ(FormatFixed(NAN, 4, 2), "");
    EXPECT_EQ(FormatFixed(INFINITY, 4, 2), "");
}

TEST(FormatGeneral, ShortestForm) {
    EXPECT_EQ(FormatGeneral(1.5), "1.5");
    // A widened float shows its binary error, to 15 significant digits.
    EXPECT_EQ(FormatGeneral(double(2.3f)), "2.29999995231628");
    EXPECT_EQ(FormatGeneral(10), "10");
    EXPECT_EQ(FormatGeneral(0), "0");
    EXPECT_EQ(FormatGeneral(-51), "-51");
    EXPECT_EQ(FormatGeneral(1e20), "1E20");
    EXPECT_EQ(FormatGeneral(0.00001), "1E-5");
}

TEST(FormatFixed, IgnoresCommaLocale) {
    // A GUI toolkit may switch LC_NUMERIC to the user's locale.
    const char* set = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    // If neither locale is installed the checks run under the current one; LC_NUMERIC is reset to
    // C afterwards.
    if (!set) set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(FormatFixed(12.34, 4, 2), "12.34");
    EXPECT_EQ(FormatGeneral(1.5), "1.5");
    EXPECT_DOUBLE_EQ(ReadValidFloat("4.14"), 4.14);
    std::setlocale(LC_NUMERIC, "C");
}

// Empty text reads as 0 and valid; 1e39 is refused as beyond a float while 1e-400 reads as 0.
TEST(ReadValidFloat, EitherSeparator) {
    struct Case {
        const char* text;
        double want;
        bool valid;
    } cases[] = {
        {"", 0, true},           {"6,18", 6.18, true},   {"6.18", 6.18, true},
        {"075", 75, true},       {"4,14", 4.14, true},   {" 12 ", 12, true},
        {"-1.5", -1.5, true},    {"+3", 3, true},        {"1e3", 1000, true},
        {".5", 0.5, true},       {"abc", 0, false},      {"1.2.3", 0, false},
        {"1,2,3", 0, false},     {"nan", 0, false},      {"inf", 0, false},
        {"-inf", 0, false},      {"1e400", 0, false},    {"1e39", 0, false},
        {"1e-400", 0, true},     {"12abc", 0, false},    {"1 000", 0, false},
        {"0x10", 0, false},      {"-", 0, false},        {"1e", 0, false},
    };
    for (const auto& c : cases) {
        // Starting the flag opposite to the expected value proves ReadValidFloat writes it each
        // time.
        bool valid = !c.valid;
        EXPECT_DOUBLE_EQ(ReadValidFloat(c.text, &valid), c.want) << c.text;
        EXPECT_EQ(valid, c.valid) << c.text;
    }
}

TEST(ReadValidFloat, CutsAt255Characters) {
    std::string longDigits = "1" + std::string(300, '0');
    // 255 digits overflow a float: not a number we can hold.
    EXPECT_EQ(ReadValidFloat(longDigits), 0);
    // Only 255 characters are read: the 7 and 254 spaces fill them, so the junk is cut off and 7
    // comes back.
    std::string padded = "7" + std::string(254, ' ') + "junk";
    EXPECT_EQ(ReadValidFloat(padded), 7);
}
