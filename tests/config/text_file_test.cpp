// Texts from files as the program shows them and reads them.
#include "config/text_file.hpp"

#include <gtest/gtest.h>

using namespace veltrim;

TEST(TextFile, ControlCharactersAreShownEscaped) {
    const struct {
        std::string in, shown;
    } cases[] = {
        {"VIRE", "VIRE"},
        {"\x1b[2J\x1b]0;pwned\x07", "\\x1B[2J\\x1B]0;pwned\\x07"}, // clear screen, window title
        {std::string("avant\0après", 12), "avant\\x00après"},      // a NUL does not cut the rest
        {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
        {"\x7f", "\\x7F"},
        {"\xC2\x9B" "31m", "\\xC2\\x9B31m"},                       // CSI as UTF-8
        {"Île d'Yeu « € »", "Île d'Yeu « € »"},                    // letters and signs stay
    };
    for (const auto& c : cases) EXPECT_EQ(ShownText(c.in), c.shown) << c.shown;
}

TEST(TextFile, EncodingsAreReadAsTheConfigurationsAre) {
    std::string le = "\xFF\xFE";
    for (char16_t c : std::u16string(u"0 VENT 12 220 # Île\n")) le += char(c & 0xFF), le += char(c >> 8);
    EXPECT_EQ(TextToUtf8(le), "0 VENT 12 220 # Île\n");
    EXPECT_TRUE(LooksLikeText(le));
    EXPECT_EQ(TextToUtf8("\xEF\xBB\xBF" "0 SIMULER\n"), "0 SIMULER\n");
    EXPECT_EQ(TextToUtf8("# caf\xE9\n# café\n"), "# café\n# café\n");
    EXPECT_FALSE(LooksLikeText(std::string("0 SIM\0ULER", 10)));
}
