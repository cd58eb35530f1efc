/*
 * Finds the system's serial devices, gives each a COM number, and carries text to and from the
 * QSerialPort opened under a number. ListSerialDevices and UartAnswers build the list, and
 * refreshDevices() spreads it over the numbers comMap leaves free. devicePath() and comForDevice()
 * read or extend that mapping. currentPortIndex_ picks the port WriteComText() writes to, and
 * onError() closes a port whose device failed.
 */
#include "links/serial_link.hpp"

#include <QSerialPortInfo>

#include <algorithm>
#include <filesystem>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace veltrim {

std::vector<std::string> ListSerialDevices(const std::string& dev,
                                           const std::function<bool(const std::string&)>& answers) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Lists entries of folder whose name starts with prefix and is longer than it; an empty prefix
    // takes every entry, and an unreadable folder gives none.
    auto named = [&](const std::string& folder, const std::string& prefix) {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(folder, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size()) found.push_back(e.path().string());
        }
        // ttyUSB2 before ttyUSB10
        std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        return found;
    };
    std::vector<std::string> out, reached;
    // Each live by-id link is listed under its own path and its target remembered: a link to
    // ttyUSB0 puts the link in out and /dev/ttyUSB0 in reached.
    for (const std::string& link : named(dev + "/serial/by-id", "")) {
        const fs::path target = fs::canonical(link, ec);
        if (ec) continue; // a link left by a device gone
        out.push_back(link);
        reached.push_back(target.string());
    }
    auto isReached = [&](const std::string& path) {
        const fs::path canonical = fs::canonical(path, ec);
        return !ec && std::find(reached.begin(), reached.end(), canonical.string()) != reached.end();
    };
    // USB and ACM nodes reached by a by-id link are skipped, so such a device appears once, by its
    // link.
    for (const char* prefix : {"ttyUSB", "ttyACM"})
        for (const std::string& d : named(dev, prefix))
            if (!isReached(d)) out.push_back(d);
    // ttyS nodes are kept only when answers accepts them; with no answers callback, none are.
    for (const std::string& d : named(dev, "ttyS"))
        if (answers && answers(d)) out.push_back(d);
    return out;
}

bool UartAnswers(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    termios t{};
    bool uart = ::tcgetattr(fd, &t) == 0; // a tty at all
    serial_struct info{};
    // When the driver answers TIOCGSERIAL, a type of PORT_UNKNOWN rejects the node; when it does
    // not, being a tty is enough.
    if (uart && ::ioctl(fd, TIOCGSERIAL, &info) == 0) uart = info.type != PORT_UNKNOWN;
    ::close(fd);
    return uart;
}

std::vector<std::string> SystemSerialDevices() { return ListSerialDevices("/dev", UartAnswers); }

SerialLink::SerialLink(UserPrompts& prompts, QObject* parent) : QObject(parent), prompts_(prompts) {}

SerialLink::~SerialLink() = default;

// listed_ holds the device found for each COM number; a device keeps its slot across refreshes, so
// its number holds while it stays in the list.
void SerialLink::refreshDevices() {
    listedOnce_ = true;
    std::vector<std::string> devices = listDevices ? listDevices() : std::vector<std::string>{};
    auto mapped = [&](const std::string& d) {
        return std::any_of(comMap.begin(), comMap.end(), [&](auto& kv) { return kv.second == d; });
    };
    auto present = [&](const std::string& d) { return std::find(devices.begin(), devices.end(), d) != devices.end(); };
    // Numbers whose device left, or that the settings now map, are free again.
    for (int i = 0; i < kComPorts; ++i)
        if (!listed_[i].empty() && (comMap.count(i + 1) || !present(listed_[i]) || mapped(listed_[i])))
            listed_[i].clear();
    // Each new device takes the lowest number neither listed nor in comMap: with comMap {1: a} and
    // devices b, c, b becomes COM2 and c COM3; devices beyond the free numbers get none.
    for (const std::string& d : devices) {
        if (mapped(d) || std::find(listed_.begin(), listed_.end(), d) != listed_.end()) continue;
        for (int i = 0; i < kComPorts; ++i)
            if (listed_[i].empty() && !comMap.count(i + 1)) {
                listed_[i] = d;
                break;
            }
    }
}

std::string SerialLink::devicePath(int comNumber) const {
    if (auto it = comMap.find(comNumber); it != comMap.end()) return it->second;
    // The first lookup fills listed_ lazily, hence the const_cast out of this const method.
    if (!listedOnce_) const_cast<SerialLink*>(this)->refreshDevices();
    return comNumber >= 1 && comNumber <= kComPorts ? listed_[comNumber - 1] : std::string();
}

std::string SerialLink::comLabel(int comNumber) const {
    std::string name = "COM" + std::to_string(comNumber);
    std::string dev = devicePath(comNumber);
    return dev.empty() ? name : name + " (" + dev + ")";
}

int SerialLink::comForDevice(const std::string& path) {
    if (path.empty()) return 0;
    for (int n = 1; n <= kComPorts; ++n)
        if (devicePath(n) == path) return n;
    for (int n = 1; n <= kComPorts; ++n)
        if (devicePath(n).empty()) {
            // Otherwise the first number without a device maps to path in comMap; 0 comes back
            // when every number has a device.
            comMap[n] = path;
            refreshDevices(); // a listed device keeps its own number
            return n;
        }
    return 0;
}

bool SerialLink::open(int comNumber, int rate) {
    const int i = comNumber - 1;
    if (i < 0 || i >= kComPorts) return false;
    open_ = false;
    // currentPortIndex_ moves here even when the open fails, so later writes find no open port and
    // return false.
    currentPortIndex_ = i;
    const std::string name = "COM" + std::to_string(comNumber);
    std::string dev = devicePath(comNumber);
    if (ports_[i]) ports_[i]->close();
    ports_[i] = std::make_unique<QSerialPort>();
    QSerialPort& p = *ports_[i];
    connect(&p, &QSerialPort::errorOccurred, this, &SerialLink::onError);
    failed_[i] = true;
    openFailure_.clear();
    if (dev.empty()) {
        openFailure_ = "aucun périphérique série ne correspond à " + name;
        return false;
    }
    p.setPortName(QString::fromStdString(dev));
    // opening_ keeps onError() silent during open(): a failure here is described in openFailure_
    // instead.
    opening_ = true;
    p.setReadBufferSize(kReadBuffer);
    // The lambda holds a reference to p, which lives as long as ports_[i] keeps it.
    connect(&p, &QSerialPort::readyRead, this, [this, &p] { readFrom(p); });
    const bool opened = p.open(QIODevice::ReadWrite);
    opening_ = false;
    if (!opened) {
        switch (p.error()) {
        case QSerialPort::DeviceNotFoundError: openFailure_ = dev + " : périphérique introuvable"; break;
        case QSerialPort::PermissionError:
            // Qt says the same for a device another program holds and for one
            // this user may not open: tell them apart.
            if (::access(dev.c_str(), R_OK | W_OK) != 0)
                openFailure_ = dev + " : permission refusée (ajouter l'utilisateur au groupe dialout : "
                                     "sudo usermod -aG dialout $USER, puis se reconnecter)";
            else
                openFailure_ = dev + " : port occupé par un autre programme";
            break;
        case QSerialPort::OpenError: openFailure_ = dev + " : port déjà ouvert"; break;
        default: openFailure_ = dev + " : ouverture impossible (" + p.errorString().toStdString() + ")"; break;
        }
        return false;
    }
    // 8 data bits, no parity, one stop bit at the chosen rate; the rest as found.
    if (!p.setBaudRate(rate) || !p.setDataBits(QSerialPort::Data8) ||
        !p.setParity(QSerialPort::NoParity) || !p.setStopBits(QSerialPort::OneStop)) {
        // The port stays open on this path, but failed_ stays true and open_ false.
        prompts_.showMessage("Erreur dans SetCommState");
        return false;
    }
    failed_[i] = false;
    errorShown_ = false;
    open_ = true;
    rate_ = rate;
    lastOpened_ = i;
    return true;
}

void SerialLink::closePort(int i) {
    currentPortIndex_ = i;
    // A port left failed by open() or onError() shows this message once, then failed_ is cleared.
    if (failed_[i] && ports_[i]) {
        prompts_.showMessage("Handle invalide en fermeture ");
        failed_[i] = false;
    }
    if (ports_[i]) {
        ports_[i]->close();
        ports_[i].reset();
    }
}

bool SerialLink::WriteComText(const std::string& text) {
    QSerialPort* p = ports_[currentPortIndex_].get();
    // Texts of 2048 bytes or more are refused, as is any text when the current number has no open
    // port.
    if (!p || !p->isOpen() || text.size() >= 2048) return false;
    // A slow port keeps a short queue: the window never waits for the wire.
    if (p->bytesToWrite() + qint64(text.size()) > kMaxQueuedBytes) return false;
    QByteArray bytes;
    bytes.reserve(int(text.size()));
    for (char c : text) bytes.append(char(static_cast<unsigned char>(c) & 0xFF));
    return p->write(bytes) == bytes.size();
}

void SerialLink::readFrom(QSerialPort& port) {
    char buf[1024];
    // Drains the port in 1 KiB chunks until read() returns 0 or an error, each chunk going to
    // onReceived.
    for (;;) {
        const qint64 n = port.read(buf, sizeof buf);
        if (n <= 0) return;
        if (onReceived) onReceived(std::string_view(buf, std::size_t(n)));
    }
}

void SerialLink::onError(QSerialPort::SerialPortError e) {
    // Errors raised inside open() are left to openFailure_; only ResourceError, WriteError and
    // PermissionError go further.
    if (e == QSerialPort::NoError || opening_) return;
    auto* p = qobject_cast<QSerialPort*>(sender());
    const bool fatal = e == QSerialPort::ResourceError || e == QSerialPort::WriteError ||
                       e == QSerialPort::PermissionError;
    if (!fatal || !p) return;
    std::string device = p->portName().toStdString();
    for (int i = 0; i < kComPorts; ++i)
        if (ports_[i].get() == p && !devicePath(i + 1).empty()) device = devicePath(i + 1);
    const std::string what = device +
                             (e == QSerialPort::ResourceError ? " : le périphérique a disparu (débranché ?)"
                              : e == QSerialPort::WriteError  ? " : erreur d'écriture"
                                                              : " : accès refusé");
    // The device is gone: stop writing to it, tell the user once.
    for (int i = 0; i < kComPorts; ++i)
        if (ports_[i].get() == p) {
            p->close();
            failed_[i] = true;
            // Only losing the current open port clears open_ and calls every lost listener;
            // another failed port is just closed.
            if (i == currentPortIndex_ && open_) {
                open_ = false;
                for (const auto& listener : lostListeners_) listener();
            }
        }
    // errorShown_ is cleared only by a successful open(), so a dead port reports once.
    if (!errorShown_) {
        errorShown_ = true;
        prompts_.showMessage("Erreur sur la liaison série : " + what +
                             ". Les phrases ne sont plus envoyées sur ce port ; sélectionner à "
                             "nouveau un COM.");
    }
}

void SerialLink::reset() {
    // reset() closes the last opened port even when open_ is already false; close() does so only
    // while open_ holds.
    closePort(lastOpened_);
    open_ = false;
}

void SerialLink::close() {
    if (open_) closePort(lastOpened_);
}

} // namespace veltrim
