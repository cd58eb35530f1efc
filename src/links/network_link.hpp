// The network ("WIFI") link: a TCP server whose clients each receive every
// sentence followed by CR LF, or UDP datagrams of one sentence each to the
// broadcast form of the address. Everything runs on the event loop of the
// window's thread: no thread per connection.
#pragma once

#include "config/links_rates.hpp"
#include "session/controls.hpp"
#include "config/user_prompts.hpp"
#include "nmea/emission.hpp"

#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QUdpSocket>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veltrim {

inline const char* const kDefaultIpAddress = kDefaultIpAddressText;
inline const char* const kDefaultPort = kDefaultPortText;

class NetworkLink : public QObject, public NetworkSink {
    Q_OBJECT
public:
    NetworkLink(UserPrompts& prompts, QObject* parent = nullptr);
    ~NetworkLink() override;

    // Dialog "PARAMETRES WIFI  pour TRANSMISSION NMEA".
    int protocolMode = 0; // 0 TCP, 1 UDP
    bool networkActiveFlag = false;
    bool clientConnected = false;
    std::string savedIpAddress;
    bool RadioButtonTCP = true, RadioButtonUDP = false;
    TextField EdAdIP{kDefaultIpAddress};
    bool EdAdIPReadOnly = true;
    Button BtModAdIP{"Modifier l'adresse IP"};
    TextField EdPort{kDefaultPort};
    TextField EdStatus{"-*-*-*-*-*-"};
    TextField EdConnex{"Pas de connexion"}; // main window status
    bool visible = false;

    void create(const std::string& cfgIpAddress, const std::string& cfgPort);
    int Protocole();
    // Fourth number of the dotted address replaced by 255; false when the
    // text is not a dotted IPv4 address.
    bool FormatAdIPUDPBroadcast();
    static std::string BroadcastForm(const std::string& address, bool* ok = nullptr);
    void RadioButtonTCPChange();
    void RadioButtonUDPChange();
    void BtModAdIPClick();
    void EdPortExit();
    void BtLanceServeurClick();
    void ParamWIFIOkClick() { visible = false; }
    // Datagrams to this exact address (no broadcast form): the headless runner.
    void StartUdpTo(const std::string& host, quint16 port);
    std::function<void()> SaveDataWifi; // writes address and port to the settings

    bool networkActive() const override { return networkActiveFlag; }
    void TransmitSentence(const std::string& sentence) override;

    // A client whose unsent output passes this is dropped. A client that has
    // closed its connection is known at the next sentence sent to it.
    static constexpr qint64 kMaxClientBacklog = 64 * 1024;
    // At most this many clients at once.
    static constexpr std::size_t kMaxClients = 32;
    int clientCount() const { return int(clients_.size()); }
    bool listening() const { return server_.isListening(); }
    quint16 serverPort() const { return server_.serverPort(); }

    // What clients send, as it comes, with a number for each client (1, 2 …,
    // never reused); `onClientGone` when that client is gone. A client that
    // sends without end is read a chunk at a time and never buffered here.
    std::function<void(int client, std::string_view bytes)> onReceived;
    std::function<void(int client)> onClientGone;
    // A client let go by the server (it stopped reading, its connection
    // broke, it made room for a newcomer), in a French sentence.
    std::function<void(const std::string& notice)> onClientDropped;

    // Tells the user once for a lasting fault, again after the link worked.
    void reportError(const std::string& text);

private:
    // One TCP client on its own descriptor: Qt's sockets close when the
    // client shuts its sending side, but a client that only sends nothing
    // more (`nc -N`, shutdown(SHUT_WR)) still reads what we send.
    struct Client {
        int fd = -1;
        int id = 0;
        std::string peer;
        std::string pending; // what the kernel did not take yet
        bool readClosed = false;
        std::unique_ptr<QSocketNotifier> readable, writable;
        ~Client();
    };
    class Server : public QTcpServer {
    public:
        std::function<void(qintptr)> onIncoming;

    protected:
        void incomingConnection(qintptr fd) override { onIncoming(fd); }
    };
    void accept(qintptr fd);
    void readFrom(Client* c);
    // Sends what is pending; false when the client is gone.
    bool flush(Client* c);
    void dropClient(Client* c, bool announce, const char* why = nullptr);
    // Datagrams leave from a socket of the destination's family: an IPv4
    // address (0.0.0.0 and broadcasts included) is never sent as IPv6.
    void bindUdpFor(const QHostAddress& host);
    void showClients();
    void IdTCPServerNMEADisConnect();
    Server server_;
    QUdpSocket udp_;
    bool udpReady_ = false;
    QHostAddress udpHost_;
    quint16 udpPort_ = 0;
    std::vector<std::unique_ptr<Client>> clients_, dropped_;
    UserPrompts& prompts_;
    bool errorShown_ = false;
    int nextClientId_ = 1;
};

} // namespace veltrim
