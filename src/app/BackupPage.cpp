/*
 * Lays out one page at fixed positions and wires it in both directions. Clicks go out to the
 * device controller or the file commands, which do the work; signals from the document, the
 * controller and its link come back and change the labels, the buttons and the progress bar. The
 * page holds references, not copies, so the document, the controller and the file commands must
 * outlive it. Signals tell only of later changes, so the constructor also reads the present state
 * for the Send button and the file label.
 */
#include "app/BackupPage.h"

#include "app/AppTexts.h"
#include "app/FitLabelText.h"
#include "app/PageParts.h"
#include "app/Pictures.h"
#include "device/DeviceLink.h"
#include "workspace/DeviceController.h"
#include "workspace/FileCommands.h"
#include "workspace/SessionDocument.h"

#include <QCoreApplication>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace zolt {

namespace at = apptexts;

BackupPage::BackupPage(SessionDocument& document, DeviceController& device, FileCommands& files,
                       QWidget* parent)
    : QWidget(parent), m_doc(document), m_device(device), m_files(files) {
    setObjectName(QStringLiteral("tsBackup"));
    auto* top = named(new QFrame(this), QStringLiteral("pnlBackupTop"));
    top->setFrameShape(QFrame::StyledPanel);
    top->setGeometry(8, 8, 965, 64);
    auto* ver = m_version =
        label(top, QStringLiteral("lZOLTver"), at::ZoltVersionForm, QRect(12, 8, 940, 22));
    auto* ser = m_serial =
        label(top, QStringLiteral("lZOLTSerial"), at::ZoltSerialForm, QRect(12, 34, 940, 22));
    QFont f = ver->font();
    f.setBold(true);
    ver->setFont(f);
    ser->setFont(f);
    // What the device sent is shown as plain text, never taken for markup.
    ver->setTextFormat(Qt::PlainText);
    ser->setTextFormat(Qt::PlainText);

    auto* fetch = pictureButton(this, QStringLiteral("bFetchSession"), Picture::Fetch, at::HintFetch,
                                at::UnderFetch, 120, 130);
    auto* send = pictureButton(this, QStringLiteral("bSendZOLTSession"), Picture::Send, at::HintSendSession,
                               at::UnderSend, 330, 130);
    auto* save = pictureButton(this, QStringLiteral("bSaveZOLTSession"), Picture::Save,
                               at::WithKey(at::HintSave, at::KeySave), at::UnderSave, 560, 130);
    auto* open = pictureButton(this, QStringLiteral("bOpenZOLTSession"), Picture::Open,
                               at::WithKey(at::HintOpen, at::KeyOpen), at::UnderOpen, 770, 130);
    // Goes through the page's own method, unlike the other three, because a fetch also needs the
    // save command handed along.
    connect(fetch, &QToolButton::clicked, this, [this] { bFetchSessionClick(); });
    connect(send, &QToolButton::clicked, this, [this] { m_device.bSendZOLTSessionClick(); });
    connect(save, &QToolButton::clicked, this, [&files] { files.bSaveZOLTSessionClick(); });
    connect(open, &QToolButton::clicked, this, [&files] { files.bOpenZOLTSessionClick(); });
    // Sending needs a session from a file first.
    send->setEnabled(m_doc.LastFileLabels().has_value());
    // With the button as context object the connection ends when the button is destroyed. Nothing
    // here disables the button again, so one loaded file is enough.
    connect(&m_doc, &SessionDocument::fileLoaded, send, [send] { send->setEnabled(true); });

    m_progressText = label(this, QStringLiteral("lProgress"), QString(), QRect(120, 290, 745, 20));
    m_progress = named(new QProgressBar(this), QStringLiteral("prgProgress"));
    m_progress->setGeometry(120, 314, 640, 24);
    m_cancel = named(new QPushButton(at::CancelCaption, this), QStringLiteral("bCancelProgress"));
    m_cancel->setGeometry(770, 312, 96, 28);
    // Disabled after the first click, so one request is made; ShowProgress keeps it disabled while
    // the controller still reports the request.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_device.Cancel();
        m_cancel->setEnabled(false);
    });
    // Has to follow the creation of the bar, its text and the Cancel button, since it uses all
    // three pointers.
    HideProgress();
    connect(&m_device, &DeviceController::progress, this, &BackupPage::ShowProgress);
    connect(&m_device, &DeviceController::progressHidden, this, &BackupPage::HideProgress);

    m_file = label(this, QStringLiteral("lBackupZOLTFileName"), at::BackupFileForm, QRect(8, 520, 965, 26));
    colours(m_file, QStringLiteral("#FFFFFF"), QStringLiteral("#000080"));
    m_file->setIndent(4);
    m_info = label(this, QStringLiteral("lInfo2"), QString(), QRect(8, 492, 965, 22));
    m_info->hide();
    auto showFile = [this] {
        if (!m_doc.DeviceFileText().isEmpty()) FitLabelText(m_file, m_doc.DeviceFileText());
    };
    // A file may have been loaded before the page existed, and its signal would have been missed.
    // While the text is empty the label keeps its initial form.
    showFile();
    connect(&m_doc, &SessionDocument::deviceFileChanged, this, showFile);
    connect(&m_device.Link(), &DeviceLink::identityChanged, this, &BackupPage::ShowIdentity);
}

void BackupPage::bFetchSessionClick() {
    m_device.bFetchSessionClick([this] { m_files.bSaveZOLTSessionClick(); });
}

// Runs on each identity change. An empty line leaves the label as it was, so a version that
// arrives before the serial does not blank the serial.
void BackupPage::ShowIdentity() {
    if (!m_device.Link().VersionLine.isEmpty()) m_version->setText(m_device.Link().VersionLine);
    if (!m_device.Link().SerialText.isEmpty()) m_serial->setText(m_device.Link().SerialText);
}

void BackupPage::ShowInfo(const QString& text) {
    m_info->setText(text);
}

void BackupPage::ShowProgress(const QString& what, int done, int total, bool cancellable) {
    m_progressText->setText(what);
    // The upper end is at least 1, because Qt shows a range of 0 to 0 as a busy indicator. With a
    // total of 0 the range is 0 to 1; with 7 done of 5 the value is held at 5.
    m_progress->setRange(0, std::max(total, 1));
    m_progress->setValue(std::clamp(done, 0, std::max(total, 1)));
    m_progress->show();
    m_progressText->show();
    m_cancel->setVisible(cancellable);
    m_cancel->setEnabled(cancellable && !m_device.CancelRequested());
    // Lets the bar repaint while long work keeps the main event loop from running. User input
    // stays queued, so no click can start another command from inside this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BackupPage::HideProgress() {
    m_progress->hide();
    m_progressText->hide();
    m_cancel->hide();
}

} // namespace zolt
