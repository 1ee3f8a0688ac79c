// The Share Session page's commands: e-mail, clipboard, file browser, forum; and the donate button of
// the settings page.

#include "app/AppTexts.h"
#include "app/Desktop.h"
#include "app/FitLabelText.h"
#include "app/Main.h"
#include "app/Sharing.h"

#include <QLabel>
#include <QRadioButton>

namespace zolt {

namespace at = apptexts;

Desktop& TfMain::TheDesktop() {
    if (desktop) return *desktop;
    if (!m_systemDesktop) m_systemDesktop = MakeSystemDesktop();
    return *m_systemDesktop;
}

std::optional<QString> TfMain::ShareFileName() {
    SharePage(); // its choice names the session
    const bool device = findChild<QRadioButton*>(QStringLiteral("rgFileType0"))->isChecked();
    const QString path = device ? DeviceFileName : ResourceFileName;
    if (path.isEmpty()) {
        // Without a file there is nothing to share: the command that asked stops here.
        m_dialogs.message(device ? at::NoZoltFile : at::NoResourceFile);
        return std::nullopt;
    }
    return path;
}

void TfMain::ShowInClipLabel(const QString& text) {
    auto* l = findChild<QLabel*>(QStringLiteral("lFileInClip"));
    l->setText(text);
    l->show();
}

void TfMain::CopyFileNameToClipboard(const QString& path) {
    Desktop& d = TheDesktop();
    d.clearClipboard();
    d.setClipboardText(path);
    auto* l = findChild<QLabel*>(QStringLiteral("lFileInClip"));
    ShowInClipLabel(at::FileNameInClip(FittedText(l, path, 960)));
}

void TfMain::bbEmailClick() {
    // A fetched session that was never saved has no file yet: the device file would be an older one.
    SharePage();
    if (findChild<QLabel*>(QStringLiteral("lShareZOLTFileName"))->text().contains(at::FetchedNotSavedMark)) {
        m_dialogs.message(at::MailFetchedNotSaved);
        return;
    }
    const std::optional<QString> recipient =
        m_dialogs.text(at::MailTitle, at::MailPrompt, at::MailPlaceholder);
    if (!recipient || recipient->contains(at::MailPlaceholder)) {
        m_dialogs.message(at::MailRefused);
        return;
    }
    const std::optional<QString> path = ShareFileName();
    if (!path) return;
    Desktop& d = TheDesktop();
    d.openUrl(MailtoLink(recipient->trimmed(), *path));
    // For the mail program's attachment dialog.
    d.clearClipboard();
    d.setClipboardText(*path);
}

void TfMain::bbCopyFileMouseDown(Qt::MouseButton, Qt::KeyboardModifiers modifiers) {
    // The keys held as the window tracked them, or as the press itself reports them: a key held down
    // since the previous press no longer shows in the flags, which every press clears.
    const bool ctrl = m_state.CtrlDown || modifiers.testFlag(Qt::ControlModifier);
    const bool shift = m_state.ShiftDown || modifiers.testFlag(Qt::ShiftModifier);
    const std::optional<QString> path = ShareFileName();
    if (path) {
        if (ctrl && shift) {
            TheDesktop().showInFileBrowser(*path);
        } else if (ctrl) {
            CopyFileNameToClipboard(*path);
        } else {
            QString error;
            if (const std::optional<QString> text = FileAsClipboardText(*path, &error)) {
                Desktop& d = TheDesktop();
                d.setClipboardText(*text);
                auto* l = findChild<QLabel*>(QStringLiteral("lFileInClip"));
                ShowInClipLabel(at::FileInClip(FittedText(l, *path, 960)));
            } else {
                m_dialogs.message(error); // the clipboard keeps what it held
            }
        }
    }
    // The file browser or a message box may take the key-ups of the modifiers held for this press.
    ResetModifierKeys();
}

void TfMain::bbZOLTForumClick() {
    const std::optional<QString> path = ShareFileName();
    if (!path) return;
    CopyFileNameToClipboard(*path);
    const QString forum = ForumAddress();
    if (forum.isEmpty()) {
        ShowStatus(at::NoForumAddress);
        return;
    }
    TheDesktop().openUrl(QUrl(forum));
}

void TfMain::sbDonateClick() {
    const QString donate = DonateAddress();
    if (!donate.isEmpty()) TheDesktop().openUrl(QUrl(donate));
}

} // namespace zolt
