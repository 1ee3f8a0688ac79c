#include "device/DeviceLink.h"

#include "device/DeviceTexts.h"
#include "device/SerialDevicePort.h"
#include "files/Dialogs.h"

#include <QFileInfo>

namespace zolt {

namespace T = devtexts;

DeviceLink::DeviceLink(DevicePort& port, Dialogs& dialogs, ExchangeClock* clock, QObject* parent)
    : QObject(parent), m_port(port), m_dialogs(dialogs), m_clock(clock), m_exchange(*this),
      m_lister(&SerialDevicePort::systemPortNames) {
    if (!m_clock) {
        m_ownClock = std::make_unique<EventLoopClock>();
        m_clock = m_ownClock.get();
    }
    connect(&m_port, &DevicePort::received, this, &DeviceLink::onReceived);
    connect(&m_port, &DevicePort::lost, this, &DeviceLink::onLost);
}

DeviceLink::~DeviceLink() {
    disconnect(&m_port, nullptr, this, nullptr);
}

void DeviceLink::setConnected(bool on) {
    if (m_connected == on) return;
    m_connected = on;
    emit connectedChanged(on);
}

void DeviceLink::onReceived() {
    const QByteArray bytes = m_port.readAll();
    if (bytes.isEmpty()) return;
    m_exchange.BytesReceived += bytes.size();
    if (!m_exchange.TakingAnswer()) {
        // Nobody asked for these (the LF of an answer taken at its CR aside).
        QByteArray unasked = bytes;
        if (MemoBuf.endsInCR() && unasked.startsWith('\n')) unasked.remove(0, 1);
        if (!unasked.isEmpty()) m_exchange.Unasked(unasked);
    }
    // Only bytes that make lines are an answer's progress; noise does not keep an answer open.
    const qint64 now = m_clock->now();
    if (MemoBuf.append(bytes, now)) m_lastArrival = now;
    m_clock->wake();
}

void DeviceLink::onLost(const QString&) {
    m_clock->wake();
    if (!m_connected) return;
    setConnected(false);
    const QString text = T::DeviceLost(ComPort);
    mComIn.append(text);
    ShowStatus(text.section(T::CRLF, 0, 0));
    emit deviceLost();
    if (!HoldLossMessage) m_dialogs.message(text);
}

QStringList DeviceLink::PortsFromSystemText(const QString& names) {
    QStringList out;
    QString rest = names + ",";
    while (rest.contains(QLatin1String("COM"))) {
        const int comma = rest.indexOf(',');
        out << rest.left(comma);
        rest.remove(0, comma + 1);
    }
    return out;
}

void DeviceLink::RefreshPortList() {
    ++m_portListings;
    const QStringList system = m_lister ? m_lister() : QStringList();
#ifdef Q_OS_WIN
    PortList = PortsFromSystemText(system.join(','));
#else
    // Device paths never contain "COM": every port the system lists is offered.
    PortList = system;
#endif
    emit portListChanged();
}

void DeviceLink::ConnectPort() {
    // No port chosen yet (a first start has none) is said as such, not as a port that is missing.
    if (ComPort == T::PleaseSelect || ComPort.isEmpty()) {
        m_dialogs.message(T::NotSelected);
        return;
    }
    bool known = false;
#ifndef Q_OS_WIN
    // A port given as a path that exists is opened as it is: asking the system for its ports takes
    // tens of milliseconds and is needed only to find a name the system lists. This also takes a
    // port the system does not list (a pseudo-terminal, a symbolic link).
    // The same file the port opens: a bare name is one under /dev/.
    known = !ComPort.isEmpty() && QFileInfo::exists(SerialDevicePort::SystemLocation(ComPort));
#endif
    // No name matches an empty one: nothing to look up.
    if (!known && !ComPort.isEmpty()) {
        RefreshPortList();
        known = PortList.contains(ComPort);
    }
    if (!known) {
        QString text = T::NoDeviceMatch(ComPort);
#ifndef Q_OS_WIN
        // "zolt" means /dev/zolt; a file of that name here is not what was opened.
        const QString location = SerialDevicePort::SystemLocation(ComPort);
        const QString bare = location.startsWith(QLatin1String("/dev/")) ? location.mid(5) : QString();
        if (!bare.isEmpty() && QFileInfo::exists(bare)) text += T::CRLF + T::OnlyInThisFolder(bare);
#endif
        m_dialogs.message(text);
        return;
    }
    emit captionOverride(T::LookingForPort);
    const DevicePort::OpenResult result = m_port.open(ComPort);
    // Whatever waits on the line now was sent before this program asked anything.
    if (m_port.isOpen()) m_exchange.PortOpened(m_port.discardInput());
    setConnected(m_port.isOpen());
    if (!m_connected) {
        // Only a failure whose cause is not known gets the general advice (with its reboot).
        QString text = result == DevicePort::OpenResult::Busy ? T::PortBusy(ComPort, m_port.busyHolder())
                       : result == DevicePort::OpenResult::NotASerialPort ? T::NotASerialPort(ComPort)
                                                                          : T::FailedToConnect(ComPort);
#ifdef Q_OS_LINUX
        if (result == DevicePort::OpenResult::PermissionDenied) {
            text += T::CRLF + T::NeedsGroup(QFileInfo(QFileInfo(ComPort).canonicalFilePath()).group());
        }
#endif
        emit captionOverride(QString());
        m_dialogs.message(text);
        return;
    }
    emit captionOverride(QString());
}

int DeviceLink::IdentifyDevice() {
    VersionAnswered = false;
    if (!m_connected) return 0;
    const auto got = m_exchange.Collect(QStringLiteral("a"), SleepTimeGet, {});
    if (got == RequestExchange::Collected::Busy || got == RequestExchange::Collected::Cancelled ||
        !m_connected)
        return 0;
    const QStringList lines = MemoBuf.lines();
    VersionAnswered = !lines.isEmpty();
    if (lines.isEmpty()) {
        m_dialogs.message(T::VersionInfoError + T::NoiseNote(m_exchange.LastNoiseBytes()));
        return 0;
    }
    bool zolt = false, briq = false;
    for (const QString& l : lines) {
        zolt = zolt || l.contains(T::ZoltTag);
        briq = briq || l.contains(T::BriqTag);
    }
    if (briq) {
        m_dialogs.message(T::BriqFound(ComPort));
        return 1;
    }
    if (!zolt) {
        m_dialogs.message(T::NotZolt(ComPort));
        mComIn.replace(lines);
        return 2;
    }
    for (const QString& l : lines)
        if (l.contains(T::VersionTag)) VersionLine = T::Printable(l);
    emit identityChanged();
    mComIn.replace(lines);
    RequestSerialNumber();
    return 0;
}

void DeviceLink::RequestSerialNumber() {
    if (!m_connected) return;
    const auto hasSerial = [](const ReceiveBuffer& b) {
        for (const QString& l : b.completeLines())
            if (l.contains(T::SerialTag)) return true;
        return false;
    };
    const auto got = m_exchange.Collect(T::SerialRequest, SleepTimeGet, hasSerial);
    if (got == RequestExchange::Collected::Silent) {
        m_dialogs.message(T::SerialNumberError + T::NoiseNote(m_exchange.LastNoiseBytes()));
        return;
    }
    if (got == RequestExchange::Collected::Busy || got == RequestExchange::Collected::Cancelled) return;
    for (const QString& l : MemoBuf.lines())
        if (l.contains(T::SerialTag)) SerialText = T::SerialPrefix + T::Printable(l.mid(12, 13));
    emit identityChanged();
}

void DeviceLink::ConnectAndIdentify() {
    if (m_exchange.Collecting()) {
        // Closing the port now would cut the running exchange in half.
        ShowStatus(T::StillBusy(ComPort));
        return;
    }
    if (m_connected) Disconnect();
    ConnectPort();
    if (m_connected) {
        const int r = IdentifyDevice();
        if (m_exchange.Cancelled()) {
            // Stopped while identifying: nothing is known of the device, nothing is said.
            Disconnect();
            return;
        }
        if (r != 0) {
            Disconnect();
        } else if (m_connected) {
            m_dialogs.message(T::ConnectedTo(ComPort));
            emit connectionAccepted();
        }
    }
    // The ports there are, for a user who has to choose another, are listed by whoever shows them
    // (the window's Setup page when it is in front).
}

void DeviceLink::Disconnect() {
    m_port.close();
    setConnected(false);
}

} // namespace zolt
