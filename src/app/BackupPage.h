#pragma once
// The "Backup Session" page: the device's version and serial, fetch, send, save and open, the
// progress of long device work with its Cancel, and the device file label. It shows what the
// document and the device controller hold and follows their signals.

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zolt {

class DeviceController;
class FileCommands;
class SessionDocument;

class BackupPage : public QWidget {
    Q_OBJECT
public:
    BackupPage(SessionDocument& document, DeviceController& device, FileCommands& files,
               QWidget* parent = nullptr);

    // The fetch, offering a whole fetch for saving when Auto Save is on.
    void bFetchSessionClick();
    void ShowProgress(const QString& what, int done, int total, bool cancellable);
    void HideProgress();
    // The long status line below the buttons (the strip shows its start).
    void ShowInfo(const QString& text);

private:
    void ShowIdentity();

    SessionDocument& m_doc;
    DeviceController& m_device;
    FileCommands& m_files;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_file = nullptr;
    QLabel* m_info = nullptr;
    QLabel *m_version = nullptr, *m_serial = nullptr;
};

} // namespace zolt
