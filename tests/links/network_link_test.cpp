// The network link with real sockets on the loopback address, driven by the
// WIFI dialog's panel as in the program.
#include "links/network_link.hpp"
#include "qt_test_support.hpp"

#include <QTcpSocket>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace veltrim;

namespace {

// Members are built in declaration order, so the prompts exist before the link that reports
// through them, and the link before the panel that drives it; each test gets a new fixture and so
// a fresh port from freePort().
struct Network : ::testing::Test {
    ScriptedPrompts prompts;
    NetworkLink link{prompts};
    NetworkPanel panel{link};
    quint16 port = freePort();

    // Keeps the panel's EdConnex text in step with the link's clients; the tests read that text
    // after clients come and go.
    Network() { link.onClientsChanged = [this] { panel.showClients(); }; }
    // An ASSERT failing here returns only from this helper, not from the test; the test then fails
    // on its next step.
    void startTcp() {
        panel.EdPort.setText(std::to_string(port));
        panel.startServer();
        ASSERT_TRUE(link.listening());
        EXPECT_EQ(panel.EdStatus.text, "SERVEUR TCP lancé");
    }
    // The client is returned only once the link counts one more client, so a sentence sent next is
    // already meant for it; the caller owns the socket and ends it by dropping it.
    std::unique_ptr<QTcpSocket> client() {
        auto c = std::make_unique<QTcpSocket>();
        const int before = link.clientCount();
        c->connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(waitFor([&] { return link.clientCount() > before; }));
        return c;
    }
    // Sends and waits until `c` has the whole line.
    bool receives(QTcpSocket& c, const std::string& sentence) {
        // The expected text is the sentence followed by CR LF, so each sentence reaches clients as
        // a whole line.
        link.TransmitSentence(sentence);
        std::string want = sentence + "\r\n";
        std::string got;
        // Reads pile up across polls because a line can arrive in pieces; find rather than
        // equality lets earlier lines come before the one awaited.
        bool ok = waitFor([&] {
            got += c.readAll().toStdString();
            return got.find(want) != std::string::npos;
        });
        return ok;
    }
};

} // namespace

// No server has been started, so the connection is refused and the link reports no network
// activity.
TEST_F(Network, NothingListensBeforeTheServerStarts) {
    QTcpSocket c;
    c.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(c.waitForConnected(2000));
    EXPECT_EQ(c.error(), QAbstractSocket::ConnectionRefusedError);
    EXPECT_FALSE(link.networkActive());
}

TEST_F(Network, ClientsReceiveEverySentence) {
    startTcp();
    EXPECT_TRUE(link.networkActive());
    auto a = client();
    EXPECT_EQ(panel.EdConnex.text, "Client connecté : 127.0.0.1");
    EXPECT_EQ(link.lastClientAddress(), "127.0.0.1");
    EXPECT_TRUE(receives(*a, "$SDDPT,12.34,0.30*60"));
    auto b = client();
    EXPECT_EQ(panel.EdConnex.text, "Client connecté : 127.0.0.1 (2 clients)");
    link.TransmitSentence("$HCHDT,123.46,T,*37");
    std::string ga, gb;
    EXPECT_TRUE(waitFor([&] {
        ga += a->readAll().toStdString();
        gb += b->readAll().toStdString();
        // b connected after the first sentence went out, so it must hold exactly this one line,
        // while a may also hold earlier ones.
        return ga.find("$HCHDT,123.46,T,*37\r\n") != std::string::npos && gb == "$HCHDT,123.46,T,*37\r\n";
    }));
    // One leaves: the other is still served; then all leave and a new one
    // comes. A closed client is known when a sentence meets its reset.
    a->disconnectFromHost();
    EXPECT_TRUE(waitFor([&] {
        link.TransmitSentence("$SDMTW,13.00,C*36");
        return link.clientCount() == 1;
    }));
    EXPECT_TRUE(receives(*b, "$SDMTW,13.00,C*36"));
    b->abort();
    EXPECT_TRUE(waitFor([&] {
        link.TransmitSentence("$SDMTW,13.00,C*36");
        return link.clientCount() == 0;
    }));
    // With no client left, one more sentence is sent before the panel and lastClientAddress are
    // read.
    link.TransmitSentence("$SDMTW,13.00,C*36");
    EXPECT_EQ(panel.EdConnex.text, "Client déconnecté : 127.0.0.1");
    EXPECT_EQ(link.lastClientAddress(), "");
    auto c = client();
    EXPECT_TRUE(receives(*c, "$SDMTW,13.00,C*36"));
}

TEST_F(Network, ManyConnectionsComeAndGo) {
    startTcp();
    // Odd rounds abort, which resets the connection; even rounds close it gracefully, so the link
    // sees both kinds of ending.
    for (int i = 0; i < 200; ++i) {
        auto c = client();
        link.TransmitSentence("$GPXXX," + std::to_string(i) + "*00");
        if (i % 2) c->abort(); else c->disconnectFromHost();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(waitFor([&] {
        link.TransmitSentence("$GPXXX,tick*00");
        return link.clientCount() == 0;
    }));
    auto last = client();
    EXPECT_TRUE(receives(*last, "$SDMTW,13.00,C*36"));
    // Two hundred comings and goings raise no prompt for the user.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(Network, AClientThatNeverReadsIsDropped) {
    startTcp();
    auto reader = client();
    QTcpSocket stuck;
    // Small buffers on the stuck side make its kernel buffer fill after a few kilobytes, so the
    // link's data to it backs up quickly.
    stuck.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    stuck.setReadBufferSize(4096); // and Qt does not read on its behalf
    stuck.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitFor([&] { return link.clientCount() == 2; }));
    // The stuck client is never read from (and its events never processed).
    const std::string sentence = "$GPRMC,153509.00,A,5103.75000,N,01222.50000,E,6.50,45.25,070326,1.50,E,A*3C";
    std::size_t readerGot = 0;
    int sent = 0;
    // Batches of 200 go out until the link drops one client, capped at 400000 sentences;
    // processEvents between batches lets the link write and notice the backlog, and the reader is
    // drained each time.
    while (link.clientCount() == 2 && sent < 400000) {
        for (int i = 0; i < 200; ++i, ++sent) link.TransmitSentence(sentence);
        QCoreApplication::processEvents();
        readerGot += std::size_t(reader->readAll().size());
    }
    EXPECT_EQ(link.clientCount(), 1) << sent << " sentences sent";
    // The reading client kept getting everything.
    EXPECT_TRUE(waitFor([&] {
        readerGot += std::size_t(reader->readAll().size());
        // Each sentence is its text plus CR LF, so after 1000 sentences the reader must hold 1000
        // × (size + 2) bytes: no line was lost while the stuck client held up.
        return readerGot == std::size_t(sent) * (sentence.size() + 2);
    }, 10000));
}

TEST_F(Network, AClientThatOnlyShutsItsSendingSideKeepsReceiving) {
    startTcp();
    // A raw POSIX socket is used because the test needs a half close, with the sending side shut
    // and the receiving side still open.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    ASSERT_TRUE(waitFor([&] { return link.clientCount() == 1; }));
    // The nine characters of "$GPXXX*00" plus CR LF make the 11 bytes.
    ASSERT_EQ(::send(fd, "$GPXXX*00\r\n", 11, 0), 11);
    ::shutdown(fd, SHUT_WR); // as `nc -N` does at the end of its input
    std::string got;
    const std::string sentence = "$SDDPT,12.34,0.30*60";
    EXPECT_TRUE(waitFor([&] {
        link.TransmitSentence(sentence);
        char buf[4096];
        // MSG_DONTWAIT keeps the poll from blocking; when nothing is waiting, recv returns -1 and
        // the loop simply tries again.
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) got.append(buf, std::size_t(n));
        return got.size() >= 10 * (sentence.size() + 2);
    }));
    // The first bytes are exactly the first whole line: nothing was lost when the client shut its
    // sending side.
    EXPECT_EQ(got.substr(0, sentence.size() + 2), sentence + "\r\n");
    EXPECT_EQ(link.clientCount(), 1);
    // Closing its reading side too ends it.
    ::close(fd);
    // After the full close, sending again is how the link finds the reset and lets the client go.
    EXPECT_TRUE(waitFor([&] {
        link.TransmitSentence(sentence);
        return link.clientCount() == 0;
    }));
}

TEST_F(Network, WhatClientsSendGoesToTheReceiverClientByClient) {
    // The byte count is kept per client number; a std::map orders by number, and the test expects
    // a, connected first, to have the lower one.
    std::map<int, std::size_t> bytes;
    std::vector<int> gone;
    link.onReceived = [&](int client, std::string_view b) { bytes[client] += b.size(); };
    link.onClientGone = [&](int client) { gone.push_back(client); };
    startTcp();
    auto a = client();
    auto b = client();
    // Without a line end, the whole megabyte (1048576 bytes) must still reach onReceived, so bytes
    // are passed on as they come rather than held back for a full line.
    a->write(QByteArray(1 << 20, 'x')); // a megabyte without a line end
    b->write("$ECAPB\r\n");
    EXPECT_TRUE(waitFor([&] { return bytes.size() == 2 && bytes.begin()->second == (1u << 20); }, 10000));
    // b's "$ECAPB\r\n" is eight bytes.
    EXPECT_EQ(bytes.rbegin()->second, 8u);
    EXPECT_NE(bytes.begin()->first, bytes.rbegin()->first);
    EXPECT_TRUE(receives(*a, "$SDMTW,13.00,C*36"));
    // A client gone is said with its number.
    const int second = bytes.rbegin()->first;
    b->abort();
    EXPECT_TRUE(waitFor([&] {
        link.TransmitSentence("$SDMTW,13.00,C*36");
        return !gone.empty();
    }));
    // Only b is reported gone, by the number its bytes arrived under.
    EXPECT_EQ(gone, std::vector<int>{second});
}

TEST_F(Network, PortInUseIsReportedOnce) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::AnyIPv4, port));
    panel.EdPort.setText(std::to_string(port));
    panel.startServer();
    // A second start on the busy port still leaves just one message.
    panel.startServer();
    EXPECT_FALSE(link.listening());
    EXPECT_EQ(panel.EdStatus.text, "Port occupé");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("Impossible de lancer le serveur TCP sur le port " + std::to_string(port) +
                                       " : le port est déjà utilisé par un autre programme."),
              std::string::npos) << prompts.messages[0];
    // A port that is not a number gets its own status.
    panel.EdPort.setText("abc");
    panel.startServer();
    EXPECT_EQ(panel.EdStatus.text, "Port invalide");
}

TEST_F(Network, UdpDatagramsToTheBroadcastForm) {
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::AnyIPv4, port));
    panel.EdAdIP.setText("127.0.0.1");
    panel.savedIpAddress = "127.0.0.1";
    panel.chooseUdp();
    EXPECT_EQ(panel.EdAdIP.text, "127.0.0.255"); // broadcast form of 127.0.0.1
    EXPECT_TRUE(panel.udpChosen());
    panel.EdPort.setText(std::to_string(port));
    panel.startServer();
    EXPECT_EQ(panel.EdStatus.text, "SERVEUR UDP initialisé");
    EXPECT_EQ(panel.EdConnex.text, "Diffusion UDP");
    const std::vector<std::string> sentences = {"$SDDPT,12.34,0.30*60", "$HCHDT,123.46,T,*37"};
    for (const auto& s : sentences) link.TransmitSentence(s);
    std::vector<std::string> got;
    EXPECT_TRUE(waitFor([&] {
        while (receiver.hasPendingDatagrams()) {
            QByteArray d(int(receiver.pendingDatagramSize()), 0);
            receiver.readDatagram(d.data(), d.size());
            got.push_back(d.toStdString());
        }
        return got.size() >= sentences.size();
    }));
    ASSERT_EQ(got.size(), sentences.size());
    // Each datagram carries one sentence with its CR LF; pendingDatagramSize sizes the buffer so
    // nothing is cut off.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], sentences[i] + "\r\n"); // a whole line each
    // Back to TCP: the TCP address comes back.
    panel.chooseTcp();
    EXPECT_EQ(panel.EdAdIP.text, "127.0.0.1");
    EXPECT_EQ(panel.EdStatus.text, "-*-*-*-*-*-");
    EXPECT_EQ(panel.EdConnex.text, "Pas de connexion");
    // And no datagram leaves any more.
    link.TransmitSentence("$SDMTW,13.00,C*36");
    QCoreApplication::processEvents();
    EXPECT_FALSE(receiver.hasPendingDatagrams());
}

TEST_F(Network, UdpWithoutADestinationSendsNothing) {
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::AnyIPv4, port));
    startTcp();
    // Choosing UDP stops the TCP server without starting anything else, so there is no destination
    // yet.
    panel.chooseUdp(); // not started again
    EXPECT_FALSE(link.listening());
    EXPECT_EQ(panel.EdConnex.text, "Pas de diffusion");
    link.TransmitSentence("$SDDPT,12.34,0.30*60");
    QCoreApplication::processEvents();
    EXPECT_FALSE(receiver.hasPendingDatagrams());
    EXPECT_TRUE(prompts.messages.empty());
    // Not an IPv4 address: a French status, nothing sent.
    panel.EdAdIP.setText("bateau.local");
    // A host name is not accepted as an IPv4 address.
    panel.startServer();
    EXPECT_EQ(panel.EdStatus.text, "Adresse IP invalide");
    link.TransmitSentence("$SDDPT,12.34,0.30*60");
    QCoreApplication::processEvents();
    EXPECT_FALSE(receiver.hasPendingDatagrams());
}

// The headless runner's datagrams: to exactly the address given, and the
// TCP clients of an earlier server let go, each said to be gone.
TEST_F(Network, UdpToAnExactAddressLetsTheTcpClientsGo) {
    std::vector<int> gone;
    link.onClientGone = [&](int client) { gone.push_back(client); };
    startTcp();
    auto a = client();
    const quint16 udpPort = freePort();
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, udpPort));
    // Starting UDP closes the TCP server and lets its one client go, which onClientGone reports
    // once.
    link.startUdp("127.0.0.1", udpPort);
    EXPECT_FALSE(link.listening());
    EXPECT_EQ(link.clientCount(), 0);
    EXPECT_EQ(gone.size(), 1u);
    EXPECT_TRUE(link.networkActive());
    link.TransmitSentence("$SDDPT,12.34,0.30*60");
    std::string got;
    EXPECT_TRUE(waitFor([&] {
        while (receiver.hasPendingDatagrams()) {
            QByteArray d(int(receiver.pendingDatagramSize()), 0);
            receiver.readDatagram(d.data(), d.size());
            got += d.toStdString();
        }
        return !got.empty();
    }));
    EXPECT_EQ(got, "$SDDPT,12.34,0.30*60\r\n");
    // Back to TCP: datagrams stop, and saying so is the caller's business.
    EXPECT_TRUE(link.useTcp());
    EXPECT_FALSE(link.useTcp());
    link.TransmitSentence("$SDMTW,13.00,C*36");
    QCoreApplication::processEvents();
    EXPECT_FALSE(receiver.hasPendingDatagrams());
}

// A plotter that reconnects in a loop while nothing is sent (before SIMULER,
// or paused): the clients that closed give way, descriptors are not used up,
// and a new client is still served.
TEST_F(Network, ClientsThatCloseWhileNothingIsSentDoNotPileUp) {
    startTcp();
    // most keeps the highest client count seen, which must stay within kMaxClients even though no
    // sentence goes out to find closed clients.
    int most = 0;
    for (int i = 0; i < 60; ++i) {
        QTcpSocket c;
        c.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(c.waitForConnected(5000));
        c.disconnectFromHost();
        // Several passes of the event loop let the server see both the connection and its close.
        for (int k = 0; k < 20; ++k) QCoreApplication::processEvents(); // the server sees both
        most = std::max(most, link.clientCount());
    }
    EXPECT_LE(most, int(NetworkLink::kMaxClients));
    QTcpSocket last;
    last.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(last.waitForConnected(5000));
    for (int k = 0; k < 20; ++k) QCoreApplication::processEvents();
    EXPECT_TRUE(receives(last, "$SDMTW,13.00,C*36"));
    // gtest builds the streamed message only when the check fails, and then there is at least one
    // message to show.
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0];
}
