// What a configuration holds that the program does not read is said once,
// with its line, and kept; what the program writes itself is never said.
#include "config/configuration_keys.hpp"
#include "config/route_section.hpp"
#include "config/setup_file.hpp"
#include "config/traffic_section.hpp"

#include <gtest/gtest.h>

using namespace veltrim;

TEST(ConfigurationKeys, UnknownAndDuplicateKeysAreNamedOnceWithTheirLineAndKept) {
    const std::string text = "[Parametres]\n"       // 1
                             "iCateg=CC\n"           // 2
                             "iCatge=RG\n"           // 3: a typing slip
                             "[NavDATA]\n"           // 4
                             "iTWS=12\n"             // 5
                             "itws=14\n"             // 6: the same key, other case
                             "; iFoo=comment\n"      // 7: a comment is no key
                             "[Notes]\n"             // 8: a section of another program
                             "a=1\n"                 // 9
                             "b=2\n"                 // 10
                             "[navdata]\n"           // 11: the section again
                             "iTWD=90\n"             // 12
                             "[ROUTE]\n"             // 13
                             "Arrivee=0.2\n"         // 14
                             "WP1=Nord|49.5|-1.8\n"  // 15
                             "WP3=Loin|49.6|-1.8\n"; // 16: after a gap, not part of the route
    const IniDocument ini = IniDocument::Parse(text);
    const std::vector<std::string> said = UnreadConfigurationKeys(ini);
    const std::vector<std::string> expected = {
        "ligne 3 : clé iCatge inconnue dans [Parametres], ignorée",
        "ligne 6 : clé itws en double dans [NavDATA], ignorée (celle de la ligne 5 compte)",
        "ligne 8 : section [Notes] inconnue, ignorée",
        "ligne 11 : section [navdata] en double, ignorée (celle de la ligne 4 compte)",
        "ligne 16 : clé WP3 inconnue dans [ROUTE], ignorée",
    };
    EXPECT_EQ(said, expected);
    EXPECT_EQ(UnreadConfigurationKeys(ini), expected); // asked again: the same, not twice
    EXPECT_EQ(ini.get("NavDATA", "iTWS"), "12");       // the first one counts
    EXPECT_EQ(ini.text(), text);                       // nothing taken out

    // A flood of unknown keys is told in a few lines and a count.
    std::string many = "[Parametres]\niCateg=CC\n";
    for (int i = 0; i < 5000; ++i) many += "k" + std::to_string(i) + "=\x1b[31m\n";
    const std::vector<std::string> flood = UnreadConfigurationKeys(IniDocument::Parse(many), 20);
    ASSERT_EQ(flood.size(), 21u);
    EXPECT_EQ(flood.back(), "… et 4980 autre(s)");
}

// Every key that the program writes is one it reads: a saved file opens
// without a word.
TEST(ConfigurationKeys, WhatTheProgramWritesIsNeverUnknown) {
    SetupFile f;
    f.polarFolder = "/home/marin/polaires/";
    f.polarFile = "First31_7.pol";
    f.category = "CC";
    f.parameters = SetupFile::Parameters{1.6, 0.3, 85, false};
    SetupFile::Navigation n;
    n.waypointName = "Att Dover";
    n.utcOffsetPacked = -2.3;
    f.navigation = n;
    f.serialRate = "38400";
    f.comDevices[3] = "/dev/ttyUSB0";
    f.ipAddress = "127.0.0.1";
    f.port = "10110";
    f.positionTalker = "EC";
    f.depthTalker = "SD";
    f.speedTalker = "II";
    f.weatherTalker = "WI";
    IniDocument ini;
    WriteSetupFile(f, ini);
    const IniDocument routeText = IniDocument::Parse("[ROUTE]\nNom=Tour\nArrivee=0.2\nWP1=Nord|49.675|-1.8333\n"
                                                     "WP2=Goury|49.68|-1.8233\n");
    WriteRouteSection(*ReadRouteSection(routeText, nullptr), ini);
    const IniDocument trafficText = IniDocument::Parse(
        "[TRAFIC]\niAIVDO=1\niCible1=227006760\niNom1=CARGO\niIndicatif1=FQ1\niDestination1=LE HAVRE\n"
        "iClasse1=A\niType1=70\niStatut1=0\niLat1=4706.5\niLong1=-206.6\niRoute1=45\niVitesse1=12\n"
        "iGiration1=2\niTirant1=8\niDimensions1=80 20 8 7\niPassages1=4710 -210 4715 -212\n");
    WriteTrafficSection(*ReadTrafficSection(trafficText), ini);
    const IniDocument saved = IniDocument::Parse(ini.text());
    for (const std::string& s : UnreadConfigurationKeys(saved)) ADD_FAILURE() << s;
    EXPECT_TRUE(UnreadConfigurationKeys(trafficText).empty());
}

TEST(ConfigurationKeys, TrafficIsBoundedAndSaidOnce) {
    std::string text = "[TRAFIC]\n";
    const std::size_t total = kMaxTrafficTargets + 3;
    for (std::size_t k = 1; k <= total; ++k)
        text += "iCible" + std::to_string(k) + "=" + std::to_string(227000000 + k) + "\niNom" + std::to_string(k) +
                "=N" + std::to_string(k) + "\n";
    const IniDocument ini = IniDocument::Parse(text);
    std::vector<std::string> problems;
    const std::optional<TrafficSetup> setup = ReadTrafficSection(ini, &problems);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->targets.size(), kMaxTrafficTargets);
    ASSERT_EQ(problems.size(), 1u);
    const std::size_t line = 2 * kMaxTrafficTargets + 2;
    EXPECT_EQ(problems[0], "ligne " + std::to_string(line) + " : iCible1001=227001001 au-delà de 1000 cibles : 3 "
                           "cible(s) ignorée(s) à partir d'ici");
    EXPECT_TRUE(UnreadConfigurationKeys(ini).empty()); // too many, not unknown
}

// Decimal commas in [ROUTE] are read as the window reads its entries.
TEST(ConfigurationKeys, RouteNumbersTakeADecimalComma) {
    std::vector<std::string> problems;
    const auto r = ReadRouteSection(IniDocument::Parse("[ROUTE]\nArrivee=1,5\nCouloir=0,25\nWP1=Nord|49,675|-1,8333\n"), &problems);
    ASSERT_TRUE(r);
    EXPECT_TRUE(problems.empty()) << problems[0];
    EXPECT_DOUBLE_EQ(r->arrivalRadius, 1.5);
    EXPECT_DOUBLE_EQ(r->corridor, 0.25);
    ASSERT_EQ(r->route.points.size(), 1u);
    EXPECT_DOUBLE_EQ(r->route.points[0].lat, 49.675);
    for (const char* bad : {"Arrivee=1,5,0", "Arrivee=1.5e", "Arrivee=11", "Arrivee=0"}) {
        problems.clear();
        const auto b = ReadRouteSection(IniDocument::Parse(std::string("[ROUTE]\n") + bad + "\n"), &problems);
        EXPECT_DOUBLE_EQ(b->arrivalRadius, 0.1) << bad;
        EXPECT_EQ(problems.size(), 1u) << bad;
    }
    for (const char* bad : {"Couloir=0,01", "Couloir=12", "Couloir=large"}) {
        problems.clear();
        const auto b = ReadRouteSection(IniDocument::Parse(std::string("[ROUTE]\n") + bad + "\n"), &problems);
        EXPECT_DOUBLE_EQ(b->corridor, 0.5) << bad;
        EXPECT_EQ(problems.size(), 1u) << bad;
    }
}
