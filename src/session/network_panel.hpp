// The network ("WIFI") controls under the window's own names: the dialog
// "PARAMETRES WIFI  pour TRANSMISSION NMEA" and the connection status of the
// transmission panel. What the user does becomes a verb of the network link;
// what the link reports becomes the status texts.
#pragma once

#include "config/links_rates.hpp"
#include "session/controls.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace veltrim {

// How the start of a TCP server went.
enum class ServerStart { Listening, PortInUse, Failed };

// The network link as the panel drives it (links/NetworkLink): either a TCP
// server whose clients receive every sentence, or UDP datagrams to one address.
class NetworkControl {
public:
    virtual ~NetworkControl() = default;
    // Listens on every IPv4 address of this machine; sentences go to its
    // clients. A failure is also told to the user.
    virtual ServerStart startTcpServer(std::uint16_t port) = 0;
    // One datagram per sentence to exactly this dotted IPv4 address; the TCP
    // server closes and its clients are let go.
    virtual void startUdp(const std::string& address, std::uint16_t port) = 0;
    // Sentences are for TCP clients from now on: datagrams stop. True when
    // datagrams were being sent.
    virtual bool useTcp() = 0;
    // Sentences are for UDP from now on: the server closes and its clients
    // are let go. True when the server was listening.
    virtual bool useUdp() = 0;
    // Nothing is sent any more: clients let go, server closed, datagrams stopped.
    virtual void stop() = 0;
    virtual int clientCount() const = 0;
    virtual std::string lastClientAddress() const = 0; // of the client that came last
    // Tells the user once for a lasting fault, again after the link worked.
    virtual void reportError(const std::string& text) = 0;
};

// The dotted IPv4 address with its fourth number replaced by 255 (the
// broadcast form of a /24 network). `ok` false, and the text unchanged, when
// it is not four numbers 0..255.
std::string BroadcastForm(const std::string& address, bool* ok = nullptr);

// NMEA 2000 from the window: the gateway lines over TCP and UDP and the
// SocketCAN bus (links/ and app/ do the work), as the dialog's part drives it.
struct Nmea2000Settings {
    bool actisense = false; // else Yacht Devices RAW
    std::string tcpPort, udp, can; // each "" when not used
};
class Nmea2000Control {
public:
    virtual ~Nmea2000Control() = default;
    // Starts what the settings name; "" or the French reason nothing started.
    virtual std::string start(const Nmea2000Settings& settings) = 0;
    virtual void stop() = 0;
    // What runs, in French, for the status line.
    virtual std::string status() const = 0;
};

class Nmea2000Panel {
public:
    explicit Nmea2000Panel(Nmea2000Control& link) : link(link) {}
    Nmea2000Control& link;

    int CBFormat = 0; // 0 ydraw, 1 n2kascii
    TextField EdPort{"2000"}, EdUdp, EdCan;
    Button BtStart{"LANCER NMEA 2000"};
    TextField EdStatus{"NMEA 2000 arrêté"};
    bool running = false;
    // Hears the settings that started, to keep them in the configuration's [N2K].
    std::function<void(const Nmea2000Settings&)> onStarted;

    Nmea2000Settings settings() const;
    // The entries from the configuration's [N2K] (format, TCP port, UDP, CAN), while stopped.
    void load(const Nmea2000Settings& s);
    // "LANCER NMEA 2000" starts, "ARRÊTER NMEA 2000" stops.
    void toggle();
    void showStatus();
};

class NetworkPanel {
public:
    explicit NetworkPanel(NetworkControl& link);
    NetworkControl& link;

    bool RadioButtonTCP = true, RadioButtonUDP = false;
    TextField EdAdIP{kDefaultIpAddressText};
    bool EdAdIPReadOnly = true;
    Button BtModAdIP{"Modifier l'adresse IP"};
    TextField EdPort{kDefaultPortText};
    TextField EdStatus{"-*-*-*-*-*-"};
    TextField EdConnex{"Pas de connexion"}; // shown on the main window
    // The address given for TCP, kept while UDP shows its broadcast form;
    // what the settings store.
    std::string savedIpAddress = kDefaultIpAddressText;
    // Writes the address and port to the settings.
    std::function<void()> saveSettings;
    // The NMEA 2000 part of the dialog, when the program has one.
    Nmea2000Panel* nmea2000 = nullptr;

    bool udpChosen() const { return RadioButtonUDP && !RadioButtonTCP; }

    // The address and port of the settings ("" for the defaults).
    void loadSettings(const std::string& address, const std::string& port);
    void chooseTcp();
    void chooseUdp();
    // "Modifier l'adresse IP" opens the address for typing; pressed again
    // ("Confirmer l'adresse") it closes it, keeps it for TCP and saves it.
    void toggleAddressEditing();
    // The port typed is saved when the entry is left.
    void savePort();
    // "LANCER LE SERVEUR": the TCP server on the port, or datagrams to the
    // broadcast form of the address.
    void startServer();
    // Shows the broadcast form of the address; false when the address is
    // not a dotted IPv4 address. The entry stays as editable as it was.
    bool showBroadcastAddress();
    // The link's clients came or went.
    void showClients();

private:
    std::string lastClient_; // address of the client last shown connected
};

} // namespace veltrim
