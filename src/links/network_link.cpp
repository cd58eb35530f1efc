#include "links/network_link.hpp"

#include "engine/number_reader.hpp"

#include <QAbstractSocket>

#include <algorithm>
#include <cstdio>

namespace veltrim {

namespace {

// A whole port number 1..65535, or 0.
quint16 portOf(const std::string& text) {
    bool valid = true;
    double v = ReadValidFloat(text, &valid);
    if (!valid || text.empty() || v < 1 || v > 65535 || v != int(v)) return 0;
    return quint16(v);
}

} // namespace

NetworkLink::NetworkLink(UserPrompts& prompts, QObject* parent) : QObject(parent), prompts_(prompts) {
    connect(&server_, &QTcpServer::newConnection, this, &NetworkLink::onNewConnection);
    savedIpAddress = EdAdIP.text;
}

NetworkLink::~NetworkLink() {
    for (QTcpSocket* s : clients_) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

void NetworkLink::FormCreate(const std::string& cfgIpAddress, const std::string& cfgPort) {
    protocolMode = Protocole();
    EdAdIP.setText(cfgIpAddress.empty() ? kDefaultIpAddress : cfgIpAddress);
    EdPort.setText(cfgPort.empty() ? kDefaultPort : cfgPort);
    savedIpAddress = EdAdIP.text;
}

int NetworkLink::Protocole() {
    if (RadioButtonTCP || !RadioButtonUDP) return 0;
    FormatAdIPUDPBroadcast();
    return 1;
}

std::string NetworkLink::BroadcastForm(const std::string& address, bool* ok) {
    int a, b, c, d;
    char tail;
    bool valid = std::sscanf(address.c_str(), "%d.%d.%d.%d%c", &a, &b, &c, &d, &tail) == 4 &&
                 a >= 0 && a <= 255 && b >= 0 && b <= 255 && c >= 0 && c <= 255 && d >= 0 && d <= 255;
    if (ok) *ok = valid;
    if (!valid) return address;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", a, b, c, 255);
    return buf;
}

bool NetworkLink::FormatAdIPUDPBroadcast() {
    bool ok = false;
    std::string b = BroadcastForm(EdAdIP.text, &ok);
    if (ok) EdAdIP.setText(b);
    EdAdIPReadOnly = true;
    return ok;
}

void NetworkLink::RadioButtonTCPChange() {
    RadioButtonTCP = true;
    RadioButtonUDP = false;
    protocolMode = 0;
    EdAdIP.setText(savedIpAddress);
    if (udpReady_) {
        udpReady_ = false;
        EdStatus.setText("-*-*-*-*-*-");
        EdConnex.setText("Pas de connexion");
    }
}

void NetworkLink::RadioButtonUDPChange() {
    RadioButtonUDP = true;
    RadioButtonTCP = false;
    protocolMode = 1;
    if (server_.isListening()) {
        server_.close();
        for (QTcpSocket* s : std::vector<QTcpSocket*>(clients_)) dropClient(s, false);
        clientConnected = false;
        EdStatus.setText("-*-*-*-*-*-");
        EdConnex.setText("Pas de diffusion");
    }
    FormatAdIPUDPBroadcast();
}

void NetworkLink::BtModAdIPClick() {
    if (BtModAdIP.caption == "Confirmer l'adresse") {
        BtModAdIP.caption = "Modifier l'adresse";
        EdAdIPReadOnly = true;
        if (protocolMode == 0) savedIpAddress = EdAdIP.text;
        if (SaveDataWifi) SaveDataWifi();
    } else {
        EdAdIPReadOnly = false;
        BtModAdIP.caption = "Confirmer l'adresse";
    }
}

void NetworkLink::EdPortExit() {
    if (SaveDataWifi) SaveDataWifi();
}

void NetworkLink::BtLanceServeurClick() {
    networkActiveFlag = true;
    const quint16 port = portOf(EdPort.text);
    if (port == 0) {
        EdStatus.setText("Port invalide");
        reportError("Le port \"" + EdPort.text + "\" n'est pas un numéro de port valide (1 à 65535).");
        return;
    }
    if (protocolMode == 0) {
        server_.close();
        if (!server_.listen(QHostAddress::AnyIPv4, port)) {
            EdStatus.setText("Port occupé");
            reportError("Impossible de lancer le serveur TCP sur le port " + std::to_string(port) + " : " +
                        server_.errorString().toStdString());
            return;
        }
        EdStatus.setText("SERVEUR TCP lancé");
        errorShown_ = false;
    } else {
        IdTCPServerNMEADisConnect();
        server_.close();
        bool ok = false;
        std::string host = BroadcastForm(EdAdIP.text, &ok);
        if (!ok) {
            udpReady_ = false;
            EdStatus.setText("Adresse IP invalide");
            EdConnex.setText("Pas de diffusion");
            return;
        }
        udpHost_ = QHostAddress(QString::fromStdString(host));
        udpPort_ = port;
        udpReady_ = true;
        errorShown_ = false;
        EdStatus.setText("SERVEUR UDP initialisé");
        EdConnex.setText("Diffusion UDP");
    }
}

void NetworkLink::StartUdpTo(const std::string& host, quint16 port) {
    networkActiveFlag = true;
    RadioButtonUDP = true;
    RadioButtonTCP = false;
    protocolMode = 1;
    udpHost_ = QHostAddress(QString::fromStdString(host));
    udpPort_ = port;
    udpReady_ = true;
    EdStatus.setText("SERVEUR UDP initialisé");
    EdConnex.setText("Diffusion UDP");
}

void NetworkLink::onNewConnection() {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        // What clients send is read and thrown away, a chunk at a time.
        s->setReadBufferSize(4096);
        connect(s, &QTcpSocket::readyRead, s, [s] {
            char buf[4096];
            while (s->read(buf, sizeof buf) > 0) {
            }
        });
        connect(s, &QTcpSocket::disconnected, this, [this, s] { dropClient(s, true); });
        clients_.push_back(s);
        clientConnected = true;
        EdConnex.setText("Client connecté : " + s->peerAddress().toString().toStdString() +
                         (clients_.size() > 1 ? " (" + std::to_string(clients_.size()) + " clients)" : ""));
    }
}

void NetworkLink::dropClient(QTcpSocket* s, bool announce) {
    auto it = std::find(clients_.begin(), clients_.end(), s);
    if (it == clients_.end()) return;
    clients_.erase(it);
    s->disconnect(this);
    s->abort();
    s->deleteLater();
    clientConnected = !clients_.empty();
    if (announce) {
        if (clients_.empty())
            EdConnex.setText("Client déconnecté : ");
        else
            EdConnex.setText("Client connecté : " + clients_.back()->peerAddress().toString().toStdString() +
                             (clients_.size() > 1 ? " (" + std::to_string(clients_.size()) + " clients)" : ""));
    }
}

void NetworkLink::IdTCPServerNMEADisConnect() {
    if (clients_.empty()) return;
    for (QTcpSocket* s : std::vector<QTcpSocket*>(clients_)) dropClient(s, false);
    EdConnex.setText("Client déconnecté : ");
    clientConnected = false;
}

void NetworkLink::TransmitSentence(const std::string& sentence) {
    if (protocolMode == 1) {
        if (!udpReady_) return; // no destination given yet: nothing to send
        QByteArray d(sentence.data(), int(sentence.size()));
        if (udp_.writeDatagram(d, udpHost_, udpPort_) != d.size())
            reportError("Erreur d'envoi UDP vers " + udpHost_.toString().toStdString() + " : " +
                        udp_.errorString().toStdString());
        else
            errorShown_ = false;
        return;
    }
    if (!clientConnected) return;
    QByteArray line(sentence.data(), int(sentence.size()));
    line.append("\r\n");
    for (QTcpSocket* s : std::vector<QTcpSocket*>(clients_)) {
        if (s->state() != QAbstractSocket::ConnectedState) {
            dropClient(s, true);
            continue;
        }
        // A client that does not read is let go rather than buffered for.
        if (s->bytesToWrite() > kMaxClientBacklog) {
            dropClient(s, true);
            continue;
        }
        if (s->write(line) != line.size()) dropClient(s, true);
    }
}

void NetworkLink::reportError(const std::string& text) {
    if (errorShown_) return;
    errorShown_ = true;
    prompts_.showMessage(text);
}

} // namespace veltrim
