#pragma once
// The device as the window uses it: the port and link, the fetch, the store runs, the element send
// and the request console, one command at a time with its progress and Cancel. What the commands
// change goes through the session document; what they need of the settings and the selection is
// read when each command starts. No widgets.

#include "files/Dialogs.h"
#include "files/SessionFile.h"
#include "model/Session.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace zolt {

class AppSettings;
class DeviceLink;
class SerialDevicePort;
class SessionDocument;
struct EditorState;

class DeviceController : public QObject {
    Q_OBJECT
public:
    DeviceController(SessionDocument& document, AppSettings& settings, EditorState& state, Dialogs& dialogs,
                     QObject* parent = nullptr);
    ~DeviceController() override;

    DeviceLink& Link() { return *m_link; }
    bool Connected() const;
    DeviceIdentity Identity() const;
    bool Busy() const { return m_busy; }
    bool CancelRequested() const { return m_cancelRequested; }
    // Cancel stops the running command at once, in the middle of a wait.
    void Cancel();
    // Stops whatever runs and closes the port now (the window is closing).
    void Shutdown();

    // Opens the port the settings name and identifies the device. Replaced by tests.
    std::function<void()> connectAndIdentify;
    void ConnectAndIdentify();
    void RefreshPortList();

    // The fetch button: fetch the whole session into the document. A complete fetch is offered for
    // saving when Auto Save is on (saveSession asks where); an incomplete one is marked so, never
    // offered; one that received nothing leaves everything as it was.
    void bFetchSessionClick(const std::function<void()>& saveSession);
    void bSendZOLTSessionClick();
    void bStoreClick(const QString& buttonName);
    void SendElement(ElementKind kind, int slot, bool store);
    void rgComSendClick(int index);
    // Sends an element line (the pattern and rhythm transforms): -1 when no device is connected or
    // another command holds the line, else the exchange's result.
    int SendLine(const QString& line);

signals:
    void status(const QString& text);
    // Progress of a long command; hidden when it ends.
    void progress(const QString& what, int done, int total, bool cancellable);
    void progressHidden();
    void busyChanged(bool busy);

private:
    template <class F> void Run(F&& f);
    bool Missing();
    void SyncSettings();
    struct Commands;

    SessionDocument& m_doc;
    AppSettings& m_settings;
    EditorState& m_state;
    Dialogs& m_dialogs;
    std::unique_ptr<SerialDevicePort> m_port;
    std::unique_ptr<DeviceLink> m_link;
    std::unique_ptr<Commands> m_commands;
    bool m_busy = false;
    bool m_cancelRequested = false;
};

} // namespace zolt
