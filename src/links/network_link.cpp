#include "links/network_link.hpp"

#include <QAbstractSocket>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace veltrim {

namespace {

// The socket errors a user meets, in French; Qt's own words for the rare others.
std::string frenchSocketError(QAbstractSocket::SocketError e, const QString& qtText) {
    switch (e) {
    case QAbstractSocket::AddressInUseError: return "le port est déjà utilisé par un autre programme";
    case QAbstractSocket::SocketAccessError:
        return "permission refusée (les ports sous 1024 sont réservés à l'administrateur)";
    case QAbstractSocket::SocketAddressNotAvailableError: return "cette adresse n'appartient pas à cette machine";
    case QAbstractSocket::NetworkError: return "réseau inaccessible";
    case QAbstractSocket::HostNotFoundError: return "adresse introuvable";
    case QAbstractSocket::SocketResourceError: return "ressources du système épuisées";
    case QAbstractSocket::DatagramTooLargeError: return "datagramme trop grand";
    default: return qtText.toStdString();
    }
}

} // namespace

NetworkLink::NetworkLink(UserPrompts& prompts, QObject* parent) : QObject(parent), prompts_(prompts) {
    server_.onIncoming = [this](qintptr fd) { accept(fd); };
    connect(&server_, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError e) {
        reportError("Le serveur TCP ne peut plus accepter de connexion : " +
                    frenchSocketError(e, server_.errorString()) + ".");
        // Qt stops accepting after such an error: try again in a second.
        QTimer::singleShot(1000, this, [this] { server_.resumeAccepting(); });
    });
}

NetworkLink::~NetworkLink() = default;

NetworkLink::Client::~Client() {
    readable.reset();
    writable.reset();
    if (fd >= 0) ::close(fd);
}

bool NetworkLink::useTcp() {
    udpChosen_ = false;
    const bool wasSending = udpReady_;
    udpReady_ = false;
    return wasSending;
}

bool NetworkLink::useUdp() {
    udpChosen_ = true;
    if (!server_.isListening()) return false;
    server_.close();
    dropAllClients();
    return true;
}

void NetworkLink::stop() {
    dropAllClients();
    server_.close();
    udpReady_ = false;
}

ServerStart NetworkLink::startTcpServer(std::uint16_t port) {
    active_ = true;
    useTcp();
    server_.close();
    if (!server_.listen(QHostAddress::AnyIPv4, port)) {
        const QAbstractSocket::SocketError error = server_.serverError();
        reportError("Impossible de lancer le serveur TCP sur le port " + std::to_string(port) + " : " +
                    frenchSocketError(error, server_.errorString()) + ".");
        return error == QAbstractSocket::AddressInUseError ? ServerStart::PortInUse : ServerStart::Failed;
    }
    errorShown_ = false;
    return ServerStart::Listening;
}

void NetworkLink::startUdp(const std::string& address, std::uint16_t port) {
    stop();
    active_ = true;
    udpChosen_ = true;
    udpHost_ = QHostAddress(QString::fromStdString(address));
    udpPort_ = port;
    bindUdpFor(udpHost_);
    udpReady_ = true;
    errorShown_ = false;
}

void NetworkLink::bindUdpFor(const QHostAddress& host) {
    const QHostAddress any(host.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6
                                                                            : QHostAddress::AnyIPv4);
    if (udp_.state() == QAbstractSocket::BoundState && udp_.localAddress() == any) return;
    udp_.close();
    // Unbound, Qt would open a dual-stack IPv6 socket and send 0.0.0.0 as "::".
    if (!udp_.bind(any, 0))
        reportError("Impossible d'ouvrir la liaison UDP : " + frenchSocketError(udp_.error(), udp_.errorString()) +
                    ".");
}

void NetworkLink::accept(qintptr descriptor) {
    dropped_.clear();
    // Clients that closed are only known when a sentence meets their reset:
    // while nothing is sent, a plotter reconnecting in a loop must not use up
    // the descriptors. The oldest client that stopped sending gives way;
    // when every one is live, the newcomer is refused.
    if (clients_.size() >= kMaxClients) {
        auto quiet = std::find_if(clients_.begin(), clients_.end(), [](const auto& c) { return c->readClosed; });
        if (quiet == clients_.end()) {
            ::close(int(descriptor));
            reportError("Trop de clients TCP (" + std::to_string(kMaxClients) +
                        ") : une nouvelle connexion est refusée.");
            return;
        }
        dropClient(quiet->get(), false, "il avait cessé d'envoyer, place faite à une nouvelle connexion");
    }
    auto c = std::make_unique<Client>();
    c->fd = int(descriptor);
    c->id = nextClientId_++;
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    char text[INET6_ADDRSTRLEN] = "?";
    if (::getpeername(c->fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        if (addr.ss_family == AF_INET)
            ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&addr)->sin_addr, text, sizeof text);
        else if (addr.ss_family == AF_INET6)
            ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&addr)->sin6_addr, text, sizeof text);
    }
    c->peer = text;
    // Each sentence leaves at once: a plotter steering from our RMC must not
    // wait for the acknowledgement of the sentence before.
    const int noDelay = 1;
    ::setsockopt(c->fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    Client* raw = c.get();
    c->readable = std::make_unique<QSocketNotifier>(c->fd, QSocketNotifier::Read);
    connect(c->readable.get(), &QSocketNotifier::activated, this, [this, raw] { readFrom(raw); });
    c->writable = std::make_unique<QSocketNotifier>(c->fd, QSocketNotifier::Write);
    c->writable->setEnabled(false);
    connect(c->writable.get(), &QSocketNotifier::activated, this, [this, raw] {
        if (!flush(raw)) dropClient(raw, true, "connexion fermée ou coupée");
    });
    clients_.push_back(std::move(c));
    announceClients();
}

// What clients send goes to `onReceived` a chunk at a time; at most 64 KiB
// per wake-up, so that a client that floods the link leaves the event loop
// time for the others. The end of their sending side is not the end of the
// client.
void NetworkLink::readFrom(Client* c) {
    char buf[4096];
    for (int chunk = 0; chunk < 16; ++chunk) {
        const ssize_t n = ::recv(c->fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            if (onReceived) onReceived(c->id, std::string_view(buf, std::size_t(n)));
            continue;
        }
        if (n == 0) {
            c->readClosed = true;
            c->readable->setEnabled(false);
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) dropClient(c, true, "connexion coupée");
        return;
    }
}

bool NetworkLink::flush(Client* c) {
    while (!c->pending.empty()) {
        const ssize_t n = ::send(c->fd, c->pending.data(), c->pending.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            c->pending.erase(0, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return false; // reset, broken pipe: the client is gone
    }
    c->writable->setEnabled(!c->pending.empty());
    return true;
}

void NetworkLink::announceClients() {
    if (onClientsChanged) onClientsChanged();
}

void NetworkLink::dropClient(Client* c, bool announce, const char* why) {
    auto it = std::find_if(clients_.begin(), clients_.end(), [c](const auto& p) { return p.get() == c; });
    if (it == clients_.end()) return;
    if (why && onClientDropped)
        onClientDropped("Client TCP " + c->peer + " (n° " + std::to_string(c->id) + ") déconnecté : " + why + ".");
    // Its notifiers may be the ones calling: it is deleted later, quiet.
    (*it)->readable->setEnabled(false);
    (*it)->writable->setEnabled(false);
    const int id = (*it)->id;
    dropped_.push_back(std::move(*it));
    clients_.erase(it);
    if (onClientGone) onClientGone(id);
    if (announce) announceClients();
}

void NetworkLink::dropAllClients() {
    for (const auto& c : clients_)
        if (onClientGone) onClientGone(c->id);
    clients_.clear();
}

void NetworkLink::TransmitSentence(const std::string& sentence) {
    if (udpChosen_) {
        if (!udpReady_) return; // no destination given yet: nothing to send
        // Each datagram is one sentence with its CR LF, as on every other
        // link: gpsd and other receivers cut lines at it.
        QByteArray d(sentence.data(), int(sentence.size()));
        d.append("\r\n");
        if (udp_.writeDatagram(d, udpHost_, udpPort_) != d.size())
            reportError("Erreur d'envoi UDP vers " + udpHost_.toString().toStdString() + " : " +
                        frenchSocketError(udp_.error(), udp_.errorString()) + ".");
        else
            errorShown_ = false;
        return;
    }
    if (clients_.empty()) return;
    dropped_.clear();
    const std::string line = sentence + "\r\n";
    std::vector<Client*> all;
    for (const auto& c : clients_) all.push_back(c.get());
    for (Client* c : all) {
        // A client that does not read is let go rather than buffered for.
        if (c->pending.size() + line.size() > std::size_t(kMaxClientBacklog)) {
            dropClient(c, true, "il ne lisait plus (64 Kio de phrases en attente)");
            continue;
        }
        c->pending += line;
        if (!flush(c)) dropClient(c, true, "connexion fermée ou coupée");
    }
}

void NetworkLink::reportError(const std::string& text) {
    if (errorShown_) return;
    errorShown_ = true;
    prompts_.showMessage(text);
}

} // namespace veltrim
