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

    // The ports the system lists now, as names that open() takes: "COM3" on Windows, device paths
    // ("/dev/ttyACM0") elsewhere.
    static QStringList systemPortNames();

private:
    void onError(int error);
    QSerialPort* m_port;
    QString m_error;
};

} // namespace zolt
