/*
 * Carries out the session file commands by asking through the dialogs and then handing the path to
 * the document. Opening a device file first goes through SaveUnsaved, which may in turn run the
 * save command; a cancel at either point ends the command with the sessions untouched.
 */
#include "workspace/FileCommands.h"

#include "files/ProgramDir.h"
#include "workspace/AppSettings.h"
#include "workspace/DeviceController.h"
#include "workspace/DocumentTexts.h"
#include "workspace/SessionDocument.h"

#include <QDir>
#include <QFileInfo>

namespace zolt {

namespace dt = doctexts;

FileCommands::FileCommands(SessionDocument& document, AppSettings& settings, DeviceController& device,
                           Dialogs& dialogs, QString shippedDir, QObject* parent)
    : QObject(parent), m_doc(document), m_settings(settings), m_device(device), m_dialogs(dialogs),
      m_shippedDir(std::move(shippedDir)) {}

bool FileCommands::bSaveZOLTSessionClick() {
    // An incomplete fetch holds elements the device never sent: saved over a good backup it would
    // lose that backup's versions of them.
    if (!m_doc.ConfirmSaveIncomplete()) return false;
    const std::optional<QString> path =
        m_dialogs.saveFileName(m_settings.Current().SessionDir, dt::SessionDefaultName, dt::SessionExt);
    if (!path) {
        m_doc.ShowDeviceNotice(dt::SaveCancelled);
        return false;
    }
    return m_doc.Save(*path, m_device.Identity());
}

bool FileCommands::SaveUnsaved(const QString& question) {
    if (!m_doc.Unsaved()) return true;
    switch (m_dialogs.questionYesNoCancel(dt::UnsavedTitle, question)) {
    // A true result from the save says that the file was written, so the document is asked again
    // whether changes remain.
    case Dialogs::Answer::Yes:
        // A cancelled or declined save keeps the changes where they are.
        return bSaveZOLTSessionClick() && !m_doc.Unsaved();
    case Dialogs::Answer::No:
        // No lets the caller go on without saving; the changes stay in the session until the
        // caller replaces it.
        return true;
    case Dialogs::Answer::Cancel:
        break;
    }
    return false;
}

void FileCommands::bOpenZOLTSessionClick() {
    if (!SaveUnsaved(dt::UnsavedOpenQuestion)) return;
    if (const std::optional<QString> path = m_dialogs.openFileName(m_settings.Current().SessionDir))
        m_doc.OpenDevice(*path, dt::ChangeOpen);
}

void FileCommands::bOpenResourceFileClick() {
    if (const std::optional<QString> path = m_dialogs.openFileName(m_settings.Current().SessionDir))
        OpenResource(*path);
}

void FileCommands::OpenResource(const QString& path) {
    // The path is remembered after a successful load, so a file that is refused leaves the earlier
    // setting in place.
    if (!m_doc.OpenResource(path)) return;
    m_settings.SetLastResourceFile(path);
}

void FileCommands::ClearSession(bool ask) {
    if (ask && !m_dialogs.question(dt::ClearTitle, dt::ClearQuestion)) return;
    if (!m_settings.Current().SessionDir.isEmpty()) {
        m_settings.ChooseProgramDir();
        QString error;
        // A failed install is reported but does not end the command: a default file already in
        // place can still be loaded below.
        if (!InstallDefaultSession(m_settings.ProgramDir(), m_shippedDir, &error)) m_dialogs.message(error);
    }
    const QString path = DefaultSessionPath(m_settings.ProgramDir());
    // Loading under its own step name lets Undo bring back the session that was cleared.
    if (QFileInfo::exists(path))
        m_doc.OpenDevice(QDir::toNativeSeparators(path), dt::ChangeClear);
    else
        m_dialogs.message(dt::DefaultSesMissing);
}

} // namespace zolt
