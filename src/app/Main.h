#pragma once
// The main window: the page control with its pages, the status strip, the modifier keys, help, the
// close guard and the start-up sequence. What the pages show lives in the objects behind them (the
// session document, the selection, the device controller, the settings); the window owns those and
// hands them to the pages.

#include "files/Dialogs.h"
#include "workspace/EditorState.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;
class QTabWidget;

namespace zolt {

class AppSettings;
class BackupPage;
class Desktop;
class DeviceController;
class EditPage;
class FileCommands;
class LazyPage;
class LibraryTab;
class SessionDocument;
class SetupPage;
class SharePage;
class TfHelp;

// The options the window is started with (from the command line).
struct StartOptions {
    QString programDir;   // empty: the program's own folder
    QString portOverride; // connect here for this run instead of the configured port
    QString shippedDir;   // where "Sessions/Default.ses" ships; empty: ShippedDir(appDir)
    QString appDir;       // the program's own folder; empty: the folder of the running program
    // The screen area the window must fit in; unset: the primary screen's available area.
    std::optional<QRect> screenArea;
    QString libraryFile; // the library database (--library); empty: "Library.sqlite" in the program folder
};

// The pages of the window (the ones built late exist as objects from the start; their controls are
// built when first shown or asked for).
struct WindowPages {
    BackupPage* Backup = nullptr;
    EditPage* Edit = nullptr;
    SharePage* Share();
    SetupPage* Setup();
    LibraryTab* Library = nullptr;
    LazyPage *ShareHolder = nullptr, *SetupHolder = nullptr;
};

class TfMain : public QWidget {
    Q_OBJECT
public:
    TfMain(Dialogs& dialogs, StartOptions options = {}, QWidget* parent = nullptr);
    ~TfMain() override;

    // ---- what the pages show ----
    SessionDocument& Doc() { return *m_doc; }
    DeviceController& Device() { return *m_device; }
    AppSettings& Options() { return *m_settings; }
    FileCommands& Files() { return *m_files; }
    EditorState& State() { return m_state; }
    WindowPages& Page() { return m_pages; }

    bool Activated = false;
    bool StartUpDone = false; // the start-up sequence has run to its end
    void ShowStatus(const QString& text);
    void UpdateCaption();
    void ResetModifierKeys();
    // Clears the flags of the modifier keys that heldModifiers says are no longer held.
    void SyncModifierKeys();
    // The modifier keys held on the keyboard as it stands; tests replace it.
    std::function<Qt::KeyboardModifiers()> heldModifiers;
    // The activation handler: runs the start-up sequence the first time, nothing afterwards.
    void FormActivate();

    // ---- help ----
    void ShowHelp();
    // Opens the first help document found in HelpPdfPlaces that a viewer takes; false (with the
    // message shown) when none exists or none opens.
    bool OpenHelpPdf();
    TfHelp* Help() const { return m_help; }
    // How F2 opens an existing document with the system's viewer; tests replace it.
    std::function<bool(const QString& path)> openDocument;
    // Where links, the file browser and the clipboard go; null: the system's own. Tests script it.
    Desktop* desktop = nullptr;

    void UndoClick(); // Ctrl+Z
    void RedoClick(); // Ctrl+Shift+Z, Ctrl+Y

    // ---- pages for screenshots ----
    struct PageRef {
        QString stem;
        int mainIndex;       // the page of the main page control
        QTabWidget* control; // the page control that holds the page (the main one or a sub-page control)
        int index;
    };
    // Every page and sub-page as (file stem, tab widget, index), all built.
    std::vector<PageRef> Pages();
    void BuildAllPages();
    void ShowPage(const PageRef& page);
    static constexpr int EditPageIndex = 1, SetupPageIndex = 3, LibraryPageIndex = 4;

signals:
    void startUpFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildPages();
    void pcMainChange(int index);
    void RunStartUp();
    void KeyChange(QKeyEvent* e, bool down);
    bool OwnWindow(QWidget* window) const; // a window of this one (itself, its dialogs, pop-ups)
    QString AppDir() const;

    Dialogs& m_dialogs;
    StartOptions m_options;
    EditorState m_state;
    std::unique_ptr<SessionDocument> m_doc;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<DeviceController> m_device;
    std::unique_ptr<FileCommands> m_files;
    std::unique_ptr<Desktop> m_systemDesktop;         // made when first needed and no desktop is given
    RandomSource m_random{RandomSource::ClockSeed()}; // seeded once per run; every "Randomise" draws on
    WindowPages m_pages;
    QString m_baseCaption;
    int m_mainPage = 0;              // the main page shown before the latest page change
    QScrollArea* m_scroll = nullptr; // shows every control; scrolls them on a small screen
    QTabWidget* m_pcMain = nullptr;
    QLabel* m_stInfo = nullptr;
    bool m_historyShown = false;  // the strip shows what the last undo or redo did
    bool m_closeWhenIdle = false; // closed during a device command: close once it has stopped
    TfHelp* m_help = nullptr;     // child window, destroyed with this one
    static constexpr int StatusWidth = 515, StatusHeight = 20; // the status strip's one-line size
};

} // namespace zolt
