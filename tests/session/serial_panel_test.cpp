// The wired line of the transmission panel over a serial link that records
// what it is asked and answers as told.
#include "session/serial_panel.hpp"
#include "bare_session.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace veltrim;

namespace {

// Each open and reset call is logged as a string so a test can compare the exact call sequence;
// `opens` decides whether open succeeds, and `openNow` is what isOpen reports, so a test can clear
// it to mimic a device that vanished.
struct RecordingSerial : SerialControl {
    std::vector<std::string> calls;
    bool opens = true;
    bool openNow = false;
    bool open(int comNumber, int baudRate) override {
        calls.push_back("open COM" + std::to_string(comNumber) + " " + std::to_string(baudRate));
        openNow = opens;
        return opens;
    }
    bool isOpen() const override { return openNow; }
    // The failure text is returned only when opening fails; after a successful open it is empty.
    std::string lastOpenFailure() const override { return opens ? "" : "/dev/ttyUSB3 : périphérique introuvable"; }
    void reset() override {
        calls.push_back("reset");
        openNow = false;
    }
    std::string comLabel(int comNumber) const override { return "COM" + std::to_string(comNumber); }
    void refreshDevices() override {}
};

struct SerialPanelFixture : ::testing::Test {
    RecordingSerial link;
    TextField edMouch;
    QuietPrompts prompts;
    // Declared last because members are built in declaration order, so link, edMouch and prompts
    // exist before the panel is constructed with them.
    SerialPanel panel{link, edMouch, prompts};
};

} // namespace

TEST_F(SerialPanelFixture, ChoosingAComOpensItAtTheRateShown) {
    EXPECT_FALSE(panel.SwActivNMEA_com.enabled);
    EXPECT_EQ(panel.SwActivNMEA_com.hint, "Sélectionner un COM au préalable");
    // CBbauds is an index into the panel's rate list: as the expected calls show, index 8 opens at
    // 38400 and index 5 at 4800.
    panel.CBbauds = 8; // 38400
    // The list index is zero-based, while the port number is one higher: index 2 opens COM3.
    panel.selectCom(2);
    EXPECT_EQ(link.calls, std::vector<std::string>{"open COM3 38400"});
    EXPECT_EQ(panel.CBCom, 2);
    EXPECT_EQ(edMouch.text, "COM3 ouvert à 38400 bds"); // on screen beside the list
    EXPECT_TRUE(panel.SwActivNMEA_com.enabled);
    EXPECT_TRUE(prompts.messages.empty());
    // No item chosen: nothing is opened.
    link.calls.clear();
    // An index of -1 means no item is chosen, so the link sees no call.
    panel.selectCom(-1);
    EXPECT_TRUE(link.calls.empty());
    EXPECT_EQ(panel.CBCom, -1);
}

TEST_F(SerialPanelFixture, AComThatDoesNotOpenIsSaidInFrench) {
    // Makes the next open fail, so the panel must report the link's failure text.
    link.opens = false;
    panel.CBbauds = 5;
    panel.selectCom(0);
    EXPECT_EQ(link.calls, std::vector<std::string>{"open COM1 4800"});
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0], "Ce COM n'est pas disponible : /dev/ttyUSB3 : périphérique introuvable.");
    EXPECT_FALSE(panel.SwActivNMEA_com.enabled);
    // The status beside the list says it too.
    EXPECT_EQ(edMouch.text, "Erreur : /dev/ttyUSB3 : périphérique introuvable");
}

TEST_F(SerialPanelFixture, ResetClosesClearsAndUnchooses) {
    int cleared = 0;
    panel.clearMonitor = [&] { ++cleared; };
    panel.selectCom(0);
    // The switch is enabled only after a successful open, hence selectCom first.
    panel.setSwitch(true);
    ASSERT_TRUE(panel.SwActivNMEA_comOn);
    panel.reset();
    EXPECT_EQ(link.calls.back(), "reset");
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(panel.SwActivNMEA_comOn);
    EXPECT_EQ(panel.CBCom, -1);
    EXPECT_FALSE(panel.SwActivNMEA_com.enabled);
    EXPECT_TRUE(panel.CBbaudsEnabled);
    EXPECT_EQ(edMouch.text, "Port série fermé");
}

TEST_F(SerialPanelFixture, ALostPortIsShownAndTheSwitchLocked) {
    panel.selectCom(0);
    ASSERT_TRUE(panel.SwActivNMEA_com.enabled);
    // Only the port state is cleared, so the log gains no "reset" entry.
    link.openNow = false; // as the link leaves it when the device vanished
    panel.portLost();
    EXPECT_EQ(edMouch.text, "COM perdu : phrases non envoyées, sélectionner à nouveau un COM");
    EXPECT_FALSE(panel.SwActivNMEA_com.enabled);
}
