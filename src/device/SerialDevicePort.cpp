#include "device/SerialDevicePort.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <sys/stat.h>
#endif

namespace zolt {

SerialDevicePort::SerialDevicePort(QObject* parent) : DevicePort(parent), m_port(new QSerialPort(this)) {
    connect(m_port, &QSerialPort::readyRead, this, &DevicePort::received);
    connect(m_port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { onError(int(e)); });
}

SerialDevicePort::~SerialDevicePort() = default;

QString SerialDevicePort::SystemLocation(const QString& name) {
#ifdef Q_OS_WIN
    return name;
#else
    // As QSerialPort maps a port name to the file it opens.
    if (name.startsWith('/') || name.startsWith(QLatin1String("./")) || name.startsWith(QLatin1String("../")))
        return name;
    return QStringLiteral("/dev/") + name;
#endif
}

QString SerialDevicePort::HolderOf(const QString& path) {
#ifdef Q_OS_LINUX
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) return {};
    auto named = [](const QString& pid) {
        QFile comm("/proc/" + pid + "/comm");
        const QString name =
            comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
        return (name.isEmpty() ? QStringLiteral("process ") + pid : name + " (process " + pid + ")");
    };
    // The lock file of the serial port library: its first line is the holder's process id.
    for (const QString& dir : {QStringLiteral("/var/lock"), QStringLiteral("/run/lock"), QDir::tempPath()}) {
        QFile lock(dir + "/LCK.." + QFileInfo(target).fileName());
        if (!lock.open(QIODevice::ReadOnly)) continue;
        const QString pid = QString::fromLatin1(lock.readLine()).trimmed();
        bool ok = false;
        if (pid.toLongLong(&ok) > 0 && ok && QFileInfo::exists("/proc/" + pid)) return named(pid);
    }
    // A program's open files show as links under /proc (those of other users only to root). Every
    // program that has the port open is named: which of them holds it cannot be told from here. A
    // pseudo-terminal's master side is the device itself (a simulator), not a program to close: the
    // process that holds it is left out.
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QString ptsIndex =
        target.startsWith(QLatin1String("/dev/pts/")) ? target.mid(int(sizeof "/dev/pts/") - 1) : QString();
    const auto isMasterOfPort = [&](const QString& pid, const QString& fd, const QString& linked) {
        if (ptsIndex.isEmpty() ||
            (linked != QLatin1String("/dev/ptmx") && linked != QLatin1String("/dev/pts/ptmx")))
            return false;
        QFile info("/proc/" + pid + "/fdinfo/" + fd);
        if (!info.open(QIODevice::ReadOnly)) return false;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("tty-index:") && line.mid(10).trimmed() == ptsIndex.toLatin1()) return true;
        return false;
    };
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList holders;
    for (const QString& pid : pids) {
        if (pid == self || !pid.front().isDigit()) continue;
        const QDir fds("/proc/" + pid + "/fd");
        bool holds = false, device = false;
        for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            const QString linked = QFileInfo(fds.filePath(fd)).symLinkTarget();
            holds = holds || linked == target;
            device = device || isMasterOfPort(pid, fd, linked);
        }
        if (holds && !device) holders << named(pid);
    }
    return holders.join(", ");
#else
    Q_UNUSED(path);
#endif
    return {};
}

DevicePort::OpenResult SerialDevicePort::open(const QString& name) {
    if (m_port->isOpen()) m_port->close();
    m_error.clear();
    m_holder.clear();
#ifdef Q_OS_UNIX
    // A file, a folder or a pipe is no port: not even tried.
    struct stat st;
    if (::stat(QFile::encodeName(SystemLocation(name)).constData(), &st) == 0 && !S_ISCHR(st.st_mode)) {
        m_error = QStringLiteral("not a serial port");
        return OpenResult::NotASerialPort;
    }
#endif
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
        // Qt reports a port held by another program (its lock file, or a port opened exclusively:
        // "busy") as a permission error too; tell them apart.
        if (m_error.contains(QLatin1String("lock"), Qt::CaseInsensitive) ||
            m_error.contains(QLatin1String("busy"), Qt::CaseInsensitive)) {
            m_holder = HolderOf(SystemLocation(name));
            return OpenResult::Busy;
        }
        return OpenResult::PermissionDenied;
    case QSerialPort::UnsupportedOperationError:
        // A device that takes no serial settings (/dev/null): "Inappropriate ioctl for device".
        return OpenResult::NotASerialPort;
    default:
        return m_error.contains(QLatin1String("Inappropriate ioctl"), Qt::CaseInsensitive)
                   ? OpenResult::NotASerialPort
                   : OpenResult::Failed;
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
