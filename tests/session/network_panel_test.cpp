// The WIFI dialog's panel over a link that records the verbs it is given.
#include "session/network_panel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace veltrim;

namespace {

// A NetworkControl that records each verb as a string in `calls`, in the order the panel gives
// them, so tests can compare the whole sequence with one vector. The answers it gives back come
// from the public fields below, so each case sets what the panel will see.
struct RecordingNetwork : NetworkControl {
    std::vector<std::string> calls;
    // Listening by default, so only the cases that set another answer see a refused or failed
    // start.
    ServerStart tcpAnswer = ServerStart::Listening;
    // useTcp answers with wasSendingUdp and useUdp answers with wasListening. SwitchingProtocol
    // shows the panel clears its status only when that answer is true.
    bool wasSendingUdp = false, wasListening = false;
    // clients and lastClient are what showClients reads back to build the connection text.
    int clients = 0;
    std::string lastClient;
    // Every reportError text is kept. StartingTheServer expects exactly one entry, and only for a
    // rejected port.
    std::vector<std::string> errors;

    ServerStart startTcpServer(std::uint16_t port) override {
        // Recorded as "tcp <port>", e.g. "tcp 2000", the form the case table lists.
        calls.push_back("tcp " + std::to_string(port));
        return tcpAnswer;
    }
    void startUdp(const std::string& address, std::uint16_t port) override {
        // Recorded as "udp <address>:<port>". The address is whatever the panel passes, which the
        // udp case shows to be the broadcast form.
        calls.push_back("udp " + address + ":" + std::to_string(port));
    }
    bool useTcp() override {
        calls.push_back("useTcp");
        return wasSendingUdp;
    }
    bool useUdp() override {
        calls.push_back("useUdp");
        return wasListening;
    }
    void stop() override { calls.push_back("stop"); }
    int clientCount() const override { return clients; }
    std::string lastClientAddress() const override { return lastClient; }
    void reportError(const std::string& text) override { errors.push_back(text); }
};

// link is declared before panel, so it is constructed first and already exists when panel is built
// over it.
struct NetworkPanel_ : ::testing::Test {
    RecordingNetwork link;
    NetworkPanel panel{link};
};

} // namespace

TEST(NetworkAddress, BroadcastForm) {
    struct Case {
        const char* in;
        const char* out;
        bool ok;
    } cases[] = {{"192.168.137.1", "192.168.137.255", true}, {"10.0.0.7", "10.0.0.255", true}, // broadcast form only
                 {"127.0.0.1", "127.0.0.255", true},         {"1.2.3", "1.2.3", false},
                 {"1.2.3.4.5", "1.2.3.4.5", false},           {"300.1.1.1", "300.1.1.1", false},
                 {"", "", false}};
    for (const auto& c : cases) {
        // ok starts as the opposite of the expected flag, so the check proves BroadcastForm wrote
        // it rather than left it alone.
        bool ok = !c.ok;
        EXPECT_EQ(BroadcastForm(c.in, &ok), c.out) << c.in;
        EXPECT_EQ(ok, c.ok) << c.in;
    }
}

TEST_F(NetworkPanel_, ModifyingTheAddress) {
    int saved = 0;
    // Counts each call of the panel's saveSettings hook, to show which actions persist the
    // settings.
    panel.saveSettings = [&] { ++saved; };
    // The first toggle makes the entry editable and turns the button into the confirmation.
    panel.toggleAddressEditing();
    EXPECT_FALSE(panel.EdAdIPReadOnly);
    EXPECT_EQ(panel.BtModAdIP.caption, "Confirmer l'adresse");
    panel.EdAdIP.setText("192.168.1.20");
    // The second toggle confirms: the entry is read-only again, the typed text becomes
    // savedIpAddress, and settings are saved once.
    panel.toggleAddressEditing();
    EXPECT_TRUE(panel.EdAdIPReadOnly);
    EXPECT_EQ(panel.BtModAdIP.caption, "Modifier l'adresse");
    EXPECT_EQ(panel.savedIpAddress, "192.168.1.20");
    EXPECT_EQ(saved, 1);
    // Saving the port goes through the same saveSettings hook.
    panel.savePort();
    EXPECT_EQ(saved, 2);
    // In UDP mode the address is typed the same way: the broadcast form
    // leaves the entry as editable as it was, and comes with the confirmation.
    panel.chooseUdp();
    EXPECT_EQ(panel.EdAdIP.text, "192.168.1.255");
    panel.toggleAddressEditing();
    panel.EdAdIP.setText("10.0.0.7");
    // Called while the entry is being edited, showBroadcastAddress leaves it editable.
    panel.showBroadcastAddress();
    EXPECT_FALSE(panel.EdAdIPReadOnly);
    panel.toggleAddressEditing();
    EXPECT_TRUE(panel.EdAdIPReadOnly);
    panel.showBroadcastAddress();
    EXPECT_EQ(panel.EdAdIP.text, "10.0.0.255");
    // The address confirmed under UDP is not the one TCP gets back.
    EXPECT_EQ(panel.savedIpAddress, "192.168.1.20");
    // Back in TCP the entry shows savedIpAddress again. Only one save is counted after savePort,
    // across the UDP confirmation and the return to TCP.
    panel.chooseTcp();
    EXPECT_EQ(panel.EdAdIP.text, "192.168.1.20");
    EXPECT_EQ(saved, 3);
}

// "LANCER LE SERVEUR": which verb the link is given, and the status shown.
TEST_F(NetworkPanel_, StartingTheServer) {
    // Each row gives the protocol, port text, address, TCP answer, expected verbs, status,
    // connection text, and whether an error is reported. Ports outside 1 to 65535, decimal ports
    // and empty ports give no verb at all. An address with no broadcast form gives only "stop".
    struct Case {
        const char* name;
        bool udp;
        const char* port;
        const char* address;
        ServerStart answer;
        // Only the verbs after the protocol choice are compared, because `calls` is cleared once
        // chooseUdp has run.
        std::vector<std::string> calls; // after the choice of protocol
        const char* status;
        const char* connection;
        bool error;
    } cases[] = {
        {"tcp", false, "2000", "", ServerStart::Listening, {"tcp 2000"}, "SERVEUR TCP lancé", "Pas de connexion", false},
        {"tcp_in_use", false, "2000", "", ServerStart::PortInUse, {"tcp 2000"}, "Port occupé", "Pas de connexion", false},
        {"tcp_failed", false, "80", "", ServerStart::Failed, {"tcp 80"}, "Serveur non lancé", "Pas de connexion", false},
        {"port_zero", false, "0", "", ServerStart::Listening, {}, "Port invalide", "Pas de connexion", true},
        {"port_too_big", false, "65536", "", ServerStart::Listening, {}, "Port invalide", "Pas de connexion", true},
        {"port_decimal", true, "10110.5", "127.0.0.1", ServerStart::Listening, {}, "Port invalide", "Pas de connexion",
         true},
        {"port_empty", true, "", "127.0.0.1", ServerStart::Listening, {}, "Port invalide", "Pas de connexion", true},
        {"udp", true, "10110", "192.168.4.7", ServerStart::Listening, {"udp 192.168.4.255:10110"},
         "SERVEUR UDP initialisé", "Diffusion UDP", false},
        {"udp_bad_address", true, "10110", "bateau.local", ServerStart::Listening, {"stop"}, "Adresse IP invalide",
         "Pas de diffusion", false},
    };
    // Each case builds its own link and panel, shadowing the fixture's pair, so nothing recorded
    // or shown in one case carries into the next.
    for (const Case& c : cases) {
        RecordingNetwork link;
        NetworkPanel panel{link};
        link.tcpAnswer = c.answer;
        if (c.udp) {
            panel.chooseUdp();
            panel.EdAdIP.setText(c.address);
        }
        // Clearing here drops the useUdp that chooseUdp recorded.
        link.calls.clear();
        panel.EdPort.setText(c.port);
        panel.startServer();
        EXPECT_EQ(link.calls, c.calls) << c.name;
        EXPECT_EQ(panel.EdStatus.text, c.status) << c.name;
        EXPECT_EQ(panel.EdConnex.text, c.connection) << c.name;
        // ASSERT ends the case before errors[0] is read when the count is wrong.
        ASSERT_EQ(link.errors.size(), c.error ? 1u : 0u) << c.name;
        if (c.error) {
            // The message quotes the port text exactly as typed, e.g. "10110.5" or an empty
            // string.
            EXPECT_EQ(link.errors[0], "Le port \"" + std::string(c.port) +
                                          "\" n'est pas un numéro de port valide (1 à 65535).")
                << c.name;
        }
    }
}

// Switching protocol says "nothing runs" only when something was running.
TEST_F(NetworkPanel_, SwitchingProtocol) {
    // The texts are preset so the test can see whether the switch overwrites them.
    panel.EdStatus.setText("SERVEUR TCP lancé");
    panel.EdConnex.setText("Client connecté : 127.0.0.1");
    // With useUdp answering false, nothing was listening, so the TCP status stays as it was.
    link.wasListening = false;
    panel.chooseUdp();
    EXPECT_EQ(panel.EdStatus.text, "SERVEUR TCP lancé");
    // With true, the status is reset to the dashes and the connection text reads "Pas de
    // diffusion".
    link.wasListening = true;
    panel.chooseUdp();
    EXPECT_EQ(panel.EdStatus.text, "-*-*-*-*-*-");
    EXPECT_EQ(panel.EdConnex.text, "Pas de diffusion");
    EXPECT_TRUE(panel.udpChosen());
    EXPECT_TRUE(panel.RadioButtonUDP);
    EXPECT_FALSE(panel.RadioButtonTCP);

    panel.EdStatus.setText("SERVEUR UDP initialisé");
    link.wasSendingUdp = false;
    panel.chooseTcp();
    EXPECT_EQ(panel.EdStatus.text, "SERVEUR UDP initialisé");
    link.wasSendingUdp = true;
    panel.chooseTcp();
    EXPECT_EQ(panel.EdStatus.text, "-*-*-*-*-*-");
    EXPECT_EQ(panel.EdConnex.text, "Pas de connexion");
    EXPECT_FALSE(panel.udpChosen());
    // Each choice calls its verb once whether or not anything was running, which gives four calls
    // in all.
    EXPECT_EQ(link.calls, (std::vector<std::string>{"useUdp", "useUdp", "useTcp", "useTcp"}));
}

TEST_F(NetworkPanel_, ClientsShownOnTheMainWindow) {
    struct Case {
        int clients;
        const char* last;
        const char* shown;
    } cases[] = {{0, "", "Pas de connexion"}, // none came yet: no client to name
                 {1, "192.168.4.20", "Client connecté : 192.168.4.20"},
                 {3, "10.0.0.2", "Client connecté : 10.0.0.2 (3 clients)"},
                 {0, "", "Client déconnecté : 10.0.0.2"}}; // the one last shown is named
    for (const Case& c : cases) {
        link.clients = c.clients;
        link.lastClient = c.last;
        panel.showClients();
        EXPECT_EQ(panel.EdConnex.text, c.shown) << c.clients;
    }
}

TEST_F(NetworkPanel_, SettingsOrTheDefaults) {
    // Loaded settings fill both entries and become savedIpAddress.
    panel.loadSettings("10.1.1.4", "2947");
    EXPECT_EQ(panel.EdAdIP.text, "10.1.1.4");
    EXPECT_EQ(panel.EdPort.text, "2947");
    EXPECT_EQ(panel.savedIpAddress, "10.1.1.4");
    panel.loadSettings("", "");
    EXPECT_EQ(panel.EdAdIP.text, "192.168.137.1");
    EXPECT_EQ(panel.EdPort.text, "10110");
    EXPECT_EQ(panel.savedIpAddress, "192.168.137.1");
}
