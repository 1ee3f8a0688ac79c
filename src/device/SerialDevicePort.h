#pragma once
// The device's USB serial port: 128000 baud, 8 data bits, no parity, 1 stop bit, no flow control.
// The only code that includes QSerialPort.

#include "device/DevicePort.h"

#include <QStringList>

class QSerialPort;

namespace zolt {

class SerialDevicePort : public DevicePort {
    Q_OBJECT
public:
    static constexpr qint32 BaudRate = 128000;

    explicit SerialDevicePort(QObject* parent = nullptr);
    ~SerialDevicePort() override;

    OpenResult open(const QString& name) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray& data) override;
    QByteArray readAll() override;
    qint64 bytesAvailable() const override;
    qint64 discardInput() override;
    QString errorString() const override;
    QString busyHolder() const override { return m_holder; }

    // The file a port name stands for, as the port opens it: a path as it is, a bare name ("ttyACM0",
    // "pts/3") under /dev/ (on Windows the name itself).
    static QString SystemLocation(const QString& name);
    // The program holding a port, by its lock file or, where the system shows it, its open files.
    static QString HolderOf(const QString& path);

    // The ports the system lists now, as names that open() takes: "COM3" on Windows, device paths
    // ("/dev/ttyACM0") elsewhere.
    static QStringList systemPortNames();

private:
    void onError(int error);
    QSerialPort* m_port;
    QString m_error;
    QString m_holder;
};

} // namespace zolt
