#pragma once
// The device link's shared state and the connection to the device: port choice, opening, and
// identification (version and serial number). The window and zoltctl both own one DeviceLink and
// talk to the device only through it and its RequestExchange.
//
// Reporting: modal messages go through the injected Dialogs; the status strip, the window caption,
// the version and serial labels and the port list follow the signals below; the console (mComIn)
// has its own `changed` signal.

#include "device/Console.h"
#include "device/DevicePort.h"
#include "device/ExchangeClock.h"
#include "device/ReceiveBuffer.h"
#include "device/RequestExchange.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zolt {

class Dialogs;

class DeviceLink : public QObject {
    Q_OBJECT
public:
    using PortLister = std::function<QStringList()>;

    // port and dialogs must outlive the link. Without a clock the link waits in local event loops.
    DeviceLink(DevicePort& port, Dialogs& dialogs, ExchangeClock* clock = nullptr, QObject* parent = nullptr);
    ~DeviceLink() override;

    // ---- Shared state (the settings page and the configuration read and write these directly) ----
    QString ComPort;         // the port to open: a name the system lists ("COM3") or a device path
    int SleepTimeGet = 20;   // ms: how long a read command may stay silent before it counts as unanswered
    int SleepTimeGSend = 40; // ms: the same for element lines and store commands
    int IdleGapMs = 100;     // ms without a byte that ends an answer whose end cannot be recognised
    int MaxAnswerMs = 60000; // ms: a device that never stops talking is cut off after this
    // ms without a byte that ends a dump still known to be incomplete: on a slow line its bytes keep
    // coming, only further apart.
    int IncompleteGapMs = 1000;
    bool ShowErrors = false; // "Notify if there are errors sending data to ZOLT"
    // A lost device is noted on the console and the status, but its message box is left to the
    // running command (which says it once, with what it got done).
    bool HoldLossMessage = false;
    bool SendFailed = false;      // set when a SendRequest gave up; callers reset it before each request
    QString VersionLine;          // the last identification line holding "ZOLT ver"
    QString SerialText;           // "The ZOLT serial# = " + the serial number
    QStringList PortList;         // the port list as RefreshPortList last filled it
    bool VersionAnswered = false; // the last IdentifyDevice got an answer to its version request
    ReceiveBuffer MemoBuf;        // what the device sent since the current exchange began
    Console mComIn;               // the request console

    bool Connected() const { return m_connected; }

    // ---- Operations ----
    // Fills PortList from the system: on Windows the names that contain "COM", elsewhere every port path.
    void RefreshPortList();
    // Opens ComPort (no identification). Reports every failure in a message box.
    void ConnectPort();
    // Asks for the version: 0 accepted (also when the device did not answer), 1 a BRIQ, 2 not a ZOLT.
    int IdentifyDevice();
    void RequestSerialNumber();
    // The full connection: (re)open ComPort, identify, keep the port only for a ZOLT. The system's
    // ports are listed only when ComPort is a name that is not an existing path.
    void ConnectAndIdentify();
    // Closes the port (program end, zoltctl).
    void Disconnect();
    void ShowStatus(const QString& text) { emit status(text); }

    RequestExchange& Exchange() { return m_exchange; }
    DevicePort& Port() { return m_port; }
    ExchangeClock& Clock() { return *m_clock; }
    Dialogs& dialogs() { return m_dialogs; }
    // Clock time of the last arrival of bytes.
    qint64 LastArrival() const { return m_lastArrival; }
    // Where the system's port list comes from (tests list made-up ports).
    void SetPortLister(PortLister lister) { m_lister = std::move(lister); }
    // How often the system's ports were listed in this run.
    int PortListings() const { return m_portListings; }

    // "COM3,COM7," style text as the system gives it -> the names that contain "COM", in order.
    static QStringList PortsFromSystemText(const QString& names);

signals:
    void status(const QString& text);
    void connectedChanged(bool connected);
    void portListChanged();
    // VersionLine or SerialText changed.
    void identityChanged();
    // While the port is being opened the window caption reads `text`; an empty text restores it.
    void captionOverride(const QString& text);
    // A ZOLT was accepted by ConnectAndIdentify (the window then writes its configuration).
    void connectionAccepted();
    // The device went away while connected; the user has been told once.
    void deviceLost();

private:
    void setConnected(bool on);
    void onReceived();
    void onLost(const QString& reason);

    DevicePort& m_port;
    Dialogs& m_dialogs;
    std::unique_ptr<ExchangeClock> m_ownClock;
    ExchangeClock* m_clock;
    RequestExchange m_exchange;
    PortLister m_lister;
    bool m_connected = false;
    qint64 m_lastArrival = 0;
    int m_portListings = 0;
};

} // namespace zolt
