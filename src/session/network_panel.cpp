/*
 * Turns the network dialog's actions into NetworkControl and Nmea2000Control calls and writes
 * their results into the status fields. The TCP address is kept in savedIpAddress while UDP shows
 * its broadcast form, so a return to TCP restores what was typed. The port is checked before any
 * server starts. Nmea2000Panel's running flag decides whether toggle starts or stops, and whether
 * load may rewrite the entries.
 */
#include "session/network_panel.hpp"

#include "engine/number_reader.hpp"

#include <cstdio>

namespace veltrim {

namespace {

// A whole port number 1..65535, or 0.
std::uint16_t portOf(const std::string& text) {
    bool valid = true;
    double v = ReadValidFloat(text, &valid);
    // Only a whole number in 1..65535 passes: "8080" gives 8080, while "0", "70000", "80.5" or an
    // empty entry give 0, which startServer refuses.
    if (!valid || text.empty() || v < 1 || v > 65535 || v != int(v)) return 0;
    return std::uint16_t(v);
}

} // namespace

std::string BroadcastForm(const std::string& address, bool* ok) {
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

NetworkPanel::NetworkPanel(NetworkControl& l) : link(l) {}

void NetworkPanel::loadSettings(const std::string& address, const std::string& port) {
    EdAdIP.setText(address.empty() ? kDefaultIpAddressText : address);
    EdPort.setText(port.empty() ? kDefaultPortText : port);
    // Follows the loaded text, so TCP later shows what the settings held.
    savedIpAddress = EdAdIP.text;
}

bool NetworkPanel::showBroadcastAddress() {
    bool ok = false;
    std::string b = BroadcastForm(EdAdIP.text, &ok);
    if (ok) EdAdIP.setText(b);
    return ok;
}

void NetworkPanel::chooseTcp() {
    RadioButtonTCP = true;
    RadioButtonUDP = false;
    // Undoes the broadcast form that UDP put in the entry.
    EdAdIP.setText(savedIpAddress);
    // The status texts are reset only when the link says datagrams were being sent.
    if (link.useTcp()) {
        EdStatus.setText("-*-*-*-*-*-");
        EdConnex.setText("Pas de connexion");
    }
}

void NetworkPanel::chooseUdp() {
    RadioButtonUDP = true;
    RadioButtonTCP = false;
    if (link.useUdp()) {
        EdStatus.setText("-*-*-*-*-*-");
        EdConnex.setText("Pas de diffusion");
    }
    // An address that is not dotted IPv4 stays as typed.
    showBroadcastAddress();
}

void NetworkPanel::toggleAddressEditing() {
    if (BtModAdIP.caption == "Confirmer l'adresse") {
        BtModAdIP.caption = "Modifier l'adresse";
        EdAdIPReadOnly = true;
        // Under UDP the entry holds the broadcast form, so only an address confirmed under TCP is
        // kept.
        if (!udpChosen()) savedIpAddress = EdAdIP.text;
        if (saveSettings) saveSettings();
    } else {
        EdAdIPReadOnly = false;
        BtModAdIP.caption = "Confirmer l'adresse";
    }
}

void NetworkPanel::savePort() {
    if (saveSettings) saveSettings();
}

void NetworkPanel::startServer() {
    const std::uint16_t port = portOf(EdPort.text);
    if (port == 0) {
        EdStatus.setText("Port invalide");
        link.reportError("Le port \"" + EdPort.text + "\" n'est pas un numéro de port valide (1 à 65535).");
        return;
    }
    // TCP unless UDP is strictly chosen, that is, its box ticked and TCP's clear.
    if (!udpChosen()) {
        switch (link.startTcpServer(port)) {
        case ServerStart::Listening: EdStatus.setText("SERVEUR TCP lancé"); break;
        case ServerStart::PortInUse: EdStatus.setText("Port occupé"); break;
        case ServerStart::Failed: EdStatus.setText("Serveur non lancé"); break;
        }
        return;
    }
    bool ok = false;
    // Datagrams go to the broadcast form, not to the address as typed; an invalid address stops
    // the link altogether.
    const std::string host = BroadcastForm(EdAdIP.text, &ok);
    if (!ok) {
        link.stop();
        EdStatus.setText("Adresse IP invalide");
        EdConnex.setText("Pas de diffusion");
        return;
    }
    link.startUdp(host, port);
    EdStatus.setText("SERVEUR UDP initialisé");
    EdConnex.setText("Diffusion UDP");
}

void NetworkPanel::showClients() {
    const int count = link.clientCount();
    if (count == 0) {
        // The client that left is named; none ever came: nothing to say of one.
        EdConnex.setText(lastClient_.empty() ? "Pas de connexion" : "Client déconnecté : " + lastClient_);
        return;
    }
    // Updated only while clients remain, so it names the last one seen when the count falls to
    // zero.
    lastClient_ = link.lastClientAddress();
    EdConnex.setText("Client connecté : " + lastClient_ + (count > 1 ? " (" + std::to_string(count) + " clients)" : ""));
}

Nmea2000Settings Nmea2000Panel::settings() const {
    return {CBFormat == 1, EdPort.text, EdUdp.text, EdCan.text};
}

void Nmea2000Panel::load(const Nmea2000Settings& s) {
    if (running) return;
    CBFormat = s.actisense ? 1 : 0;
    EdPort.setText(s.tcpPort);
    EdUdp.setText(s.udp);
    EdCan.setText(s.can);
}

void Nmea2000Panel::toggle() {
    if (running) {
        link.stop();
        running = false;
        BtStart.caption = "LANCER NMEA 2000";
        EdStatus.setText("NMEA 2000 arrêté");
        return;
    }
    const Nmea2000Settings s = settings();
    // On failure the panel stays stopped with its caption unchanged, and only the reason is shown;
    // onStarted hears only settings that started.
    if (const std::string error = link.start(s); !error.empty()) {
        EdStatus.setText(error);
        return;
    }
    running = true;
    BtStart.caption = "ARRÊTER NMEA 2000";
    showStatus();
    if (onStarted) onStarted(s);
}

void Nmea2000Panel::showStatus() {
    // Only while running, so the "arrêté" text that stop wrote stays.
    if (running) EdStatus.setText(link.status());
}

} // namespace veltrim
