// The device commands of the window: the fetch, the store runs and the whole-session send with
// their progress bar and Cancel, single-element sends and the request console.

#include "app/AppTexts.h"
#include "app/Main.h"

#include "device/DeviceLink.h"
#include "device/DeviceSessionLink.h"
#include "device/ElementSend.h"
#include "device/RequestConsole.h"
#include "device/SessionFetch.h"
#include "device/SessionStore.h"
#include "editors/EditSessionPage.h"
#include "files/TimeStamp.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>

namespace zolt {

namespace at = apptexts;

struct SessionCommands {
    SessionCommands(DeviceLink& link, TSession& session, Dialogs& dialogs)
        : Link(link), Fetch(Link, session, dialogs), Store(Link, session, dialogs),
          Send(Link, session, Store), Requests(Link) {}
    DeviceSessionLink Link;
    SessionFetch Fetch;
    SessionStore Store;
    ElementSend Send;
    RequestConsole Requests;
};

void SessionCommandsDeleter::operator()(SessionCommands* s) const {
    delete s;
}

void TfMain::BuildSessionCommands() {
    m_commands.reset(new SessionCommands(*m_link, *m_deviceSession, m_dialogs));
    SessionCommands& c = *m_commands;
    auto status = [this](const QString& t) { ShowStatus(t); };
    c.Fetch.ShowStatus = status;
    c.Store.ShowStatus = status;
    c.Send.ShowStatus = status;
    c.Store.UpdateDeviceFileLabels = [this](const QString& t) { UpdateDeviceFileLabels(t); };
    c.Store.TimeStamp = [] { return TimeStampText(); };
    c.Store.CancelRequested = [this] { return m_cancelRequested; };
    c.Fetch.CancelRequested = [this] { return m_cancelRequested; };

    // The pattern and rhythm transforms send their element at once; nothing goes out while no device
    // is connected or while another device command holds the line.
    m_state.SendLine = [this](const QString& line) {
        int result = -1;
        if (!Connected()) return result;
        RunDeviceCommand([&] { result = m_commands->Link.SendRequest(line); });
        return result;
    };
    m_state.WheelDivisor = [this] { return MouseWheelDivisor(); };

    // Buttons of the backup page (the other pages connect theirs when they are built).
    auto button = [this](const char* name) { return findChild<QAbstractButton*>(QString::fromLatin1(name)); };
    connect(button("bFetchSession"), &QAbstractButton::clicked, this, [this] { bFetchSessionClick(); });
    connect(button("bSendZOLTSession"), &QAbstractButton::clicked, this, [this] { bSendZOLTSessionClick(); });
    // The edit page connects its own buttons when it is built.
}

void TfMain::SyncSessionSettings() {
    SessionCommands& c = *m_commands;
    c.Store.ShowErrors = m_link->ShowErrors;
    c.Store.BreakOnSendError = m_settings.BreakOnSendError;
    c.Store.ProgramDir = ProgramDir;
    c.Store.DeviceFileName = DeviceFileName;
    c.Send.ClkShiftSend = m_settings.EditBoxSend;
    auto out = [](int n) { return n == 0 ? QStringLiteral("Selected") : QString::number(n); };
    c.Send.PatOutNum = out(m_state.PatOutNum);
    c.Send.RhyOutNum = out(m_state.RhyOutNum);
    c.Send.SeqOutNum = out(m_state.SeqOutNum);
}

// Runs one device command with the progress bar, and makes sure the bar goes again whatever happens.
template <class F> void TfMain::RunDeviceCommand(F&& f) {
    if (m_deviceBusy) return; // one command at a time; its progress is on the screen
    m_deviceBusy = true;
    m_cancelRequested = false;
    struct Done {
        TfMain* w;
        ~Done() {
            w->HideProgress();
            w->m_deviceBusy = false;
            // A cancel belongs to the command it stopped, not to the next exchange.
            w->m_cancelRequested = false;
        }
    } done{this};
    SyncDeviceSettings();
    f();
}

bool TfMain::DeviceMissing() {
    if (Connected()) return false;
    m_dialogs.message(at::NoZoltConnected);
    return true;
}

void TfMain::bFetchSessionClick() {
    if (m_deviceBusy) return;
    // The fetch opens the configured port itself. Without a port to open, or when opening fails
    // (which says why), the user is told once.
    if (!Connected()) {
        if (EffectivePort().isEmpty()) {
            DeviceMissing();
            return;
        }
        SyncDeviceSettings();
        m_link->ComPort = EffectivePort();
        m_link->ConnectPort();
        if (!Connected()) return;
    }
    RunDeviceCommand([this] {
        SessionFetch::Hooks h;
        h.ConnectPort = [this] {
            m_link->ComPort = EffectivePort();
            m_link->ConnectPort();
        };
        h.AutoSave = [this] {
            // Asked once the lines are in the session: from here on it holds what the device sent,
            // which no file holds yet.
            MarkDeviceSessionFetched();
            RecordChange(at::ChangeFetch); // one step, before a save reads the file back
            return m_settings.AutoSave;
        };
        h.UpdateDeviceFileLabels = [this](const QString& t) { UpdateDeviceFileLabels(t); };
        h.SaveSession = [this] {
            HideProgress();
            bSaveZOLTSessionClick();
        };
        h.Refresh = [this] {
            FillDeviceBoxes();
            SelectFirstElements();
        };
        m_commands->Fetch.Progress = [this](int done, int total) {
            ShowProgress(at::ProgressFetch, done, total, true);
        };
        m_commands->Fetch.bFetchSessionClick(h);
        RecordChange(at::ChangeFetch); // what a fetch that stopped early changed
    });
}

void TfMain::bSendZOLTSessionClick() {
    if (m_deviceBusy || DeviceMissing()) return;
    RunDeviceCommand([this] {
        m_commands->Store.Progress = [this](int done, int total) {
            ShowProgress(at::ProgressSend, done, total, true);
        };
        m_commands->Store.bSendZOLTSessionClick(m_state.ShiftDown, m_state.CurrentPreset);
    });
}

void TfMain::bStoreClick(const QString& buttonName) {
    if (m_deviceBusy || DeviceMissing()) return;
    RunDeviceCommand([this, buttonName] {
        m_commands->Store.Progress = [this](int done, int total) {
            ShowProgress(at::ProgressStore, done, total, true);
        };
        const DumpKind kind = SessionStore::KindOfButton(buttonName);
        if (kind == DumpKind::Presets)
            m_commands->Store.bStorePresetsClick(m_state.ShiftDown, m_state.CurrentPreset);
        else
            m_commands->Store.bStoreClick(kind, m_state.ShiftDown);
    });
}

void TfMain::SendElement(ElementKind kind, int slot, bool store) {
    static const char* const codes[] = {"Pre", "Pat", "Rhy", "Chd"};
    const QString boxName =
        QStringLiteral("le%1%2").arg(QLatin1String(codes[int(kind)])).arg(slot + 1, 2, 10, QLatin1Char('0'));
    // Only a send that would reach the device needs one: the option must be on, and a chord sequence
    // has no buffer to send to (the send itself says so).
    const bool sends = m_settings.EditBoxSend && (kind != ElementKind::ChordSeq || store);
    if (m_deviceBusy || (sends && DeviceMissing())) return;
    RunDeviceCommand([&] {
        m_commands->Send.SubLabelAllMouseDown(boxName, store ? MouseButton::Right : MouseButton::Left,
                                              m_state.ShiftDown, m_state.CtrlDown, m_state.AltDown);
    });
}

void TfMain::rgComSendClick(int index) {
    if (m_deviceBusy || DeviceMissing()) return;
    RunDeviceCommand([&] { m_commands->Requests.rgComSendClick(index); });
}

} // namespace zolt
