#pragma once
// The byte pipe to the device. SerialDevicePort is the real one; tests use a scripted fake.
// Everything above this interface speaks in whole commands and collected answers (RequestExchange).

#include <QByteArray>
#include <QObject>
#include <QString>

namespace zolt {

class DevicePort : public QObject {
    Q_OBJECT
public:
    // Busy: another program holds the port. NotASerialPort: the name is a file, a folder or another
    // device that is no serial port.
    enum class OpenResult { Opened, NotFound, PermissionDenied, Busy, NotASerialPort, Failed };

    using QObject::QObject;
    ~DevicePort() override = default;

    // name: a system port name ("COM3") or a device path ("/dev/ttyACM0", a pseudo-terminal).
    virtual OpenResult open(const QString& name) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Queues the bytes exactly as given (no terminator). False when the port refused them.
    virtual bool write(const QByteArray& data) = 0;
    // Everything received and not yet read; never waits.
    virtual QByteArray readAll() = 0;
    virtual qint64 bytesAvailable() const = 0;
    // Throws away everything received and not yet read, also what the system still holds for the
    // port; returns how many bytes that was. Called right after opening: bytes that were waiting
    // then answer nothing this program asked.
    virtual qint64 discardInput() = 0;
    // The port's own words for the last failure (for logs and the command line).
    virtual QString errorString() const = 0;
    // After an open that gave Busy: the program that holds the port ("minicom (process 4242)"),
    // where the system tells; empty otherwise.
    virtual QString busyHolder() const { return {}; }

signals:
    // Bytes are waiting to be read. Delivered on the thread that owns the port.
    void received();
    // The device went away (unplugged, hung up). The port is already closed when this arrives.
    void lost(const QString& reason);
};

} // namespace zolt
