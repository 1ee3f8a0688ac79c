#include "workspace/DeviceController.h"

#include "device/DeviceLink.h"
#include "device/DeviceSessionLink.h"
#include "device/ElementSend.h"
#include "device/RequestConsole.h"
#include "device/SerialDevicePort.h"
#include "device/SessionFetch.h"
#include "device/SessionStore.h"
#include "device/SessionTexts.h"
#include "files/TimeStamp.h"
#include "workspace/AppSettings.h"
#include "workspace/DocumentTexts.h"
#include "workspace/EditorState.h"
#include "workspace/SessionDocument.h"

namespace zolt {

namespace dt = doctexts;

struct DeviceController::Commands {
    Commands(DeviceLink& link, TSession& session, Dialogs& dialogs)
        : Link(link), Fetch(Link, session, dialogs), Store(Link, session, dialogs),
          Send(Link, session, Store), Requests(Link) {}
    DeviceSessionLink Link;
    SessionFetch Fetch;
    SessionStore Store;
    ElementSend Send;
    RequestConsole Requests;
};

DeviceController::DeviceController(SessionDocument& document, AppSettings& settings, EditorState& state,
                                   Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_doc(document), m_settings(settings), m_state(state), m_dialogs(dialogs) {
    m_port = std::make_unique<SerialDevicePort>();
    m_link = std::make_unique<DeviceLink>(*m_port, m_dialogs);
    connect(m_link.get(), &DeviceLink::status, this, &DeviceController::status);
    // Cancel stops the device command at once, in the middle of a wait (a device that floods the
    // line would otherwise hold it until the wait's end).
    m_link->Exchange().CancelRequested = [this] { return m_cancelRequested; };
    connect(m_link.get(), &DeviceLink::connectionAccepted, this, [this] {
        if (!m_settings.Loading()) m_settings.SetConnectedPortKept();
    });
    m_commands = std::make_unique<Commands>(*m_link, m_doc.DeviceSession(), m_dialogs);
    Commands& c = *m_commands;
    auto show = [this](const QString& t) { emit status(t); };
    c.Fetch.ShowStatus = show;
    c.Store.ShowStatus = show;
    c.Send.ShowStatus = show;
    c.Store.UpdateDeviceFileLabels = [this](const QString& t) { m_doc.ShowDeviceNotice(t); };
    c.Store.TimeStamp = [] { return TimeStampText(); };
    c.Store.CancelRequested = [this] { return m_cancelRequested; };
    c.Fetch.CancelRequested = [this] { return m_cancelRequested; };
    connectAndIdentify = [this] { ConnectAndIdentify(); };
}

DeviceController::~DeviceController() {
    m_link->Disconnect();
}

bool DeviceController::Connected() const {
    return m_link->Connected();
}

DeviceIdentity DeviceController::Identity() const {
    return {m_link->VersionLine, m_link->SerialText};
}

void DeviceController::Cancel() {
    m_cancelRequested = true;
    m_link->Clock().wake();
}

void DeviceController::Shutdown() {
    if (m_busy) Cancel();
    m_link->Disconnect();
}

void DeviceController::SyncSettings() {
    const Settings& s = m_settings.Current();
    m_link->SleepTimeGet = s.SleepTimeGet;
    m_link->SleepTimeGSend = s.SleepTimeGSend;
    m_link->ShowErrors = s.ErrNote;
    Commands& c = *m_commands;
    c.Store.ShowErrors = s.ErrNote;
    c.Store.BreakOnSendError = s.BreakOnSendError;
    c.Store.ProgramDir = m_settings.ProgramDir();
    c.Store.DeviceFileName = m_doc.DeviceFileName();
    c.Send.ClkShiftSend = s.EditBoxSend;
    auto out = [](int n) { return n == 0 ? QStringLiteral("Selected") : QString::number(n); };
    c.Send.PatOutNum = out(m_state.PatOutNum);
    c.Send.RhyOutNum = out(m_state.RhyOutNum);
    c.Send.SeqOutNum = out(m_state.SeqOutNum);
}

void DeviceController::ConnectAndIdentify() {
    SyncSettings();
    m_link->ComPort = m_settings.EffectivePort();
    m_link->ConnectAndIdentify();
}

void DeviceController::RefreshPortList() {
    m_link->RefreshPortList();
}

// Runs one device command, and makes sure its progress goes again whatever happens.
template <class F> void DeviceController::Run(F&& f) {
    if (m_busy) return; // one command at a time; its progress is on the screen
    m_busy = true;
    m_cancelRequested = false;
    emit busyChanged(true);
    struct Done {
        DeviceController* c;
        ~Done() {
            emit c->progressHidden();
            c->m_busy = false;
            // A cancel belongs to the command it stopped, not to the next exchange.
            c->m_cancelRequested = false;
            emit c->busyChanged(false);
        }
    } done{this};
    SyncSettings();
    f();
}

bool DeviceController::Missing() {
    if (Connected()) return false;
    m_dialogs.message(dt::NoZoltConnected);
    return true;
}

void DeviceController::bFetchSessionClick(const std::function<void()>& saveSession) {
    if (m_busy) return;
    // The fetch opens the configured port itself. Without a port to open, or when opening fails
    // (which says why), the user is told once.
    if (!Connected()) {
        if (m_settings.EffectivePort().isEmpty()) {
            Missing();
            return;
        }
        SyncSettings();
        m_link->ComPort = m_settings.EffectivePort();
        m_link->ConnectPort();
        if (!Connected()) return;
    }
    SessionFetch::Outcome outcome = SessionFetch::Outcome::NotRun;
    Run([&] {
        m_commands->Fetch.Progress = [this](int done, int total) {
            emit progress(dt::ProgressFetch, done, total, true);
        };
        outcome = m_commands->Fetch.bFetchSessionClick([this] {
            m_link->ComPort = m_settings.EffectivePort();
            m_link->ConnectPort();
        });
    });
    switch (outcome) {
    case SessionFetch::Outcome::NotRun:
    case SessionFetch::Outcome::Cancelled:
    case SessionFetch::Outcome::Nothing:
        return; // the session is as it was; what happened was said
    case SessionFetch::Outcome::Incomplete: {
        // Never offered as a backup: the missing elements hold what was on the screen before. The
        // status says so again once the editors have shown the new session.
        const QString missing = m_commands->Fetch.Filing().MissingText();
        m_doc.Fetched(missing, QString());
        emit status(sessiontexts::SessionIncompleteStatus(missing));
        return;
    }
    case SessionFetch::Outcome::Complete:
        break;
    }
    // The session is what the device holds: nothing waits to be sent, every element goes out under
    // its own number.
    m_state.DeviceHoldsSession();
    const bool autoSave = m_settings.Current().AutoSave;
    m_doc.Fetched(QString(), autoSave ? dt::AutoSaving : dt::FetchedAutoSaveOff);
    if (autoSave && saveSession) saveSession();
}

void DeviceController::bSendZOLTSessionClick() {
    if (m_busy || Missing()) return;
    Run([this] {
        m_commands->Store.Progress = [this](int done, int total) {
            emit progress(dt::ProgressSend, done, total, true);
        };
        m_commands->Store.bSendZOLTSessionClick(m_state.ShiftDown, m_state.CurrentPreset);
    });
}

void DeviceController::bStoreClick(const QString& buttonName) {
    if (m_busy || Missing()) return;
    Run([this, buttonName] {
        m_commands->Store.Progress = [this](int done, int total) {
            emit progress(dt::ProgressStore, done, total, true);
        };
        const DumpKind kind = SessionStore::KindOfButton(buttonName);
        if (kind == DumpKind::Presets)
            m_commands->Store.bStorePresetsClick(m_state.ShiftDown, m_state.CurrentPreset);
        else
            m_commands->Store.bStoreClick(kind, m_state.ShiftDown);
    });
}

void DeviceController::SendElement(ElementKind kind, int slot, bool store) {
    static const char* const codes[] = {"Pre", "Pat", "Rhy", "Chd"};
    const QString boxName =
        QStringLiteral("le%1%2").arg(QLatin1String(codes[int(kind)])).arg(slot + 1, 2, 10, QLatin1Char('0'));
    // Only a send that would reach the device needs one: the option must be on, and a chord sequence
    // has no buffer to send to (the send itself says so).
    const bool sends = m_settings.Current().EditBoxSend && (kind != ElementKind::ChordSeq || store);
    if (m_busy || (sends && Missing())) return;
    Run([&] {
        m_commands->Send.SubLabelAllMouseDown(boxName, store ? MouseButton::Right : MouseButton::Left,
                                              m_state.ShiftDown, m_state.CtrlDown, m_state.AltDown);
    });
}

void DeviceController::rgComSendClick(int index) {
    if (m_busy || Missing()) return;
    Run([&] { m_commands->Requests.rgComSendClick(index); });
}

int DeviceController::SendLine(const QString& line) {
    int result = -1;
    if (!Connected()) return result;
    Run([&] { result = m_commands->Link.SendRequest(line); });
    return result;
}

} // namespace zolt
