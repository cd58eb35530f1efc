/*
 * Gathers this machine's IPv4 addresses from the interfaces that are up, then turns them into the
 * network dialog's lines and its suggested address; both formatters take MachineAddresses' result.
 */
#include "ui/host_addresses.hpp"

#include <QNetworkInterface>

#include <algorithm>

namespace veltrim {

std::vector<HostAddress> MachineAddresses() {
    std::vector<HostAddress> out;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp)) continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() != QAbstractSocket::IPv4Protocol) continue;
            out.push_back({i.name(), a.toString(), a.isLoopback()});
        }
    }
    return out;
}

QStringList AddressLines(std::vector<HostAddress> addresses) {
    // stable_partition moves loopback entries to the front and keeps each group's order: eth0, lo,
    // wlan0 becomes lo, eth0, wlan0.
    std::stable_partition(addresses.begin(), addresses.end(), [](const HostAddress& a) { return a.loopback; });
    QStringList lines;
    for (const HostAddress& a : addresses)
        lines << a.address + "   (" + a.interfaceName +
                     (a.loopback ? ", un récepteur sur cet ordinateur)" : ")");
    if (lines.isEmpty()) lines << "aucune interface réseau active";
    return lines;
}

QString SuggestedAddress(const std::vector<HostAddress>& addresses) {
    for (const HostAddress& a : addresses)
        if (!a.loopback) return a.address;
    // Also reached with an empty list, or with one that holds only loopback entries.
    return "127.0.0.1";
}

} // namespace veltrim
