// The network ("WIFI") link: a TCP server whose clients each receive every
// sentence followed by CR LF, or UDP datagrams of one sentence each to the
// chosen address. Everything runs on the event loop of the window's thread:
// no thread per connection. The dialog that drives it is session/NetworkPanel.
#pragma once

#include "config/user_prompts.hpp"
#include "nmea/emission.hpp"
#include "session/network_panel.hpp"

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

class NetworkLink : public QObject, public NetworkSink, public NetworkControl {
    Q_OBJECT
public:
    NetworkLink(UserPrompts& prompts, QObject* parent = nullptr);
    ~NetworkLink() override;

    ServerStart startTcpServer(std::uint16_t port) override;
    void startUdp(const std::string& address, std::uint16_t port) override;
    bool useTcp() override;
    bool useUdp() override;
    void stop() override;
    int clientCount() const override { return int(clients_.size()); }
    std::string lastClientAddress() const override { return clients_.empty() ? std::string() : clients_.back()->peer; }
    // Tells the user once for a lasting fault, again after the link worked.
    void reportError(const std::string& text) override;
    // A client came, or one was let go on its own account (it stopped
    // reading, its connection broke).
    std::function<void()> onClientsChanged;

    // Once a server or datagrams were started, every sentence is offered.
    bool networkActive() const override { return active_; }
    void TransmitSentence(const std::string& sentence) override;

    // A client whose unsent output passes this is dropped. A client that has
    // closed its connection is known at the next sentence sent to it.
    static constexpr qint64 kMaxClientBacklog = 64 * 1024;
    // At most this many clients at once.
    static constexpr std::size_t kMaxClients = 32;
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
    void announceClients();
    // Every client let go at once, quietly: the caller shows what follows.
    void dropAllClients();
    Server server_;
    QUdpSocket udp_;
    bool active_ = false;
    bool udpChosen_ = false;
    bool udpReady_ = false;
    QHostAddress udpHost_;
    quint16 udpPort_ = 0;
    std::vector<std::unique_ptr<Client>> clients_, dropped_;
    UserPrompts& prompts_;
    bool errorShown_ = false;
    int nextClientId_ = 1;
};

} // namespace veltrim
