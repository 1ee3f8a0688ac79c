#include "device/SerialDevicePort.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#endif

namespace zolt {

SerialDevicePort::SerialDevicePort(QObject* parent) : DevicePort(parent), m_port(new QSerialPort(this)) {
    connect(m_port, &QSerialPort::readyRead, this, &DevicePort::received);
    connect(m_port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { onError(int(e)); });
}

SerialDevicePort::~SerialDevicePort() = default;

DevicePort::OpenResult SerialDevicePort::open(const QString& name) {
    if (m_port->isOpen()) m_port->close();
    m_error.clear();
    m_port->setPortName(name);
    m_port->setBaudRate(BaudRate);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (m_port->open(QIODevice::ReadWrite)) {
        m_port->clearError();
        return OpenResult::Opened;
    }
    m_error = m_port->errorString();
    switch (m_port->error()) {
    case QSerialPort::DeviceNotFoundError:
        return OpenResult::NotFound;
    case QSerialPort::PermissionError:
        // Qt reports a port held by another program as a permission error too; tell them apart.
        return m_error.contains(QLatin1String("lock"), Qt::CaseInsensitive) ? OpenResult::Busy
                                                                            : OpenResult::PermissionDenied;
    default:
        return OpenResult::Failed;
    }
}

void SerialDevicePort::close() {
    if (m_port->isOpen()) m_port->close();
}

bool SerialDevicePort::isOpen() const {
    return m_port->isOpen();
}

bool SerialDevicePort::write(const QByteArray& data) {
    if (!m_port->isOpen()) return false;
    if (m_port->write(data) != data.size()) return false;
    // Out now rather than on the next pass of the event loop: the answer's wait starts at once.
    m_port->flush();
    return true;
}

QByteArray SerialDevicePort::readAll() {
    return m_port->isOpen() ? m_port->readAll() : QByteArray();
}

qint64 SerialDevicePort::bytesAvailable() const {
    return m_port->isOpen() ? m_port->bytesAvailable() : 0;
}

qint64 SerialDevicePort::discardInput() {
    if (!m_port->isOpen()) return 0;
    qint64 waiting = m_port->bytesAvailable();
#ifdef Q_OS_UNIX
    // What the system has received for the port but Qt has not read yet.
    int queued = 0;
    if (::ioctl(int(m_port->handle()), FIONREAD, &queued) == 0 && queued > 0) waiting += queued;
#endif
    m_port->clear(QSerialPort::Input);
    m_port->readAll();
    return waiting;
}

QString SerialDevicePort::errorString() const {
    return m_error.isEmpty() ? m_port->errorString() : m_error;
}

void SerialDevicePort::onError(int error) {
    // When the device disappears Qt 6.4 keeps reporting ReadError from its notifier, over and over:
    // the only way out is to close the port.
    const auto e = QSerialPort::SerialPortError(error);
    if (e != QSerialPort::ReadError && e != QSerialPort::ResourceError && e != QSerialPort::WriteError)
        return;
    if (!m_port->isOpen()) return;
    m_error = m_port->errorString();
    m_port->close();
    m_port->clearError();
    emit lost(m_error);
}

QStringList SerialDevicePort::systemPortNames() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        names << info.portName();
#else
        names << info.systemLocation();
#endif
    }
    return names;
}

} // namespace zolt
