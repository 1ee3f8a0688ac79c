// The device link: the serial port, the connection and identification, the port list and the
// console, wired to the window's controls.

#include "app/AppTexts.h"
#include "app/Main.h"

#include "device/DeviceLink.h"
#include "device/SerialDevicePort.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace zolt {

namespace at = apptexts;

void TfMain::BuildDevice() {
    m_port = std::make_unique<SerialDevicePort>();
    m_link = std::make_unique<DeviceLink>(*m_port, m_dialogs);

    connect(m_link.get(), &DeviceLink::status, this, &TfMain::ShowStatus);
    connect(m_link.get(), &DeviceLink::portListChanged, this, [this] {
        if (auto* list = findChild<QListWidget*>(QStringLiteral("lbListSerialPort"))) {
            list->clear();
            list->addItems(m_link->PortList);
        }
    });
    connect(m_link.get(), &DeviceLink::identityChanged, this, [this] {
        // What the device sent is shown as plain text, never taken for markup.
        auto show = [this](const char* name, const QString& text) {
            if (text.isEmpty()) return;
            auto* l = findChild<QLabel*>(QString::fromLatin1(name));
            l->setTextFormat(Qt::PlainText);
            l->setText(text);
        };
        show("lZOLTver", m_link->VersionLine);
        show("lZOLTSerial", m_link->SerialText);
    });
    // Cancel stops the device command at once, in the middle of a wait (a device that floods the
    // line would otherwise hold it until the wait's end).
    m_link->Exchange().CancelRequested = [this] { return m_cancelRequested; };
    connect(m_link.get(), &DeviceLink::captionOverride, this, [this](const QString& text) {
        if (text.isEmpty())
            UpdateCaption();
        else
            setWindowTitle(text);
    });
    connect(m_link.get(), &DeviceLink::connectionAccepted, this, [this] {
        if (!ConfigLoading) WriteConfig();
    });
    connect(&m_link->mComIn, &Console::changed, this, &TfMain::ShowConsole);
    BuildSessionCommands();
}

bool TfMain::Connected() const {
    return m_link->Connected();
}
const QString& TfMain::VersionLine() const {
    return m_link->VersionLine;
}
const QString& TfMain::SerialText() const {
    return m_link->SerialText;
}
DeviceLink& TfMain::Link() {
    return *m_link;
}

void TfMain::SyncDeviceSettings() {
    m_link->SleepTimeGet = SleepTimeGet;
    m_link->SleepTimeGSend = SleepTimeGSend;
    m_link->ShowErrors = m_settings.ErrNote;
    SyncSessionSettings();
}

void TfMain::ConnectAndIdentify() {
    SyncDeviceSettings();
    m_link->ComPort = EffectivePort();
    const int listed = m_link->PortListings();
    m_link->ConnectAndIdentify();
    // Connected from the Setup page and refused: its list shows the ports there are now.
    if (!Connected() && m_pcMain->currentIndex() == SetupPageIndex && m_link->PortListings() == listed)
        RefreshPortList();
}

void TfMain::RefreshPortList() {
    m_link->RefreshPortList();
}

void TfMain::bClearDispClick() {
    m_link->mComIn.clear();
    m_link->MemoBuf.clear();
    if (m_memoBuf) m_memoBuf->clear();
}

void TfMain::ShowConsole() {
    if (!m_comIn) return; // the page shows the whole console when it is built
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

} // namespace zolt
