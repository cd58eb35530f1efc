// The IPv4 addresses of this machine, as the network dialog lists them for
// the user to type into a plotter: the loopback first (a receiver on this
// same computer), then the addresses of the network cards.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace veltrim {

struct HostAddress {
    QString interfaceName; // "lo", "eth0", "wlan0"…
    QString address;       // dotted IPv4
    bool loopback = false;
};

// The IPv4 addresses of the interfaces that are up.
std::vector<HostAddress> MachineAddresses();

// Loopback first, then the cards in the system's order; one line each.
QStringList AddressLines(std::vector<HostAddress> addresses);

// What the address entry suggests when it still holds an address that this
// machine does not have: the first card's address, else the loopback.
QString SuggestedAddress(const std::vector<HostAddress>& addresses);

} // namespace veltrim
