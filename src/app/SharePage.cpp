/*
 * Lays out the page that shares the file of one of two sessions, the device's or the Resource one,
 * and carries out its commands. Two labels follow the document through its change signals, and
 * radio buttons pick the session. The e-mail, clipboard and forum commands take their path from
 * ShareFileName and share nothing when it returns none. They reach the clipboard and other
 * programs through the Desktop that m_desktop returns.
 */
#include "app/SharePage.h"

#include "app/AppTexts.h"
#include "app/Desktop.h"
#include "app/FitLabelText.h"
#include "app/PageParts.h"
#include "app/Pictures.h"
#include "app/Sharing.h"
#include "files/Dialogs.h"
#include "workspace/EditorState.h"
#include "workspace/FileCommands.h"
#include "workspace/SessionDocument.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

namespace zolt {

namespace at = apptexts;

SharePage::SharePage(SessionDocument& document, FileCommands& files, EditorState& state, Dialogs& dialogs,
                     std::function<Desktop&()> desktop, QWidget* parent)
    : QWidget(parent), m_doc(document), m_state(state), m_dialogs(dialogs), m_desktop(std::move(desktop)) {
    auto* openZolt = named(new QPushButton(at::ShareOpenZolt, this), QStringLiteral("bShareOpenZOLTSession"));
    openZolt->setGeometry(20, 20, 220, 30);
    auto* zoltFile =
        label(this, QStringLiteral("lShareZOLTFileName"), at::ShareFileForm, QRect(250, 22, 720, 26));
    colours(zoltFile, QStringLiteral("#FFFFFF"), QStringLiteral("#000080"));
    zoltFile->setIndent(4);
    auto* openRes =
        named(new QPushButton(at::ShareOpenResource, this), QStringLiteral("bShareOpenResourceFile"));
    openRes->setGeometry(20, 60, 220, 30);
    auto* resFile =
        label(this, QStringLiteral("lShareResourceFileName"), at::ShareFileForm, QRect(250, 62, 720, 26));
    colours(resFile, QStringLiteral("#FFFFFF"), QStringLiteral("#008000"));
    resFile->setIndent(4);
    // No member keeps files; the two click handlers hold it by reference, so the FileCommands
    // object has to outlive this page.
    connect(openZolt, &QPushButton::clicked, this, [&files] { files.bOpenZOLTSessionClick(); });
    connect(openRes, &QPushButton::clicked, this, [&files] { files.bOpenResourceFileClick(); });
    // An empty device text leaves the label alone: it keeps the form text it was made with until a
    // first name arrives.
    auto showDevice = [this, zoltFile] {
        if (!m_doc.DeviceFileText().isEmpty()) FitLabelText(zoltFile, m_doc.DeviceFileText());
    };
    auto showResource = [this, resFile] {
        // Hidden until the first Resource file is loaded.
        resFile->setVisible(m_doc.ResourceFileText().has_value());
        if (m_doc.ResourceFileText()) FitLabelText(resFile, *m_doc.ResourceFileText());
    };
    // The signals tell of later changes only, so a document that already holds files is shown by
    // these two calls.
    showDevice();
    showResource();
    connect(&m_doc, &SessionDocument::deviceFileChanged, this, showDevice);
    connect(&m_doc, &SessionDocument::resourceFileChanged, this, showResource);

    // Which session's file the commands use.
    auto* use = named(new QGroupBox(at::RgFileType, this), QStringLiteral("rgFileType"));
    use->setToolTip(at::HintFileType);
    use->setGeometry(20, 110, 330, 78);
    auto* useLay = new QVBoxLayout(use);
    for (int i = 0; i < at::FileTypeItems.size(); ++i) {
        auto* r = named(new QRadioButton(at::FileTypeItems[i], use), QStringLiteral("rgFileType%1").arg(i));
        useLay->addWidget(r);
        // The first item has to stand for the device's session: ShareFileName asks whether this
        // button is checked and takes the Resource file otherwise.
        if (i == 0) m_useDevice = r;
    }
    m_useDevice->setChecked(true);

    // The commands, each with the lines that explain it below its caption.
    auto lines = [this](const QStringList& texts, int x, int y) {
        // x is the left edge of the button above. The lines are 296 wide and start 100 to its
        // left, so the columns at 150, 446 and 742 cover 50 to 346, 346 to 642 and 642 to 938:
        // they touch without overlapping.
        for (const QString& t : texts) {
            auto* l = new QLabel(t, this);
            l->setAlignment(Qt::AlignHCenter);
            l->setGeometry(x - 100, y, 296, 18);
            y += 18;
        }
    };
    const int by = 240;
    auto* email =
        pictureButton(this, QStringLiteral("bbEmail"), ShareIcon(0), at::HintEmail, at::UnderEmail, 150, by);
    lines(at::EmailLines, 150, by + 106);
    // This button acts on the press, because its handler chooses by the modifier keys and the
    // clicked signal does not carry them.
    auto* copy = pictureButton<MouseDownButton>(this, QStringLiteral("bbCopyFile"), ShareIcon(1),
                                                at::HintCopyFile, at::UnderCopyFile, 446, by);
    lines(at::CopyFileLines, 446, by + 106);
    auto* forum = pictureButton(this, QStringLiteral("bbZOLTForum"), ShareIcon(2), at::HintForum,
                                at::UnderForum, 742, by);
    connect(email, &QToolButton::clicked, this, [this] { bbEmailClick(); });
    copy->onMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m) { bbCopyFileMouseDown(b, m); };
    connect(forum, &QToolButton::clicked, this, [this] { bbZOLTForumClick(); });
    // The caption under the clipboard button is wider than the button (the last label made).
    for (QObject* o : children())
        if (auto* l = qobject_cast<QLabel*>(o); l && l->text() == at::UnderCopyFile)
            l->setGeometry(446 - 100, by + 84, 296, 20);

    m_inClip = label(this, QStringLiteral("lFileInClip"), at::FileInClipForm, QRect(8, 484, 965, 62));
    colours(m_inClip, QStringLiteral("#FFFFFF"), QStringLiteral("#000080"));
    m_inClip->setIndent(4);
    m_inClip->hide(); // until a command has put something in the clipboard
}

std::optional<QString> SharePage::ShareFileName() {
    const bool device = m_useDevice->isChecked();
    const QString path = device ? m_doc.DeviceFileName() : m_doc.ResourceFileName();
    if (path.isEmpty()) {
        // Without a file there is nothing to share: the command that asked stops here.
        m_dialogs.message(device ? at::NoZoltFile : at::NoResourceFile);
        return std::nullopt;
    }
    return path;
}

void SharePage::ShowInClipLabel(const QString& text) {
    m_inClip->setText(text);
    m_inClip->show();
}

void SharePage::CopyFileNameToClipboard(const QString& path) {
    Desktop& d = m_desktop();
    d.clearClipboard();
    d.setClipboardText(path);
    // The clipboard holds the whole path; just the label's copy is fitted, to 960 of its 965
    // pixels, since the indent takes 4.
    ShowInClipLabel(at::FileNameInClip(FittedText(m_inClip, path, 960)));
}

void SharePage::bbEmailClick() {
    // A fetched session that was never saved has no file yet: the device file would be an older one.
    if (m_doc.FetchedUnsaved()) {
        m_dialogs.message(at::MailFetchedNotSaved);
        return;
    }
    const std::optional<QString> recipient =
        m_dialogs.text(at::MailTitle, at::MailPrompt, at::MailPlaceholder);
    // No answer is refused, and so is one that still contains the placeholder, such as an address
    // typed in front of it.
    if (!recipient || recipient->contains(at::MailPlaceholder)) {
        m_dialogs.message(at::MailRefused);
        return;
    }
    const std::optional<QString> path = ShareFileName();
    if (!path) return;
    Desktop& d = m_desktop();
    // The result is kept until the end, so the path reaches the clipboard even when no mail
    // program starts and can still be pasted by hand.
    const bool started = d.openUrl(MailtoLink(recipient->trimmed(), *path));
    // For the mail program's attachment dialog.
    d.clearClipboard();
    d.setClipboardText(*path);
    if (!started) m_dialogs.message(at::NoMailProgram);
}

// Ctrl with Shift shows the file in the file browser, Ctrl alone copies its name, and any other
// press, Shift alone included, copies its contents. The mouse button makes no difference.
void SharePage::bbCopyFileMouseDown(Qt::MouseButton, Qt::KeyboardModifiers modifiers) {
    // The keys held as the window tracked them, or as the press itself reports them: a key held down
    // since the previous press no longer shows in the flags, which every press clears.
    const bool ctrl = m_state.CtrlDown || modifiers.testFlag(Qt::ControlModifier);
    const bool shift = m_state.ShiftDown || modifiers.testFlag(Qt::ShiftModifier);
    const std::optional<QString> path = ShareFileName();
    if (path) {
        if (ctrl && shift) {
            if (!m_desktop().showInFileBrowser(*path)) {
                CopyFileNameToClipboard(*path);
                m_dialogs.message(at::NoFileBrowser);
            }
        } else if (ctrl) {
            CopyFileNameToClipboard(*path);
        } else {
            QString error;
            if (const std::optional<QString> text = FileAsClipboardText(*path, &error)) {
                m_desktop().setClipboardText(*text);
                ShowInClipLabel(at::FileInClip(FittedText(m_inClip, *path, 960)));
            } else {
                m_dialogs.message(error); // the clipboard keeps what it held
            }
        }
    }
    // Also reached when there is no file, since the message about that can swallow a key-up too.
    // An early return above would leave a modifier looking held at the next press.
    if (ForgetModifierKeys) ForgetModifierKeys();
}

void SharePage::bbZOLTForumClick() {
    const std::optional<QString> path = ShareFileName();
    if (!path) return;
    // Copied before the address is looked at, so the path is ready to paste even in a build
    // without a forum address.
    CopyFileNameToClipboard(*path);
    const QString forum = ForumAddress();
    if (forum.isEmpty()) {
        if (ShowStatus) ShowStatus(at::NoForumAddress);
        return;
    }
    if (!m_desktop().openUrl(QUrl(forum))) m_dialogs.message(at::NoWebBrowser);
}

} // namespace zolt
