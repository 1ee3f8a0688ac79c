// The device: the serial port, the connection, the fetch, the store runs, single-element sends and
// the request console, wired to the window's controls.

#include "app/AppTexts.h"
#include "app/Main.h"

#include "device/DeviceLink.h"
#include "device/DeviceSessionLink.h"
#include "device/ElementSend.h"
#include "device/RequestConsole.h"
#include "device/SerialDevicePort.h"
#include "device/SessionFetch.h"
#include "device/SessionStore.h"
#include "editors/EditSessionPage.h"
#include "files/TimeStamp.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>

namespace zolt {

namespace at = apptexts;

void TfMain::BuildDevice() {
    m_port = std::make_unique<SerialDevicePort>();
    m_link = std::make_unique<DeviceLink>(*m_port, m_dialogs);
    m_sessionLink = std::make_unique<DeviceSessionLink>(*m_link);
    m_fetch = std::make_unique<SessionFetch>(*m_sessionLink, *m_deviceSession, m_dialogs);
    m_store = std::make_unique<SessionStore>(*m_sessionLink, *m_deviceSession, m_dialogs);
    m_send = std::make_unique<ElementSend>(*m_sessionLink, *m_deviceSession, *m_store);
    m_requests = std::make_unique<RequestConsole>(*m_sessionLink);

    auto status = [this](const QString& t) { ShowStatus(t); };
    m_fetch->ShowStatus = status;
    m_store->ShowStatus = status;
    m_send->ShowStatus = status;
    m_store->UpdateDeviceFileLabels = [this](const QString& t) { UpdateDeviceFileLabels(t); };
    m_store->TimeStamp = [] { return TimeStampText(); };

    connect(m_link.get(), &DeviceLink::status, this, &TfMain::ShowStatus);
    connect(m_link.get(), &DeviceLink::portListChanged, this, [this] {
        auto* list = findChild<QListWidget*>(QStringLiteral("lbListSerialPort"));
        list->clear();
        list->addItems(m_link->PortList);
    });
    connect(m_link.get(), &DeviceLink::identityChanged, this, [this] {
        if (!m_link->VersionLine.isEmpty())
            findChild<QLabel*>(QStringLiteral("lZOLTver"))->setText(m_link->VersionLine);
        if (!m_link->SerialText.isEmpty())
            findChild<QLabel*>(QStringLiteral("lZOLTSerial"))->setText(m_link->SerialText);
    });
    connect(m_link.get(), &DeviceLink::captionOverride, this, [this](const QString& text) {
        if (text.isEmpty())
            UpdateCaption();
        else
            setWindowTitle(text);
    });
    connect(m_link.get(), &DeviceLink::connectionAccepted, this, [this] {
        if (!ConfigLoading)
            WriteConfig();
    });
    connect(&m_link->mComIn, &Console::changed, this, &TfMain::ShowConsole);

    // Buttons of the backup page and the edit page.
    auto button = [this](const char* name) { return findChild<QAbstractButton*>(QString::fromLatin1(name)); };
    connect(button("bFetchSession"), &QAbstractButton::clicked, this, [this] { bFetchSessionClick(); });
    for (const char* name : {"bSendZOLTSession", "bEditSendZOLT"})
        connect(button(name), &QAbstractButton::clicked, this, [this] { bSendZOLTSessionClick(); });
    for (const QString& name : at::StoreButtonNames) {
        QAbstractButton* b = findChild<QAbstractButton*>(name);
        connect(b, &QAbstractButton::clicked, this, [this, name] { bStoreClick(name); });
    }
    connect(m_editPage, &EditSessionPage::sendElementRequested, this,
            [this](ElementKind kind, int slot, bool store) { SendElement(kind, slot, store); });

    // The request console.
    for (int i = 0; i < at::ComSendItems.size(); ++i)
        connect(findChild<QRadioButton*>(QStringLiteral("rgComSend%1").arg(i)), &QRadioButton::clicked, this,
                [this, i] { rgComSendClick(i); });
}

bool TfMain::Connected() const { return m_link->Connected(); }
const QString& TfMain::VersionLine() const { return m_link->VersionLine; }
const QString& TfMain::SerialText() const { return m_link->SerialText; }
DeviceLink& TfMain::Link() { return *m_link; }

void TfMain::SyncDeviceSettings() {
    m_link->SleepTimeGet = SleepTimeGet;
    m_link->SleepTimeGSend = SleepTimeGSend;
    m_link->ShowErrors = box("cbShowErrors")->isChecked();
    m_store->ShowErrors = m_link->ShowErrors;
    m_store->BreakOnSendError = box("cbBreakOnSendError")->isChecked();
    m_store->ProgramDir = ProgramDir;
    m_store->DeviceFileName = DeviceFileName;
    m_send->ClkShiftSend = box("cbClkShiftSend")->isChecked();
    auto out = [](int n) { return n == 0 ? QStringLiteral("Selected") : QString::number(n); };
    m_send->PatOutNum = out(m_state.PatOutNum);
    m_send->RhyOutNum = out(m_state.RhyOutNum);
    m_send->SeqOutNum = out(m_state.SeqOutNum);
}

void TfMain::ConnectAndIdentify() {
    SyncDeviceSettings();
    m_link->ComPort = EffectivePort();
    m_link->ConnectAndIdentify();
}

void TfMain::RefreshPortList() { m_link->RefreshPortList(); }

void TfMain::ShowConsole() {
    // Most changes add lines at the end: append those, so that a long console is not set anew for
    // every request.
    const QStringList& lines = m_link->mComIn.lines();
    const int shown = m_consoleShown;
    if (shown > 0 && lines.size() >= shown && lines.value(shown - 1) == m_consoleLast) {
        for (int i = shown; i < lines.size(); ++i)
            m_comIn->appendPlainText(lines[i]);
    } else {
        m_comIn->setPlainText(m_link->mComIn.text());
        m_comIn->verticalScrollBar()->setValue(m_comIn->verticalScrollBar()->maximum());
    }
    m_consoleShown = lines.size();
    m_consoleLast = lines.isEmpty() ? QString() : lines.constLast();
    m_memoBuf->setPlainText(m_link->MemoBuf.lines().join(QLatin1Char('\n')));
}

// Runs one device command with the progress bar, and makes sure the bar goes again whatever happens.
template <class F> void TfMain::RunDeviceCommand(const QString& what, F&& f) {
    if (m_deviceBusy)
        return; // one command at a time; its progress is on the screen
    m_deviceBusy = true;
    m_progressWhat = what;
    m_cancelRequested = false;
    struct Done {
        TfMain* w;
        ~Done() {
            w->HideProgress();
            w->m_deviceBusy = false;
        }
    } done{this};
    SyncDeviceSettings();
    f();
}

void TfMain::bFetchSessionClick() {
    RunDeviceCommand(at::ProgressFetch, [this] {
        SessionFetch::Hooks h;
        h.ConnectPort = [this] {
            m_link->ComPort = EffectivePort();
            m_link->ConnectPort();
        };
        h.AutoSave = [this] {
            // Asked once the lines are in the session: from here on it holds what the device sent,
            // which no file holds yet.
            MarkDeviceSessionFetched();
            return box("cbSessionAutoSave")->isChecked();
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
        m_fetch->Progress = [this](int done, int total) { ShowProgress(at::ProgressFetch, done, total, false); };
        m_fetch->bFetchSessionClick(h);
    });
}

void TfMain::bSendZOLTSessionClick() {
    RunDeviceCommand(at::ProgressSend, [this] {
        m_store->Progress = [this](int done, int total) { ShowProgress(at::ProgressSend, done, total, true); };
        m_store->CancelRequested = [this] { return m_cancelRequested; };
        m_store->bSendZOLTSessionClick(m_state.ShiftDown, m_state.CurrentPreset);
    });
}

void TfMain::bStoreClick(const QString& buttonName) {
    RunDeviceCommand(at::ProgressStore, [this, buttonName] {
        m_store->Progress = [this](int done, int total) { ShowProgress(at::ProgressStore, done, total, true); };
        m_store->CancelRequested = [this] { return m_cancelRequested; };
        const DumpKind kind = SessionStore::KindOfButton(buttonName);
        if (kind == DumpKind::Presets)
            m_store->bStorePresetsClick(m_state.ShiftDown, m_state.CurrentPreset);
        else
            m_store->bStoreClick(kind, m_state.ShiftDown);
    });
}

void TfMain::SendElement(ElementKind kind, int slot, bool store) {
    static const char* const codes[] = {"Pre", "Pat", "Rhy", "Chd"};
    const QString boxName = QStringLiteral("le%1%2").arg(QLatin1String(codes[int(kind)])).arg(slot + 1, 2, 10, QLatin1Char('0'));
    RunDeviceCommand(QString(), [&] {
        m_send->SubLabelAllMouseDown(boxName, store ? MouseButton::Right : MouseButton::Left, m_state.ShiftDown,
                                     m_state.CtrlDown, m_state.AltDown);
    });
}

void TfMain::rgComSendClick(int index) {
    RunDeviceCommand(QString(), [&] { m_requests->rgComSendClick(index); });
}

void TfMain::bClearDispClick() { m_requests->bClearDispClick(); }

} // namespace zolt
