// The NMEA 2000 bus through SocketCAN. A missing interface is said in French,
// once, and nothing is sent; on a virtual bus (vcan0, which needs root and
// the vcan module: skipped with the reason where the machine cannot make it)
// the program run without a window claims its address first, and a second
// device on the bus asks for its product information and for a PGN it does
// not answer.
#include "links/can_link.hpp"
#include "n2k/gateway_input.hpp"
#include "n2k/pgn_table.hpp"
#include "qt_test_support.hpp"

#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace veltrim;

namespace {

TEST(CanLink, MissingInterfaceSaidOnceInFrench) {
    CanLink link;
    std::vector<std::string> told;
    link.onProblem = [&](const std::string& t) { told.push_back(t); };
    EXPECT_FALSE(link.open("vltnone0"));
    EXPECT_FALSE(link.isOpen());
    n2k::CanFrame f;
    f.id = 0x09F80123;
    f.length = 8;
    for (int i = 0; i < 3; ++i) link.send(f);
    EXPECT_EQ(link.framesLost(), 3u) << "every frame that could not go is counted";
    EXPECT_EQ(link.framesSent(), 0u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("bus CAN vltnone0"), std::string::npos) << told[0];
}

// The run stops before sailing, its reason on standard error.
TEST(CanLink, HeadlessRunRefusesAMissingInterface) {
    QProcess p;
    p.start(VELTRIM_BINARY, {"--headless", "--can", "vltnone0", "--duration", "5", "--speed", "max"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_NE(err.find("NMEA 2000 : bus CAN vltnone0"), std::string::npos) << err;
}

// vcan0 up, or why it cannot be.
std::string virtualBus() {
    if (std::filesystem::exists("/sys/class/net/vcan0")) {
        if (std::system("ip link set up vcan0 2>/dev/null") == 0) return {};
        return "vcan0 existe mais ne peut pas être activé (il faut root)";
    }
    if (std::system("ip link add vcan0 type vcan 2>/dev/null && ip link set up vcan0 2>/dev/null") == 0) return {};
    return "pas de bus virtuel vcan0 (il faut root et le module vcan du noyau) : les trames restent vérifiées par "
           "les lignes de passerelle";
}

TEST(CanLink, ClaimsAndAnswersOnAVirtualBus) {
    if (const std::string why = virtualBus(); !why.empty()) GTEST_SKIP() << why;
    CanLink other; // another device on the bus, address 0x42
    std::vector<std::string> told;
    other.onProblem = [&](const std::string& t) { told.push_back(t); };
    std::vector<n2k::Message> heard;
    other.onFrame = [&](const n2k::CanFrame& f) {
        if ((f.id & 0xFF) == n2k::kSourceAddress) heard.push_back(n2k::MessageOfFrame(f));
    };
    ASSERT_TRUE(other.open("vcan0")) << (told.empty() ? "" : told[0]);
    QProcess p;
    p.start(VELTRIM_BINARY, {"--headless", "--can", "vcan0", "--variations", "none"});
    ASSERT_TRUE(p.waitForStarted());
    // The claim, then the product information of the start; the next comes a minute later.
    auto firstFrameOf = [&](std::uint32_t pgn, std::size_t from) {
        for (std::size_t i = from; i < heard.size(); ++i)
            if (heard[i].pgn == pgn && (heard[i].data[0] & 0x1F) == 0) return true;
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return firstFrameOf(126996, 0); }, 20000)) << p.readAllStandardError().toStdString();
    EXPECT_EQ(heard[0].pgn, 60928u) << "the address claim comes first";
    EXPECT_EQ(heard[0].destination, n2k::kBroadcast);
    // Our requests: product information (126996) and position (129025), to 35 from 0x42.
    auto ask = [&](std::uint32_t pgn) {
        n2k::CanFrame f;
        f.id = 0x18EA0000u | std::uint32_t(n2k::kSourceAddress) << 8 | 0x42;
        f.length = 3;
        f.data = {std::uint8_t(pgn), std::uint8_t(pgn >> 8), std::uint8_t(pgn >> 16)};
        other.send(f);
    };
    const std::size_t before = heard.size();
    ask(126996);
    ask(129025);
    bool product = false, nak = false;
    EXPECT_TRUE(waitFor([&] {
        for (std::size_t i = before; i < heard.size(); ++i) {
            const n2k::Message& m = heard[i];
            // The first frame of a fast packet: counter 0, 134 bytes to come.
            product = product || (m.pgn == 126996 && (m.data[0] & 0x1F) == 0 && m.data[1] == 134);
            nak = nak || (m.pgn == 59392 && m.destination == 0x42 && m.data[0] == 1 && m.data[5] == 0x01 &&
                          m.data[6] == 0xF8 && m.data[7] == 0x01);
        }
        return product && nak;
    }, 20000)) << "product information " << product << ", NAK " << nak;
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(10000));
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_NE(err.find("bilan du bus CAN"), std::string::npos) << err;
    EXPECT_NE(err.find(" 0 perdue(s)"), std::string::npos) << err;
    EXPECT_EQ(other.framesLost(), 0u);
}

} // namespace
