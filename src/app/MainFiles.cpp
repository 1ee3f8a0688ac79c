// Session file commands: save, open into either session, load the default session, and the labels
// that show which files the two sessions came from.

#include "app/AppTexts.h"
#include "app/FitLabelText.h"
#include "app/Main.h"
#include "app/SessionHistory.h"

#include "device/DeviceLink.h"
#include "files/ProgramDir.h"
#include "files/SessionFile.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

namespace zolt {

namespace at = apptexts;

DeviceIdentity TfMain::Identity() const {
    return {VersionLine(), SerialText()};
}

void TfMain::ShowBadFile(const QString& path, int check) {
    const QString name = QFileInfo(path).fileName();
    m_dialogs.message(check == 2 ? at::WrongVersionFile(name) : at::BadZoltFile(name));
}

void TfMain::bSaveZOLTSessionClick() {
    const std::optional<QString> path =
        m_dialogs.saveFileName(SessionDir(), at::SessionDefaultName, at::SessionExt);
    if (!path) {
        UpdateDeviceFileLabels(at::SaveCancelled);
        return;
    }
    m_deviceSession->BuildAll();
    const SaveOutcome out = SaveSessionFile(*path, *m_deviceSession, Identity(), m_dialogs);
    if (!out.error.isEmpty()) m_dialogs.message(out.error);
    // Only a file that was written becomes the device file: after a declined backup question or a
    // failed write the labels keep naming the file the session really came from.
    if (out.status != SaveOutcome::Written) return;
    // The session is read back from what was written; that is no new session, so the history goes on.
    m_reloadingSaved = true;
    OpenDeviceSessionFile(*path);
    m_reloadingSaved = false;
    DeviceFileName = *path;
    UpdateDeviceFileLabels(*path);
    FillDeviceBoxes();
    UpdateDeviceFileLabels(*path);
}

void TfMain::bOpenZOLTSessionClick() {
    if (const std::optional<QString> path = m_dialogs.openFileName(SessionDir()))
        OpenDeviceSessionFile(*path);
}

void TfMain::bOpenResourceFileClick() {
    if (const std::optional<QString> path = m_dialogs.openFileName(SessionDir()))
        OpenResourceSessionFile(*path);
}

bool TfMain::LoadInto(const QString& path, TSession& session, bool& complete) {
    const int check = CheckXMLFile(path);
    if (check != 0) {
        ShowBadFile(path, check);
        return false;
    }
    LoadOutcome out = LoadSessionFile(path, session, &m_dialogs);
    if (!out.ok) {
        // Unreadable or not well-formed: the session is unchanged.
        m_dialogs.message(out.error);
        return false;
    }
    complete = out.complete;
    // The receive buffer holds what the load read, as it holds what a device sent.
    Link().MemoBuf.clear();
    for (const QString& line : out.log)
        Link().MemoBuf.appendLine(line);
    if (m_memoBuf) m_memoBuf->setPlainText(out.log.join(QLatin1Char('\n')));
    m_fileLabelTexts = QStringList{out.labels.FileName, out.labels.FileType, out.labels.Version,
                                   out.labels.Serial, out.labels.Date};
    ShowFileLabels(*m_fileLabelTexts);
    for (const char* name : {"bSendZOLTSession", "bEditSendZOLT"})
        if (auto* b = findChild<QAbstractButton*>(QString::fromLatin1(name))) b->setEnabled(true);
    return true;
}

void TfMain::ShowFileLabels(const QStringList& texts) {
    if (!m_setupPage) return;
    const char* const names[] = {"lFileName", "lFileType", "lFileZOLTver", "lFileZOLTSerial", "lFileDate"};
    for (int i = 0; i < texts.size(); ++i)
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(names[i]))) {
            l->setText(texts[i]);
            l->show();
        }
    if (auto* l = findChild<QLabel*>(QStringLiteral("lFile"))) l->show();
}

void TfMain::ParseLoaded(TSession& session, const QString& path) {
    const QStringList errors = ParseEachElement(session.Elements(), true);
    if (!errors.isEmpty()) m_dialogs.message(at::ValuesNotConverted(QFileInfo(path).fileName(), errors));
}

void TfMain::OpenDeviceSessionFile(const QString& path) {
    bool complete = false;
    if (!LoadInto(path, *m_deviceSession, complete)) return;
    DeviceFileName = path;
    ParseLoaded(*m_deviceSession, path);
    FillDeviceBoxes();
    // A load that stopped early left a mixture of the file and what the session held before: the
    // labels say so, and the session counts as changed until it is saved.
    UpdateDeviceFileLabels(complete ? path : at::IncompleteLoad(path));
    m_deviceLoadIncomplete = !complete;
    if (!complete)
        MarkDeviceSessionFetched();
    else if (!m_startingUp) // the start-up marks the session once, at its end
        MarkDeviceSessionSaved();
    // Opening a file and "Clear Session" are steps the user can take back, unsaved edits included;
    // the session read back after a save is the same session, and the start-up begins the history.
    if (m_reloadingSaved) {
        m_history->Resync();
        return;
    }
    if (m_startingUp) return;
    RecordChange(m_clearing ? at::ChangeClear : at::ChangeOpen);
    // The editors show the new session's elements: what they show, and what SEND sends, is in it.
    ShowCurrentElements();
}

void TfMain::OpenResourceSessionFile(const QString& path) {
    bool complete = false;
    if (!LoadInto(path, *m_resourceSession, complete)) return;
    ResourceFileName = path;
    LastResourceFile = path;
    m_state.ResourceFileLoaded = true;
    WriteConfig();
    UpdateResourceFileLabels(complete ? path : at::IncompleteLoad(path));
    ParseLoaded(*m_resourceSession, path);
    FillResourceLists();
}

void TfMain::bEditClearZOLTSessionClick(QObject* sender) {
    if (sender && sender->objectName() == QLatin1String("bEditClearZOLTSession") &&
        !m_dialogs.question(at::ClearTitle, at::ClearQuestion))
        return;
    if (!SessionDir().isEmpty()) {
        ProgramDir = zolt::ProgramDir(m_options.programDir);
        QString error;
        const QString shipped = m_options.shippedDir.isEmpty() ? ShippedDir(AppDir()) : m_options.shippedDir;
        if (!InstallDefaultSession(ProgramDir, shipped, &error)) m_dialogs.message(error);
    }
    const QString path = DefaultSessionPath(ProgramDir);
    if (QFileInfo::exists(path)) {
        m_clearing = true;
        OpenDeviceSessionFile(QDir::toNativeSeparators(path));
        m_clearing = false;
    } else {
        m_dialogs.message(at::DefaultSesMissing);
        FillDeviceBoxes();
    }
}

void TfMain::UpdateDeviceFileLabels(const QString& text) {
    m_deviceFileText = text;
    for (const char* name : {"lEditZOLTFileName", "lShareZOLTFileName", "lBackupZOLTFileName"})
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) FitLabelText(l, text);
    // Lines that do not convert were reported where they came in (the file that was opened).
    std::vector<TElement*> elements;
    for (auto& e : m_deviceSession->Patterns)
        elements.push_back(e.get());
    for (auto& e : m_deviceSession->Rhythms)
        elements.push_back(e.get());
    for (auto& e : m_deviceSession->ChordSeqs)
        elements.push_back(e.get());
    ParseEachElement(elements, false);
}

void TfMain::UpdateResourceFileLabels(const QString& text) {
    m_resourceFileText = text;
    for (const char* name : {"lEditResourceFileName", "lShareResourceFileName"})
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) {
            FitLabelText(l, text);
            l->show();
        }
    m_state.ResourceFileLoaded = true;
}

} // namespace zolt
