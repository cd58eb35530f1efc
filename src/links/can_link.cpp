/*
 * Moves NMEA 2000 frames between n2k::CanFrame and a Qt SocketCAN device. open() checks for the
 * plugin, creates and connects the device, then routes framesReceived to readFrames() and
 * errorOccurred to tell(). close() is also run by open() and the destructor, and undoes all of it.
 * send() and readFrames() convert frames and count what was sent or lost.
 */
#include "links/can_link.hpp"

#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#include <QLoggingCategory>
#include <QVariant>

#include <algorithm>

namespace veltrim {

CanLink::CanLink() = default;

CanLink::~CanLink() { close(); }

bool CanLink::isOpen() const { return device_ && device_->state() == QCanBusDevice::ConnectedState; }

void CanLink::tell(const std::string& text) {
    // problemTold_ latches here, and only a written frame in send() clears it, so a lasting fault
    // makes one onProblem call rather than one per frame.
    if (problemTold_) return;
    problemTold_ = true;
    if (onProblem) onProblem(text);
}

bool CanLink::open(const std::string& interfaceName) {
    // Closing first lets open() run again on a live link: the old device and its connections go
    // before a new one replaces them.
    close();
    interface_ = interfaceName;
    const QString name = QString::fromStdString(interfaceName);
    // The plugin warns when the optional libsocketcan (bitrate settings) is
    // missing: a virtual or ready-made interface needs none.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.canbus.plugins.socketcan=false"));
    if (!QCanBus::instance()->plugins().contains(QStringLiteral("socketcan"))) {
        tell("bus CAN " + interfaceName +
             " : le greffon SocketCAN de Qt Serial Bus est absent (paquet libqt6serialbus6 à installer)");
        return false;
    }
    QString error;
    device_.reset(QCanBus::instance()->createDevice(QStringLiteral("socketcan"), name, &error));
    if (!device_) {
        tell("bus CAN " + interfaceName + " : " + (error.isEmpty() ? std::string("interface inutilisable")
                                                                    : error.toStdString()));
        return false;
    }
    // Error frames say when the controller leaves the bus (bus-off).
    device_->setConfigurationParameter(QCanBusDevice::ErrorFilterKey,
                                       QVariant::fromValue(QCanBusFrame::FrameErrors(QCanBusFrame::AnyError)));
    if (!device_->connectDevice()) {
        tell("bus CAN " + interfaceName + " : interface absente ou inutilisable (" +
             device_->errorString().toStdString() + ")");
        // A device that would not connect is not kept, so isOpen() stays false and send() counts
        // every frame as lost.
        device_.reset();
        return false;
    }
    // device_ is the context object of both connections, so they end when the device is destroyed;
    // a NoError report is ignored.
    QObject::connect(device_.get(), &QCanBusDevice::framesReceived, device_.get(), [this] { readFrames(); });
    QObject::connect(device_.get(), &QCanBusDevice::errorOccurred, device_.get(), [this](QCanBusDevice::CanBusError e) {
        if (e == QCanBusDevice::NoError) return;
        tell("bus CAN " + interface_ + " : " + device_->errorString().toStdString() +
             (e == QCanBusDevice::WriteError ? " (trames perdues, comptées)" : ""));
    });
    return true;
}

void CanLink::close() {
    if (!device_) return;
    // All connections go first, so readFrames() and tell() are not reached while the device is
    // disconnected and destroyed.
    QObject::disconnect(device_.get(), nullptr, nullptr, nullptr);
    device_->disconnectDevice();
    device_.reset();
}

void CanLink::send(const n2k::CanFrame& frame) {
    if (!isOpen()) {
        ++lost_;
        return;
    }
    // The id is cut to its 29 extended-frame bits, the payload to frame.length bytes, always in
    // extended format.
    QCanBusFrame f(frame.id & 0x1FFFFFFF,
                   QByteArray(reinterpret_cast<const char*>(frame.data.data()), qsizetype(frame.length)));
    f.setExtendedFrameFormat(true);
    if (device_->writeFrame(f)) {
        ++sent_;
        problemTold_ = false; // the bus works again: a new fault is worth telling
    } else {
        ++lost_;
        tell("bus CAN " + interface_ + " : trame refusée (" + device_->errorString().toStdString() + ")");
    }
}

void CanLink::readFrames() {
    while (device_ && device_->framesAvailable()) {
        const QCanBusFrame f = device_->readFrame();
        if (f.frameType() == QCanBusFrame::ErrorFrame) {
            const QCanBusFrame::FrameErrors errors = f.error();
            tell("bus CAN " + interface_ + " : " +
                 (errors & QCanBusFrame::BusOffError ? std::string("contrôleur hors du bus (bus-off), rien ne passe")
                                                     : device_->interpretErrorFrame(f).toStdString()));
            continue;
        }
        // Remote frames, other non-data frames and 11-bit standard frames are skipped.
        if (f.frameType() != QCanBusFrame::DataFrame || !f.hasExtendedFrameFormat()) continue;
        n2k::CanFrame c;
        c.id = f.frameId();
        const QByteArray payload = f.payload();
        // At most 8 bytes are copied, so a longer payload is cut.
        c.length = std::uint8_t(std::min<qsizetype>(payload.size(), 8));
        for (int i = 0; i < c.length; ++i) c.data[std::size_t(i)] = std::uint8_t(payload[i]);
        if (onFrame) onFrame(c);
    }
}

} // namespace veltrim
