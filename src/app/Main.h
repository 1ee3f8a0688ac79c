#pragma once
// The main window: the page control with its pages, the state shared by every part of the program,
// the modifier keys, help, the session file commands, the settings page and the start-up sequence.

#include "editors/EditorState.h"
#include "files/Config.h"
#include "files/Dialogs.h"
#include "files/SessionFile.h"
#include "model/Session.h"

#include <QLockFile>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;

namespace zolt {

class DeviceLink;
class Desktop;
class ScalesPage;
class SelectionLabels;
class SerialDevicePort;
class EditSessionPage;
struct SessionCommands;
struct SessionCommandsDeleter {
    void operator()(SessionCommands* s) const;
};
class ElementEditors;
class LibraryPage;
struct LibraryElement;
struct ElementOffer;
class PresetEditor;
class ChordSeqEditor;
class SessionHistory;
class TfEditSerial;
class TfHelp;
class UpDown;

// The Setup page's options: each check box and the setting it shows.
struct CheckSetting {
    const char* box;
    bool Settings::*field;
};
extern const std::array<CheckSetting, 9> CheckSettings;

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

class TfMain : public QWidget {
    Q_OBJECT
public:
    TfMain(Dialogs& dialogs, StartOptions options = {}, QWidget* parent = nullptr);
    ~TfMain() override;

    // ---- shared state ----
    TSession& DeviceSession() { return *m_deviceSession; }
    TSession& ResourceSession() { return *m_resourceSession; }
    EditorState& State() { return m_state; }
    Dialogs& dialogs() { return m_dialogs; }

    bool Activated = false;
    bool StartUpDone = false; // the start-up sequence has run to its end
    QString BaseCaption;
    QString ProgramDir; // ends with a separator once set
    int SleepTimeGet = 20, SleepTimeGSend = 40;
    QString DeviceFileName, ResourceFileName;
    QString ComPort, LastResourceFile;
    bool ConfigLoading = false;

    void ShowStatus(const QString& text);
    void UpdateCaption();
    void ResetModifierKeys();
    // Clears the flags of the modifier keys that heldModifiers says are no longer held.
    void SyncModifierKeys();
    // The modifier keys held on the keyboard as it stands; tests replace it.
    std::function<Qt::KeyboardModifiers()> heldModifiers;

    // ---- start-up ----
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
    // The program's own folder (StartOptions::appDir).
    QString AppDir() const;

    // ---- file commands ----
    void bSaveZOLTSessionClick();
    void bOpenZOLTSessionClick();
    void bOpenResourceFileClick();
    void bEditClearZOLTSessionClick(QObject* sender);
    void OpenDeviceSessionFile(const QString& path);
    void OpenResourceSessionFile(const QString& path);
    void UpdateDeviceFileLabels(const QString& text);
    void UpdateResourceFileLabels(const QString& text);

    // ---- unsaved changes ----
    bool DeviceSessionUnsaved() const;
    void MarkDeviceSessionSaved();   // what the device session holds now is what its file holds
    void MarkDeviceSessionFetched(); // fetched and not yet saved

    // ---- undo history of the device session ----
    SessionHistory& History() { return *m_history; }
    // One user change (already in the session) becomes one step named what.
    void RecordChange(const QString& what);
    void UndoClick(); // Ctrl+Z
    void RedoClick(); // Ctrl+Shift+Z, Ctrl+Y

    // ---- settings page ----
    void cbAutoChange(QObject* sender);
    void cbSessionErrorCheckChange();
    void bSelDirClick();
    void udMouseWheelClick(bool up);
    void SetEditMode(bool editable);
    // The edit page is built when it is first shown (or asked for here): a start that only backs
    // up never needs its hundreds of controls. Until then the selections, the fills and the edit
    // mode go to the state and the sessions, and the page catches up with them when it is built.
    EditSessionPage* EditPage();
    // The preset and chord sequence grids are built when their page is first shown (or asked for
    // here): most starts never show them, and they cost more than the rest of the window.
    PresetEditor* PresetGrids();
    ChordSeqEditor* ChordSeqGrids();
    void ApplySettingsChain(bool editable);
    // The settings as they stand (the Setup page shows them once it is built).
    const Settings& CurrentSettings() const { return m_settings; }
    void RefreshPortList();
    void lbListSerialPortClick();
    int MouseWheelDivisor() const;
    QString SessionDir() const;
    // The port this run connects to: the --port option when given, else the configured port.
    QString EffectivePort() const;

    // ---- configuration ----
    void WriteConfig();
    void ReadConfig();

    // ---- Share Session page ----
    // The file the sharing commands work on; nullopt (after saying so) when that session has none.
    std::optional<QString> ShareFileName();
    void bbEmailClick();
    void bbCopyFileMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void bbZOLTForumClick();
    void sbDonateClick();
    // Where links, the file browser and the clipboard go; null: the system's own. Tests script it.
    Desktop* desktop = nullptr;

    // ---- Scales page ----
    // Built when first shown, or asked for here.
    ScalesPage* Scales();

    // ---- Library page ----
    // Built (and its library opened) when first shown, or asked for here.
    LibraryPage* LibraryView();
    QString LibraryFile() const;
    // The found element selected on the page: shown in its editor read-only, put in a device slot
    // through the drop path of the boxes, its file opened as the Resource file.
    void bLibShowClick();
    void bLibUseClick();
    void bLibOpenResourceClick();
    // The selected device element (the kind of the edit page's sub-page in front) looked up.
    void bLibWhereElseClick();
    static constexpr int LibraryPageIndex = 4;

    // ---- Data Received page ----
    void bClearDispClick();

    // ---- progress of long device work ----
    void ShowProgress(const QString& what, int done, int total, bool cancellable);
    void HideProgress();
    bool CancelRequested() const { return m_cancelRequested; }

    // ---- pages for screenshots ----
    // Every page and sub-page as (file stem, tab widget, index).
    struct PageRef {
        QString stem;
        int mainIndex;       // the page of the main page control
        QTabWidget* control; // the page control that holds the page (the main one or a sub-page control)
        int index;
    };
    // Builds every page that is built on first show.
    std::vector<PageRef> Pages();
    void BuildAllPages();
    // Brings a page to the front (a hidden sub-page is made visible for as long as it is shown).
    void ShowPage(const PageRef& page);

    // ---- device ----
    bool Connected() const;
    const QString& VersionLine() const;
    const QString& SerialText() const;
    DeviceLink& Link();
    void ConnectAndIdentify(); // open EffectivePort() and identify the device
    void bFetchSessionClick();
    void bSendZOLTSessionClick();
    void bStoreClick(const QString& buttonName);
    void SendElement(ElementKind kind, int slot, bool store);
    void rgComSendClick(int index);
    bool DeviceBusy() const { return m_deviceBusy; }
    // How the window connects; tests replace it to see when and where it connects.
    std::function<void()> connectAndIdentify;
    // Runs the port dialog modally; tests answer it instead.
    std::function<bool(TfEditSerial& dialog)> runEditSerial;

signals:
    void startUpFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void pcMainChange(int index);
    static constexpr int SetupPageIndex = 3; // the main page that holds the settings and the port list

private:
    std::unique_ptr<ElementEditors> MakeEditors();
    void PlugEditors(); // puts the element editors into the edit page's editor areas
    void BuildDevice();
    void BuildSessionCommands();
    void SyncDeviceSettings();
    void SyncSessionSettings();
    void ShowConsole();
    template <class F> void RunDeviceCommand(F&& f);
    // True (and the user told where to connect the device) when no device is connected.
    bool DeviceMissing();
    void BuildPages();
    QWidget* BuildBackupPage();
    void BuildEditPage();
    QWidget* SharePage(); // built when first shown
    void BuildSharePage();
    QWidget* SetupPage(); // built when first shown
    void BuildSetupPage();
    void SyncSettingsPage(); // the Setup page's controls show m_settings
    void ShowPortLabel(const QString& text);
    void ShowSettingsChain(); // the settings chain's options and pages shown by its levels
    void ShowFileLabels(const QStringList& texts); // the Setup page's labels of the last file loaded
    QWidget* BuildSettingsPage();
    QWidget* BuildDataReceivedPage();
    void RunStartUp();
    bool OwnWindow(QWidget* window) const; // a window of this one (itself, its dialogs, pop-ups)
    void KeyDown(QKeyEvent* e);
    void KeyUp(QKeyEvent* e);
    void SetStoreCaptions(const QStringList& captions);
    void ShowBadFile(const QString& path, int check);
    // False when the file was not loaded (the user has been told); complete: nothing was missing.
    bool LoadInto(const QString& path, TSession& session, bool& complete);
    void ParseLoaded(TSession& session, const QString& path);
    DeviceIdentity Identity() const;
    Settings CollectSettings() const;
    void ApplySettings(const Settings& s);
    // The element boxes of the edit page.
    void FillDeviceBoxes();
    void FillResourceLists();
    void SelectFirstElements();
    // Every editor shows the current device element of its kind, selected as a click on its box.
    void ShowCurrentElements();
    QString FingerprintNow() const;
    QCheckBox* box(const char* name) const;
    Desktop& TheDesktop();
    void ShowInClipLabel(const QString& text);
    void CopyFileNameToClipboard(const QString& path);

    Dialogs& m_dialogs;
    StartOptions m_options;
    std::unique_ptr<TSession> m_deviceSession, m_resourceSession;
    EditorState m_state;

    // The pages built when first shown (EditPage, SharePage, SetupPage, Scales): each tab holds an
    // empty widget, its holder, and the page is null until then.
    QWidget *m_editHolder = nullptr, *m_shareHolder = nullptr, *m_setupHolder = nullptr,
            *m_scalesHolder = nullptr;
    EditSessionPage* m_editPage = nullptr;
    QWidget *m_sharePage = nullptr, *m_setupPage = nullptr;
    // The settings of the Setup page's options, the session folder and the mouse-wheel divisor.
    Settings m_settings;
    // The settings as this window last read them from the file or wrote them: a write carries only
    // what changed since, so that another librarian's changes on the same folder stay.
    Settings m_settingsOnFile;
    std::shared_ptr<QLockFile> m_folderLock;     // held while the window runs in its program folder
    QString m_portText;                          // what the port field shows
    std::optional<QStringList> m_fileLabelTexts; // the last loaded file's name, type, version, serial, date
    bool m_chainLevelShown[3] = {true, true, true}; // the chain's levels 1 to 3 as last run (all until then)
    bool m_chainFound = false;                      // m_chainLevels and m_chainSelections are found
    // What the file labels show; pages built later take it from here.
    std::optional<QString> m_deviceFileText, m_resourceFileText;
    std::optional<QStringList> m_storeCaptions; // the store buttons' captions, once the keys changed them
    PresetEditor* m_presetEditor = nullptr;     // null until built (PresetGrids)
    ChordSeqEditor* m_chordSeqEditor = nullptr; // null until built (ChordSeqGrids)
    QWidget *m_presetArea = nullptr, *m_chordSeqArea = nullptr; // where they go
    // What the grids were asked to do before they were built, done once they are: the pick lists
    // filled, the last element shown (slot, session) and the last editable state.
    bool m_presetTablesWanted = false;
    std::optional<std::pair<int, TSession*>> m_presetShown, m_chordSeqShown;
    std::optional<bool> m_gridsEditable;
    friend class WindowEditors;
    std::unique_ptr<ElementEditors> m_editors;
    RandomSource m_random{RandomSource::ClockSeed()}; // seeded once per run; every "Randomise" draws on
    int m_mainPage = 0;                               // the main page shown before the latest page change
    QWidget* m_content = nullptr;                     // every control, at the window's full size
    QScrollArea* m_scroll = nullptr;                  // shows m_content; scrolls it on a small screen
    QTabWidget* m_pcMain = nullptr;
    QTabWidget* m_pcEdit = nullptr;
    QTabWidget* m_pcSetup = nullptr;
    QLabel* m_stInfo = nullptr;
    static constexpr int StatusWidth = 515, StatusHeight = 20; // the status strip's one-line size
    bool m_historyShown = false; // the strip shows what the last undo or redo did
    QLabel* m_lInfo2 = nullptr;
    QPlainTextEdit* m_memoBuf = nullptr;
    QPlainTextEdit* m_comIn = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QPushButton* m_cancel = nullptr;
    UpDown* m_udMouseWheel = nullptr;
    // The controls the settings chain shows and hides, by level (2 to 4), and the step and beat
    // selections it resets: found once, as the chain runs for every element selected.
    QList<QWidget*> m_chainLevels[3];
    QList<SelectionLabels*> m_chainSelections;
    TfHelp* m_help = nullptr; // child window, destroyed with this one
    bool m_cancelRequested = false;
    bool m_deviceBusy = false;
    int m_consoleShown = 0;
    QString m_consoleLast;

    std::unique_ptr<SerialDevicePort> m_port;
    std::unique_ptr<DeviceLink> m_link;
    // The fetch, the store runs, the element send and the request console.
    std::unique_ptr<SessionCommands, SessionCommandsDeleter> m_commands;

    std::optional<QString> m_savedFingerprint; // what the file holds; empty: nothing saved yet
    bool m_deviceLoadIncomplete = false;       // the last file opened into the device session stopped early
    std::unique_ptr<SessionHistory> m_history;
    // A fetch not saved since counts as unsaved as long as the history stands at or after its step.
    bool m_fetchPending = false;
    std::optional<int> m_fetchedAt;
    bool m_clearing = false;       // "Clear Session" loads the default file as an undoable step
    bool m_reloadingSaved = false; // a saved file is read back: the history goes on
    bool m_startingUp = false;     // the start-up sequence is running
    void ShowUndone(const std::vector<int>& positions);

    std::unique_ptr<Desktop> m_systemDesktop; // made when first needed and no desktop is given
    ScalesPage* m_scales = nullptr;

    // The library page, its holder, and the session a found element is read into to be shown or used.
    QWidget* m_libraryHolder = nullptr;
    LibraryPage* m_libraryPage = nullptr;
    std::unique_ptr<TSession> m_librarySession;
    bool m_libraryTaken = false; // the latest TakeLibraryElement gave an element
    // The selected found element read from its file now, into m_librarySession; nothing when it
    // cannot be used (the user has been told why).
    std::optional<ElementOffer> TakeLibraryElement();
    std::optional<ElementOffer> TakeLibraryElement(const LibraryElement& entry);
    // The device element "Where else is this?" looks up: its kind and slot.
    std::pair<ElementKind, int> SelectedDeviceElement() const;
    void ShowWhereElseCaption();
};

} // namespace zolt
