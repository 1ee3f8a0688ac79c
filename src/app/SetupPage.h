#pragma once
// The "Setup" page: the options with their levels, the mouse wheel divisor, the session folder, the
// file last loaded, the serial port and its list, and the sub-pages "Data Received" (the request
// console) and the scales chart. It shows what the settings, the document and the device hold.

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;

namespace zolt {

class AppSettings;
class Desktop;
class DeviceController;
class Dialogs;
class LazyPage;
class ScalesPage;
class SessionDocument;
class TfEditSerial;
class UpDown;

class SetupPage : public QWidget {
    Q_OBJECT
public:
    SetupPage(AppSettings& settings, SessionDocument& document, DeviceController& device, Dialogs& dialogs,
              std::function<Desktop&()> desktop, QWidget* parent = nullptr);

    QTabWidget* subPages() const { return m_pcSetup; }
    ScalesPage* Scales();

    void bSelDirClick();
    void udMouseWheelClick(bool up);
    void lbListSerialPortClick();
    void bClearDispClick();
    void sbDonateClick();
    // Runs the port dialog modally; tests answer it instead.
    std::function<bool(TfEditSerial& dialog)> runEditSerial;

private:
    QWidget* BuildSettingsPage();
    QWidget* BuildDataReceivedPage();
    void ShowSettings();
    void ShowFileLabels();
    void ShowConsole();

    AppSettings& m_settings;
    SessionDocument& m_doc;
    DeviceController& m_device;
    Dialogs& m_dialogs;
    std::function<Desktop&()> m_desktop;
    QTabWidget* m_pcSetup = nullptr;
    LazyPage* m_scalesHolder = nullptr;
    QList<QCheckBox*> m_boxes; // in the order of CheckSettings
    QLabel *m_randomLine = nullptr, *m_extraLine = nullptr, *m_sessionDir = nullptr, *m_wheelValue = nullptr,
           *m_port = nullptr;
    QList<QLabel*> m_fileLabels; // "lFile" and the file's name, type, version, serial, date
    UpDown* m_wheel = nullptr;
    QListWidget* m_ports = nullptr;
    QPlainTextEdit *m_comIn = nullptr, *m_memoBuf = nullptr;
    int m_consoleShown = 0;
    QString m_consoleLast;
};

} // namespace zolt
