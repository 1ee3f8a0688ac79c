#pragma once
// The session file commands every page offers: save the device session, open a file into either
// session, load the default session. They ask what they must ask (where to save, which file, whether
// to save unsaved changes first) through the dialogs and change the sessions through the document.
// No widgets.

#include "files/Dialogs.h"

#include <QObject>
#include <QString>

namespace zolt {

class AppSettings;
class DeviceController;
class SessionDocument;

class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(SessionDocument& document, AppSettings& settings, DeviceController& device, Dialogs& dialogs,
                 QString shippedDir, QObject* parent = nullptr);

    // Save to File: asks where (and, for an incomplete fetch, whether at all). True when written.
    bool bSaveZOLTSessionClick();
    // Open File: unsaved changes are offered for saving first, as closing does.
    void bOpenZOLTSessionClick();
    void bOpenResourceFileClick();
    // Loads the default session as one undo step; ask: the Clear Session button asks first.
    void ClearSession(bool ask);
    void OpenResource(const QString& path);
    // Unsaved changes offered for saving (question: the text asking); false when the user cancelled
    // or the save did not happen.
    bool SaveUnsaved(const QString& question);

private:
    SessionDocument& m_doc;
    AppSettings& m_settings;
    DeviceController& m_device;
    Dialogs& m_dialogs;
    QString m_shippedDir;
};

} // namespace zolt
